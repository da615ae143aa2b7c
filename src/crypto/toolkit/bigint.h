// The toolkit's non-negative integers of any size and the arithmetic on them: byte-string
// conversion, addition, subtraction, long division, shifts, products, gcd and inverses,
// Montgomery arithmetic and modular exponentiation. Results are codes of the arithmetic
// layer (0 success, 256 out of memory, ...); TkArithToInternal turns them into internal codes.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "crypto/toolkit/types.h"

// A magnitude in 64-bit words, least significant first. Every integer starts empty
// (TkBigInit) and goes back to empty through TkBigFree, which wipes its words.
struct TkBigInt {
  int32_t space;   // words allocated
  int32_t length;  // words in use
  uint64_t* words;
};

// Codes of the arithmetic layer.
inline constexpr uint32_t kTkArithStopped = 1;
inline constexpr uint32_t kTkArithNoMemory = 256;
inline constexpr uint32_t kTkArithEmptyBytes = 258;
inline constexpr uint32_t kTkArithNotNormalised = 260;
inline constexpr uint32_t kTkArithBufferTooSmall = 261;
inline constexpr uint32_t kTkArithDivideByZero = 262;
inline constexpr uint32_t kTkArithEvenModulus = 263;  // also: inverse modulo zero
inline constexpr uint32_t kTkArithNotBelowModulus = 264;
inline constexpr uint32_t kTkArithNegative = 265;
inline constexpr uint32_t kTkArithBothZero = 266;
inline constexpr uint32_t kTkArithNotInvertible = 267;
inline constexpr uint32_t kTkArithDoesNotFit = 268;

// A square or product routine of the exponentiation: r = a·a·R⁻¹ or a·b·R⁻¹ mod m.
using TkMontSqrFn = uint32_t (*)(TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r);
using TkMontMulFn = uint32_t (*)(TkBigInt* a, TkBigInt* b, const TkBigInt* m, uint64_t mu,
                                 TkBigInt* r);

