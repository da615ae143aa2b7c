// The portable kernels and the run-time choice between them and the processor's instructions
// (bigint_kernels_x86.cpp): the choice is made once, on first use, from the processor's
// feature bits, and only tests change it afterwards.
#include "crypto/toolkit/bigint_kernels.h"

#include <atomic>

#include "crypto/toolkit/memory.h"

#define TK_KERNEL_ATTR
#include "crypto/toolkit/bigint_kernel_body.h"
#include "crypto/toolkit/bigint_kernels_x86.h"

namespace {

using u128 = unsigned __int128;

// The word operations that the shared kernel bodies take as their Ops parameter. Carries and
// borrows are 0 or 1 on the way in and out, so calls can be chained from the low word upwards.
struct PortableOps {
  static inline uint64_t Mul(uint64_t a, uint64_t b, uint64_t* high) {
    u128 product = u128{a} * b;
    *high = static_cast<uint64_t>(product >> 64);
    return static_cast<uint64_t>(product);
  }
  static inline uint8_t Add(uint8_t carry, uint64_t a, uint64_t b, uint64_t* r) {
    u128 sum = u128{a} + b + carry;
    *r = static_cast<uint64_t>(sum);
    return static_cast<uint8_t>(sum >> 64);
  }
  static inline uint8_t Sub(uint8_t borrow, uint64_t a, uint64_t b, uint64_t* r) {
    u128 difference = u128{a} - b - borrow;
    *r = static_cast<uint64_t>(difference);
    // A negative difference wraps modulo 2^128 and sets every upper bit, so bit 64 is the borrow.
    return static_cast<uint8_t>((difference >> 64) & 1);
  }
};

// 0 not yet decided, 1 portable, 2 the processor's instructions.
std::atomic<int> g_kernels{0};

// Relaxed ordering is enough: the flag publishes no other data, and threads that meet on first use
// each ask the same processor question and store the same answer.
bool UseFast() {
  int choice = g_kernels.load(std::memory_order_relaxed);
  if (choice == 0) {
    choice = TkX86KernelsSupported() ? 2 : 1;
    g_kernels.store(choice, std::memory_order_relaxed);
  }
  return choice == 2;
}

}  // namespace

// Defines the square, product and Montgomery reduction for one size, each choosing its
// implementation per call. The unnamed int32_t keeps the reduction's signature the same as that of
// MontRed32, so both fit the table filled by TkKernelsFor.
#define TK_FIXED_KERNELS(N)                                                           \
  void TkSqr##N(uint64_t* r, const uint64_t* a) {                                     \
    if (UseFast()) return TkX86Sqr##N(r, a);                                          \
    SqrFixed<PortableOps, N>(r, a);                                                   \
  }                                                                                   \
  void TkMul##N(uint64_t* r, const uint64_t* a, const uint64_t* b) {                  \
    if (UseFast()) return TkX86Mul##N(r, a, b);                                       \
    MulFixed<PortableOps, N>(r, a, b);                                                \
  }                                                                                   \
  uint64_t TkMontRed##N(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t, \
                        uint64_t mu) {                                                \
    if (UseFast()) return TkX86MontRed##N(out, t, m, mu);                             \
    return RedFixed<PortableOps, N>(out, t, m, mu);                                   \
  }

// These sizes must match the cases in TkKernelsFor and, in bigint_arith.cpp, FixedProduct; each
// also needs its TkX86 counterparts.
TK_FIXED_KERNELS(2)
TK_FIXED_KERNELS(4)
TK_FIXED_KERNELS(6)
TK_FIXED_KERNELS(8)
TK_FIXED_KERNELS(11)
TK_FIXED_KERNELS(16)

#undef TK_FIXED_KERNELS

// low², high², and the doubled cross product added in between.
void TkSqr32(uint64_t* r, const uint64_t* a) {
  // The cross product fills 32 words and the rest stay zero. Word 32 catches the carry of the
  // doubling, and the zeros above let the last addition carry on to the top of r.
  uint64_t temp[48] = {};
  TkSqr16(r, a);
  TkSqr16(r + 32, a + 16);
  TkMul16(temp, a, a + 16);
  TkWordsAdd(temp, temp, temp, 33);
  // Covers r[16] to r[63]. No carry is left over, because the square of 32 words fits in 64.
  TkWordsAdd(r + 16, r + 16, temp, 48);
  TkWipe(temp, sizeof temp);
}

