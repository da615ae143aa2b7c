// Arithmetic on the toolkit's integers beyond addition and division: word kernels, bit
// lengths and shifts, in-place sums, products (straight-line kernels for the common sizes),
// modular sums and products, Euclid's gcd, the extended gcd and modular inverses.
#include <cstring>
#include <utility>

#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/mod_inverse.h"

namespace {

using u128 = unsigned __int128;

// Zero has two accepted forms, no words at all or a single zero word. A longer run of zero words
// is not recognised, so results must be normalised before they are tested here.
bool IsZero(const TkBigInt* x) { return x->length == 0 || (x->length == 1 && x->words[0] == 0); }

bool IsOne(const TkBigInt* x) { return x->length == 1 && x->words[0] == 1; }

uint32_t SetZero(TkBigInt* x) { return TkBigSetWord(0, x); }

// A product kernel for n-word operands, or null where the row-by-row product serves.
using MulKernel = void (*)(uint64_t*, const uint64_t*, const uint64_t*);
// Each kernel takes two operands of exactly n words, so TkBigMul asks for one only when both
// lengths are equal.
MulKernel FixedProduct(int32_t n) {
  switch (n) {
    case 2:
      return TkMul2;
    case 4:
      return TkMul4;
    case 6:
      return TkMul6;
    case 8:
      return TkMul8;
    case 11:
      return TkMul11;
    case 16:
      return TkMul16;
    default:
      return nullptr;
  }
}

// A magnitude with a sign, for the cofactors of the extended gcd.
struct Signed {
  TkTempInt magnitude;
  // Either 1 or -1. MulSub gives a zero magnitude the sign 1, so -0 does not travel through the
  // cofactors.
  int32_t sign = 1;
};

// r = a - q·b as signed values.
uint32_t MulSub(const Signed& a, const TkBigInt* q, const Signed& b, Signed* r) {
  TkTempInt product;
  uint32_t code = TkBigMul(q, &b.magnitude, &product);
  if (code != 0) return code;
  TkTempInt difference;
  int32_t sign = 1;
  // q has no sign of its own, so the product carries the sign of b. With a = 0, q = 2 and b = 1
  // the result is magnitude 2, sign -1.
  code = TkBigSignedDiff(&a.magnitude, a.sign, &product, b.sign, &difference, &sign);
  if (code != 0) return code;
  TkBigSwap(&difference, &r->magnitude);
  r->sign = IsZero(&r->magnitude) ? 1 : sign;
  return 0;
}

// The batched binary method at the modulus's width; false when a is not invertible (the
// word-by-word method then gives the answer and its code).
bool FastInverse(const TkBigInt* a, const TkBigInt* m, TkBigInt* r) {
  uint64_t mu = 0;
  if (TkMontInverseWord(m, &mu) != 0) return false;
  int32_t n = m->length;
  TkTempInt y, inverse;
  if (TkBigReserve(n, &y) != 0 || TkBigReserve(n, &inverse) != 0) return false;
  // The inversion reads n words, but a may be shorter than m. Clearing first pads a with high zero
  // words. The copy fits because the caller has checked a < m, hence a->length <= n.
  std::memset(y.words, 0, static_cast<size_t>(n) * 8);
  std::memcpy(y.words, a->words, static_cast<size_t>(a->length) * 8);
  if (!TkWordsModInverseOdd(inverse.words, y.words, m->words, n, mu,
                            static_cast<uint32_t>(TkBigBitLength(m)))) {
    return false;
  }
  inverse.length = n;
  // The inverse comes back as n full words; leading zero words must go before it is used as an
  // ordinary integer.
  TkBigNormaliseFrom(n - 1, &inverse);
  return TkBigCopy(&inverse, r) == 0;
}

}  // namespace

