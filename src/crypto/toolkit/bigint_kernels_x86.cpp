// The kernels over the processor's 64x64-bit multiply that leaves the flags alone (MULX) and
// its add-with-carry instructions, for x86-64 processors that have them (BMI2, ADX). They run
// only after the feature bits were checked; on other processors the portable ones stay.
#include "crypto/toolkit/bigint_kernels_x86.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <cpuid.h>
#include <immintrin.h>

// Builds squares, products and Montgomery reductions of word arrays from MULX, ADCX and ADOX. A
// kernel comes either from the shared templates, given X86Ops for their word arithmetic, or from
// assembly rows that RowProduct and RowReduce run over a scratch array, moving up one word per row
// and handing each row's carry to the next. Macros stamp out the functions for each size.
// TkX86KernelsSupported has to answer true before a kernel runs, since a processor without the
// instructions faults on them. On other targets the same names get bodies that do no work.
#define TK_KERNEL_ATTR __attribute__((target("bmi2,adx")))
#include "crypto/toolkit/bigint_kernel_body.h"

namespace {

// The word arithmetic handed to the shared templates. The target attribute lets these bodies use
// the instructions without building the whole file for them. Forced inlining needs a caller whose
// target allows the same instructions, so a new caller needs TK_KERNEL_ATTR too.
struct X86Ops {
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint64_t Mul(uint64_t a, uint64_t b,
                                                                           uint64_t* high) {
    // The intrinsic wants a pointer to unsigned long long, a distinct type where uint64_t is
    // unsigned long, hence the local.
    unsigned long long h;
    uint64_t low = _mulx_u64(a, b, &h);
    *high = h;
    return low;
  }
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint8_t Add(uint8_t carry, uint64_t a,
                                                                          uint64_t b, uint64_t* r) {
    unsigned long long sum;
    // The carry goes in and comes out as 0 or 1: with carry 1, a = 2^64 - 1 and b = 0, the sum is
    // 0 and the answer 1.
    carry = _addcarry_u64(carry, a, b, &sum);
    *r = sum;
    return carry;
  }
  static inline __attribute__((always_inline)) TK_KERNEL_ATTR uint8_t Sub(uint8_t borrow,
                                                                          uint64_t a, uint64_t b,
                                                                          uint64_t* r) {
    unsigned long long difference;
    // The borrow chains the same way: 0 - 0 with borrow 1 leaves 2^64 - 1 and answers 1.
    borrow = _subborrow_u64(borrow, a, b, &difference);
    *r = difference;
    return borrow;
  }
};

// One row of the Montgomery reduction: t[0..n] += q·m[0..n) plus the carry c left at t[n]
// by the row before; answers the carry into t[n + 1]. Two carry chains run side by side:
// CF joins each product's high word to the next low word, OF adds the products into t.
#define TK_ROW_STEP(j, high, previous)    \
  "mulx " #j "*8(%[m]), %[low], %[" #high \
  "]\n\t"                                 \
  "adcx %[" #previous                     \
  "], %[low]\n\t"                         \
  "adox " #j                              \
  "*8(%[t]), %[low]\n\t"                  \
  "mov %[low], " #j "*8(%[t])\n\t"
// The two high-word registers swap roles at each step, which saves a move. A pair expects the
// previous high word in h1 and leaves its own last one there, where the next pair or the tail
// picks it up.
#define TK_ROW_PAIR(j, k) TK_ROW_STEP(j, h0, h1) TK_ROW_STEP(k, h1, h0)
// The xor clears both CF and OF, so the two chains start empty; mulx and mov leave the flags
// alone. Word 0 has no earlier high word to take in, so only the OF chain runs here.
#define TK_ROW_HEAD                 \
  "xor %k[zero], %k[zero]\n\t"      \
  "mulx 0(%[m]), %[low], %[h0]\n\t" \
  "adox 0(%[t]), %[low]\n\t"        \
  "mov %[low], 0(%[t])\n\t"
// Closes both chains at t[n]; top is its byte offset, 64 for 8 words. The last high word is at
// most 2^64 - 2, so adding CF cannot overflow it, and CF is free again for adding c. A mov zeroes
// c because an xor would destroy the two flags still to be collected.
#define TK_ROW_TAIL(top)    \
  "adcx %[zero], %[h1]\n\t" \
  "adox " #top              \
  "(%[t]), %[h1]\n\t"       \
  "adcx %[c], %[h1]\n\t"    \
  "mov %[h1], " #top        \
  "(%[t])\n\t"              \
  "mov $0, %[c]\n\t"        \
  "adox %[zero], %[c]\n\t"  \
  "adcx %[zero], %[c]\n\t"
// mulx takes one factor from rdx, hence the d constraint on q. The outputs are early-clobber
// because they are written while t and m are still needed, and the memory clobber tells the
// compiler that the words behind t change.
#define TK_ROW_OPERANDS                                                                \
  : [low] "=&r"(low), [h0] "=&r"(h0), [h1] "=&r"(h1), [zero] "=&r"(zero), [c] "+&r"(c) \
  : [t] "r"(t), [m] "r"(m), "d"(q)                                                        \
  : "cc", "memory"

// Updates t[0..8], so nine words must be there. Step 1 stands apart from the pairs because the
// head leaves its high word in h0, not in h1.
TK_KERNEL_ATTR inline uint64_t ReductionRow8(uint64_t* t, const uint64_t* m, uint64_t q,
                                             uint64_t c) {
  uint64_t low, h0, h1, zero;
  asm volatile(TK_ROW_HEAD TK_ROW_STEP(1, h1, h0) TK_ROW_PAIR(2, 3) TK_ROW_PAIR(4, 5)
                   TK_ROW_PAIR(6, 7) TK_ROW_TAIL(64) TK_ROW_OPERANDS);
  return c;
}

TK_KERNEL_ATTR inline uint64_t ReductionRow16(uint64_t* t, const uint64_t* m, uint64_t q,
                                              uint64_t c) {
  uint64_t low, h0, h1, zero;
  asm volatile(TK_ROW_HEAD TK_ROW_STEP(1, h1, h0) TK_ROW_PAIR(2, 3) TK_ROW_PAIR(4, 5)
                   TK_ROW_PAIR(6, 7) TK_ROW_PAIR(8, 9) TK_ROW_PAIR(10, 11) TK_ROW_PAIR(12, 13)
                       TK_ROW_PAIR(14, 15) TK_ROW_TAIL(128) TK_ROW_OPERANDS);
  return c;
}

TK_KERNEL_ATTR inline uint64_t ReductionRow32(uint64_t* t, const uint64_t* m, uint64_t q,
                                              uint64_t c) {
  uint64_t low, h0, h1, zero;
  asm volatile(TK_ROW_HEAD TK_ROW_STEP(1, h1, h0) TK_ROW_PAIR(2, 3) TK_ROW_PAIR(4, 5) TK_ROW_PAIR(
      6, 7) TK_ROW_PAIR(8, 9) TK_ROW_PAIR(10, 11) TK_ROW_PAIR(12, 13) TK_ROW_PAIR(14, 15)
                   TK_ROW_PAIR(16, 17) TK_ROW_PAIR(18, 19) TK_ROW_PAIR(20, 21) TK_ROW_PAIR(22, 23)
                       TK_ROW_PAIR(24, 25) TK_ROW_PAIR(26, 27) TK_ROW_PAIR(28, 29)
                           TK_ROW_PAIR(30, 31) TK_ROW_TAIL(256) TK_ROW_OPERANDS);
  return c;
}

#undef TK_ROW_STEP
#undef TK_ROW_PAIR
#undef TK_ROW_HEAD
#undef TK_ROW_TAIL
#undef TK_ROW_OPERANDS

// The product by the same rows: r[0..2N) = a·b.
template <int N, uint64_t (*Row)(uint64_t*, const uint64_t*, uint64_t, uint64_t)>
TK_KERNEL_ATTR inline void RowProduct(uint64_t* r, const uint64_t* a, const uint64_t* b) {
  // Row i adds a[i]·b from word i upwards, on top of what the earlier rows left, so the words must
  // start at zero. r is written only after the last row and may therefore overlap a or b.
  uint64_t work[2 * N + 1] = {};
  uint64_t c = 0;
  for (int i = 0; i < N; ++i) c = Row(work + i, b, a[i], c);
  __builtin_memcpy(r, work, sizeof(uint64_t) * 2 * N);
  __builtin_memset(work, 0, sizeof work);
  // The empty assembly takes the address of work and claims to touch memory, so the compiler
  // cannot drop the memset as a store nobody reads.
  __asm__ __volatile__("" : : "r"(work) : "memory");  // the wipe stays
}

// The reduction by rows over a copy of t (the caller's product stays as it is).
template <int N, uint64_t (*Row)(uint64_t*, const uint64_t*, uint64_t, uint64_t)>
TK_KERNEL_ATTR inline uint64_t RowReduce(uint64_t* out, const uint64_t* t, const uint64_t* m,
                                         uint64_t mu) {
  uint64_t work[2 * N + 1];
  __builtin_memcpy(work, t, sizeof(uint64_t) * 2 * N);
  work[2 * N] = 0;
  uint64_t c = 0;
  // q is chosen so that adding q·m turns work[i] into zero, which needs mu = -1/m[0] mod 2^64.
  // With decimal digits, m = 7 and mu = 7, t = 15 gives q = 35 mod 10 = 5, and 15 + 35 = 50 leaves
  // 5 after the shift. q comes from work, not t, because earlier rows have changed that word.
  for (int i = 0; i < N; ++i) c = Row(work + i, m, work[i] * mu, c);
  // The lower N words are zero by now, so taking the upper half divides by R. out is filled before
  // m is used again, so the two must not overlap.
  __builtin_memcpy(out, work + N, sizeof(uint64_t) * N);
  SubtractIfAbove<X86Ops>(out, m, N, c);
  __builtin_memset(work, 0, sizeof work);
  __asm__ __volatile__("" : : "r"(work) : "memory");  // the wipe stays
  return c;
}

}  // namespace