// Four 16-word products: low·low and high·high go straight into r, and the two cross products are
// summed and added 16 words up. r is written before the last reads of a and b, so it must not
// overlap them.
void TkMul32(uint64_t* r, const uint64_t* a, const uint64_t* b) {
  uint64_t temp[96] = {};
  TkMul16(r, a, b);
  TkMul16(r + 32, a + 16, b + 16);
  TkMul16(temp, a, b + 16);
  TkMul16(temp + 48, a + 16, b);
  // Words 32 and 80 of temp are still zero, so adding 33 words leaves the carry of the two cross
  // products in temp[32].
  TkWordsAdd(temp, temp, temp + 48, 33);
  TkWordsAdd(r + 16, r + 16, temp, 48);
  TkWipe(temp, sizeof temp);
}

// r takes 2n words and must be separate from a and b, which are read again after its first words
// are written. n must be at least 1, since the last store goes to r[2n - 1].
void TkWordsMul(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
  if (UseFast()) return TkX86WordsMul(r, a, b, n);
  MulAny<PortableOps>(r, a, b, n);
}

void TkWordsSqr(uint64_t* r, const uint64_t* a, int32_t n) {
  if (UseFast()) return TkX86WordsSqr(r, a, n);
  SqrAny<PortableOps>(r, a, n);
}

// Reduces the 2n words of t to n words, with mu chosen so that m[0]·mu is -1 modulo 2^64. The
// portable body subtracts m at most once, and only when the value exceeds it, so a result equal to
// m stays m. It returns the carry word from before that subtraction.
uint64_t TkWordsMontRed(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n,
                        uint64_t mu) {
  if (UseFast()) return TkX86WordsMontRed(out, t, m, n, mu);
  return RedAny<PortableOps>(out, t, m, n, mu);
}

void TkMontRedGeneric(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu) {
  TkWordsMontRed(out, t, m, n, mu);
}

// Each word of a and b is read before the same word of r is stored, so r may be a or b, as the
// 32-word kernels use it. The carry out of the top word is returned, not stored.
uint64_t TkWordsAdd(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
  uint8_t carry = 0;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    carry = PortableOps::Add(carry, a[i], b[i], &r[i]);
    carry = PortableOps::Add(carry, a[i + 1], b[i + 1], &r[i + 1]);
    carry = PortableOps::Add(carry, a[i + 2], b[i + 2], &r[i + 2]);
    carry = PortableOps::Add(carry, a[i + 3], b[i + 3], &r[i + 3]);
  }
  for (; i < n; ++i) carry = PortableOps::Add(carry, a[i], b[i], &r[i]);
  return carry;
}

namespace {

// Gives the void TkMontRedGeneric the signature the table needs. The returned word is 0 at this
// size, whatever the reduction carried.
uint64_t MontRed32(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n, uint64_t mu) {
  TkMontRedGeneric(out, t, m, n, mu);
  return 0;
}

}  // namespace

// For any other size *k is left unset, so the caller must check the result before using the table.
bool TkKernelsFor(int32_t n, TkSizeKernels* k) {
  switch (n) {
    case 2:
      *k = {TkSqr2, TkMul2, TkMontRed2};
      return true;
    case 4:
      *k = {TkSqr4, TkMul4, TkMontRed4};
      return true;
    case 6:
      *k = {TkSqr6, TkMul6, TkMontRed6};
      return true;
    case 8:
      *k = {TkSqr8, TkMul8, TkMontRed8};
      return true;
    case 11:
      *k = {TkSqr11, TkMul11, TkMontRed11};
      return true;
    case 16:
      *k = {TkSqr16, TkMul16, TkMontRed16};
      return true;
    case 32:
      *k = {TkSqr32, TkMul32, MontRed32};
      return true;
    default:
      return false;
  }
}

// Settles the choice if no kernel has run yet, unlike TkFastKernelsAvailable, which leaves it
// alone.
bool TkFastKernelsInUse() { return UseFast(); }

bool TkFastKernelsAvailable() { return TkX86KernelsSupported(); }

// Asking for the fast kernels on a processor without them still selects the portable ones. The
// stored value is 1 or 2, so UseFast does not decide again.
void TkUsePortableKernels(bool portable) {
  g_kernels.store(portable || !TkX86KernelsSupported() ? 1 : 2, std::memory_order_relaxed);
}
