// The kernels built with the processor's wide multiply and carry instructions (x86-64 with
// BMI2 and ADX), called only after TkX86KernelsSupported said yes. Elsewhere they are absent
// and TkX86KernelsSupported answers false.
#pragma once

#include <cstdint>

bool TkX86KernelsSupported();

#define TK_X86_FIXED_KERNELS(N)                                        \
  void TkX86Sqr##N(uint64_t* r, const uint64_t* a);                    \
  void TkX86Mul##N(uint64_t* r, const uint64_t* a, const uint64_t* b); \
  uint64_t TkX86MontRed##N(uint64_t* out, const uint64_t* t, const uint64_t* m, uint64_t mu);

TK_X86_FIXED_KERNELS(2)
TK_X86_FIXED_KERNELS(4)
TK_X86_FIXED_KERNELS(6)
TK_X86_FIXED_KERNELS(8)
TK_X86_FIXED_KERNELS(11)
TK_X86_FIXED_KERNELS(16)

#undef TK_X86_FIXED_KERNELS

void TkX86WordsMul(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n);
void TkX86WordsSqr(uint64_t* r, const uint64_t* a, int32_t n);
uint64_t TkX86WordsMontRed(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n,
                           uint64_t mu);
