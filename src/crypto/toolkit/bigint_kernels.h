// The word-array kernels under the integer arithmetic: straight-line squares and products of
// fixed sizes, Montgomery reductions, and their any-size forms. None allocates or branches on
// the values, so they also serve the secret-dependent steps. Each kernel exists in portable
// C++ and, on x86-64 processors with BMI2 and ADX, with the wide multiply and carry
// instructions; the choice is made once at run time and tests can force the portable path.
#pragma once

#include <cstdint>

// r[0..2n) = a[0..n)².
void TkSqr2(uint64_t* r, const uint64_t* a);
void TkSqr4(uint64_t* r, const uint64_t* a);
void TkSqr6(uint64_t* r, const uint64_t* a);
void TkSqr8(uint64_t* r, const uint64_t* a);
void TkSqr11(uint64_t* r, const uint64_t* a);
void TkSqr16(uint64_t* r, const uint64_t* a);
// r[0..2n) = a[0..n)·b[0..n).
void TkMul2(uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMul4(uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMul6(uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMul8(uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMul11(uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMul16(uint64_t* r, const uint64_t* a, const uint64_t* b);

// 2048-bit squares and products composed of four 16-word kernels.
void TkSqr32(uint64_t* r, const uint64_t* a);
void TkMul32(uint64_t* r, const uint64_t* a, const uint64_t* b);

// out[0..n) = t·R⁻¹ mod m for t < m·R (R = 2^(64n)); m is subtracted from out when the sum
// carried out or out > m, so out = m stays. Answers the carry. n is the kernel's own size.
uint64_t TkMontRed2(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
uint64_t TkMontRed4(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
uint64_t TkMontRed6(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
uint64_t TkMontRed8(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
uint64_t TkMontRed11(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
uint64_t TkMontRed16(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);

// The block reduction for word counts that are multiples of 8, at least 16, with the same
// contract; out overlaps neither t nor m.
void TkMontRedGeneric(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
// r = a + b over n words (r may be a or b); answers the carry out of the top word.
uint64_t TkWordsAdd(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n);

// Any size: r[0..2n) = a·b, r[0..2n) = a², and the reduction above for any n >= 1.
void TkWordsMul(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n);
void TkWordsSqr(uint64_t* r, const uint64_t* a, int32_t n);
uint64_t TkWordsMontRed(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n,
                        uint64_t mu);

// The straight-line kernels of one modulus size: 2, 4, 6, 8, 11 and 16 words, and 32 words
// by four 16-word kernels and the block reduction. False for other sizes.
struct TkSizeKernels {
  void (*square)(uint64_t* r, const uint64_t* a);
  void (*product)(uint64_t* r, const uint64_t* a, const uint64_t* b);
  uint64_t (*reduce)(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu);
};
bool TkKernelsFor(int32_t n, TkSizeKernels* kernels);

// Whether the processor's instructions are in use; tests switch them off and on again.
bool TkFastKernelsInUse();
bool TkFastKernelsAvailable();
void TkUsePortableKernels(bool portable);
