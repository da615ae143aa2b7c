// Raw RSA: private and public block operations on OpenSSL-made keys of two and three primes
// against OpenSSL's own, block buffering across Updates, the chooser's two blinded private
// implementations, key parts, and the status of every way a block or a key can be wrong.
#include "crypto/toolkit/rsa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "bignum_oracle.h"
#include "crypto/toolkit/bigint_kernels.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/rsa_key_info.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"
#include "rsa_test_support.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::DataPath;
using crypto_test::GeneratedKey;
using crypto_test::KeyObject;
using crypto_test::OpenSslOp;
using crypto_test::OpenSslRsa;
using crypto_test::ReadFile;
using crypto_test::RunRsa;
using crypto_test::SetKey;
using crypto_test::ToHex;

// A value below the modulus: random bytes with the top byte below the modulus's.
Bytes BelowModulus(const Bytes& spki_modulus_top, size_t length, std::mt19937& rng) {
  Bytes x(length);
  // The caller's generator has a fixed seed, so a failing value comes back on the next run. The
  // cast keeps the low eight bits of each draw.
  for (auto& b : x) b = static_cast<uint8_t>(rng());
  // The remainder is strictly smaller than the modulus's top byte, so the whole number is below
  // the modulus whatever follows: with a top byte of 0xC5 it lies in 0x00 to 0xC4. This needs a
  // non-zero top byte and a length equal to the modulus's.
  x[0] = static_cast<uint8_t>(rng() % spki_modulus_top[0]);
  return x;
}

// Asks the key for its public form, whichever encoding it was set in, and copies the bytes out so
// that callers can alter them without touching the key.
Bytes ModulusOf(KeyObject& key) {
  void* value = nullptr;
  EXPECT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPublic), kTkOk);
  const auto* rsa = static_cast<const TkRsaPublicKeyValue*>(value);
  return Bytes(rsa->modulus.data, rsa->modulus.data + rsa->modulus.length);
}

// A null-ended list that takes the place of the default chooser. With one entry there is no
// fallback, so a result or a status comes from the fixed-pair implementation.
const TkImpl* const kBlindedOnly[] = {&TkImplRsaBlindedDecrypt, nullptr};

TEST(RsaTest, RawOperationsAgreeWithOpenSslBothWays) {
  struct Case {
    int bits;
    int primes;
  };
  const Case kCases[] = {{1024, 2}, {1024, 3}, {1536, 2}, {2048, 2}, {2048, 3}, {3072, 2}};
  std::mt19937 rng(5);
  // The generator is not reseeded between the two passes, so the portable kernels get other values
  // of x than the default ones. The kernel switch is global and outlives the loop.
  for (bool portable : {false, true}) {
    TkUsePortableKernels(portable);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.primes) + " primes" +
                   (portable ? ", portable" : ""));
      const auto& generated = GeneratedKey(c.bits, c.primes);
      KeyObject private_key, public_key;
      ASSERT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, generated.pkcs8), kTkOk);
      ASSERT_EQ(SetKey(public_key, TkKeyInfoRsaPublicBer, generated.spki), kTkOk);
      Bytes modulus = ModulusOf(public_key);
      Bytes x = BelowModulus(modulus, modulus.size(), rng);

      // Private: per-block blinding (the chooser's first entry) and the key's fixed pair.
      Bytes expected = OpenSslRsa(generated.pkey, OpenSslOp::kDecrypt, RSA_NO_PADDING, x);
      auto result = RunRsa(TkInfoRsaPrivate, nullptr, private_key.get(), false, x, nullptr);
      ASSERT_EQ(result.status, kTkOk);
      EXPECT_EQ(ToHex(result.out), ToHex(expected));
      // The same x must give the same bytes as before: blinding changes the intermediate values
      // and has to cancel out of the result.
      result =
          RunRsa(TkInfoRsaPrivate, nullptr, private_key.get(), false, x, nullptr, kBlindedOnly);
      ASSERT_EQ(result.status, kTkOk);
      EXPECT_EQ(ToHex(result.out), ToHex(expected));

      // Public: the toolkit's result is what OpenSSL's private operation undoes.
      result = RunRsa(TkInfoRsaPublic, nullptr, public_key.get(), true, x, nullptr);
      ASSERT_EQ(result.status, kTkOk);
      // Raw RSA without padding is a one-to-one map on the numbers below n, so getting x back
      // proves the public result without a second public implementation to compare with.
      EXPECT_EQ(ToHex(OpenSslRsa(generated.pkey, OpenSslOp::kDecrypt, RSA_NO_PADDING, result.out)),
                ToHex(x));
    }
  }
  // Later tests in this process see the kernel switch as this line leaves it.
  TkUsePortableKernels(false);
}

