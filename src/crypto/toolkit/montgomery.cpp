// Montgomery arithmetic (radix 2^64) and modular exponentiation by sliding windows whose
// width follows the exponent's length. Squares and products take straight-line kernels for
// the common modulus lengths, four 16-word kernels for 2048-bit moduli, and word-by-word
// routines otherwise. This is the exponentiation for public exponents; private exponents go
// through the fixed-window, constant-time routine of mont_field.cpp.
#include <cstring>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/memory.h"

namespace {

// An operand's words widened to n with zeros above its value; its length stays.
uint32_t Widen(TkBigInt* a, int32_t n) {
  if (a->length >= n) return 0;
  if (a->space < n) {
    uint32_t code = TkBigGrow(n, a);
    if (code != 0) return code;
  }
  // The kernels read n words whatever the length says, so the words above the value must be zero
  // and not leftovers.
  std::memset(a->words + a->length, 0, static_cast<size_t>(n - a->length) * 8);
  return 0;
}

// After a kernel: the n result words in r, brought below m.
uint32_t FinishKernel(const TkBigInt* m, int32_t n, TkBigInt* r) {
  TkBigNormaliseFrom(n - 1, r);
  int32_t order = TkBigCompare(m, r);
  if (order < 0) return TkBigSubInPlace(m, r);
  if (order == 0) return TkBigSetWord(0, r);
  return 0;
}

uint32_t Check(TkCallContext* cc) { return TkCallContextCheck(cc); }

}  // namespace