extern "C" {

// Storage, conversion, comparison, addition, subtraction and division.
LX_EXPORT void TkBigInit(TkBigInt* x);
LX_EXPORT void TkBigFree(TkBigInt* x);
// Room for n words, keeping the value.
LX_EXPORT uint32_t TkBigGrow(int32_t n, TkBigInt* x);
// Room for n words; when it has to allocate, the value is dropped (length 0).
LX_EXPORT uint32_t TkBigReserve(int32_t n, TkBigInt* x);
LX_EXPORT uint32_t TkBigSwap(TkBigInt* a, TkBigInt* b);
LX_EXPORT uint32_t TkBigCopy(const TkBigInt* source, TkBigInt* destination);
// 1 when a > b, 0 when equal, -1 when a < b.
LX_EXPORT int32_t TkBigCompare(const TkBigInt* a, const TkBigInt* b);
LX_EXPORT uint32_t TkBigSetWord(uint64_t value, TkBigInt* x);
LX_EXPORT uint32_t TkBigFromBytes(const uint8_t* bytes, uint32_t count, TkBigInt* x);
// The minimal big-endian bytes; *count tells the bytes needed even when the buffer is too small.
LX_EXPORT uint32_t TkBigToBytes(const TkBigInt* x, uint32_t size, uint32_t* count, uint8_t* out);
// Exactly width big-endian bytes, leading zeros kept.
LX_EXPORT uint32_t TkBigToFixedBytes(const TkBigInt* x, uint32_t width, uint32_t size,
                                     uint32_t* count, uint8_t* out);
// The result may be one of the operands.
LX_EXPORT uint32_t TkBigAdd(const TkBigInt* a, const TkBigInt* b, TkBigInt* r);
LX_EXPORT uint32_t TkBigAddWord(uint64_t w, TkBigInt* x);
LX_EXPORT uint32_t TkBigSub(const TkBigInt* a, const TkBigInt* b, TkBigInt* r);
LX_EXPORT uint32_t TkBigSubWord(uint64_t w, TkBigInt* x);
// One quotient word of (high, low) / d; d has its top bit set and high <= d.
LX_EXPORT uint64_t TkBigQuotientWord(uint64_t high, uint64_t low, uint64_t d);
// q and r may be given as null when only the other one is wanted by TkBigMod.
LX_EXPORT uint32_t TkBigDivMod(const TkBigInt* a, const TkBigInt* b, TkBigInt* q, TkBigInt* r);
LX_EXPORT uint32_t TkBigMod(const TkBigInt* a, const TkBigInt* b, TkBigInt* r);
LX_EXPORT uint32_t TkArithToInternal(int32_t code);

// Word kernels.
LX_EXPORT uint64_t TkWordMul(uint64_t* high, uint64_t a, uint64_t b);
LX_EXPORT uint64_t TkWordsMulAdd(uint64_t* r, const uint64_t* a, int32_t n, uint64_t w);
LX_EXPORT void TkBigMulAddRow(uint64_t w, const TkBigInt* a, int32_t i, int32_t n, TkBigInt* r,
                              int32_t j);
LX_EXPORT void TkBigAddSquares(const TkBigInt* a, TkBigInt* r);

// Bits, shifts, in-place sums and the signed difference.
LX_EXPORT int32_t TkBigBitLength(const TkBigInt* x);
LX_EXPORT uint32_t TkBigTestBit(int32_t i, const TkBigInt* x, uint32_t* flag);
LX_EXPORT uint32_t TkBigIsEven(const TkBigInt* x);
LX_EXPORT uint32_t TkBigHalve(TkBigInt* x);
LX_EXPORT uint32_t TkBigShiftLeftWords(int32_t k, TkBigInt* x);
LX_EXPORT uint32_t TkBigShiftLeftBits(int32_t n, TkBigInt* x);
LX_EXPORT uint32_t TkBigShiftRightWords(int32_t k, TkBigInt* x);
LX_EXPORT uint32_t TkBigShiftRightBits(int32_t n, TkBigInt* x);
LX_EXPORT void TkBigNormaliseFrom(int32_t i, TkBigInt* x);
// b += a and b -= a.
LX_EXPORT uint32_t TkBigAddInPlace(const TkBigInt* a, TkBigInt* b);
LX_EXPORT uint32_t TkBigSubInPlace(const TkBigInt* a, TkBigInt* b);
// r and *sign: magnitude and sign of sa·a − sb·b, signs +1 or −1.
LX_EXPORT uint32_t TkBigSignedDiff(const TkBigInt* a, int32_t sa, const TkBigInt* b, int32_t sb,
                                   TkBigInt* r, int32_t* sign);

// Products, modular sums and products, gcd and inverses. Results must not be operands.
LX_EXPORT uint32_t TkBigMul(const TkBigInt* a, const TkBigInt* b, TkBigInt* r);
LX_EXPORT uint32_t TkBigModAdd(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m,
                               TkBigInt* r);
LX_EXPORT uint32_t TkBigModSub(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m,
                               TkBigInt* r);
LX_EXPORT uint32_t TkBigModMul(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m,
                               TkBigInt* r);
LX_EXPORT uint32_t TkBigGcd(const TkBigInt* a, const TkBigInt* b, TkBigInt* g);
// g = gcd(a, m) and x in [0, m) with a·x ≡ g (mod m); work receives the other cofactor.
LX_EXPORT uint32_t TkBigExtendedGcd(const TkBigInt* a, const TkBigInt* m, TkBigInt* x,
                                    TkBigInt* work, TkBigInt* g);
LX_EXPORT uint32_t TkBigModInverseEuclid(const TkBigInt* a, const TkBigInt* m, TkBigInt* r);
LX_EXPORT uint32_t TkBigModInverse(const TkBigInt* a, const TkBigInt* m, TkBigInt* r);

// Montgomery arithmetic (R = 2^(64n) for an n-word modulus) and exponentiation.
LX_EXPORT uint32_t TkMontInverseWord(const TkBigInt* m, uint64_t* mu);
LX_EXPORT uint32_t TkMontEnter(const TkBigInt* x, const TkBigInt* m, TkBigInt* r);
LX_EXPORT uint32_t TkMontLeave(const TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r);
// The operands may have their word arrays widened to n words (their values stay).
LX_EXPORT uint32_t TkMontSqrGeneric(TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r);
LX_EXPORT uint32_t TkMontMulGeneric(TkBigInt* a, TkBigInt* b, const TkBigInt* m, uint64_t mu,
                                    TkBigInt* r);
LX_EXPORT uint32_t TkMontSqr(TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r);
LX_EXPORT uint32_t TkMontMul(TkBigInt* a, TkBigInt* b, const TkBigInt* m, uint64_t mu, TkBigInt* r);
// The plan is allocated with TkMalloc; the caller wipes and frees it.
LX_EXPORT uint32_t TkBigExpWindowPlan(const TkBigInt* e, uint32_t* width, uint32_t** plan,
                                      uint32_t* plan_words, uint32_t* largest);
LX_EXPORT uint32_t TkBigModExpWindowed(const TkBigInt* x, const uint32_t* plan, uint32_t plan_words,
                                       uint32_t width, uint32_t largest, const TkBigInt* m,
                                       uint64_t mu, TkBigInt* r, TkCallContext* cc);
LX_EXPORT uint32_t TkBigExpWindows(TkBigInt* table, uint32_t table_size, const uint32_t* plan,
                                   uint32_t plan_words, uint64_t mu, TkBigInt* accumulator,
                                   const TkBigInt* m, TkBigInt* r, TkMontSqrFn square,
                                   TkMontMulFn product, TkCallContext* cc);
LX_EXPORT uint32_t TkBigModCube(const TkBigInt* x, const TkBigInt* m, TkBigInt* r,
                                TkCallContext* cc);
LX_EXPORT uint32_t TkBigModExp(const TkBigInt* x, const TkBigInt* e, const TkBigInt* m, TkBigInt* r,
                               TkCallContext* cc);
// 0 to go on, 1 when the caller's callback asks to stop.
LX_EXPORT uint32_t TkCallContextCheck(TkCallContext* cc);

// Exponentiation modulo a product of primes by the Chinese remainder theorem. The arrays
// are in key order: p, q, the further primes; dP, dQ, ...; qInv and the further
// coefficients (c_i = (r_1·...·r_i)⁻¹ mod r_(i+1)). y must not be c.
LX_EXPORT uint32_t TkBigCrtExp(const TkBigInt* c, uint32_t k, const TkBigInt* primes,
                               const TkBigInt* exponents, const TkBigInt* coefficients, TkBigInt* y,
                               TkCallContext* cc);
LX_EXPORT uint32_t TkBigCrtExp2(const TkBigInt* c, const TkBigInt* p, const TkBigInt* q,
                                const TkBigInt* dp, const TkBigInt* dq, const TkBigInt* qinv,
                                TkBigInt* y, TkCallContext* cc);
// A = r^e mod n and B = r⁻¹ mod n for an r drawn from a generator seeded from p, q and the
// input (null or empty: none): the same key and input give the same pair.
LX_EXPORT uint32_t TkRsaBlindingPair(const TkBigInt* p, const TkBigInt* q, const uint8_t* input,
                                     uint32_t input_length, const TkBigInt* e, const TkBigInt* n,
                                     TkBigInt* a, TkBigInt* b);

// Trial division, then Miller-Rabin: exact below 2^64; above, base 2 and `rounds` further
// bases (40 when 0) derived from the number by SHA-256. *prime is 1 for a probable prime.
LX_EXPORT uint32_t TkBigIsProbablePrime(const TkBigInt* x, uint32_t rounds, uint32_t* prime);

}  // extern "C"
