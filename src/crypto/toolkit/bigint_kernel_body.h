// The bodies of the word-array kernels, written once over a small set of word operations
// (Ops: a 64x64-bit product with its high word, addition and subtraction with carry) and
// compiled twice: with portable C++ operations and with the processor's instructions. Every
// function carries TK_KERNEL_ATTR, which the including file defines. Products are column sums
// (product scanning) in a three-word accumulator; nothing here branches on a value.
#pragma once

#include <cstdint>

#ifndef TK_KERNEL_ATTR
#error "define TK_KERNEL_ATTR before including the kernel bodies"
#endif

#define TK_INLINE inline __attribute__((always_inline)) TK_KERNEL_ATTR
#define TK_UNROLL _Pragma("GCC unroll 64")

namespace {

// (c2, c1, c0) += a·b
template <class Ops>
TK_INLINE void MulAcc(uint64_t& c0, uint64_t& c1, uint64_t& c2, uint64_t a, uint64_t b) {
  uint64_t high;
  uint64_t low = Ops::Mul(a, b, &high);
  uint8_t carry = Ops::Add(0, c0, low, &c0);
  carry = Ops::Add(carry, c1, high, &c1);
  c2 += carry;
}

// (c2, c1, c0) += w
template <class Ops>
TK_INLINE void AddAcc(uint64_t& c0, uint64_t& c1, uint64_t& c2, uint64_t w) {
  uint8_t carry = Ops::Add(0, c0, w, &c0);
  carry = Ops::Add(carry, c1, 0, &c1);
  c2 += carry;
}

// Adds twice the cross sum (d2, d1, d0) into the accumulator.
template <class Ops>
TK_INLINE void AddDoubled(uint64_t& c0, uint64_t& c1, uint64_t& c2, uint64_t d0, uint64_t d1,
                          uint64_t d2) {
  d2 = (d2 << 1) | (d1 >> 63);
  d1 = (d1 << 1) | (d0 >> 63);
  d0 <<= 1;
  uint8_t carry = Ops::Add(0, c0, d0, &c0);
  carry = Ops::Add(carry, c1, d1, &c1);
  c2 += d2 + carry;
}

// out -= m when carry is set or out > m; the same instructions run either way.
template <class Ops>
TK_INLINE void SubtractIfAbove(uint64_t* out, const uint64_t* m, int32_t n, uint64_t carry) {
  uint8_t borrow = 0;
  uint64_t nonzero = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint64_t d;
    borrow = Ops::Sub(borrow, out[i], m[i], &d);
    nonzero |= d;
  }
  uint64_t above = (uint64_t{borrow} ^ 1) & ((nonzero | (0 - nonzero)) >> 63);
  uint64_t mask = 0 - ((carry | above) & 1);
  borrow = 0;
  for (int32_t i = 0; i < n; ++i) borrow = Ops::Sub(borrow, out[i], m[i] & mask, &out[i]);
}