// The 1024-bit key of the fixtures.
struct FixtureKey {
  KeyObject private_key, public_key;
  Bytes modulus;
  // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  FixtureKey() {
    EXPECT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, ReadFile(DataPath("rsa1024_pkcs8.der"))),
              kTkOk);
    EXPECT_EQ(SetKey(public_key, TkKeyInfoRsaPublicBer, ReadFile(DataPath("rsa1024_spki.der"))),
              kTkOk);
    modulus = ModulusOf(public_key);
  }
};

// An object of a raw RSA type, initialised for decryption with the key.
struct Raw {
  AlgObject object;
  // Kept rather than checked here, since several tests build a Raw just to see which status
  // refuses the key.
  TkStatus init;
  // The key may be null: it is handed on as it is, and the refusal shows in init.
  Raw(TkAlgInfoType type, TkKeyObject* key, TkChooser chooser = TkDecryptChooser) {
    TkSetAlgInfo(object.get(), type, nullptr);
    init = TkDecryptInit(object.get(), key, chooser, nullptr);
  }
  // Zeroes out to the full capacity, then cuts it to the length reported, or to nothing on
  // failure. Because out is overwritten before in is read, the two must not be the same vector.
  // The default capacity holds four blocks of a 1024-bit key.
  TkStatus Update(const Bytes& in, Bytes* out, uint32_t capacity = 512) {
    out->assign(capacity, 0);
    uint32_t length = 0;
    TkStatus status = TkDecryptUpdate(object.get(), out->data(), &length, capacity, in.data(),
                                      static_cast<uint32_t>(in.size()), nullptr, nullptr);
    out->resize(status == kTkOk ? length : 0);
    return status;
  }
  TkStatus Final() {
    uint8_t out[8];
    // Starts at a value no result has, so that the check for 0 proves the call wrote the length,
    // on failure as well as on success.
    uint32_t length = 99;
    TkStatus status = TkDecryptFinal(object.get(), out, &length, sizeof out, nullptr, nullptr);
    EXPECT_EQ(length, 0u);
    return status;
  }
};

