// Montgomery arithmetic and exponentiation: the straight-line kernels and the block reduction
// against the word-by-word routines, the processor's kernels against the portable ones, the
// window plan, the special exponents, the stop through the call context; the fixed-width
// field of the private-key steps and the batched inverse against OpenSSL; the Chinese
// remainder exponentiation and the blinding pairs.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <cstring>
#include <string>
#include <vector>

#include "bignum_oracle.h"
#include "crypto/toolkit/bigint.h"
#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/mod_inverse.h"
#include "crypto/toolkit/mont_field.h"
#include "crypto/toolkit/rsa_crt.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::Big;
using crypto_test::Bn;
using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::Operands;

// An odd modulus of exactly `words` words, and a value below it.
Bytes OddModulus(Operands& operands, int words) {
  // The bytes are big-endian. Setting the top bit of the first byte keeps the modulus at its full
  // width, and setting the low bit of the last makes it odd, which Montgomery reduction requires.
  Bytes m = operands.Next(words);
  m[0] |= 0x80;
  m.back() |= 1;
  return m;
}

Bytes Below(Operands& operands, const Bytes& m) {
  Bytes x = operands.Next(static_cast<int>(m.size() / 8));
  // A smaller leading byte is enough to put x below m, whatever follows. With m[0] = 0x90 and x[0]
  // = 0xF3 the byte becomes 0x63. The divisor must not be zero, which OddModulus ensures by its
  // top bit.
  x[0] = static_cast<uint8_t>(x[0] % m[0]);
  return x;
}

uint64_t Mu(const Big& m) {
  uint64_t mu = 0;
  // EXPECT is used because ASSERT returns without a value and so works only in void functions.
  EXPECT_EQ(TkMontInverseWord(m.get(), &mu), 0u);
  return mu;
}

TEST(MontgomeryTest, KernelsAgreeWithTheWordByWordRoutines) {
  Operands operands(11);
  for (int n : {2, 4, 6, 8, 11, 16, 24, 32}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(n);
      Bytes mb = OddModulus(operands, n);
      // Both operands are kept below m, the range in which a Montgomery product needs at most one
      // final subtraction of m.
      Big m(mb), a(Below(operands, mb)), b(Below(operands, mb));
      uint64_t mu = Mu(m);
      Big fast, slow;
      // TkMontSqr and TkMontMul choose a kernel themselves, while the Generic forms always take
      // the word-by-word route. Both must end in the same fully reduced value, so the hex texts
      // can be compared directly.
      ASSERT_EQ(TkMontSqr(a.get(), m.get(), mu, fast.get()), 0u);
      ASSERT_EQ(TkMontSqrGeneric(a.get(), m.get(), mu, slow.get()), 0u);
      EXPECT_EQ(fast.Hex(), slow.Hex()) << "square";
      ASSERT_EQ(TkMontMul(a.get(), b.get(), m.get(), mu, fast.get()), 0u);
      ASSERT_EQ(TkMontMulGeneric(a.get(), b.get(), m.get(), mu, slow.get()), 0u);
      EXPECT_EQ(fast.Hex(), slow.Hex()) << "product";
    }
  }
}

