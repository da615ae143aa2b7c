// The toolkit's ciphers against OpenSSL's on random keys, vectors and messages of every
// length up to a few blocks, padding included. OpenSSL is only the oracle here.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::RunCipher;

// OpenSSL's result for the message, or empty when it has no such cipher.
Bytes OpenSsl(const char* name, const Bytes& key, const uint8_t* iv, const Bytes& in, bool pad,
              int rc2_bits = 0) {
  // The fetch searches the providers loaded at that moment, so RC2 and RC4 are found only after
  // SetUpTestSuite has loaded the legacy one. The fetched cipher is a reference owned here and
  // released below.
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
  if (cipher == nullptr) return {};
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  // Padding adds at most one block, 16 bytes for AES, so 32 spare bytes are enough for what the
  // final call appends.
  Bytes out(in.size() + 32);
  int written = 0, more = 0;
  // The cipher is chosen first without a key, because the key length and RC2's effective bits must
  // be in place before the key is scheduled by the second init. The chain stops at the first call
  // that does not answer 1.
  bool ok = EVP_EncryptInit_ex(context, cipher, nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1 &&
            (rc2_bits == 0 ||
             EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_SET_RC2_KEY_BITS, rc2_bits, nullptr) == 1) &&
            EVP_EncryptInit_ex(context, nullptr, nullptr, key.data(), iv) == 1 &&
            EVP_CIPHER_CTX_set_padding(context, pad ? 1 : 0) == 1 &&
            EVP_EncryptUpdate(context, out.data(), &written, in.data(),
                              static_cast<int>(in.size())) == 1 &&
            EVP_EncryptFinal_ex(context, out.data() + written, &more) == 1;
  EVP_CIPHER_CTX_free(context);
  EVP_CIPHER_free(cipher);
  if (!ok) return {};
  // An unpadded empty message also ends here with zero bytes, so callers that need to tell it from
  // a failure must use padding.
  out.resize(static_cast<size_t>(written + more));
  return out;
}

class OpenSslOracleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RC2 and RC4 live in OpenSSL's legacy provider.
    legacy_ = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // without this line AES and triple DES would no longer be found.
    default_ = OSSL_PROVIDER_load(nullptr, "default");
  }
  static void TearDownTestSuite() {
    // The legacy provider may be absent from an installation; its pointer is then null and there
    // is nothing to unload.
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
  }

  static OSSL_PROVIDER* legacy_;
  static OSSL_PROVIDER* default_;
  // The seed is fixed and gtest builds a new fixture for each test, so a failing length or trial
  // comes back with the same data on the next run.
  std::mt19937 random_{20240611};
};

OSSL_PROVIDER* OpenSslOracleTest::legacy_ = nullptr;
OSSL_PROVIDER* OpenSslOracleTest::default_ = nullptr;

TEST_F(OpenSslOracleTest, AesCbcWithPadding) {
  uint8_t iv[16];
  // Lengths 0 to 80 cover five AES blocks and each possible remainder, so the padding takes all
  // values from 1 to 16.
  for (size_t length = 0; length <= 80; ++length) {
    SCOPED_TRACE(length);
    struct Kind {
      TkAlgInfoType type;
      const char* name;
      size_t keyLength;
    };
    // TkInfoAesCbcPad appears with three key sizes because the key's length alone selects the AES
    // variant there.
    const Kind kKinds[] = {{TkInfoAesCbcPad, "AES-128-CBC", 16},
                           {TkInfoAesCbcPad, "AES-192-CBC", 24},
                           {TkInfoAesCbcPad, "AES-256-CBC", 32},
                           {TkInfoAes256CbcPad, "AES-256-CBC", 32}};
    for (const Kind& kind : kKinds) {
      TkAlgInfoType type = kind.type;
      const char* name = kind.name;
      size_t key_length = kind.keyLength;
      Bytes key = crypto_test::RandomBytes(random_, key_length);
      for (uint8_t& b : iv) b = static_cast<uint8_t>(random_());
      Bytes plain = crypto_test::RandomBytes(random_, length);
      Bytes expected = OpenSsl(name, key, iv, plain, true);
      // With padding even the empty message gives 16 bytes, so an empty result can only mean that
      // OpenSSL failed.
      ASSERT_FALSE(expected.empty());
      ASSERT_EQ(RunCipher(type, iv, key, Direction::kEncrypt, plain), expected) << name;
      // Decryption starts from OpenSSL's output, not the toolkit's. The last argument runs from 1
      // to 17, one past the block size; length 20 gives 4.
      ASSERT_EQ(RunCipher(type, iv, key, Direction::kDecrypt, expected, 1 + length % 17), plain);
    }
  }
}

TEST_F(OpenSslOracleTest, TripleDesRc2AndRc4) {
  uint8_t iv[8];
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    for (uint8_t& b : iv) b = static_cast<uint8_t>(random_());
    // Nothing is padded here, so the message must be whole 8-byte blocks: 0 to 64 bytes.
    Bytes blocks = crypto_test::RandomBytes(random_, 8 * (random_() % 9));
    Bytes des_key = crypto_test::RandomBytes(random_, 24);
    EXPECT_EQ(RunCipher(TkInfoDes3Cbc, iv, des_key, Direction::kEncrypt, blocks),
              OpenSsl("DES-EDE3-CBC", des_key, iv, blocks, false));

    Bytes rc2_key = crypto_test::RandomBytes(random_, 1 + random_() % 128);
    // The effective bits are drawn independently of the key's length, so a 5-byte key may meet 700
    // bits as well as 7.
    uint32_t bits = 1 + random_() % 1024;
    if (legacy_ == nullptr) continue;  // RC2 and RC4 need OpenSSL's legacy provider
    TkRc2Params params{bits, iv};
    EXPECT_EQ(RunCipher(TkInfoRc2Cbc, &params, rc2_key, Direction::kEncrypt, blocks),
              OpenSsl("RC2-CBC", rc2_key, iv, blocks, false, static_cast<int>(bits)))
        << rc2_key.size() << " bytes, " << bits << " bits";

    // RC4 takes keys of 1 to 256 bytes, and as a stream cipher it needs no whole blocks, so the
    // message length is free.
    Bytes rc4_key = crypto_test::RandomBytes(random_, 1 + random_() % 256);
    Bytes message = crypto_test::RandomBytes(random_, random_() % 300);
    EXPECT_EQ(
        RunCipher(TkInfoRc4, nullptr, rc4_key, Direction::kEncrypt, message, 1 + random_() % 40),
        OpenSsl("RC4", rc4_key, nullptr, message, false));
  }
}

}  // namespace
