// The toolkit's integers: the edge cases of conversion, addition, subtraction, division,
// shifts, gcd and inverses, and every operation against OpenSSL's big numbers over random
// operands of 1 to 34 words.
#include "crypto/toolkit/bigint.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bignum_oracle.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::Big;
using crypto_test::Bn;
using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::Operands;
using crypto_test::ToHex;

// The text has the form of BN_bn2hex, with capital letters, two digits to a byte and a plain 0 for
// zero, so it can be compared directly with OpenSSL's.
std::string HexOf(const Big& x) { return x.Hex(); }

// The lowest word comes first: {0, 1} is 2^64. The words are stored as given, replacing the old
// value, and the pointer is returned so that the call can stand as an argument.
TkBigInt* FromWords(Big* x, std::initializer_list<uint64_t> words) {
  // Room has to be reserved before the words are written, since the loop stores straight into the
  // array.
  TkBigReserve(static_cast<int32_t>(words.size()), x->get());
  int32_t i = 0;
  for (uint64_t w : words) x->get()->words[i++] = w;
  x->get()->length = i;
  return x->get();
}

TEST(BigIntTest, BytesConvertWithTheirWordLayout) {
  struct Case {
    const char* bytes;
    int32_t length;
    uint64_t top;
  };
  // length counts 64-bit words. Nine bytes make two words, with ff alone in the upper one, and
  // sixteen zero bytes shrink to one word: zero has length 1, not 0.
  const Case kCases[] = {{"7f", 1, 0x7f},
                         {"0102030405060708", 1, 0x0102030405060708},
                         {"ff0102030405060708", 2, 0xff},
                         {"00000000000000000000000000000000", 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    Big x(FromHex(c.bytes));
    EXPECT_EQ(x.get()->length, c.length);
    EXPECT_EQ(x.get()->words[x.get()->length - 1], c.top);
  }
  Big empty;
  // No bytes at all is an error and is not read as zero.
  EXPECT_EQ(TkBigFromBytes(nullptr, 0, empty.get()), kTkArithEmptyBytes);

  uint8_t out[16];
  uint32_t count = 0;
  Big zero(FromHex("00"));
  ASSERT_EQ(TkBigToBytes(zero.get(), sizeof out, &count, out), 0u);
  // Zero takes one byte; it does not turn into an empty string.
  EXPECT_EQ(ToHex(out, count), "00");
  Big two64(FromHex("010000000000000000"));
  ASSERT_EQ(TkBigToBytes(two64.get(), sizeof out, &count, out), 0u);
  EXPECT_EQ(ToHex(out, count), "010000000000000000");
  // 2^64 needs 9 bytes. The count reports that need even when the call fails, so a caller can
  // learn the size from it.
  EXPECT_EQ(TkBigToBytes(two64.get(), 8, &count, out), kTkArithBufferTooSmall);
  EXPECT_EQ(count, 9u);

  Big one(FromHex("01"));
  // Filled with AA so that the 127 leading zero bytes must have been written by the conversion.
  std::vector<uint8_t> fixed(128, 0xAA);
  ASSERT_EQ(TkBigToFixedBytes(one.get(), 128, 128, &count, fixed.data()), 0u);
  EXPECT_EQ(count, 128u);
  EXPECT_EQ(ToHex(fixed), std::string(254, '0') + "01");
  // The number has to fit the first size and the first size the second: 0 bytes cannot hold a 1,
  // and 128 bytes do not go into 127.
  EXPECT_EQ(TkBigToFixedBytes(one.get(), 0, 128, &count, fixed.data()), kTkArithDoesNotFit);
  EXPECT_EQ(TkBigToFixedBytes(one.get(), 128, 127, &count, fixed.data()), kTkArithDoesNotFit);
}

TEST(BigIntTest, CarriesAndBorrowsCrossWords) {
  Big a, b, r;
  FromWords(&a, {~uint64_t{0}});
  FromWords(&b, {1});
  // 2^64 - 1 plus 1 leaves a zero word and carries into a new one, so the result is a word longer
  // than either operand.
  ASSERT_EQ(TkBigAdd(a.get(), b.get(), r.get()), 0u);
  ASSERT_EQ(r.get()->length, 2);
  EXPECT_EQ(r.get()->words[0], 0u);
  EXPECT_EQ(r.get()->words[1], 1u);

  FromWords(&a, {~uint64_t{0}, ~uint64_t{0}});
  // The carry runs through two full words and adds a third.
  ASSERT_EQ(TkBigAddWord(1, a.get()), 0u);
  EXPECT_EQ(a.get()->length, 3);
  EXPECT_EQ(HexOf(a), "0100000000000000000000000000000000");

  FromWords(&a, {0, 1});
  // b is still 1: 2^64 - 1 borrows from the upper word, which becomes zero and is dropped from the
  // length.
  ASSERT_EQ(TkBigSub(a.get(), b.get(), r.get()), 0u);
  EXPECT_EQ(r.get()->length, 1);
  EXPECT_EQ(r.get()->words[0], ~uint64_t{0});

  FromWords(&a, {1});
  FromWords(&b, {2});
  // The integers have no sign, so a difference below zero is an error.
  EXPECT_EQ(TkBigSub(a.get(), b.get(), r.get()), kTkArithNegative);
  FromWords(&a, {3});
  // The word is the first argument but the one subtracted: this is 3 - 5.
  EXPECT_EQ(TkBigSubWord(5, a.get()), kTkArithNegative);

  // Results may be operands.
  FromWords(&a, {~uint64_t{0}});
  ASSERT_EQ(TkBigAdd(a.get(), a.get(), a.get()), 0u);
  EXPECT_EQ(HexOf(a), "01FFFFFFFFFFFFFFFE");
  // b is 2 from above, so the doubled value ending in FE comes down to FC.
  ASSERT_EQ(TkBigSub(a.get(), b.get(), a.get()), 0u);
  EXPECT_EQ(HexOf(a), "01FFFFFFFFFFFFFFFC");
}

TEST(BigIntTest, DivisionCoversItsSpecialCases) {
  Big a(FromHex("0123456789abcdef0123456789abcdef")), zero(FromHex("00")), one(FromHex("01"));
  Big q, r;
  // The divisor is checked for zero; the cases after it are division by one, a dividend below the
  // divisor, and equal operands.
  EXPECT_EQ(TkBigDivMod(a.get(), zero.get(), q.get(), r.get()), kTkArithDivideByZero);
  ASSERT_EQ(TkBigDivMod(a.get(), one.get(), q.get(), r.get()), 0u);
  EXPECT_EQ(HexOf(q), HexOf(a));
  EXPECT_EQ(HexOf(r), "0");
  ASSERT_EQ(TkBigDivMod(one.get(), a.get(), q.get(), r.get()), 0u);
  EXPECT_EQ(HexOf(q), "0");
  EXPECT_EQ(HexOf(r), "01");
  ASSERT_EQ(TkBigDivMod(a.get(), a.get(), q.get(), r.get()), 0u);
  EXPECT_EQ(HexOf(q), "01");
  EXPECT_EQ(HexOf(r), "0");

  // 4096 bits by 2048 bits with the divisor's top bit set (no shift), and by 2049 bits.
  Operands operands(7);
  BN_CTX* ctx = BN_CTX_new();
  for (int divisor_bits : {2048, 2049}) {
    SCOPED_TRACE(divisor_bits);
    Bytes dividend = operands.Next(64);
    dividend[0] |= 0x80;
    // 33 words are 264 bytes. With the first 7 cleared, byte 7 is bit 2048 when it is 1, and byte
    // 8 starts the lower 2048 bits with its top bit set.
    Bytes divisor = operands.Next(33);
    std::fill(divisor.begin(), divisor.begin() + 7, 0);
    divisor[7] = divisor_bits == 2048 ? 0 : 1;
    divisor[8] |= 0x80;
    Big x(dividend), y(divisor);
    // Makes sure the divisor was built as intended before the division is judged. At 2049 bits its
    // top word is just 1, the opposite extreme to a set top bit.
    ASSERT_EQ(TkBigBitLength(y.get()), divisor_bits);
    ASSERT_EQ(TkBigDivMod(x.get(), y.get(), q.get(), r.get()), 0u);
    Bn bx(dividend), by(divisor), bq, br;
    BN_div(bq.get(), br.get(), bx.get(), by.get(), ctx);
    EXPECT_EQ(HexOf(q), bq.Hex());
    EXPECT_EQ(HexOf(r), br.Hex());
  }
  BN_CTX_free(ctx);
}

TEST(BigIntTest, ShiftsAndBitLengths) {
  Big x, none;
  // A number without words has 0 bits, but zero stored as one word counts as 1 bit.
  EXPECT_EQ(TkBigBitLength(none.get()), 0);
  EXPECT_EQ(TkBigBitLength(FromWords(&x, {0})), 1);
  EXPECT_EQ(TkBigBitLength(FromWords(&x, {1})), 1);
  EXPECT_EQ(TkBigBitLength(FromWords(&x, {0, 1})), 65);

  Big y;
  FromWords(&x, {0x8000000000000001, 5});
  FromWords(&y, {0x8000000000000001, 5});
  // Shifting by 64 bits must give the same as moving by one word. The set top and bottom bits of
  // the lower word would show a stray shift within the words.
  ASSERT_EQ(TkBigShiftLeftBits(64, x.get()), 0u);
  ASSERT_EQ(TkBigShiftLeftWords(1, y.get()), 0u);
  EXPECT_EQ(HexOf(x), HexOf(y));
  ASSERT_EQ(TkBigShiftLeftBits(0, x.get()), 0u);
  EXPECT_EQ(HexOf(x), HexOf(y));
  ASSERT_EQ(TkBigShiftLeftBits(1, FromWords(&x, {uint64_t{1} << 63})), 0u);
  ASSERT_EQ(x.get()->length, 2);
  EXPECT_EQ(x.get()->words[0], 0u);
  EXPECT_EQ(x.get()->words[1], 1u);
  // Shifting out more words than there are leaves zero, again as one word.
  ASSERT_EQ(TkBigShiftRightWords(5, FromWords(&x, {1, 2, 3})), 0u);
  EXPECT_EQ(x.get()->length, 1);
  EXPECT_EQ(x.get()->words[0], 0u);

  Big five, seven;
  FromWords(&five, {5});
  FromWords(&seven, {7});
  // The first argument is subtracted from the second, which receives the result: this is 5 - 7.
  EXPECT_EQ(TkBigSubInPlace(seven.get(), five.get()), kTkArithNegative);
  Big one;
  FromWords(&x, {0, 1});
  // 2^64 - 1 in place: the borrow empties the upper word and the length has to fall to 1.
  ASSERT_EQ(TkBigSubInPlace(FromWords(&one, {1}), x.get()), 0u);
  EXPECT_EQ(x.get()->length, 1);
  EXPECT_EQ(x.get()->words[0], ~uint64_t{0});
}

TEST(BigIntTest, GcdInverseAndModularDifferences) {
  Big a, b, m, r;
  // With both operands zero there is no greatest divisor; with one zero the other operand is the
  // answer, so 0 and 12 give 12.
  EXPECT_EQ(TkBigGcd(FromWords(&a, {0}), FromWords(&b, {0}), r.get()), kTkArithBothZero);
  ASSERT_EQ(TkBigGcd(FromWords(&a, {0}), FromWords(&b, {12}), r.get()), 0u);
  EXPECT_EQ(HexOf(r), "0C");
  ASSERT_EQ(TkBigGcd(FromWords(&a, {12}), FromWords(&b, {18}), r.get()), 0u);
  EXPECT_EQ(HexOf(r), "06");

  struct Case {
    uint64_t a, m;
    uint32_t code;
    uint64_t inverse;
  };
  // 3 * 5 = 15 is 1 modulo 7 and 3 * 3 = 9 is 1 modulo 8. An operand above an odd modulus works,
  // 10 acting as 3 modulo 7, but one equal to it is refused. Modulo 1 the inverse is 0.
  const Case kInverses[] = {{3, 7, 0, 5},
                            {2, 4, kTkArithNotInvertible, 0},
                            {7, 7, kTkArithNotBelowModulus, 0},
                            {3, 8, 0, 3},
                            {3, 1, 0, 0},
                            {10, 7, 0, 5}};
  for (const Case& c : kInverses) {
    SCOPED_TRACE(std::to_string(c.a) + " mod " + std::to_string(c.m));
    EXPECT_EQ(TkBigModInverse(FromWords(&a, {c.a}), FromWords(&m, {c.m}), r.get()), c.code);
    if (c.code == 0) {
      EXPECT_EQ(r.get()->words[0], c.inverse);
    }
  }
  // A modulus of 0 counts as even for the Euclid routine and is reported that way.
  EXPECT_EQ(TkBigModInverseEuclid(FromWords(&a, {3}), FromWords(&m, {0}), r.get()),
            kTkArithEvenModulus);

  // a < b with b - a equal to m or 2m gives 0.
  FromWords(&m, {10});
  // 3 - 13 is -10 and 3 - 23 is -20, both multiples of 10. A single addition of the modulus would
  // leave the second one negative.
  for (uint64_t bb : {13, 23}) {
    ASSERT_EQ(TkBigModSub(FromWords(&a, {3}), FromWords(&b, {bb}), m.get(), r.get()), 0u);
    EXPECT_EQ(HexOf(r), "0");
  }
  // 3 - 5 is -2, which becomes 8 modulo 10.
  ASSERT_EQ(TkBigModSub(FromWords(&a, {3}), FromWords(&b, {5}), m.get(), r.get()), 0u);
  EXPECT_EQ(HexOf(r), "08");
}

TEST(BigIntTest, ArithmeticCodesBecomeInternalCodes) {
  // 502 and 506 pass through unchanged while others are translated. 268 and 1008 both become 10,
  // so the original code cannot be recovered from the result.
  EXPECT_EQ(TkArithToInternal(0), 0u);
  EXPECT_EQ(TkArithToInternal(502), 502u);
  EXPECT_EQ(TkArithToInternal(506), 506u);
  EXPECT_EQ(TkArithToInternal(268), 10u);
  EXPECT_EQ(TkArithToInternal(256), 16u);
  EXPECT_EQ(TkArithToInternal(263), 7u);
  EXPECT_EQ(TkArithToInternal(265), 5u);
  EXPECT_EQ(TkArithToInternal(1008), 10u);
}

// Every operation against OpenSSL over operands of many lengths and shapes.
TEST(BigIntTest, OperationsAgreeWithOpenSslOverRandomOperands) {
  Operands operands(20240601);
  BN_CTX* ctx = BN_CTX_new();
  for (int words = 1; words <= 34; ++words) {
    for (int round = 0; round < 4; ++round) {
      Bytes xa = operands.Next(words);
      // b has between 1 and words words, so the operands often differ in length, yet b is never
      // the one with more words.
      Bytes xb = operands.Next(1 + static_cast<int>(operands.Word() % words));
      SCOPED_TRACE(ToHex(xa) + " / " + ToHex(xb));
      Big a(xa), b(xb), r, q;
      Bn ba(xa), bb(xb), br, bq;

      ASSERT_EQ(TkBigAdd(a.get(), b.get(), r.get()), 0u);
      BN_add(br.get(), ba.get(), bb.get());
      EXPECT_EQ(HexOf(r), br.Hex()) << "add";

      // Subtraction refuses negative results, so the larger operand is put first, in the same way
      // for both libraries.
      bool a_larger = TkBigCompare(a.get(), b.get()) >= 0;
      EXPECT_EQ(a_larger, BN_cmp(ba.get(), bb.get()) >= 0);
      ASSERT_EQ(
          a_larger ? TkBigSub(a.get(), b.get(), r.get()) : TkBigSub(b.get(), a.get(), r.get()), 0u);
      a_larger ? BN_sub(br.get(), ba.get(), bb.get()) : BN_sub(br.get(), bb.get(), ba.get());
      EXPECT_EQ(HexOf(r), br.Hex()) << "sub";

      ASSERT_EQ(TkBigMul(a.get(), b.get(), r.get()), 0u);
      BN_mul(br.get(), ba.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "mul";
      // A separate object with the same value: TkBigMul gets equal operands at different
      // addresses, and the result is held against OpenSSL's squaring.
      Big same(xa);
      ASSERT_EQ(TkBigMul(a.get(), same.get(), r.get()), 0u);
      BN_sqr(br.get(), ba.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "square";

      // Needs b to be nonzero, as do the modular operations below, where b is the modulus.
      ASSERT_EQ(TkBigDivMod(a.get(), b.get(), q.get(), r.get()), 0u);
      BN_div(bq.get(), br.get(), ba.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(q), bq.Hex()) << "quotient";
      EXPECT_EQ(HexOf(r), br.Hex()) << "remainder";

      ASSERT_EQ(TkBigGcd(a.get(), b.get(), r.get()), 0u);
      BN_gcd(br.get(), ba.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "gcd";

      // 0 to 199 bits covers shifts within a word as well as ones that move up to three whole
      // words.
      int shift = static_cast<int>(operands.Word() % 200);
      Big shifted(xa);
      ASSERT_EQ(TkBigShiftLeftBits(shift, shifted.get()), 0u);
      BN_lshift(br.get(), ba.get(), shift);
      EXPECT_EQ(HexOf(shifted), br.Hex()) << "shift left " << shift;
      // Three bits more than went left, so low bits really are lost: the outcome is a / 8 rounded
      // down.
      ASSERT_EQ(TkBigShiftRightBits(shift + 3, shifted.get()), 0u);
      BN_rshift(br.get(), br.get(), shift + 3);
      EXPECT_EQ(HexOf(shifted), br.Hex()) << "shift right";

      // Modular operations modulo b, on operands reduced below it.
      Big ra, rb;
      Bytes reduced_b = operands.Next(words);
      Big c(reduced_b);
      ASSERT_EQ(TkBigMod(a.get(), b.get(), ra.get()), 0u);
      ASSERT_EQ(TkBigMod(c.get(), b.get(), rb.get()), 0u);
      Bn bra(ra.Bytes()), brb(rb.Bytes());
      ASSERT_EQ(TkBigModAdd(ra.get(), rb.get(), b.get(), r.get()), 0u);
      BN_mod_add(br.get(), bra.get(), brb.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "mod add";
      ASSERT_EQ(TkBigModSub(ra.get(), rb.get(), b.get(), r.get()), 0u);
      BN_mod_sub(br.get(), bra.get(), brb.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "mod sub";
      // a and c go in unreduced, so the multiplication has to cope with operands above the
      // modulus.
      ASSERT_EQ(TkBigModMul(a.get(), c.get(), b.get(), r.get()), 0u);
      Bn bc(reduced_b);
      BN_mod_mul(br.get(), ba.get(), bc.get(), bb.get(), ctx);
      EXPECT_EQ(HexOf(r), br.Hex()) << "mod mul";

      uint32_t code = TkBigModInverse(ra.get(), b.get(), r.get());
      // Null when there is no inverse, which also leaves an error in OpenSSL's queue; it is
      // cleared at the end of the round.
      BIGNUM* inverse = BN_mod_inverse(nullptr, bra.get(), bb.get(), ctx);
      // An operand above the modulus takes the word-by-word binary method (odd moduli).
      Big above;
      // Adding b changes nothing modulo b, so the inverse has to be the same as that of ra.
      ASSERT_EQ(TkBigAdd(ra.get(), b.get(), above.get()), 0u);
      Big r_above;
      uint32_t code_above = TkBigModInverse(above.get(), b.get(), r_above.get());
      // A modulus of 1 is left out of both branches, so no result is compared for it.
      if (inverse != nullptr && !BN_is_one(bb.get())) {
        char* text = BN_bn2hex(inverse);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(HexOf(r), std::string(text)) << "inverse";
        if (BN_is_odd(bb.get())) {
          EXPECT_EQ(code_above, 0u);
          EXPECT_EQ(HexOf(r_above), std::string(text)) << "inverse from above";
        } else {
          // With an even modulus an operand above it is refused, even though the reduced operand
          // has an inverse.
          EXPECT_EQ(code_above, kTkArithNotBelowModulus);
        }
        OPENSSL_free(text);
      } else if (!BN_is_one(bb.get())) {
        EXPECT_EQ(code, kTkArithNotInvertible) << "not invertible";
      }
      BN_free(inverse);
      ERR_clear_error();
    }
  }
  BN_CTX_free(ctx);
}

TEST(BigIntTest, ModularExponentiationAgreesWithOpenSsl) {
  Operands operands(99);
  BN_CTX* ctx = BN_CTX_new();
  for (int words = 1; words <= 34; ++words) {
    Bytes modulus = operands.Next(words);
    // The last byte is the lowest, so this makes the modulus odd.
    modulus.back() |= 1;
    // True when the last byte is the only nonzero one. The modulus could then be 1, which setting
    // the next bit turns into 3; a 5 would become 7.
    if (std::count(modulus.begin(), modulus.end(), 0) == static_cast<long>(modulus.size()) - 1) {
      modulus.back() |= 2;  // an odd modulus above 1
    }
    Bytes exponent = operands.Next(1 + static_cast<int>(operands.Word() % words));
    Big m(modulus), e(exponent), x, base(operands.Next(words)), r;
    // The base is reduced below the modulus first, and OpenSSL is given the same reduced value.
    ASSERT_EQ(TkBigMod(base.get(), m.get(), x.get()), 0u);
    SCOPED_TRACE(words);
    ASSERT_EQ(TkBigModExp(x.get(), e.get(), m.get(), r.get(), nullptr), 0u);
    Bn bx(x.Bytes()), be(exponent), bm(modulus), br;
    BN_mod_exp(br.get(), bx.get(), be.get(), bm.get(), ctx);
    EXPECT_EQ(HexOf(r), br.Hex());
  }
  BN_CTX_free(ctx);
}

}  // namespace
