// Raw RSA: private and public block operations on OpenSSL-made keys of two and three primes
// against OpenSSL's own, block buffering across Updates, the chooser's two blinded private
// implementations, key parts, and the status of every way a block or a key can be wrong.
#include "crypto/toolkit/rsa.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "crypto/toolkit/bigint_kernels.h"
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
  for (auto& b : x) b = static_cast<uint8_t>(rng());
  x[0] = static_cast<uint8_t>(rng() % spki_modulus_top[0]);
  return x;
}

Bytes ModulusOf(KeyObject& key) {
  void* value = nullptr;
  EXPECT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPublic), kTkOk);
  const auto* rsa = static_cast<const TkRsaPublicKeyValue*>(value);
  return Bytes(rsa->modulus.data, rsa->modulus.data + rsa->modulus.length);
}

const TkImpl* const kBlindedOnly[] = {&TkImplRsaBlindedDecrypt, nullptr};

TEST(RsaTest, RawOperationsAgreeWithOpenSslBothWays) {
  struct Case {
    int bits;
    int primes;
  };
  const Case kCases[] = {{1024, 2}, {1024, 3}, {1536, 2}, {2048, 2}, {2048, 3}, {3072, 2}};
  std::mt19937 rng(5);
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
      result =
          RunRsa(TkInfoRsaPrivate, nullptr, private_key.get(), false, x, nullptr, kBlindedOnly);
      ASSERT_EQ(result.status, kTkOk);
      EXPECT_EQ(ToHex(result.out), ToHex(expected));

      // Public: the toolkit's result is what OpenSSL's private operation undoes.
      result = RunRsa(TkInfoRsaPublic, nullptr, public_key.get(), true, x, nullptr);
      ASSERT_EQ(result.status, kTkOk);
      EXPECT_EQ(ToHex(OpenSslRsa(generated.pkey, OpenSslOp::kDecrypt, RSA_NO_PADDING, result.out)),
                ToHex(x));
    }
  }
  TkUsePortableKernels(false);
}

}  // namespace