TEST(MontgomeryTest, ProcessorKernelsAgreeWithThePortableOnes) {
  // Without the processor's kernels both passes would run the same portable code and the
  // comparison would prove nothing.
  if (!TkFastKernelsAvailable()) GTEST_SKIP() << "this processor has only the portable kernels";
  Operands operands(12);
  for (int n : {2, 4, 6, 8, 11, 16, 32, 5, 40}) {
    SCOPED_TRACE(n);
    Bytes mb = OddModulus(operands, n);
    Big m(mb), a(Below(operands, mb)), b(Below(operands, mb));
    uint64_t mu = Mu(m);
    std::string results[2];
    // The flag is also the index: results[1] holds the portable pass and results[0] the
    // processor's. The switch outlives the loop body, so each pass sets it anew.
    for (bool portable : {true, false}) {
      TkUsePortableKernels(portable);
      EXPECT_EQ(TkFastKernelsInUse(), !portable);
      Big square, product, full;
      ASSERT_EQ(TkMontSqr(a.get(), m.get(), mu, square.get()), 0u);
      ASSERT_EQ(TkMontMul(a.get(), b.get(), m.get(), mu, product.get()), 0u);
      ASSERT_EQ(TkBigMul(a.get(), b.get(), full.get()), 0u);
      // The raw square of n words fills 2n words. Only word n goes into the text, the lowest of
      // the upper half, which also takes in the carry from the half below.
      std::vector<uint64_t> words(2 * n);
      TkWordsSqr(words.data(), a.get()->words, n);
      results[portable] = square.Hex() + product.Hex() + full.Hex() + std::to_string(words[n]);
    }
    EXPECT_EQ(results[0], results[1]);
  }
  // The choice of kernels is shared by the whole program, so it is put back for the tests that run
  // later.
  TkUsePortableKernels(false);
}

TEST(MontgomeryTest, BlockReductionLeavesMultiplesOfTheModulusAtTheModulus) {
  Operands operands(13);
  Bytes mb = OddModulus(operands, 32);
  Big m(mb);
  uint64_t mu = Mu(m);
  // The input has twice the 32 words of the modulus. The output is preset to 7 so that a call that
  // wrote nothing would be noticed; zero itself must reduce to zero.
  std::vector<uint64_t> t(64, 0), out(32, 7);
  TkMontRedGeneric(out.data(), t.data(), m.get()->words, 32, mu);
  EXPECT_EQ(std::vector<uint64_t>(32, 0), out);
  // For t = k·m the reduction adds (R - k)·m to clear the low half, and the sum R·m divided by R
  // is m itself, not 0. Callers of this routine must therefore expect a result equal to the
  // modulus.
  for (uint64_t k : {1, 3}) {
    std::fill(t.begin(), t.end(), 0);
    // The multiplication covers 32 words and returns what overflows, which belongs in word 32. As
    // m has its top bit set, 3·m needs that word; losing the carry would change the value being
    // reduced.
    uint64_t carry = TkWordsMulAdd(t.data(), m.get()->words, 32, k);
    t[32] = carry;
    TkMontRedGeneric(out.data(), t.data(), m.get()->words, 32, mu);
    EXPECT_EQ(0, std::memcmp(out.data(), m.get()->words, 32 * 8)) << k;
  }
  // a·b with a, b < m reduces to a value at most m with out·R ≡ a·b (mod m).
  Big a(Below(operands, mb)), b(Below(operands, mb)), product, reduced, check;
  ASSERT_EQ(TkBigMul(a.get(), b.get(), product.get()), 0u);
  // The product may be shorter than 64 words, so the words above it have to be zero before the
  // copy.
  std::fill(t.begin(), t.end(), 0);
  std::memcpy(t.data(), product.get()->words, product.get()->length * 8);
  TkMontRedGeneric(out.data(), t.data(), m.get()->words, 32, mu);
  Bytes out_bytes(256);
  for (int i = 0; i < 32; ++i) {
    // The words run from the lowest upwards and the bytes from the highest down. The low byte of
    // word 0 goes to index 255 and the low byte of word 1 to index 247.
    for (int k = 0; k < 8; ++k) out_bytes[255 - 8 * i - k] = static_cast<uint8_t>(out[i] >> 8 * k);
  }
  reduced.Set(out_bytes);
  // A one followed by 256 zero bytes is R = 2^2048, matching 32 words of 64 bits.
  Bytes r_bytes(257, 0);
  r_bytes[0] = 1;
  Big r(r_bytes);
  // Multiplying by R undoes the division by R in the reduction, so the result can be compared with
  // the plain remainder of a·b.
  ASSERT_EQ(TkBigModMul(reduced.get(), r.get(), m.get(), check.get()), 0u);
  Big expected;
  ASSERT_EQ(TkBigMod(product.get(), m.get(), expected.get()), 0u);
  EXPECT_EQ(check.Hex(), expected.Hex());

  // The lowest words add up to 2^64 - 2 with a carry. Each later word adds that carry and comes to
  // all ones with a carry again, so a carry dropped anywhere changes a word or the returned 1.
  std::vector<uint64_t> ones(5, ~uint64_t{0}), sum(5);
  EXPECT_EQ(TkWordsAdd(sum.data(), ones.data(), ones.data(), 5), 1u);
  EXPECT_EQ(sum[0], ~uint64_t{1});
  for (int i = 1; i < 5; ++i) EXPECT_EQ(sum[i], ~uint64_t{0});
}

