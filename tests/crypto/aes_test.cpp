// AES: the block core and key expansion against FIPS 197 and the NIST CAVP known-answer and
// multi-block tests (from the installed vectors package), on the portable path and the
// processor's, and AES-CBC through the toolkit's cipher operations.
#include "crypto/toolkit/aes.h"

#include <gtest/gtest.h>

#include <string>

#include "cipher_test_support.h"
#include "cpu_path.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::FromHex;
using crypto_test::RunCipher;
using crypto_test::ToHex;

// One block through the key expansion and block function of the direction.
std::string Block(const Bytes& key_bytes, const Bytes& in, uint32_t direction,
                  TkAesKey* expanded = nullptr) {
  TkAesKey key{};
  // TkItem needs a pointer it could write through, and the caller's key is const, so the key is
  // copied first.
  Bytes copy = key_bytes;
  TkItem item{copy.data(), static_cast<uint32_t>(copy.size())};
  EXPECT_EQ(TkAesExpandKey(&key, &item, direction), 0u);
  uint8_t out[16];
  // The expansion stores the block functions in the key itself. Calling through that pointer tests
  // whichever implementation the expansion chose for the current path.
  TkBlockFn fn = direction == kTkAesEncrypt ? key.encryptBlock : key.decryptBlock;
  EXPECT_EQ(fn(&key, out, in.data()), 0u);
  // Copied after the block has run, so the caller can inspect the round count and both function
  // pointers.
  if (expanded != nullptr) *expanded = key;
  return ToHex(out, 16);
}

// Each example is run both ways with a separate expansion per direction, since a key expanded for
// one direction refuses the other.
TEST(AesTest, Fips197ExamplesOnEveryPath) {
  struct Case {
    const char* key;
    const char* cipher;
    // The number of rounds is the key length in 32-bit words plus six: 16 bytes are 4 words and
    // give 10, 24 bytes give 12 and 32 bytes give 14.
    int rounds;
  };
  const Case kCases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089", 14},
  };
  const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
  crypto_test::ForEachPath(kTkCpuAes, [&] {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.key);
      TkAesKey key{};
      EXPECT_EQ(Block(FromHex(c.key), plain, kTkAesEncrypt, &key), c.cipher);
      EXPECT_EQ(key.rounds, c.rounds);
      // The pointer for the direction not expanded is set to a function that refuses, so a mix-up
      // gives an error code instead of wrong output.
      EXPECT_EQ(key.decryptBlock, TkAesWrongDirection);
      EXPECT_EQ(Block(FromHex(c.key), FromHex(c.cipher), kTkAesDecrypt, &key), ToHex(plain));
      EXPECT_EQ(key.encryptBlock, TkAesWrongDirection);
    }
  });
}

