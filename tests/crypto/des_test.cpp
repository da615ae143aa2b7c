// Triple DES in CBC mode through the toolkit's cipher operations against the NIST CAVP TDES
// known-answer and multi-block tests (from the installed vectors package), and the rules of
// its keys.
#include "crypto/toolkit/des.h"

#include <gtest/gtest.h>

#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/aux_info.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::FromHex;
using crypto_test::RunCipher;
using crypto_test::ToHex;

// The known-answer files give one key for all three (single DES), the others three keys.
Bytes KeyOf(const std::map<std::string, std::string>& record) {
  // A KEYs record holds one eight-byte key, repeated to fill 24 bytes. With K1 = K2 = K3 the
  // middle decryption undoes the first encryption, so a single DES pass remains.
  if (record.count("KEYs")) {
    Bytes one = FromHex(record.at("KEYs"));
    Bytes key = one;
    // Both copies are taken from one and not from key itself, since an insert that grows key can
    // move its storage and invalidate iterators into it.
    key.insert(key.end(), one.begin(), one.end());
    key.insert(key.end(), one.begin(), one.end());
    return key;
  }
  Bytes key = FromHex(record.at("KEY1"));
  // The parts must follow KEY1 in this order; at() throws if a record lacks one, so an incomplete
  // record cannot yield a short key.
  for (const char* name : {"KEY2", "KEY3"}) {
    Bytes part = FromHex(record.at(name));
    key.insert(key.end(), part.begin(), part.end());
  }
  return key;
}

TEST(DesTest, CavpCbcVectorsThroughTheCipherOperations) {
  // Counts the records really run, so that a run which compared nothing is reported as skipped and
  // not as passed.
  size_t checked = 0;
  for (const char* file : {"TCBCinvperm", "TCBCpermop", "TCBCsubtab", "TCBCvarkey", "TCBCvartext",
                           "TCBCMMT1", "TCBCMMT2", "TCBCMMT3"}) {
    std::string name = std::string("3DES/CBC/") + file + ".rsp";
    for (const auto& r : crypto_test::ReadCavp(crypto_test::PackagedVectors(name))) {
      SCOPED_TRACE(name + " " + r.at("SECTION") + " " + r.at("COUNT"));
      bool encrypt = r.at("SECTION") == "ENCRYPT";
      Bytes iv = FromHex(r.at("IV"));
      Bytes in = FromHex(r.at(encrypt ? "PLAINTEXT" : "CIPHERTEXT"));
      Direction direction = encrypt ? Direction::kEncrypt : Direction::kDecrypt;
      // Five does not divide the eight-byte block, so block boundaries fall inside pieces: the
      // first block ends three bytes into the second piece. The output must be the same for both
      // values.
      for (size_t piece : {size_t{0}, size_t{5}}) {
        TkStatus status = kTkOk;
        Bytes out = RunCipher(TkInfoDes3Cbc, iv.data(), KeyOf(r), direction, in, piece, &status);
        EXPECT_EQ(status, kTkOk);
        EXPECT_EQ(ToHex(out), r.at(encrypt ? "CIPHERTEXT" : "PLAINTEXT"));
      }
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

// Well-known single-DES examples, given as triple DES with K1 = K2 = K3.
TEST(DesTest, EqualKeysGiveSingleDes) {
  // With a zero vector the XOR before the first block changes nothing, so CBC over one block gives
  // the bare block cipher's result.
  const uint8_t iv[8] = {};
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case kCases[] = {
      {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
      {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
      {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    Bytes one = FromHex(c.key);
    Bytes key = one;
    key.insert(key.end(), one.begin(), one.end());
    key.insert(key.end(), one.begin(), one.end());
    EXPECT_EQ(ToHex(RunCipher(TkInfoDes3Cbc, iv, key, Direction::kEncrypt, FromHex(c.plain))),
              c.cipher);
  }
}

TEST(DesTest, ParityBitsDoNotChangeTheKey) {
  const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes key = FromHex("0123456789abcdeffedcba987654321089abcdef01234567");
  Bytes flipped = key;
  // DES ignores the lowest bit of each key byte, the one turned here: 0x01 becomes 0x00 and 0x23
  // becomes 0x22, yet the key schedule stays the same.
  for (uint8_t& b : flipped) b ^= 1;
  Bytes plain = crypto_test::ToBytes("sixteen bytes!!!");
  EXPECT_EQ(RunCipher(TkInfoDes3Cbc, iv, key, Direction::kEncrypt, plain),
            RunCipher(TkInfoDes3Cbc, iv, flipped, Direction::kEncrypt, plain));
}

TEST(DesTest, KeysMustBeTwentyFourBytesAndTheVectorEight) {
  const uint8_t iv[8] = {};
  // One or two DES keys (8 or 16 bytes) are not extended to three, and 23 and 25 lie on either
  // side of the accepted 24.
  for (size_t length : {8u, 16u, 23u, 25u}) {
    SCOPED_TRACE(length);
    crypto_test::Cipher cipher(TkInfoDes3Cbc, iv, Bytes(length, 1), Direction::kEncrypt);
    EXPECT_EQ(cipher.status(), kTkKeyNotDerivable);
  }
  crypto_test::AlgObject object;
  // A null vector is refused as soon as the algorithm is set, before a key is given.
  EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoDes3Cbc, nullptr), kTkBadParameter);
  // A 16-byte vector is not admitted on an 8-byte cipher.
  crypto_test::Cipher cipher(TkInfoDes3Cbc, iv, Bytes(24, 1), Direction::kEncrypt);
  const uint8_t iv16[16] = {};
  EXPECT_EQ(TkSetAlgInfo(cipher.get(), TkAuxInfoIv16, iv16), kTkAlgorithmAlreadySet);
}

}  // namespace