TEST(MontgomeryTest, WindowWidthsFollowTheExponentLength) {
  struct Case {
    int bits;
    uint32_t width;
  };
  // The rows come in pairs on either side of a change of width: 18 bits still use width 2, 19
  // already use 3, and so on up to 1020 bits with width 6.
  const Case kCases[] = {{18, 2},  {19, 3},  {79, 3},   {80, 4},
                         {381, 4}, {382, 5}, {1019, 5}, {1020, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    Bytes e((c.bits + 7) / 8, 0x5A);
    // The leading byte gets a single bit so that the length is exact. For 18 bits there are 3
    // bytes and the top one is 1 << 1 = 0x02, giving 2 + 16 bits.
    e[0] = static_cast<uint8_t>(1u << ((c.bits - 1) % 8));
    Big exponent(e);
    ASSERT_EQ(TkBigBitLength(exponent.get()), c.bits);
    uint32_t width = 0, words = 0, largest = 0;
    uint32_t* plan = nullptr;
    ASSERT_EQ(TkBigExpWindowPlan(exponent.get(), &width, &plan, &words, &largest), 0u);
    EXPECT_EQ(width, c.width);
    // A window of the given width cannot hold more than 2^width - 1. The plan is allocated by the
    // call and freed by the caller.
    EXPECT_LE(largest, (1u << width) - 1);
    TkFree(plan);
  }
  // 2^k: k squarings and no product.
  Big power(FromHex("0100000000"));
  uint32_t width = 0, words = 0, largest = 0;
  uint32_t* plan = nullptr;
  ASSERT_EQ(TkBigExpWindowPlan(power.get(), &width, &plan, &words, &largest), 0u);
  // The exponent is 2^32, so the plan opens with 32 squarings, and the two zeros after it stand
  // for no multiplication.
  EXPECT_EQ(plan[0], 32u);
  EXPECT_EQ(plan[1], 0u);
  EXPECT_EQ(plan[2], 0u);
  TkFree(plan);
}

// Any exponentiation given this callback ends at its first check, since a non-zero answer means
// stop.
uint32_t StopAtOnce(void*) { return 1; }

TEST(MontgomeryTest, SmallExponentsEvenModuliAndStops) {
  Big m(FromHex("64")), x(FromHex("07")), r;  // m = 100
  struct Case {
    const char* base;
    const char* exponent;
    const char* expected;
  };
  // The exponents 0 to 3 are answered even though 100 is an even modulus. 0^0 counts as 1, 7^2 =
  // 49 is 0x31, and 7^3 = 343 leaves 43, which is 0x2B.
  const Case kCases[] = {{"07", "00", "01"},
                         {"00", "00", "01"},
                         {"07", "01", "07"},
                         {"07", "02", "31"},
                         {"07", "03", "2B"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.base) + "^" + c.exponent);
    Big base(FromHex(c.base)), e(FromHex(c.exponent));
    ASSERT_EQ(TkBigModExp(base.get(), e.get(), m.get(), r.get(), nullptr), 0u);
    EXPECT_EQ(r.Hex(), c.expected);
  }
  Big big_e(FromHex("010001"));
  // The exponent 65537 goes the Montgomery way, which needs an odd modulus. In the next call the
  // base equals the modulus, and that error is reported ahead of the even modulus.
  EXPECT_EQ(TkBigModExp(x.get(), big_e.get(), m.get(), r.get(), nullptr), kTkArithEvenModulus);
  EXPECT_EQ(TkBigModExp(m.get(), big_e.get(), m.get(), r.get(), nullptr), kTkArithNotBelowModulus);
  // 0x65 is 101, an odd modulus, so the call gets past the parameter checks and reaches the
  // callback.
  Big odd(FromHex("65"));
  TkCallContext stop{StopAtOnce, nullptr};
  EXPECT_EQ(TkBigModExp(x.get(), big_e.get(), odd.get(), r.get(), &stop), kTkArithStopped);

  // A square of m itself reduces to m in the kernel and leaves as zero.
  Operands operands(14);
  Bytes mb = OddModulus(operands, 16);
  Big m16(mb), a(mb);
  ASSERT_EQ(TkMontSqr(a.get(), m16.get(), Mu(m16), r.get()), 0u);
  EXPECT_EQ(r.Hex(), "0");
}

