// The paths over the processor's AES and SHA instructions against the portable table code on
// random keys and messages: the same key schedules, cipher texts and digests.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "cipher_test_support.h"
#include "cpu_path.h"
#include "crypto/toolkit/aes.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::PortableScope;
using crypto_test::RunCipher;

bool Has(uint32_t feature) { return (TkCpuFeaturesPresent() & feature) != 0; }

TEST(CpuPathsTest, AesKeySchedulesAgree) {
  // Without the instructions both sides would run the portable code and agree trivially, so the
  // test is skipped rather than passed.
  if (!Has(kTkCpuAes)) GTEST_SKIP() << "no AES instructions on this processor";
  std::mt19937 random(1);
  for (int trial = 0; trial < 200; ++trial) {
    // The key length cycles through 16, 24 and 32 bytes, the three AES sizes.
    Bytes key = crypto_test::RandomBytes(random, 16 + 8 * (trial % 3));
    TkItem item{key.data(), static_cast<uint32_t>(key.size())};
    for (uint32_t direction : {kTkAesEncrypt, kTkAesDecrypt}) {
      // Both start zeroed because the comparison below spans the whole roundKeys array, including
      // entries that a shorter key does not fill.
      TkAesKey portable{}, processor{};
      {
        // The scope covers this expansion only. The path is settled when the key is expanded, and
        // the next expansion has to find the portable switch off again.
        PortableScope scope(true);
        ASSERT_EQ(TkAesExpandKey(&portable, &item, direction), 0u);
      }
      ASSERT_EQ(TkAesExpandKey(&processor, &item, direction), 0u);
      ASSERT_EQ(portable.rounds, processor.rounds);
      ASSERT_EQ(0, std::memcmp(portable.roundKeys, processor.roundKeys, sizeof portable.roundKeys))
          << "trial " << trial << " direction " << direction;
      TkBlockFn portable_fn =
          direction == kTkAesEncrypt ? portable.encryptBlock : portable.decryptBlock;
      TkBlockFn processor_fn =
          direction == kTkAesEncrypt ? processor.encryptBlock : processor.decryptBlock;
      // Equal schedules alone could come from one path run twice; the block functions stored in
      // the keys prove that each side took its own.
      EXPECT_EQ(portable_fn,
                direction == kTkAesEncrypt ? TkAesEncryptBlockFn : TkAesDecryptBlockFn);
      EXPECT_EQ(processor_fn,
                direction == kTkAesEncrypt ? TkAesHwEncryptBlockFn : TkAesHwDecryptBlockFn);
    }
  }
}

TEST(CpuPathsTest, AesCbcAgreesOnRandomMessages) {
  if (!Has(kTkCpuAes)) GTEST_SKIP() << "no AES instructions on this processor";
  std::mt19937 random(2);
  uint8_t iv[16];
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    Bytes key = crypto_test::RandomBytes(random, 16 + 8 * (trial % 3));
    for (uint8_t& b : iv) b = static_cast<uint8_t>(random());
    // Between 0 and 39 whole blocks, the empty message included, since this type does not pad.
    Bytes plain = crypto_test::RandomBytes(random, 16 * (random() % 40));
    // A piece of 0 makes RunCipher pass the message in one go.
    size_t piece = random() % 50;
    Bytes portable_cipher, portable_plain;
    {
      PortableScope scope(true);
      portable_cipher = RunCipher(TkInfoAesCbc, iv, key, Direction::kEncrypt, plain, piece);
      // The plain text is decrypted as if it were cipher text. Without padding any whole blocks
      // will do, which gives decryption random input of its own.
      portable_plain = RunCipher(TkInfoAesCbc, iv, key, Direction::kDecrypt, plain, piece);
    }
    ASSERT_EQ(RunCipher(TkInfoAesCbc, iv, key, Direction::kEncrypt, plain, piece), portable_cipher);
    ASSERT_EQ(RunCipher(TkInfoAesCbc, iv, key, Direction::kDecrypt, plain, piece), portable_plain);
    // Here the paths are crossed: the processor's decryption must undo the portable encryption.
    ASSERT_EQ(RunCipher(TkInfoAesCbc, iv, key, Direction::kDecrypt, portable_cipher, piece), plain);
  }
}

// The piece must be at least 1, or the loop would never advance. The checks are EXPECT because
// gtest's ASSERT macros need a function that returns void.
std::string DigestOf(TkAlgInfoType type, const Bytes& message, size_t piece) {
  crypto_test::AlgObject object;
  EXPECT_EQ(TkSetAlgInfo(object.get(), type, nullptr), kTkOk);
  EXPECT_EQ(TkDigestInit(object.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  static const uint8_t kNothing = 0;
  // The loop below makes no call for an empty message, so one update of length 0 with a valid
  // pointer stands in.
  if (message.empty()) {
    EXPECT_EQ(TkDigestUpdate(object.get(), &kNothing, 0, nullptr), kTkOk);
  }
  for (size_t at = 0; at < message.size(); at += piece) {
    uint32_t length = static_cast<uint32_t>(std::min(piece, message.size() - at));
    EXPECT_EQ(TkDigestUpdate(object.get(), message.data() + at, length, nullptr), kTkOk);
  }
  // 32 bytes fit a SHA-256 digest; SHA-1 fills 20, and only the written part becomes text.
  uint8_t out[32];
  uint32_t written = 0;
  EXPECT_EQ(TkDigestFinal(object.get(), out, &written, sizeof out, nullptr), kTkOk);
  return crypto_test::ToHex(out, written);
}

TEST(CpuPathsTest, ShaDigestsAgreeOnRandomMessages) {
  if (!Has(kTkCpuSha)) GTEST_SKIP() << "no SHA instructions on this processor";
  std::mt19937 random(3);
  for (TkAlgInfoType type : {TkInfoSha1, TkInfoSha256}) {
    for (int trial = 0; trial < 200; ++trial) {
      SCOPED_TRACE(trial);
      // The first 130 trials take each length from 0 to 129, which covers the edges of the 64-byte
      // block and of the padding, such as 55, 56, 64 and 128. Later ones are random, up to 4999.
      size_t length = trial < 130 ? static_cast<size_t>(trial) : random() % 5000;
      Bytes message = crypto_test::RandomBytes(random, length);
      size_t piece = 1 + random() % 200;
      std::string portable;
      {
        PortableScope scope(true);
        portable = DigestOf(type, message, piece);
      }
      ASSERT_EQ(DigestOf(type, message, piece), portable);
    }
  }
}

}  // namespace