bool TkX86KernelsSupported() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // CPUID may answer a leaf beyond its highest one with unrelated data, so the maximum is checked
  // before leaf 7 is read.
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  constexpr unsigned int kBmi2 = 1u << 8, kAdx = 1u << 19;
  // Both bits are needed: MULX belongs to BMI2, ADCX and ADOX to ADX.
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
TK_X86_FIXED_KERNELS(11)

#undef TK_X86_FIXED_KERNELS

// Sizes whose reduction runs by rows with both carry chains.
#define TK_X86_ROW_KERNELS(N)                                                                    \
  TK_KERNEL_ATTR void TkX86Sqr##N(uint64_t* r, const uint64_t* a) { SqrFixed<X86Ops, N>(r, a); } \
  TK_KERNEL_ATTR void TkX86Mul##N(uint64_t* r, const uint64_t* a, const uint64_t* b) {           \
    RowProduct<N, ReductionRow##N>(r, a, b);                                                     \
  }                                                                                              \
  TK_KERNEL_ATTR uint64_t TkX86MontRed##N(uint64_t* out, const uint64_t* t, const uint64_t* m,   \
                                          uint64_t mu) {                                         \
    return RowReduce<N, ReductionRow##N>(out, t, m, mu);                                         \
  }

TK_X86_ROW_KERNELS(8)
TK_X86_ROW_KERNELS(16)

#undef TK_X86_ROW_KERNELS

TK_KERNEL_ATTR void TkX86WordsMul(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
  MulAny<X86Ops>(r, a, b, n);
}

TK_KERNEL_ATTR void TkX86WordsSqr(uint64_t* r, const uint64_t* a, int32_t n) {
  SqrAny<X86Ops>(r, a, n);
}

TK_KERNEL_ATTR uint64_t TkX86WordsMontRed(uint64_t* out, const uint64_t* t, const uint64_t* m,
                                          int32_t n, uint64_t mu) {
  // 32 words, a 2048-bit modulus, have their own assembly row; other sizes take the template's
  // route.
  if (n == 32) return RowReduce<32, ReductionRow32>(out, t, m, mu);
  return RedAny<X86Ops>(out, t, m, n, mu);
}

#else

// Without the instructions the portable kernels are the only ones; these are never called.
bool TkX86KernelsSupported() { return false; }

// The header declares these names on every platform, so they are defined here too and callers
// link.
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
