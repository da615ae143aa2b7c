// The kernels over the processor's 64x64-bit multiply that leaves the flags alone (MULX) and
// its add-with-carry instructions, for x86-64 processors that have them (BMI2, ADX). They run
// only after the feature bits were checked; on other processors the portable ones stay.
#include "crypto/toolkit/bigint_kernels_x86.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <cpuid.h>
#include <immintrin.h>

#define TK_KERNEL_ATTR __attribute__((target("bmi2,adx")))
#include "crypto/toolkit/bigint_kernel_body.h"

namespace {

struct X86Ops {
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint64_t Mul(uint64_t a, uint64_t b,
                                                                           uint64_t* high) {
    unsigned long long h;
    uint64_t low = _mulx_u64(a, b, &h);
    *high = h;
    return low;
  }
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint8_t Add(uint8_t carry, uint64_t a,
                                                                          uint64_t b, uint64_t* r) {
    unsigned long long sum;
    carry = _addcarry_u64(carry, a, b, &sum);
    *r = sum;
    return carry;
  }
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint8_t Sub(uint8_t borrow,
                                                                          uint64_t a, uint64_t b,
                                                                          uint64_t* r) {
    unsigned long long difference;
    borrow = _subborrow_u64(borrow, a, b, &difference);
    *r = difference;
    return borrow;
  }
};

}  // namespace

bool TkX86KernelsSupported() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  constexpr unsigned int kBmi2 = 1u << 8, kAdx = 1u << 19;
  return (ebx & kBmi2) != 0 && (ebx & kAdx) != 0;
}

#define TK_X86_FIXED_KERNELS(N)                                                                  \
  TK_KERNEL_ATTR void TkX86Sqr##N(uint64_t* r, const uint64_t* a) { SqrFixed<X86Ops, N>(r, a); } \
  TK_KERNEL_ATTR void TkX86Mul##N(uint64_t* r, const uint64_t* a, const uint64_t* b) {           \
    MulFixed<X86Ops, N>(r, a, b);                                                                \
  }                                                                                              \
  TK_KERNEL_ATTR uint64_t TkX86MontRed##N(uint64_t* out, const uint64_t* t, const uint64_t* m,   \
                                          uint64_t mu) {                                         \
    return RedFixed<X86Ops, N>(out, t, m, mu);                                                   \
  }

TK_X86_FIXED_KERNELS(2)
TK_X86_FIXED_KERNELS(4)
TK_X86_FIXED_KERNELS(6)
TK_X86_FIXED_KERNELS(8)
TK_X86_FIXED_KERNELS(11)
TK_X86_FIXED_KERNELS(16)

#undef TK_X86_FIXED_KERNELS

TK_KERNEL_ATTR void TkX86WordsMul(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
  MulAny<X86Ops>(r, a, b, n);
}

TK_KERNEL_ATTR void TkX86WordsSqr(uint64_t* r, const uint64_t* a, int32_t n) {
  SqrAny<X86Ops>(r, a, n);
}

TK_KERNEL_ATTR uint64_t TkX86WordsMontRed(uint64_t* out, const uint64_t* t, const uint64_t* m,
                                          int32_t n, uint64_t mu) {
  return RedAny<X86Ops>(out, t, m, n, mu);
}

#else

// Without the instructions the portable kernels are the only ones; these are never called.
bool TkX86KernelsSupported() { return false; }

#define TK_X86_ABSENT_KERNELS(N)                                   \
  void TkX86Sqr##N(uint64_t*, const uint64_t*) {}                  \
  void TkX86Mul##N(uint64_t*, const uint64_t*, const uint64_t*) {} \
  uint64_t TkX86MontRed##N(uint64_t*, const uint64_t*, const uint64_t*, uint64_t) { return 0; }

TK_X86_ABSENT_KERNELS(2)
TK_X86_ABSENT_KERNELS(4)
TK_X86_ABSENT_KERNELS(6)
TK_X86_ABSENT_KERNELS(8)
TK_X86_ABSENT_KERNELS(11)
TK_X86_ABSENT_KERNELS(16)

#undef TK_X86_ABSENT_KERNELS

void TkX86WordsMul(uint64_t*, const uint64_t*, const uint64_t*, int32_t) {}
void TkX86WordsSqr(uint64_t*, const uint64_t*, int32_t) {}
uint64_t TkX86WordsMontRed(uint64_t*, const uint64_t*, const uint64_t*, int32_t, uint64_t) {
  return 0;
}

#endif