// The fixed-width field: reduction of any width and exponentiation against OpenSSL.
TEST(MontgomeryTest, FixedWidthFieldAgreesWithOpenSsl) {
  Operands operands(15);
  BN_CTX* ctx = BN_CTX_new();
  for (int n : {1, 2, 3, 4, 6, 8, 11, 16, 17, 32}) {
    SCOPED_TRACE(n);
    Bytes mb = operands.Next(n);
    mb.back() |= 1;
    // A single random word could be a very small number. This bit keeps the one-word modulus at
    // 2^60 or above.
    if (n == 1) mb[0] |= 0x10;
    Big m(mb);
    TkMontField field;
    ASSERT_EQ(TkMontFieldInit(&field, m.get()), 0u);
    // The field decides how many words its values have, so every buffer below is sized from
    // field.n and not from n.
    int32_t words = field.n;
    // The value is wider than a product of two field elements, so the reduction has to work
    // through several steps and not just one.
    Bytes wide = operands.Next(2 * words + 3);
    Big x(wide);
    std::vector<uint64_t> reduced(words), raised(words);
    TkMontFieldReduce(&field, reduced.data(), x.get()->words, x.get()->length);
    Bn bm(mb), bx(wide), br;
    BN_mod(br.get(), bx.get(), bm.get(), ctx);
    Bytes exponent = operands.Next(words);
    Big e(exponent);
    // The fixed-width exponentiation reads exactly `words` words, while a Big may hold fewer, so
    // the exponent is padded with zeros at the top.
    std::vector<uint64_t> e_words(words, 0);
    std::memcpy(e_words.data(), e.get()->words, e.get()->length * 8);
    // Base and result are ordinary residues. The result is compared with BN_mod_exp as it stands,
    // so any change into Montgomery form and back happens inside.
    ASSERT_EQ(TkMontFieldExp(&field, raised.data(), reduced.data(), e_words.data(), words, nullptr),
              0u);
    Bn be(exponent), expected;
    BN_mod_exp(expected.get(), br.get(), be.get(), bm.get(), ctx);
    // Field values keep their leading zero words, which the hex form of a Big does not expect. The
    // lambda reserves room first, copies the words, sets the length and then trims it.
    auto hex = [&](const std::vector<uint64_t>& v) {
      Big out;
      TkBigReserve(words, out.get());
      std::memcpy(out.get()->words, v.data(), words * 8);
      out.get()->length = words;
      TkBigNormaliseFrom(words - 1, out.get());
      return out.Hex();
    };
    EXPECT_EQ(hex(reduced), br.Hex()) << "reduction";
    EXPECT_EQ(hex(raised), expected.Hex()) << "exponentiation";
    TkMontFieldFree(&field);
  }
  Big even(FromHex("0100"));
  TkMontField field;
  EXPECT_EQ(TkMontFieldInit(&field, even.get()), kTkArithEvenModulus);
  BN_CTX_free(ctx);
}

