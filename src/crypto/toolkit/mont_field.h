// An odd modulus at a fixed width, for the steps that depend on secrets: Montgomery products,
// reductions and exponentiation whose memory accesses and branches follow only the widths,
// never the values. The private-key operation runs its primes, its exponents and its
// blinding through these; values stay in [0, m] between steps and are brought to [0, m) when
// they leave.
#pragma once

#include <cstdint>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_kernels.h"

struct TkMontField {
  int32_t n;  // words of the modulus
  uint64_t mu;
  uint64_t* m;
  uint64_t* rr;   // R² mod m, for entering Montgomery form
  uint64_t* one;  // R mod m: 1 in Montgomery form
  uint64_t* scratch;
  uint64_t* block;        // the single allocation behind the arrays above
  TkSizeKernels kernels;  // null entries: the any-size routines
};

// Needs m odd; 263 otherwise, 256 without memory. An initialised field is freed with
// TkMontFieldFree, which wipes it.
uint32_t TkMontFieldInit(TkMontField* field, const TkBigInt* m);
void TkMontFieldFree(TkMontField* field);

// r = a·b·R⁻¹ and a²·R⁻¹ mod m for a, b in [0, m]; r may be a or b.
void TkMontFieldMul(TkMontField* field, uint64_t* r, const uint64_t* a, const uint64_t* b);
void TkMontFieldSqr(TkMontField* field, uint64_t* r, const uint64_t* a);
// r from [0, m] to [0, m).
void TkMontFieldCanonical(const TkMontField* field, uint64_t* r);
// r = a·R mod m, and back: r = a·R⁻¹ mod m in [0, m).
void TkMontFieldEnter(TkMontField* field, uint64_t* r, const uint64_t* a);
void TkMontFieldLeave(TkMontField* field, uint64_t* r, const uint64_t* a);
// r = x mod m in [0, m) for x of any width; the work depends on that width only.
void TkMontFieldReduce(TkMontField* field, uint64_t* r, const uint64_t* x, int32_t x_words);
// r = x^e mod m in [0, m) for x in [0, m), by fixed windows over all e_words·64 exponent bits,
// every window's table entry read by a full scan of the table. 256 without memory, 1 when
// the call context asks to stop.
uint32_t TkMontFieldExp(TkMontField* field, uint64_t* r, const uint64_t* x, const uint64_t* e,
                        int32_t e_words, TkCallContext* cc);

// r[0..an+bn) = a·b, in time that depends only on the widths.
void TkWordsMulRect(uint64_t* r, const uint64_t* a, int32_t an, const uint64_t* b, int32_t bn);
// r = a - b mod m for a, b in [0, m); r may be a or b.
void TkMontFieldSub(const TkMontField* field, uint64_t* r, const uint64_t* a, const uint64_t* b);
// The window width for an exponent of that many bits.
uint32_t TkMontFieldWindow(int32_t bits);