TEST(RsaTest, BlocksAreCollectedAcrossUpdates) {
  FixtureKey key;
  Bytes x = key.modulus;
  // A 1024-bit modulus in 128 bytes has a top byte of at least 0x80, so a small one here puts x
  // below it.
  x[0] = 0x01;
  Raw raw(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(raw.init, kTkOk);
  Bytes out;
  // 100 of 128 bytes complete no block, so the call succeeds with no output; the 28 bytes of the
  // next call release all 128.
  ASSERT_EQ(raw.Update(Bytes(x.begin(), x.begin() + 100), &out), kTkOk);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(raw.Update(Bytes(x.begin() + 100, x.end()), &out), kTkOk);
  EXPECT_EQ(out.size(), 128u);
  // Nothing is left over, so the end is accepted, and the object takes the next message below
  // without another init.
  EXPECT_EQ(raw.Final(), kTkOk);
  // Two blocks and a tail in one call.
  Bytes two = x;
  two.insert(two.end(), x.begin(), x.end());
  // Makes 257 bytes: 256 come out as two blocks and one stays buffered, which is what the
  // following Final refuses.
  two.push_back(0x00);
  Bytes both;
  ASSERT_EQ(raw.Update(two, &both), kTkOk);
  EXPECT_EQ(ToHex(both), ToHex(out) + ToHex(out));
  EXPECT_EQ(raw.Final(), kTkBadLength);

  Raw partial(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(partial.Update(Bytes(x.begin(), x.begin() + 100), &out), kTkOk);
  EXPECT_EQ(partial.Final(), kTkBadLength);
}

TEST(RsaTest, BlocksMustLieBelowTheModulusAndFitTheOutput) {
  FixtureKey key;
  Bytes below = key.modulus, at = key.modulus;
  // An RSA modulus is odd, so its last byte is at least 1 and the subtraction needs no borrow.
  below.back() -= 1;  // n - 1
  Bytes out;
  for (TkAlgInfoType type : {TkInfoRsaPrivate, TkInfoRsaPublic}) {
    Raw raw(type, type == TkInfoRsaPrivate ? key.private_key.get() : key.public_key.get());
    ASSERT_EQ(raw.init, kTkOk);
    EXPECT_EQ(raw.Update(below, &out), kTkOk);
    // The modulus itself is the smallest value refused. The object still works afterwards: the
    // next call gets as far as the output check, where 127 bytes are one too few.
    EXPECT_EQ(raw.Update(at, &out), kTkBadData);
    EXPECT_EQ(raw.Update(below, &out, 127), kTkBufferTooSmall);
  }
  // A result whose top byte is zero still fills the block: y = 00 ab ..., x = y^e.
  Bytes y(128, 0xAB);
  // The leading zero puts y below the modulus. If results were written without padding, the way
  // back would give 127 bytes and the comparison would fail.
  y[0] = 0x00;
  Raw forward(TkInfoRsaPublic, key.public_key.get());
  Bytes x;
  ASSERT_EQ(forward.Update(y, &x), kTkOk);
  Raw back(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(back.Update(x, &out), kTkOk);
  EXPECT_EQ(ToHex(out), ToHex(y));
}

// Any context with this callback asks for a stop at its first poll; the argument is not used.
uint32_t StopNow(void*) { return 1; }

TEST(RsaTest, KeysThatCannotServeAreRefused) {
  FixtureKey key;
  // A public key cannot give the private forms; no key at all fails the key checks.
  EXPECT_EQ(Raw(TkInfoRsaPrivate, key.public_key.get()).init, kTkKeyFormMissing);
  EXPECT_EQ(Raw(TkInfoRsaPrivate, nullptr).init, kTkInvalidKeyObject);

  Bytes modulus_4096(512, 0xFF), modulus_4097(513, 0xFF), one = {0x01}, e = {0x01, 0x00, 0x01};
  // 512 full bytes and one more bit make 4097 bits, one over the limit, though the number takes
  // 513 bytes.
  modulus_4097[0] = 0x01;
  struct Case {
    const char* name;
    Bytes modulus;
    Bytes exponent;
    TkStatus expected;
  };
  // The exponent may be as long as the modulus, not longer (each block raises to it).
  Bytes exponent_1024(128, 0xFF), exponent_1025(129, 0xFF);
  // 128 × 8 + 1 = 1025 bits, one more than the fixture's modulus.
  exponent_1025[0] = 0x01;
  // No block is run with these keys, so the moduli need not be products of primes. The accepted
  // 1024-bit exponent is all ones and so no smaller than n, which shows that bit lengths are
  // compared, not values.
  const Case kCases[] = {{"4096 bits", modulus_4096, e, kTkOk},
                         {"4097 bits", modulus_4097, e, kTkKeyTooLarge},
                         {"exponent 1", key.modulus, one, kTkPublicExponentOne},
                         {"exponent of the modulus's 1024 bits", key.modulus, exponent_1024, kTkOk},
                         {"exponent of 1025 bits", key.modulus, exponent_1025, kTkKeyTooLarge}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The items point into the case's own vectors, which outlive the call; the casts are there
    // because the items hold non-const pointers.
    TkRsaPublicKeyValue parts{
        {const_cast<uint8_t*>(c.modulus.data()), static_cast<uint32_t>(c.modulus.size())},
        {const_cast<uint8_t*>(c.exponent.data()), static_cast<uint32_t>(c.exponent.size())}};
    KeyObject public_key;
    // Setting the parts succeeds for the refused keys too: the limits are applied at init.
    ASSERT_EQ(TkSetKeyInfo(public_key.get(), TkKeyInfoRsaPublicParts, &parts), kTkOk);
    EXPECT_EQ(Raw(TkInfoRsaPublic, public_key.get()).init, c.expected);
  }

  // Private keys by their parts: a missing prime, a missing public exponent, too long.
  void* value = nullptr;
  ASSERT_EQ(TkGetKeyInfo(key.private_key.get(), &value, &TkKeyInfoRsaPrivate), kTkOk);
  // A shallow copy: the items still point at the bytes the fixture's key gave out, so that key
  // must stay alive while these variants are used.
  TkRsaPrivateKeyValue whole = *static_cast<TkRsaPrivateKeyValue*>(value);
  // A local array, because primes is a pointer: changing an entry through a copied struct would
  // change the fixture's key as well. A null item of length 0 stands for the missing prime.
  TkItem primes[2] = {whole.primes[0], {nullptr, 0}};
  TkRsaPrivateKeyValue no_prime = whole;
  no_prime.primes = primes;
  TkRsaPrivateKeyValue no_exponent = whole;
  no_exponent.publicExponent = TkItem{nullptr, 0};
  TkRsaPrivateKeyValue too_long = whole;
  too_long.modulus = TkItem{modulus_4097.data(), 513};
  TkRsaPrivateKeyValue long_exponent = whole;
  long_exponent.publicExponent = TkItem{exponent_1025.data(), 129};
  // Through the whole chooser the last failure stands: the blinded form cannot be made.
  const TkImpl* const per_block_only[] = {&TkImplRsaPrivateDecrypt, nullptr};
  struct PrivateCase {
    const char* name;
    const TkRsaPrivateKeyValue* parts;
    TkStatus per_block;
    TkStatus chooser;
  };
  const PrivateCase kPrivateCases[] = {
      {"whole", &whole, kTkOk, kTkOk},
      {"no second prime", &no_prime, kTkBadData, kTkKeyFormMissing},
      {"no public exponent", &no_exponent, kTkKeyFormMissing, kTkKeyFormMissing},
      {"4097 bits", &too_long, kTkKeyTooLarge, kTkKeyTooLarge},
      {"public exponent of 1025 bits", &long_exponent, kTkKeyTooLarge, kTkKeyTooLarge}};
  for (const PrivateCase& c : kPrivateCases) {
    SCOPED_TRACE(c.name);
    KeyObject private_key;
    ASSERT_EQ(TkSetKeyInfo(private_key.get(), TkKeyInfoRsaPrivateParts, c.parts), kTkOk);
    EXPECT_EQ(Raw(TkInfoRsaPrivate, private_key.get(), per_block_only).init, c.per_block);
    EXPECT_EQ(Raw(TkInfoRsaPrivate, private_key.get()).init, c.chooser);
    // A key no operation takes gets no blinding pair either: none is computed for it.
    if (c.per_block == kTkKeyTooLarge) {
      void* pair = nullptr;
      EXPECT_EQ(TkGetKeyInfo(private_key.get(), &pair, &TkKeyInfoRsaBlindingPair), kTkKeyTooLarge);
    }
  }

  // A long computation stops when the call context says so.
  AlgObject object;
  // Goes to the toolkit directly because Raw passes no call context.
  ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaPrivate, nullptr), kTkOk);
  ASSERT_EQ(TkDecryptInit(object.get(), key.private_key.get(), TkDecryptChooser, nullptr), kTkOk);
  TkCallContext stop{StopNow, nullptr};
  // 0x11 is below the modulus's top byte, so the block itself is valid and the callback is the one
  // reason to fail.
  Bytes x(128, 0x11), out(128);
  uint32_t length = 0;
  EXPECT_EQ(TkDecryptUpdate(object.get(), out.data(), &length, 128, x.data(), 128, nullptr, &stop),
            kTkCancelled);
}

TEST(RsaTest, FixedPairIsMadeOnceAndKeptWithTheKey) {
  FixtureKey key;
  Bytes x = key.modulus;
  x[0] = 0x42;
  void* found = nullptr;
  Raw per_block(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(per_block.init, kTkOk);
  // TkFindInfo just looks, while TkGetKeyInfo makes what is lacking. The look must come before the
  // fixed-pair init below, which attaches the pair.
  EXPECT_EQ(TkFindInfo(&key.private_key.get()->head, &found, &TkKeyInfoRsaBlindingPair),
            kTkInfoMissing);
  Bytes expected, got;
  ASSERT_EQ(per_block.Update(x, &expected), kTkOk);

  Raw fixed(TkInfoRsaPrivate, key.private_key.get(), kBlindedOnly);
  ASSERT_EQ(fixed.init, kTkOk);
  ASSERT_EQ(TkFindInfo(&key.private_key.get()->head, &found, &TkKeyInfoRsaBlindingPair), kTkOk);
  const auto* pair = static_cast<const TkRsaBlindingPairValue*>(found);
  EXPECT_EQ(pair->a.length, 128u);
  EXPECT_EQ(pair->b.length, 128u);
  ASSERT_EQ(fixed.Update(x, &got), kTkOk);
  EXPECT_EQ(ToHex(got), ToHex(expected));
  Raw again(TkInfoRsaPrivate, key.private_key.get(), kBlindedOnly);
  void* second = nullptr;
  ASSERT_EQ(TkGetKeyInfo(key.private_key.get(), &second, &TkKeyInfoRsaBlindingPair), kTkOk);
  // The same pointer shows that neither the second init nor the request replaced the stored pair.
  EXPECT_EQ(second, found);
  KeyObject empty;
  ASSERT_EQ(TkSetKeyInfo(empty.get(), TkKeyInfoRsaPrivateParts, nullptr), kTkBadParameter);
}

// A modular product that counts its calls, for the replaced arithmetic.
int g_products = 0;
// Forwards to the toolkit's product, so results stay right. The tests zero the counter after init,
// so that it covers one block alone.
uint32_t CountingModMul(const TkBigInt* a, const TkBigInt* b, const TkBigInt* m, TkBigInt* r) {
  ++g_products;
  return TkBigModMul(a, b, m, r);
}

TEST(RsaTest, ReplacedArithmeticIsFollowed) {
  FixtureKey key;
  Bytes x = key.modulus;
  x[0] = 0x24;
  Bytes expected;
  Raw defaults(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(defaults.Update(x, &expected), kTkOk);

  void* value = nullptr;
  ASSERT_EQ(TkGetKeyInfo(key.private_key.get(), &value, &TkKeyInfoRsaPrivate), kTkOk);
  // One zeroed buffer holds the context with room for five TkBigInt values behind it. It must
  // outlive the context, up to the cleanup.
  std::vector<uint8_t> storage(sizeof(TkRsaPrivateContext) + 5 * sizeof(TkBigInt));
  auto* context = reinterpret_cast<TkRsaPrivateContext*>(storage.data());
  TkRsaArithmetic given{};
  given.modMul = CountingModMul;
  // The arithmetic is set before init. Members of given other than modMul stay null, and the block
  // still comes out right.
  TkRsaSetArithmetic(&context->arithmetic, &given);
  // The last argument goes with the kind of value passed: 1 here with a private key, 2 in the
  // later test with a blinding pair.
  ASSERT_EQ(TkRsaPrivateInit(context, value, 1), 0u);
  EXPECT_EQ(context->prepared, nullptr);
  Bytes out(128);
  uint32_t length = 0;
  g_products = 0;
  ASSERT_EQ(TkRsaPrivateBlock(context, out.data(), &length, 128, x.data(), nullptr), 0u);
  // One product masks the block before the exponentiation and one takes the mask off afterwards.
  EXPECT_EQ(g_products, 2);
  EXPECT_EQ(ToHex(out), ToHex(expected));
  TkRsaPrivateCleanup(context);
}

// A·B^e = 1 (mod n) for the pair's fixed-width strings.
void ExpectPairInverse(const TkRsaBlindingPairValue* pair) {
  // The relation is what makes blinding cancel: (x·A)^d · B = x^d · A^d · B, and A^d is the
  // inverse of B. With n = 33, e = 3, d = 7 and B = 2, B^e is 8 and A is 29. For x = 5, 5·29 gives
  // 13, 13^7 gives 7, and 7·2 = 14, which is 5^7 mod 33. Squaring both halves keeps the relation.
  const TkRsaPrivateKeyValue* key = pair->key;
  crypto_test::Big a(Bytes(pair->a.data, pair->a.data + pair->a.length));
  crypto_test::Big b(Bytes(pair->b.data, pair->b.data + pair->b.length));
  crypto_test::Big e(
      Bytes(key->publicExponent.data, key->publicExponent.data + key->publicExponent.length));
  crypto_test::Big n(Bytes(key->modulus.data, key->modulus.data + key->modulus.length));
  crypto_test::Big be, product;
  ASSERT_EQ(TkBigModExp(b.get(), e.get(), n.get(), be.get(), nullptr), 0u);
  ASSERT_EQ(TkBigModMul(a.get(), be.get(), n.get(), product.get()), 0u);
  EXPECT_EQ(product.Hex(), "01");
}

TEST(RsaTest, FixedPairIsSquaredAfterEveryBlock) {
  FixtureKey key;
  Bytes x = key.modulus;
  x[0] = 0x37;
  Bytes expected;
  Raw per_block(TkInfoRsaPrivate, key.private_key.get());
  ASSERT_EQ(per_block.Update(x, &expected), kTkOk);

  Raw fixed(TkInfoRsaPrivate, key.private_key.get(), kBlindedOnly);
  ASSERT_EQ(fixed.init, kTkOk);
  void* found = nullptr;
  ASSERT_EQ(TkFindInfo(&key.private_key.get()->head, &found, &TkKeyInfoRsaBlindingPair), kTkOk);
  const auto* pair = static_cast<const TkRsaBlindingPairValue*>(found);
  // A copy taken before the first block, since the pair's bytes change in place with each block
  // while the pointer stays the same.
  crypto_test::Big first_a(Bytes(pair->a.data, pair->a.data + 128));
  crypto_test::Big n(key.modulus);
  // Two blocks in one operation and one in the next: the same results, and a pair squared
  // after each block, kept with the key for the next operation.
  Bytes twice = x;
  twice.insert(twice.end(), x.begin(), x.end());
  Bytes got;
  ASSERT_EQ(fixed.Update(twice, &got), kTkOk);
  EXPECT_EQ(ToHex(got), ToHex(expected) + ToHex(expected));
  Raw next(TkInfoRsaPrivate, key.private_key.get(), kBlindedOnly);
  ASSERT_EQ(next.Update(x, &got), kTkOk);
  EXPECT_EQ(ToHex(got), ToHex(expected));
  crypto_test::Big power(first_a.Bytes()), squared;
  // Three blocks have run, two in one operation and one in the next, so the stored value must be
  // the first one to the power 2^3 = 8.
  for (int block = 0; block < 3; ++block) {
    ASSERT_EQ(TkBigModMul(power.get(), power.get(), n.get(), squared.get()), 0u);
    ASSERT_EQ(TkBigCopy(squared.get(), power.get()), 0u);
  }
  EXPECT_EQ(crypto_test::Big(Bytes(pair->a.data, pair->a.data + 128)).Hex(), power.Hex());
  ExpectPairInverse(pair);

  // Through a replaced arithmetic the pair is squared as well: two products for the block,
  // two for the pair.
  std::vector<uint8_t> storage(sizeof(TkRsaPrivateContext) + 5 * sizeof(TkBigInt));
  auto* context = reinterpret_cast<TkRsaPrivateContext*>(storage.data());
  TkRsaArithmetic given{};
  given.modMul = CountingModMul;
  TkRsaSetArithmetic(&context->arithmetic, &given);
  ASSERT_EQ(TkRsaPrivateInit(context, found, 2), 0u);
  g_products = 0;
  EXPECT_EQ(context->prepared, nullptr);
  Bytes out(128);
  uint32_t length = 0;
  ASSERT_EQ(TkRsaPrivateBlock(context, out.data(), &length, 128, x.data(), nullptr), 0u);
  EXPECT_EQ(g_products, 4);
  EXPECT_EQ(ToHex(out), ToHex(expected));
  // The fourth block squares once more, to the 16th power of the first value. Reading it through
  // the same pair shows that the replaced arithmetic also writes back to the key's copy.
  ASSERT_EQ(TkBigModMul(power.get(), power.get(), n.get(), squared.get()), 0u);
  EXPECT_EQ(crypto_test::Big(Bytes(pair->a.data, pair->a.data + 128)).Hex(), squared.Hex());
  ExpectPairInverse(pair);
  TkRsaPrivateCleanup(context);
}

TEST(RsaTest, KeysByTheirPartsServeLikeKeysInBer) {
  Bytes der = ReadFile(DataPath("rsa1024_3prime_pkcs8.der"));
  KeyObject ber;
  ASSERT_EQ(SetKey(ber, TkKeyInfoRsaPrivateBer, der), kTkOk);
  void* value = nullptr;
  ASSERT_EQ(TkGetKeyInfo(ber.get(), &value, &TkKeyInfoRsaPrivate), kTkOk);
  KeyObject parts;
  // Feeds the structure decoded from BER straight back in as parts, so both objects describe the
  // same three-prime key.
  ASSERT_EQ(TkSetKeyInfo(parts.get(), TkKeyInfoRsaPrivateParts, value), kTkOk);
  Bytes x(128, 0x31);
  // The direction flag is the reverse of the first test's: true with the private key here, false
  // with the public operation below.
  auto from_ber = RunRsa(TkInfoRsaPrivate, nullptr, ber.get(), true, x, nullptr);
  auto from_parts = RunRsa(TkInfoRsaPrivate, nullptr, parts.get(), true, x, nullptr);
  ASSERT_EQ(from_ber.status, kTkOk);
  EXPECT_EQ(ToHex(from_parts.out), ToHex(from_ber.out));
  // The private operation undone by the public one of the same parts.
  auto back = RunRsa(TkInfoRsaPublic, nullptr, parts.get(), false, from_parts.out, nullptr);
  ASSERT_EQ(back.status, kTkOk);
  EXPECT_EQ(ToHex(back.out), ToHex(x));
}

}  // namespace