extern "C" {

uint64_t TkWordMul(uint64_t* high, uint64_t a, uint64_t b) {
  u128 product = u128{a} * b;
  *high = static_cast<uint64_t>(product >> 64);
  return static_cast<uint64_t>(product);
}

uint64_t TkWordsMulAdd(uint64_t* r, const uint64_t* a, int32_t n, uint64_t w) {
  uint64_t carry = 0;
  int32_t i = 0;
  auto step = [&](int32_t k) {
    // This cannot overflow 128 bits: with B = 2^64, the largest value is (B-1)² + 2(B-1) = B² - 1,
    // so the high half is a complete carry.
    u128 t = u128{a[k]} * w + r[k] + carry;
    r[k] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  };
  for (; i + 4 <= n; i += 4) {
    step(i);
    step(i + 1);
    step(i + 2);
    step(i + 3);
  }
  for (; i < n; ++i) step(i);
  return carry;
}

// Adds w times n words of a, starting at word i, into r from word j. r->length is neither read nor
// updated: the words touched must already hold valid values, and the caller sets the length, as
// TkBigMul does after its last row.
void TkBigMulAddRow(uint64_t w, const TkBigInt* a, int32_t i, int32_t n, TkBigInt* r, int32_t j) {
  if (n <= 0) return;
  uint64_t carry = TkWordsMulAdd(r->words + j, a->words + i, n, w);
  // The carry ripples up to the allocated space, not the length, because r may be a product still
  // being built. A sum that wrapped is smaller than the carry just added, which is how the next
  // carry is detected.
  for (int32_t k = j + n; carry != 0 && k < r->space; ++k) {
    r->words[k] += carry;
    carry = r->words[k] < carry ? 1 : 0;
  }
}

// Adds the square of word i at words 2i and 2i+1 of r, the diagonal terms of a squaring. r needs
// at least 2 * a->length initialised words; its length is left alone.
void TkBigAddSquares(const TkBigInt* a, TkBigInt* r) {
  uint64_t carry = 0;
  for (int32_t i = 0; i < a->length; ++i) {
    u128 square = u128{a->words[i]} * a->words[i] + carry;
    u128 low = u128{r->words[2 * i]} + static_cast<uint64_t>(square);
    r->words[2 * i] = static_cast<uint64_t>(low);
    u128 high = u128{r->words[2 * i + 1]} + static_cast<uint64_t>(square >> 64) +
                static_cast<uint64_t>(low >> 64);
    r->words[2 * i + 1] = static_cast<uint64_t>(high);
    // At most 1, but it belongs to word 2i+2, so it enters the next square.
    carry = static_cast<uint64_t>(high >> 64);
  }
  for (int32_t k = 2 * a->length; carry != 0 && k < r->space; ++k) {
    r->words[k] += carry;
    carry = r->words[k] < carry ? 1 : 0;
  }
}

int32_t TkBigBitLength(const TkBigInt* x) {
  if (x->words == nullptr || x->length < 1) return 0;
  uint64_t top = x->words[x->length - 1];
  int32_t below = (x->length - 1) * 64;
  // Covers a top word of 0 or 1 and keeps 0 away from __builtin_clzll, which is undefined there. A
  // stored single zero word therefore has bit length 1, while an empty integer has 0. For two
  // words with top word 5 the final line gives 64 + 64 - 61 = 67.
  if ((top >> 1) == 0) return below + 1;
  return below + 64 - __builtin_clzll(top);
}

uint32_t TkBigTestBit(int32_t i, const TkBigInt* x, uint32_t* flag) {
  *flag = 0;
  // Bits outside the stored words read as 0, and this is not an error.
  if (i < 0 || i / 64 >= x->length) return 0;
  *flag = static_cast<uint32_t>((x->words[i / 64] >> (i % 64)) & 1);
  return 0;
}

// An empty integer counts as even, like a stored zero; loops that halve while even need a separate
// zero test.
uint32_t TkBigIsEven(const TkBigInt* x) {
  return (x->length < 1 || (x->words[0] & 1) == 0) ? 1 : 0;
}

uint32_t TkBigHalve(TkBigInt* x) { return TkBigShiftRightBits(1, x); }

uint32_t TkBigShiftLeftWords(int32_t k, TkBigInt* x) {
  if (k < 1) return 0;
  int32_t length = x->length + k;
  if (x->space < length) {
    uint32_t code = TkBigGrow(length + 1, x);
    if (code != 0) return code;
  }
  // Source and destination overlap when k is less than the length, hence memmove, and the low
  // words can be cleared only after the move.
  std::memmove(x->words + k, x->words, static_cast<size_t>(x->length) * 8);
  std::memset(x->words, 0, static_cast<size_t>(k) * 8);
  x->length = length;
  // Shifting zero yields k + 1 zero words; this brings the length back to 1.
  TkBigNormaliseFrom(length - 1, x);
  return 0;
}

uint32_t TkBigShiftLeftBits(int32_t n, TkBigInt* x) {
  if (n < 1 || x->length < 1) return 0;
  if (n >= 64) {
    uint32_t code = TkBigShiftLeftWords(n / 64, x);
    if (code != 0) return code;
    n %= 64;
    // Returning here keeps the shifts by 64 - n below from becoming shifts by 64, which are
    // undefined. A shift by 70 moves one whole word and then 6 bits.
    if (n == 0) return 0;
  }
  int32_t length = x->length;
  // The bits leaving the top word must be taken before the loop overwrites it. They get a new word
  // only when nonzero, so the result gains no leading zero word.
  uint64_t out = x->words[length - 1] >> (64 - n);
  if (out != 0) {
    if (x->space < length + 1) {
      uint32_t code = TkBigGrow(length + 2, x);
      if (code != 0) return code;
    }
    x->words[length] = out;
    ++x->length;
  }
  // Runs from the top down, so each word still finds its lower neighbour unshifted.
  for (int32_t i = length - 1; i > 0; --i) {
    x->words[i] = (x->words[i] << n) | (x->words[i - 1] >> (64 - n));
  }
  x->words[0] <<= n;
  return 0;
}

uint32_t TkBigShiftRightWords(int32_t k, TkBigInt* x) {
  if (k < 1 || x->length < 1) return 0;
  // When every word is shifted out the result is a proper zero, not an empty or negative length.
  if (x->length - k < 1) return SetZero(x);
  std::memmove(x->words, x->words + k, static_cast<size_t>(x->length - k) * 8);
  x->length -= k;
  return 0;
}

uint32_t TkBigShiftRightBits(int32_t n, TkBigInt* x) {
  if (n < 1 || x->length < 1) return 0;
  if (n >= 64) {
    uint32_t code = TkBigShiftRightWords(n / 64, x);
    if (code != 0) return code;
    n %= 64;
    if (n == 0) return 0;
  }
  int32_t length = x->length;
  // Runs from the bottom up, the reverse of the left shift, so the higher neighbour is still
  // unshifted when its low bits are borrowed.
  for (int32_t i = 0; i + 1 < length; ++i) {
    x->words[i] = (x->words[i] >> n) | (x->words[i + 1] << (64 - n));
  }
  x->words[length - 1] >>= n;
  // A shift below 64 bits can empty at most the top word of a normalised integer, so one check is
  // enough. A single zero word is kept as zero.
  if (x->words[length - 1] == 0 && length != 1) --x->length;
  return 0;
}

// i is the index of the highest word that may be nonzero. The scan stops at word 0 without testing
// it, so zero ends with length 1.
void TkBigNormaliseFrom(int32_t i, TkBigInt* x) {
  while (i > 0 && x->words[i] == 0) --i;
  x->length = i + 1;
}

// b += a. The shorter b is first padded with zero words, so that the word addition can run over
// the whole of a.
uint32_t TkBigAddInPlace(const TkBigInt* a, TkBigInt* b) {
  if (b->length < a->length) {
    if (b->space < a->length) {
      uint32_t code = TkBigGrow(a->length + 1, b);
      if (code != 0) return code;
    }
    std::memset(b->words + b->length, 0, static_cast<size_t>(a->length - b->length) * 8);
    b->length = a->length;
  }
  if (a->length < 1) return 0;
  uint64_t carry = TkWordsAdd(b->words, b->words, a->words, a->length);
  for (int32_t i = a->length; carry != 0 && i < b->length; ++i) {
    b->words[i] += 1;
    // Adding 1 wraps a word to 0 exactly when the carry goes on.
    carry = b->words[i] == 0 ? 1 : 0;
  }
  if (carry != 0) {
    if (b->space < b->length + 1) {
      uint32_t code = TkBigGrow(b->length + 1, b);
      if (code != 0) return code;
    }
    b->words[b->length] = 1;
    ++b->length;
  }
  return 0;
}

// b -= a, which requires b >= a. If a has more words, b is untouched on failure; if the borrow
// runs off the top, b already holds the wrapped difference and must be discarded.
uint32_t TkBigSubInPlace(const TkBigInt* a, TkBigInt* b) {
  if (a->length > b->length) return kTkArithNegative;
  uint64_t borrow = 0;
  for (int32_t i = 0; i < a->length; ++i) {
    u128 difference = u128{b->words[i]} - a->words[i] - borrow;
    b->words[i] = static_cast<uint64_t>(difference);
    // A wrapped difference has all its upper 64 bits set, so one of them is the borrow. For 3 - 5
    // the stored word is 2^64 - 2 and the borrow is 1.
    borrow = static_cast<uint64_t>(difference >> 64) & 1;
  }
  for (int32_t i = a->length; borrow != 0 && i < b->length; ++i) {
    borrow = b->words[i] == 0 ? 1 : 0;
    b->words[i] -= 1;
  }
  if (borrow != 0) return kTkArithNegative;
  if (b->length > 0) TkBigNormaliseFrom(b->length - 1, b);
  return 0;
}

// Computes sa·a - sb·b for signs of 1 or -1, leaving *sign unchanged on failure. Equal signs
// subtract the smaller magnitude from the larger: 3 - 5 gives 2 with sign -1. Different signs add:
// -3 - 5 gives 8 with sign -1. In that case -sb equals sa, so the comparison does not affect the
// sign.
uint32_t TkBigSignedDiff(const TkBigInt* a, int32_t sa, const TkBigInt* b, int32_t sb, TkBigInt* r,
                         int32_t* sign) {
  bool below = TkBigCompare(a, b) < 0;
  int32_t result_sign = below ? -sb : sa;
  uint32_t code = 0;
  if (sa == sb) {
    code = below ? TkBigSub(b, a, r) : TkBigSub(a, b, r);
  } else {
    code = TkBigAdd(a, b, r);
  }
  if (code == 0) *sign = result_sign;
  return code;
}

uint32_t TkBigMul(const TkBigInt* a, const TkBigInt* b, TkBigInt* r) {
  // r is written while a and b are still being read, so a product into one of its operands is
  // built in a temporary and swapped in.
  if (r == a || r == b) {
    TkTempInt product;
    uint32_t code = TkBigMul(a, b, &product);
    if (code == 0) TkBigSwap(&product, r);
    return code;
  }
  int32_t length = a->length + b->length;
  if (length < 1) return SetZero(r);
  if (r->space < length) {
    uint32_t code = TkBigReserve(length, r);
    if (code != 0) return code;
  }
  MulKernel kernel = a->length == b->length ? FixedProduct(a->length) : nullptr;
  if (kernel != nullptr) {
    kernel(r->words, a->words, b->words);
  } else {
    // The rows accumulate into r, so it must start at zero; the fixed kernels overwrite all 2n
    // words themselves. Row i leaves its carry in word i + b->length, which no earlier row has
    // reached.
    std::memset(r->words, 0, static_cast<size_t>(length) * 8);
    for (int32_t i = 0; i < a->length; ++i) TkBigMulAddRow(a->words[i], b, 0, b->length, r, i);
  }
  r->length = length;
  TkBigNormaliseFrom(length - 1, r);
  return 0;
}

// For a and b below m a single subtraction suffices: 5 + 6 mod 7 is 11 - 7 = 4. Larger operands
// fall through to a division: 10 + 12 = 22, then 15, then 1. r must not be m, since the sum is
// written before m is read.
uint32_t TkBigModAdd(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m, TkBigInt* r) {
  uint32_t code = TkBigAdd(a, b, r);
  if (code != 0) return code;
  if (TkBigCompare(r, m) < 0) return 0;
  code = TkBigSubInPlace(m, r);
  if (code != 0 || TkBigCompare(r, m) < 0) return code;
  TkTempInt reduced;
  code = TkBigMod(r, m, &reduced);
  if (code == 0) code = TkBigCopy(&reduced, r);
  return code;
}

uint32_t TkBigModSub(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m, TkBigInt* r) {
  if (TkBigCompare(a, b) < 0) {
    TkTempInt t;
    uint32_t code = TkBigSub(b, a, &t);
    if (code != 0) return code;
    // The result is m - (b - a), so the difference must first be brought down to m or less. For 2
    // - 20 mod 7, t is 18, reduced to 4, and the result is 3. A remainder of 0 is returned
    // directly because m - 0 would lie outside the range.
    if (TkBigCompare(&t, m) > 0) {
      code = TkBigCopy(&t, r);
      if (code == 0) code = TkBigMod(r, m, &t);
      if (code != 0) return code;
      if (IsZero(&t)) return SetZero(r);
    }
    return TkBigSub(m, &t, r);
  }
  uint32_t code = TkBigSub(a, b, r);
  if (code != 0 || TkBigCompare(r, m) < 0) return code;
  TkTempInt reduced;
  code = TkBigMod(r, m, &reduced);
  if (code == 0) code = TkBigCopy(&reduced, r);
  return code;
}

// r is first written by the reduction, after both operands have been read, so it may be a or b.
uint32_t TkBigModMul(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m, TkBigInt* r) {
  TkTempInt product;
  uint32_t code = TkBigMul(a, b, &product);
  if (code == 0) code = TkBigMod(&product, m, r);
  return code;
}

uint32_t TkBigGcd(const TkBigInt* a, const TkBigInt* b, TkBigInt* g) {
  TkTempInt u, v, w;
  bool a_larger = TkBigCompare(a, b) >= 0;
  uint32_t code = TkBigCopy(a_larger ? a : b, &u);
  if (code == 0) code = TkBigCopy(a_larger ? b : a, &v);
  if (code != 0) return code;
  // The smaller value is zero, so the larger one is the gcd; two zeros have none and are reported
  // as an error.
  if (IsZero(&v)) {
    if (IsZero(&u)) return kTkArithBothZero;
    return TkBigCopy(&u, g);
  }
  // Three integers take turns as dividend, divisor and remainder.
  TkBigInt* rotation[3] = {&u, &v, &w};
  // Advancing i makes the old divisor the dividend and the remainder the divisor without copying
  // words. For 48 and 18 the remainders are 12, 6 and 0, and the divisor of the last step, 6, is
  // the gcd.
  for (int i = 0;; i = (i + 1) % 3) {
    TkBigInt* dividend = rotation[i];
    TkBigInt* divisor = rotation[(i + 1) % 3];
    TkBigInt* remainder = rotation[(i + 2) % 3];
    code = TkBigMod(dividend, divisor, remainder);
    if (code != 0) return code;
    if (IsZero(remainder)) return TkBigCopy(divisor, g);
  }
}

uint32_t TkBigExtendedGcd(const TkBigInt* a, const TkBigInt* m, TkBigInt* x, TkBigInt* work,
                          TkBigInt* g) {
  if (IsZero(a) && IsZero(m)) return kTkArithBothZero;
  // (r0, r1) run down the remainders; s follows the coefficient of a, t that of m.
  bool a_larger = TkBigCompare(a, m) > 0;
  TkTempInt r0, r1, q, remainder;
  Signed s0, s1, t0, t1;
  uint32_t code = TkBigCopy(a_larger ? a : m, &r0);
  if (code == 0) code = TkBigCopy(a_larger ? m : a, &r1);
  if (code == 0) code = TkBigSetWord(a_larger ? 1 : 0, &s0.magnitude);
  if (code == 0) code = TkBigSetWord(a_larger ? 0 : 1, &s1.magnitude);
  if (code == 0) code = TkBigSetWord(a_larger ? 0 : 1, &t0.magnitude);
  if (code == 0) code = TkBigSetWord(a_larger ? 1 : 0, &t1.magnitude);
  if (code != 0) return code;
  // Every pass keeps r0 = s0·a + t0·m and r1 = s1·a + t1·m, counting signs. For a = 3, m = 7 the
  // remainders run 7, 3, 1, 0 while s runs 0, 1, -2, 7, so the loop ends with r0 = 1 and s0 = -2.
  while (!IsZero(&r1)) {
    code = TkBigDivMod(&r0, &r1, &q, &remainder);
    if (code != 0) return code;
    Signed s2, t2;
    code = MulSub(s0, &q, s1, &s2);
    if (code == 0) code = MulSub(t0, &q, t1, &t2);
    if (code != 0) return code;
    // The two swaps shift the sequence by one place: r0 takes the old r1, and r1 takes the
    // remainder. The cofactors below must shift the same way, signs included, or the relation to
    // r0 and r1 is lost.
    TkBigSwap(&r0, &r1);
    TkBigSwap(&r1, &remainder);
    TkBigSwap(&s0.magnitude, &s1.magnitude);
    std::swap(s0.sign, s1.sign);
    TkBigSwap(&s1.magnitude, &s2.magnitude);
    s1.sign = s2.sign;
    TkBigSwap(&t0.magnitude, &t1.magnitude);
    std::swap(t0.sign, t1.sign);
    TkBigSwap(&t1.magnitude, &t2.magnitude);
    t1.sign = t2.sign;
  }
  // The coefficient of a into [0, m): a negative one becomes m - |c| (after reduction).
  TkTempInt coefficient;
  if (!IsZero(m)) {
    code = TkBigMod(&s0.magnitude, m, &coefficient);
    // Continuing with a = 3, m = 7, the coefficient -2 becomes 7 - 2 = 5, and 3·5 = 15 leaves 1.
    // Zero is left alone, since m - 0 would be outside the range.
    if (code == 0 && s0.sign < 0 && !IsZero(&coefficient)) {
      TkTempInt flipped;
      code = TkBigSub(m, &coefficient, &flipped);
      if (code == 0) TkBigSwap(&flipped, &coefficient);
    }
  } else {
    code = TkBigCopy(&s0.magnitude, &coefficient);
  }
  // The outputs are written last, when a and m are no longer needed. work receives the size of m's
  // coefficient without its sign.
  if (code == 0) code = TkBigCopy(&r0, g);
  if (code == 0) code = TkBigCopy(&coefficient, x);
  if (code == 0) code = TkBigCopy(&t0.magnitude, work);
  return code;
}

uint32_t TkBigModInverseEuclid(const TkBigInt* a, const TkBigInt* m, TkBigInt* r) {
  // A zero modulus ends up here for every a, since no value is below zero, and gets its own code.
  if (TkBigCompare(a, m) >= 0) return IsZero(m) ? kTkArithEvenModulus : kTkArithNotBelowModulus;
  TkTempInt work, g, x;
  uint32_t code = TkBigExtendedGcd(a, m, &x, &work, &g);
  if (code != 0) return code;
  if (!IsOne(&g)) return kTkArithNotInvertible;
  return TkBigCopy(&x, r);
}

uint32_t TkBigModInverse(const TkBigInt* a, const TkBigInt* m, TkBigInt* r) {
  // The methods below rely on an odd modulus: adding m to an odd cofactor must make it even.
  if (m->length < 1 || TkBigIsEven(m)) return TkBigModInverseEuclid(a, m, r);
  if (TkBigCompare(a, m) < 0 && !IsOne(m) && FastInverse(a, m, r)) return 0;
  TkTempInt u, v, x1, x2;
  uint32_t code = TkBigCopy(a, &u);
  if (code == 0) code = TkBigCopy(m, &v);
  if (code == 0) code = TkBigSetWord(1, &x1);
  if (code == 0) code = SetZero(&x2);
  // Halve the even one of u and v, keeping x1 ≡ u/a and x2 ≡ v/a (mod m) with m added to
  // odd cofactors first; then subtract the smaller from the larger.
  auto halve = [&](TkBigInt* value, TkBigInt* cofactor) -> uint32_t {
    // Zero is even and halves to zero, so without the IsZero test this loop would not end.
    while (code == 0 && TkBigIsEven(value) && !IsZero(value)) {
      code = TkBigHalve(value);
      // Adding m leaves the residue unchanged and allows an exact halving. With m = 7 a cofactor
      // of 3 becomes 10 and then 5, and 2·5 is again 3 mod 7.
      if (code == 0 && !TkBigIsEven(cofactor)) code = TkBigAddInPlace(m, cofactor);
      if (code == 0) code = TkBigHalve(cofactor);
    }
    return code;
  };
  while (code == 0 && !IsZero(&u)) {
    if (halve(&u, &x1) != 0 || halve(&v, &x2) != 0) break;
    if (TkBigCompare(&u, &v) < 0) {
      code = TkBigSubInPlace(&u, &v);
      // Cofactors start at 0 and 1 and stay at most m through halving and subtraction, so adding m
      // once is enough to keep the next subtraction from going negative.
      if (code == 0 && TkBigCompare(&x2, &x1) < 0) code = TkBigAddInPlace(m, &x2);
      if (code == 0) code = TkBigSubInPlace(&x1, &x2);
    } else {
      code = TkBigSubInPlace(&v, &u);
      if (code == 0 && TkBigCompare(&x1, &x2) < 0) code = TkBigAddInPlace(m, &x1);
      if (code == 0) code = TkBigSubInPlace(&x2, &x1);
    }
  }
  // When u reaches zero, v is the gcd of a and m, and x2 is the inverse if that gcd is 1. For a =
  // 3, m = 7 the loop ends with v = 1 and x2 = 5. Otherwise, or after a failed step, Euclid's
  // method supplies the result or the error code.
  if (code == 0 && IsOne(&v)) return TkBigMod(&x2, m, r);
  return TkBigModInverseEuclid(a, m, r);
}

}  // extern "C"