template <class Ops, int N>
TK_INLINE void MulFixed(uint64_t* r, const uint64_t* a, const uint64_t* b) {
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  TK_UNROLL
  for (int k = 0; k < 2 * N - 1; ++k) {
    TK_UNROLL
    for (int i = 0; i < N; ++i) {
      int j = k - i;
      if (j < 0 || j >= N) continue;
      MulAcc<Ops>(c0, c1, c2, a[i], b[j]);
    }
    r[k] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  r[2 * N - 1] = c0;
}

template <class Ops, int N>
TK_INLINE void SqrFixed(uint64_t* r, const uint64_t* a) {
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  TK_UNROLL
  for (int k = 0; k < 2 * N - 1; ++k) {
    uint64_t d0 = 0, d1 = 0, d2 = 0;
    TK_UNROLL
    for (int i = 0; i < N; ++i) {
      int j = k - i;
      if (j <= i || j >= N) continue;
      MulAcc<Ops>(d0, d1, d2, a[i], a[j]);
    }
    AddDoubled<Ops>(c0, c1, c2, d0, d1, d2);
    if ((k & 1) == 0) MulAcc<Ops>(c0, c1, c2, a[k / 2], a[k / 2]);
    r[k] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  r[2 * N - 1] = c0;
}

template <class Ops, int N>
TK_INLINE uint64_t RedFixed(uint64_t* out, const uint64_t* t, const uint64_t* m, uint64_t mu) {
  uint64_t q[N];
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  TK_UNROLL
  for (int k = 0; k < N; ++k) {
    AddAcc<Ops>(c0, c1, c2, t[k]);
    TK_UNROLL
    for (int i = 0; i < N; ++i) {
      if (i >= k) continue;
      MulAcc<Ops>(c0, c1, c2, q[i], m[k - i]);
    }
    q[k] = c0 * mu;  // makes the low word of the column vanish
    MulAcc<Ops>(c0, c1, c2, q[k], m[0]);
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  TK_UNROLL
  for (int k = N; k < 2 * N; ++k) {
    AddAcc<Ops>(c0, c1, c2, t[k]);
    TK_UNROLL
    for (int i = 0; i < N; ++i) {
      if (i <= k - N) continue;
      MulAcc<Ops>(c0, c1, c2, q[i], m[k - i]);
    }
    out[k - N] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  SubtractIfAbove<Ops>(out, m, N, c0);
  // The quotient words follow from the secret operands: they do not stay on the stack.
  TK_UNROLL
  for (int i = 0; i < N; ++i) q[i] = 0;
  __asm__ __volatile__("" : : "r"(q) : "memory");
  return c0;
}

// Any size. The column loops run over the index ranges that contribute.
template <class Ops>
TK_INLINE void MulAny(uint64_t* r, const uint64_t* a, const uint64_t* b, int32_t n) {
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  for (int32_t k = 0; k < 2 * n - 1; ++k) {
    int32_t low = k < n ? 0 : k - n + 1;
    int32_t high = k < n ? k : n - 1;
    for (int32_t i = low; i <= high; ++i) MulAcc<Ops>(c0, c1, c2, a[i], b[k - i]);
    r[k] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  r[2 * n - 1] = c0;
}

template <class Ops>
TK_INLINE void SqrAny(uint64_t* r, const uint64_t* a, int32_t n) {
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  for (int32_t k = 0; k < 2 * n - 1; ++k) {
    int32_t low = k < n ? 0 : k - n + 1;
    uint64_t d0 = 0, d1 = 0, d2 = 0;
    for (int32_t i = low; i < k - i; ++i) MulAcc<Ops>(d0, d1, d2, a[i], a[k - i]);
    AddDoubled<Ops>(c0, c1, c2, d0, d1, d2);
    if ((k & 1) == 0) MulAcc<Ops>(c0, c1, c2, a[k / 2], a[k / 2]);
    r[k] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  r[2 * n - 1] = c0;
}

// The quotient words live in out until the column that overwrites them no longer needs them.
template <class Ops>
TK_INLINE uint64_t RedAny(uint64_t* out, const uint64_t* t, const uint64_t* m, int32_t n,
                          uint64_t mu) {
  uint64_t c0 = 0, c1 = 0, c2 = 0;
  for (int32_t k = 0; k < n; ++k) {
    AddAcc<Ops>(c0, c1, c2, t[k]);
    for (int32_t i = 0; i < k; ++i) MulAcc<Ops>(c0, c1, c2, out[i], m[k - i]);
    out[k] = c0 * mu;
    MulAcc<Ops>(c0, c1, c2, out[k], m[0]);
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  for (int32_t k = n; k < 2 * n; ++k) {
    AddAcc<Ops>(c0, c1, c2, t[k]);
    for (int32_t i = k - n + 1; i < n; ++i) MulAcc<Ops>(c0, c1, c2, out[i], m[k - i]);
    out[k - n] = c0;
    c0 = c1;
    c1 = c2;
    c2 = 0;
  }
  SubtractIfAbove<Ops>(out, m, n, c0);
  return c0;
}

}  // namespace

#undef TK_INLINE
#undef TK_UNROLL