TEST(AesTest, CavpEcbVectorsOnEveryPath) {
  // Counted outside the lambda so that it adds up over all paths. It stays 0 only when no record
  // was read, and the test is then skipped rather than passed without having checked anything.
  size_t checked = 0;
  crypto_test::ForEachPath(kTkCpuAes, [&] {
    for (const char* kind : {"GFSbox", "KeySbox", "VarKey", "VarTxt", "MMT"}) {
      for (const char* bits : {"128", "192", "256"}) {
        std::string name = std::string("AES/ECB/ECB") + kind + bits + ".rsp";
        for (const auto& r : crypto_test::ReadCavp(crypto_test::PackagedVectors(name))) {
          SCOPED_TRACE(name + " " + r.at("SECTION") + " " + r.at("COUNT"));
          Bytes key = FromHex(r.at("KEY"));
          // One response file holds records for both directions; the section decides which field
          // is the input and which the expected output.
          bool encrypt = r.at("SECTION") == "ENCRYPT";
          Bytes in = FromHex(r.at(encrypt ? "PLAINTEXT" : "CIPHERTEXT"));
          const std::string& expected = r.at(encrypt ? "CIPHERTEXT" : "PLAINTEXT");
          std::string out;
          // ECB does not chain, so each 16-byte block can go through Block by itself and the hex
          // results are joined. A 48-byte multi-block message makes three calls.
          for (size_t at = 0; at < in.size(); at += 16) {
            out += Block(key, Bytes(in.begin() + at, in.begin() + at + 16),
                         encrypt ? kTkAesEncrypt : kTkAesDecrypt);
          }
          EXPECT_EQ(out, expected);
          ++checked;
        }
      }
    }
  });
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

// CBC through the entry points on every path, whole and in pieces of seven bytes; 256-bit
// keys also through the 32-byte-key type.
TEST(AesTest, CavpCbcVectorsThroughTheCipherOperations) {
  size_t checked = 0;
  crypto_test::ForEachPath(kTkCpuAes, [&] {
    for (const char* kind : {"GFSbox", "KeySbox", "VarKey", "VarTxt", "MMT"}) {
      for (const char* bits : {"128", "192", "256"}) {
        std::string name = std::string("AES/CBC/CBC") + kind + bits + ".rsp";
        for (const auto& r : crypto_test::ReadCavp(crypto_test::PackagedVectors(name))) {
          SCOPED_TRACE(name + " " + r.at("SECTION") + " " + r.at("COUNT"));
          Bytes key = FromHex(r.at("KEY"));
          Bytes iv = FromHex(r.at("IV"));
          bool encrypt = r.at("SECTION") == "ENCRYPT";
          Bytes in = FromHex(r.at(encrypt ? "PLAINTEXT" : "CIPHERTEXT"));
          const std::string& expected = r.at(encrypt ? "CIPHERTEXT" : "PLAINTEXT");
          Direction direction = encrypt ? Direction::kEncrypt : Direction::kDecrypt;
          for (TkAlgInfoType type : {TkInfoAesCbc, TkInfoAes256Cbc}) {
            // The 32-byte-key type can only take the 256-bit vectors; shorter keys are run through
            // the general type alone.
            if (type == TkInfoAes256Cbc && key.size() != 32) continue;
            // Piece 0 passes the input whole. Seven does not divide 16, so the updates end inside
            // blocks: after 7 and 14 bytes no block is complete, and the third piece crosses the
            // first boundary at 16.
            for (size_t piece : {size_t{0}, size_t{7}}) {
              TkStatus status = kTkOk;
              Bytes out = RunCipher(type, iv.data(), key, direction, in, piece, &status);
              EXPECT_EQ(status, kTkOk);
              EXPECT_EQ(ToHex(out), expected);
            }
          }
          ++checked;
        }
      }
    }
  });
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

// The key expansion counts in words and is more lenient than the cipher operations, which go by
// exact byte lengths. The two levels are tested separately.
TEST(AesTest, KeyLengthsOutsideAesAreRefused) {
  uint8_t bytes[40] = {};
  TkAesKey key{};
  // Lengths round up to whole words: 12 bytes make 3, 17 and 20 make 5, 33 make 9 and 40 make 10,
  // none of which is 4, 6 or 8.
  for (uint32_t length : {0u, 4u, 12u, 17u, 20u, 33u, 40u}) {
    SCOPED_TRACE(length);
    TkItem item{bytes, length};
    EXPECT_EQ(TkAesExpandKey(&key, &item, kTkAesEncrypt), kTkIntKeyLength);
  }
  // Four, six or eight words that are not 16, 24 or 32 bytes expand but cannot be used.
  TkItem fifteen{bytes, 15};
  // Fifteen bytes round up to four words, so the expansion succeeds. An ASSERT, because the checks
  // below read and call the pointers it sets.
  ASSERT_EQ(TkAesExpandKey(&key, &fifteen, kTkAesEncrypt), 0u);
  EXPECT_EQ(key.encryptBlock, TkAesWrongDirection);
  EXPECT_EQ(key.decryptBlock, TkAesWrongDirection);
  uint8_t block[16] = {};
  EXPECT_EQ(key.encryptBlock(&key, block, block), kTkIntNotAvailable);

  // Through the cipher operations every length but 16, 24 and 32 is a key-length error, and
  // the 32-byte type cannot take a 16-byte key at all.
  const uint8_t iv[16] = {};
  // 15 and 21 bytes round up to 4 and 6 words, which the expansion by itself would let through; 20
  // and 33 would fail there too. All four must give the same error here.
  for (size_t length : {15u, 20u, 21u, 33u}) {
    SCOPED_TRACE(length);
    crypto_test::Cipher cipher(TkInfoAesCbcPad, iv, Bytes(length, 7), Direction::kEncrypt);
    EXPECT_EQ(cipher.status(), kTkKeyLengthRange);
  }
  crypto_test::Cipher short_key(TkInfoAes256CbcPad, iv, Bytes(16, 7), Direction::kEncrypt);
  EXPECT_EQ(short_key.status(), kTkKeyNotDerivable);
  // The same 16-byte key with the general type works, so the refusal above comes from the type and
  // not from the key.
  crypto_test::Cipher aes128(TkInfoAesCbcPad, iv, Bytes(16, 7), Direction::kEncrypt);
  EXPECT_EQ(aes128.status(), kTkOk);
}

// Runs the directions in the unusual order: an arbitrary block is decrypted first and then
// encrypted. AES permutes the 16-byte blocks under a given key, so either order must return the
// start value.
TEST(AesTest, DecryptionThenEncryptionGivesTheBlockBack) {
  const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const Bytes block = FromHex("3243f6a8885a308d313198a2e0370734");
  crypto_test::ForEachPath(kTkCpuAes, [&] {
    std::string decrypted = Block(key, block, kTkAesDecrypt);
    EXPECT_EQ(Block(key, FromHex(decrypted), kTkAesEncrypt), ToHex(block));
  });
}

}  // namespace