TEST(MontgomeryTest, BatchedInverseAgreesWithOpenSsl) {
  Operands operands(16);
  BN_CTX* ctx = BN_CTX_new();
  // Every width from 1 to 34 words is tried, so odd counts and sizes between the common key
  // lengths are covered too.
  for (int n = 1; n <= 34; ++n) {
    SCOPED_TRACE(n);
    Bytes mb = OddModulus(operands, n);
    Big m(mb), y(Below(operands, mb));
    // The routine reads n words of y, so a shorter value is padded with zeros.
    std::vector<uint64_t> y_words(n, 0), out(n);
    std::memcpy(y_words.data(), y.get()->words, y.get()->length * 8);
    bool ok = TkWordsModInverseOdd(out.data(), y_words.data(), m.get()->words, n, Mu(m),
                                   static_cast<uint32_t>(TkBigBitLength(m.get())));
    Bn bm(mb), by(y.Bytes());
    BIGNUM* inverse = BN_mod_inverse(nullptr, by.get(), bm.get(), ctx);
    // A random y may well share a factor with m. Then there is no inverse, and the routine must
    // return false exactly where OpenSSL returns null.
    ASSERT_EQ(ok, inverse != nullptr);
    if (inverse != nullptr) {
      Big got;
      TkBigReserve(n, got.get());
      std::memcpy(got.get()->words, out.data(), n * 8);
      got.get()->length = n;
      TkBigNormaliseFrom(n - 1, got.get());
      char* text = BN_bn2hex(inverse);
      EXPECT_EQ(got.Hex(), std::string(text));
      OPENSSL_free(text);
    }
    BN_free(inverse);
  }
  // Not coprime: m = 15, y = 6.
  Big m15(FromHex("0F"));
  uint64_t y6 = 6, out = 0;
  // gcd(6, 15) = 3, so no inverse exists. The last argument, 4, is the bit length of 15.
  EXPECT_FALSE(TkWordsModInverseOdd(&out, &y6, m15.get()->words, 1, Mu(m15), 4));
  BN_CTX_free(ctx);
}

TEST(CrtTest, TwoPrimesGiveTheSingleExponentiation) {
  // The key is p = 11, q = 13, n = 143, d = 7, with 6 = 13⁻¹ mod 11. 5^7 is 3 mod 11 and 8 mod 13;
  // the step (3 - 8)·6 mod 11 = 3 joins them to 8 + 13·3 = 47.
  Big c(FromHex("05")), p(FromHex("0B")), q(FromHex("0D")), dp(FromHex("07")), dq(FromHex("07")),
      qinv(FromHex("06")), y, direct, d(FromHex("07")), n(FromHex("8F"));
  ASSERT_EQ(
      TkBigCrtExp2(c.get(), p.get(), q.get(), dp.get(), dq.get(), qinv.get(), y.get(), nullptr),
      0u);
  EXPECT_EQ(y.Hex(), "2F");  // 5^7 mod 143 = 47
  ASSERT_EQ(TkBigModExp(c.get(), d.get(), n.get(), direct.get(), nullptr), 0u);
  EXPECT_EQ(y.Hex(), direct.Hex());
  TkCallContext stop{StopAtOnce, nullptr};
  EXPECT_EQ(TkBigCrtExp2(c.get(), p.get(), q.get(), dp.get(), dq.get(), qinv.get(), y.get(), &stop),
            kTkArithStopped);
}