extern "C" {

uint32_t TkCallContextCheck(TkCallContext* cc) {
  // A missing context or callback means the work is not interrupted; any non-zero answer becomes
  // 1.
  if (cc == nullptr || cc->callback == nullptr) return 0;
  return cc->callback(cc->argument) != 0 ? 1 : 0;
}

uint32_t TkMontInverseWord(const TkBigInt* m, uint64_t* mu) {
  uint64_t m0 = m->length > 0 ? m->words[0] : 0;
  if ((m0 & 1) == 0) return kTkArithEvenModulus;
  uint64_t x = (m0 & 3) == 3 ? 3 : 1;  // the inverse modulo 4
  // Before step k, x·m0 ≡ 1 mod 2^k. When bit k of the product is set, adding 2^k to x adds
  // 2^k·m0, which clears that bit because m0 is odd. For m0 = 5, x goes 1, 5, 13, and 5·13 = 65 ≡
  // 1 mod 64.
  for (int k = 2; k < 64; ++k) {
    if (((x * m0) >> k) & 1) x += uint64_t{1} << k;
  }
  *mu = 0 - x;
  return 0;
}

uint32_t TkMontEnter(const TkBigInt* x, const TkBigInt* m, TkBigInt* r) {
  if (m->length < x->length || (m->length == x->length && TkBigCompare(x, m) >= 0)) {
    return kTkArithNotBelowModulus;
  }
  TkTempInt shifted;
  uint32_t code = TkBigReserve(2 * m->length + 1, &shifted);
  if (code == 0) code = TkBigCopy(x, &shifted);
  // The shift by m->length words multiplies by R, and the division then leaves x·R mod m, so this
  // step needs no mu.
  if (code == 0) code = TkBigShiftLeftWords(m->length, &shifted);
  if (code == 0) code = TkBigMod(&shifted, m, r);
  return code;
}

uint32_t TkMontMulGeneric(TkBigInt* a, TkBigInt* b, const TkBigInt* m, uint64_t mu, TkBigInt* r) {
  int32_t n = m->length;
  uint32_t code = TkBigReserve(2 * n + 3, r);
  if (code != 0) return code;
  // r accumulates and its words are read beyond its length of 1, so the whole space is cleared. a,
  // b and m must therefore be other integers than r.
  std::memset(r->words, 0, static_cast<size_t>(r->space) * 8);
  r->length = 1;
  for (int32_t i = 0; i < a->length; ++i) {
    // Adds a[i]·b at word i, then the multiple of m that makes word i zero. After n such rounds
    // the low n words are zero, and dropping them divides by R.
    TkBigMulAddRow(a->words[i], b, 0, b->length, r, i);
    TkBigMulAddRow(r->words[i] * mu, m, 0, n, r, i);
  }
  // A short a still needs all n reduction rounds: with 3 words and n = 8, rounds 3 to 7 only clear
  // their word.
  for (int32_t i = a->length; i < n; ++i) TkBigMulAddRow(r->words[i] * mu, m, 0, n, r, i);
  r->length = 2 * n + 1;
  TkBigShiftRightWords(n, r);
  TkBigNormaliseFrom(n, r);
  // For a and b below m the shifted sum is below 2m, so one subtraction suffices.
  if (TkBigCompare(r, m) >= 0) return TkBigSubInPlace(m, r);
  return 0;
}

uint32_t TkMontLeave(const TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r) {
  TkTempInt one, value;
  // Multiplying by a plain 1 leaves only the division by R.
  uint32_t code = TkBigSetWord(1, &one);
  if (code == 0) code = TkBigCopy(a, &value);
  if (code == 0) code = TkMontMulGeneric(&value, &one, m, mu, r);
  return code;
}

uint32_t TkMontSqrGeneric(TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r) {
  int32_t n = m->length;
  uint32_t code = TkBigReserve(2 * n + 3, r);
  if (code != 0) return code;
  std::memset(r->words, 0, static_cast<size_t>(r->space) * 8);
  r->length = 1;
  int32_t k = a->length;
  // Each cross product is added once, the sum is doubled, and then the squares are added. For two
  // words, a0·a1 goes to word 1 and is doubled, then a0² is added at word 0 and a1² at word 2.
  for (int32_t i = 0; i + 1 < k; ++i)
    TkBigMulAddRow(a->words[i], a, i + 1, k - i - 1, r, 2 * i + 1);
  // The length was set to 1 by hand, so it is recomputed before r is doubled as an integer.
  TkBigNormaliseFrom(2 * n, r);
  code = TkBigAddInPlace(r, r);
  if (code != 0) return code;
  TkBigAddSquares(a, r);
  for (int32_t i = 0; i < n; ++i) TkBigMulAddRow(r->words[i] * mu, m, 0, n, r, i);
  r->length = 2 * n + 1;
  TkBigShiftRightWords(n, r);
  TkBigNormaliseFrom(n, r);
  int32_t order = TkBigCompare(m, r);
  if (order < 0) return TkBigSubInPlace(m, r);
  if (order == 0) return TkBigSetWord(0, r);
  return 0;
}

uint32_t TkMontSqr(TkBigInt* a, const TkBigInt* m, uint64_t mu, TkBigInt* r) {
  int32_t n = m->length;
  TkSizeKernels kernels;
  if (!TkKernelsFor(n, &kernels)) return TkMontSqrGeneric(a, m, mu, r);
  // The n result words sit at the bottom of r and the 2n product words above them, hence 3n.
  uint32_t code = TkBigReserve(3 * n, r);
  if (code == 0) code = Widen(a, n);
  if (code != 0) return code;
  r->length = 1;
  uint64_t* product = r->words + n;
  kernels.square(product, a->words);
  kernels.reduce(r->words, product, m->words, n, mu);
  return FinishKernel(m, n, r);
}

uint32_t TkMontMul(TkBigInt* a, TkBigInt* b, const TkBigInt* m, uint64_t mu, TkBigInt* r) {
  int32_t n = m->length;
  TkSizeKernels kernels;
  // Products of 2-word moduli take the word-by-word routine.
  if (n == 2 || !TkKernelsFor(n, &kernels)) return TkMontMulGeneric(a, b, m, mu, r);
  uint32_t code = TkBigReserve(3 * n, r);
  if (code == 0) code = Widen(a, n);
  if (code == 0) code = Widen(b, n);
  if (code != 0) return code;
  r->length = 1;
  uint64_t* product = r->words + n;
  kernels.product(product, a->words, b->words);
  kernels.reduce(r->words, product, m->words, n, mu);
  return FinishKernel(m, n, r);
}

uint32_t TkBigExpWindowPlan(const TkBigInt* e, uint32_t* width, uint32_t** plan,
                            uint32_t* plan_words, uint32_t* largest) {
  // An existing plan is refused, not overwritten, as the caller owns and frees it.
  if (*plan != nullptr) return 257;
  int32_t bits = TkBigBitLength(e);
  uint32_t w = bits >= 1020 ? 6 : bits >= 382 ? 5 : bits >= 80 ? 4 : bits >= 19 ? 3 : 2;
  *width = w;
  // Windows start at least w bits apart, so there are at most ceil((bits - 1) / w) of them; the
  // extra pair takes a final run of zeros or stays zero as an end mark.
  int32_t span = static_cast<int32_t>(w) + bits - 2;
  uint32_t words = 2 * static_cast<uint32_t>(span > 0 ? span / static_cast<int32_t>(w) : 0) + 2;
  *plan = static_cast<uint32_t*>(TkMalloc(words * 4));
  if (*plan == nullptr) {
    *plan_words = 0;
    *largest = 0;
    return kTkArithNoMemory;
  }
  std::memset(*plan, 0, words * 4);
  *plan_words = words;
  uint32_t most = 0, pair = 0;
  auto bit = [&](int32_t i) {
    uint32_t flag = 0;
    TkBigTestBit(i, e, &flag);
    return flag;
  };
  // The top bit is the starting value itself.
  for (int32_t p = bits - 2; p >= 0;) {
    // For e = 65537, with 17 bits and w = 2, fifteen zeros and the final 1 make the single pair
    // (16, 1).
    uint32_t squarings = 0;
    while (p >= 0 && bit(p) == 0) {
      ++squarings;
      --p;
    }
    uint32_t value = 0;
    if (p >= 0) {
      int32_t length = p + 1 < static_cast<int32_t>(w) ? p + 1 : static_cast<int32_t>(w);
      for (int32_t i = 0; i < length; ++i) value = (value << 1) | bit(p - i);
      // Dropping trailing zeros makes value odd, so the table needs odd powers only; the dropped
      // zeros become squarings of the next pair. With w = 3, bits 110 give value 3 and length 2.
      while ((value & 1) == 0) {
        value >>= 1;
        --length;
      }
      squarings += static_cast<uint32_t>(length);
      p -= length;
    }
    (*plan)[2 * pair] = squarings;
    (*plan)[2 * pair + 1] = value;
    ++pair;
    if (value > most) most = value;
  }
  *largest = most;
  return 0;
}

uint32_t TkBigExpWindows(TkBigInt* table, uint32_t, const uint32_t* plan, uint32_t plan_words,
                         uint64_t mu, TkBigInt* accumulator, const TkBigInt* m, TkBigInt* r,
                         TkMontSqrFn square, TkMontMulFn product, TkCallContext* cc) {
  if (Check(cc) != 0) return kTkArithStopped;
  // Entry i of the table is x^(2i+1) in Montgomery form. Starting from x accounts for the top bit
  // of e, which the plan leaves out.
  uint32_t code = TkBigCopy(&table[0], accumulator);
  if (code != 0) return code;
  // Each step writes into the other integer of the pair.
  TkBigInt* current = accumulator;
  TkBigInt* other = r;
  for (uint32_t i = 0; i + 1 < plan_words; i += 2) {
    uint32_t squarings = plan[i], value = plan[i + 1];
    // A pair without squarings belongs to the zeroed rest of the plan.
    if (squarings == 0) break;
    if (Check(cc) != 0) return kTkArithStopped;
    for (uint32_t s = 0; s < squarings; ++s) {
      code = square(current, m, mu, other);
      if (code != 0) return code;
      TkBigInt* t = current;
      current = other;
      other = t;
    }
    // value is 0 only for a run of zeros at the end of e, which needs squarings alone; otherwise
    // it is odd, and 5 selects entry 2.
    if (value != 0) {
      code = product(current, &table[(value - 1) / 2], m, mu, other);
      if (code != 0) return code;
      TkBigInt* t = current;
      current = other;
      other = t;
    }
  }
  // The number of swaps decides where the result is: 65537 takes 16 squarings and one product, 17
  // swaps, and ends in r. It then leaves through the accumulator and is copied back.
  if (current == accumulator) return TkMontLeave(accumulator, m, mu, r);
  code = TkMontLeave(r, m, mu, accumulator);
  if (code == 0) code = TkBigCopy(accumulator, r);
  return code;
}

uint32_t TkBigModExpWindowed(const TkBigInt* x, const uint32_t* plan, uint32_t plan_words,
                             uint32_t width, uint32_t largest, const TkBigInt* m, uint64_t mu,
                             TkBigInt* r, TkCallContext* cc) {
  TkSizeKernels kernels;
  bool fast = TkKernelsFor(m->length, &kernels);
  TkMontSqrFn square = fast ? TkMontSqr : TkMontSqrGeneric;
  TkMontMulFn product = fast ? TkMontMul : TkMontMulGeneric;
  // Odd powers only: width 4 needs 8 entries, x to x^15.
  uint32_t size = uint32_t{1} << (width - 1);
  auto* table = static_cast<TkBigInt*>(TkMalloc(size * sizeof(TkBigInt)));
  if (table == nullptr) return kTkArithNoMemory;
  // All entries are initialised before any arithmetic can fail, so the cleanup loop can free each
  // one.
  for (uint32_t i = 0; i < size; ++i) TkBigInit(&table[i]);
  TkTempInt work;
  uint32_t code = TkMontEnter(x, m, &table[0]);
  if (code == 0 && largest != 1) {
    code = square(&table[0], m, mu, &work);
    if (code == 0 && Check(cc) != 0) code = kTkArithStopped;
    // work holds x², so each entry is the previous one times x². The loop stops at the largest
    // value in the plan, after which work is reused as the accumulator.
    for (uint32_t i = 1; code == 0 && i < size && 2 * i + 1 <= largest; ++i) {
      code = product(&table[i - 1], &work, m, mu, &table[i]);
    }
  }
  if (code == 0) {
    code = TkBigExpWindows(table, size, plan, plan_words, mu, &work, m, r, square, product, cc);
  }
  for (uint32_t i = 0; i < size; ++i) TkBigFree(&table[i]);
  TkFree(table);
  return code;
}

uint32_t TkBigModCube(const TkBigInt* x, const TkBigInt* m, TkBigInt* r, TkCallContext* cc) {
  TkTempInt t;
  // r holds x² mod m while x and m are read again, so r must be neither of them.
  uint32_t code = TkBigMul(x, x, &t);
  if (code == 0) code = TkBigDivMod(&t, m, nullptr, r);
  if (code == 0 && Check(cc) != 0) code = kTkArithStopped;
  if (code == 0) code = TkBigMul(x, r, &t);
  if (code == 0) code = TkBigDivMod(&t, m, nullptr, r);
  return code;
}

uint32_t TkBigModExp(const TkBigInt* x, const TkBigInt* e, const TkBigInt* m, TkBigInt* r,
                     TkCallContext* cc) {
  if (Check(cc) != 0) return kTkArithStopped;
  if (TkBigCompare(x, m) >= 0) return kTkArithNotBelowModulus;
  int32_t bits = TkBigBitLength(e);
  // Exponents 0 to 3 are settled without Montgomery form; longer ones need an odd m, which
  // TkMontInverseWord checks.
  if (bits <= 1) {
    bool zero = e->length < 1 || e->words[0] == 0;
    return zero ? TkBigSetWord(1, r) : TkBigCopy(x, r);
  }
  if (bits == 2 && e->words[0] == 2) return TkBigModMul(x, x, m, r);
  if (bits == 2) return TkBigModCube(x, m, r, cc);
  uint64_t mu = 0;
  uint32_t code = TkMontInverseWord(m, &mu);
  if (code != 0) return code;
  uint32_t width = 0, plan_words = 0, largest = 0;
  uint32_t* plan = nullptr;
  code = TkBigExpWindowPlan(e, &width, &plan, &plan_words, &largest);
  if (code == 0) code = TkBigModExpWindowed(x, plan, plan_words, width, largest, m, mu, r, cc);
  TkFree(plan);  // wiped on release
  return code;
}

}  // extern "C"