TEST(CrtTest, ThreePrimesWithTheirCoefficientsGiveTheSingleExponentiation) {
  // Primes r1, r2, r3; d = 65537⁻¹ mod lcm; coefficients qInv = r2⁻¹ mod r1, (r1·r2)⁻¹ mod r3.
  Operands operands(17);
  BN_CTX* ctx = BN_CTX_new();
  Bn r[3], exponents[3], one, e;
  BN_one(one.get());
  BN_set_word(e.get(), 65537);
  for (auto& prime : r) BN_generate_prime_ex(prime.get(), 512, 0, nullptr, nullptr, nullptr);
  Bn n, lambda, d, t;
  BN_mul(n.get(), r[0].get(), r[1].get(), ctx);
  BN_mul(n.get(), n.get(), r[2].get(), ctx);
  // lambda grows into the least common multiple of the three values prime - 1. The gcd has to be
  // taken before the multiplication overwrites lambda.
  BN_one(lambda.get());
  for (auto& prime : r) {
    Bn pm1, g;
    BN_sub(pm1.get(), prime.get(), one.get());
    BN_gcd(g.get(), lambda.get(), pm1.get(), ctx);
    BN_mul(lambda.get(), lambda.get(), pm1.get(), ctx);
    BN_div(lambda.get(), nullptr, lambda.get(), g.get(), ctx);
  }
  // The inverse exists only if 65537 shares no factor with lambda. Random primes nearly always
  // meet this, and the assertion stops the test if they do not.
  ASSERT_NE(BN_mod_inverse(d.get(), e.get(), lambda.get(), ctx), nullptr);
  for (int i = 0; i < 3; ++i) {
    Bn pm1;
    BN_sub(pm1.get(), r[i].get(), one.get());
    // By Fermat's little theorem, exponents modulo a prime r may be reduced modulo r - 1, which
    // gives the short exponent for each prime.
    BN_mod(exponents[i].get(), d.get(), pm1.get(), ctx);
  }
  Bn c0, c1, r12;
  BN_mod_inverse(c0.get(), r[1].get(), r[0].get(), ctx);
  BN_mul(r12.get(), r[0].get(), r[1].get(), ctx);
  BN_mod_inverse(c1.get(), r12.get(), r[2].get(), ctx);
  auto bytes = [](const Bn& v) {
    Bytes out(BN_num_bytes(v.get()));
    BN_bn2bin(v.get(), out.data());
    return out;
  };
  Big primes[3], exps[3], coefficients[2];
  for (int i = 0; i < 3; ++i) {
    primes[i].Set(bytes(r[i]));
    exps[i].Set(bytes(exponents[i]));
  }
  coefficients[0].Set(bytes(c0));
  coefficients[1].Set(bytes(c1));
  // The call takes plain arrays, so the structures are copied into them. The Big holders still own
  // the words and must outlive the call.
  TkBigInt prime_array[3] = {*primes[0].get(), *primes[1].get(), *primes[2].get()};
  TkBigInt exponent_array[3] = {*exps[0].get(), *exps[1].get(), *exps[2].get()};
  TkBigInt coefficient_array[2] = {*coefficients[0].get(), *coefficients[1].get()};
  // Three 512-bit primes give a modulus of 24 words, and c has the same width without being kept
  // below n. Both sides have to reduce it themselves.
  Bytes cb = operands.Next(24);
  Big c(cb), y;
  ASSERT_EQ(
      TkBigCrtExp(c.get(), 3, prime_array, exponent_array, coefficient_array, y.get(), nullptr),
      0u);
  Bn bc(cb), expected;
  BN_mod_exp(expected.get(), bc.get(), d.get(), n.get(), ctx);
  EXPECT_EQ(y.Hex(), expected.Hex());
  BN_CTX_free(ctx);
}

TEST(CrtTest, BlindingPairsFollowTheKeyAndTheInput) {
  // p = 61, q = 53, n = 3233, e = 17.
  Big p(FromHex("3D")), q(FromHex("35")), n(FromHex("0CA1")), e(FromHex("11"));
  const uint8_t input[] = {1, 2, 3};
  const uint8_t other[] = {1, 2, 4};
  Big a1, b1, a2, b2, a3, b3;
  // The same key and the same input are used twice and must give the same pair. The third call
  // changes only the last input byte.
  ASSERT_EQ(TkRsaBlindingPair(p.get(), q.get(), input, 3, e.get(), n.get(), a1.get(), b1.get()),
            0u);
  ASSERT_EQ(TkRsaBlindingPair(p.get(), q.get(), input, 3, e.get(), n.get(), a2.get(), b2.get()),
            0u);
  ASSERT_EQ(TkRsaBlindingPair(p.get(), q.get(), other, 3, e.get(), n.get(), a3.get(), b3.get()),
            0u);
  EXPECT_EQ(a1.Hex(), a2.Hex());
  EXPECT_EQ(b1.Hex(), b2.Hex());
  // The two texts are joined so that a difference in either half of the pair is enough.
  EXPECT_NE(a1.Hex() + b1.Hex(), a3.Hex() + b3.Hex());
  for (Big* pair : {&a1, &a3}) {
    Big* b = pair == &a1 ? &b1 : &b3;
    // A·B^e = r^e·r^-e = 1 (mod n).
    Big be, product;
    // B is raised to e and multiplied by A. The result 1 is what lets blinding be removed after
    // the private operation: the factor put in at the start cancels at the end.
    ASSERT_EQ(TkBigModExp(b->get(), e.get(), n.get(), be.get(), nullptr), 0u);
    ASSERT_EQ(TkBigModMul(pair->get(), be.get(), n.get(), product.get()), 0u);
    EXPECT_EQ(product.Hex(), "01");
  }
  // With a one-byte modulus every draw is zero: the attempts end with "not invertible".
  Big tiny(FromHex("8F")), p11(FromHex("0B")), q13(FromHex("0D")), e7(FromHex("07"));
  // The outputs a1 and b1 are reused here, so this call has to come after the checks on the first
  // pair.
  EXPECT_EQ(
      TkRsaBlindingPair(p11.get(), q13.get(), nullptr, 0, e7.get(), tiny.get(), a1.get(), b1.get()),
      kTkArithNotInvertible);
}

TEST(PrimeTest, ProbablePrimesAgreeWithOpenSsl) {
  struct Case {
    const char* hex;
    uint32_t prime;
  };
  const Case kCases[] = {
      {"02", 1},
      {"01", 0},
      {"00", 0},
      {"0231", 0},              // 561, a Carmichael number
      {"07FF", 0},              // 2047, a strong pseudoprime to base 2
      {"3515DE5CCB2D0ACB", 0},  // 3825123056546413051, strong pseudoprime to the bases up to 23
      {"FFFFFFFFFFFFFFC5", 1},  // 2^64 - 59
      {"7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1},  // 2^127 - 1
      {"0100000001", 0},                        // 2^32 + 1 = 641 · 6700417
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hex);
    Big x(FromHex(c.hex));
    // The flag starts at 2, which is neither answer, so a call that leaves it unset fails the
    // comparison.
    uint32_t prime = 2;
    ASSERT_EQ(TkBigIsProbablePrime(x.get(), 0, &prime), 0u);
    EXPECT_EQ(prime, c.prime);
  }
  Operands operands(18);
  BN_CTX* ctx = BN_CTX_new();
  for (int round = 0; round < 60; ++round) {
    // The widths go round from 1 to 8 words, and the low bit is set because an even candidate
    // would be settled at once.
    Bytes candidate = operands.Next(1 + round % 8);
    candidate.back() |= 1;
    Big x(candidate);
    Bn bx(candidate);
    uint32_t prime = 2;
    ASSERT_EQ(TkBigIsProbablePrime(x.get(), 8, &prime), 0u);
    // BN_check_prime returns 1, 0 or, on an error, -1. After the cast -1 matches neither flag
    // value, so an error cannot pass as agreement.
    EXPECT_EQ(prime, static_cast<uint32_t>(BN_check_prime(bx.get(), ctx, nullptr))) << x.Hex();
  }
  // A product of two 256-bit primes, and one such prime.
  Bn p, q, n;
  BN_generate_prime_ex(p.get(), 256, 0, nullptr, nullptr, nullptr);
  BN_generate_prime_ex(q.get(), 256, 0, nullptr, nullptr, nullptr);
  BN_mul(n.get(), p.get(), q.get(), ctx);
  // The product has no small factor, so trial division cannot expose it and the real primality
  // rounds must. The address of the entry tells the prime from the product.
  for (const Bn* v : {&p, &n}) {
    Bytes bytes(BN_num_bytes(v->get()));
    BN_bn2bin(v->get(), bytes.data());
    Big x(bytes);
    uint32_t prime = 2;
    ASSERT_EQ(TkBigIsProbablePrime(x.get(), 0, &prime), 0u);
    EXPECT_EQ(prime, v == &p ? 1u : 0u);
  }
  BN_CTX_free(ctx);
}

}  // namespace
