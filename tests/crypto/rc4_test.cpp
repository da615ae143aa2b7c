// RC4 through the cipher operations against the key streams of RFC 6229 (from the installed
// vectors package), in pieces, and its key and life-cycle rules.
#include "crypto/toolkit/rc4.h"

#include <gtest/gtest.h>

#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::FromHex;
using crypto_test::ToHex;

// Encrypting zeros yields the key stream itself, since 0 XOR k is k. One long run per key then
// serves the records for that key, each compared at its own offset.
TEST(Rc4Test, KeyStreamsOfRfc6229) {
  size_t checked = 0;
  for (const char* bits : {"40", "56", "64", "80", "128", "192", "256"}) {
    std::string name = std::string("ARC4/rfc-6229-") + bits + ".txt";
    std::string key_hex;
    Bytes stream;  // the key stream so far, one key at a time
    for (const auto& r : crypto_test::ReadCavp(crypto_test::PackagedVectors(name))) {
      SCOPED_TRACE(name + " offset " + r.at("OFFSET"));
      // The text starts empty, so the first record of a file always generates a stream. Later
      // records with the same key reuse it.
      if (r.at("KEY") != key_hex) {
        key_hex = r.at("KEY");
        // The window at offset 4096 is 16 bytes long, so 4112 bytes of stream are needed.
        Bytes zeros(4096 + 16, 0);  // the last offset is 4096
        crypto_test::Cipher cipher(TkInfoRc4, nullptr, FromHex(key_hex), Direction::kEncrypt);
        ASSERT_EQ(cipher.status(), kTkOk);
        // Offsets count from the start of this key's stream, so the previous key's bytes must go.
        stream.clear();
        ASSERT_EQ(cipher.Run(zeros, 0, &stream), kTkOk);
      }
      size_t offset = std::stoul(r.at("OFFSET"));
      Bytes plain = FromHex(r.at("PLAINTEXT"));
      Bytes out(plain.size());
      // at() throws if a record reaches beyond the generated stream, where [] would read past its
      // end.
      for (size_t i = 0; i < plain.size(); ++i) out[i] = plain[i] ^ stream.at(offset + i);
      EXPECT_EQ(ToHex(out), r.at("CIPHERTEXT"));
      ++checked;
    }
  }
  // Skips only if none of the seven files gave a record.
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

TEST(Rc4Test, WellKnownExamples) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // The ciphertext is as long as the plaintext: the five letters of "pedia" give ten hex digits.
  const Case kCases[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                         {"Wiki", "pedia", "1021bf0420"},
                         {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
  for (const Case& c : kCases) {
    EXPECT_EQ(ToHex(crypto_test::RunCipher(TkInfoRc4, nullptr, crypto_test::ToBytes(c.key),
                                           Direction::kEncrypt, crypto_test::ToBytes(c.plain))),
              c.cipher);
  }
}

TEST(Rc4Test, PiecesGiveTheWholeStreamAndDecryptionUndoesIt) {
  Bytes message(1000);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 31);
  Bytes key = crypto_test::ToBytes("Key");
  Bytes whole = crypto_test::RunCipher(TkInfoRc4, nullptr, key, Direction::kEncrypt, message);
  // The cipher state must carry over between updates of any of these sizes. Except for size 1 they
  // do not divide 1000, so the last piece is short: with 16 there are 62 full pieces and one of 8.
  for (size_t piece : {1u, 15u, 16u, 17u}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(crypto_test::RunCipher(TkInfoRc4, nullptr, key, Direction::kEncrypt, message, piece),
              whole);
    EXPECT_EQ(crypto_test::RunCipher(TkInfoRc4, nullptr, key, Direction::kDecrypt, whole, piece),
              message);
  }
}

TEST(Rc4Test, KeyLengthsAndUpdatesAfterFinal) {
  // Accepted keys have 1 to 256 bytes; these are the lengths just outside, and 256 itself is used
  // below.
  for (size_t length : {0u, 257u}) {
    SCOPED_TRACE(length);
    crypto_test::Cipher cipher(TkInfoRc4, nullptr, Bytes(length, 1), Direction::kEncrypt);
    EXPECT_EQ(cipher.status(), kTkKeyLengthRange);
  }
  crypto_test::Cipher cipher(TkInfoRc4, nullptr, Bytes(256, 1), Direction::kEncrypt);
  ASSERT_EQ(cipher.status(), kTkOk);
  Bytes out;
  const uint8_t byte = 0;
  ASSERT_EQ(cipher.Update(&byte, 1, &out), kTkOk);
  ASSERT_EQ(cipher.Final(&out), kTkOk);
  // Final closes the operation, and both calls are refused until Init opens it again.
  EXPECT_EQ(cipher.Update(&byte, 1, &out), kTkNotAvailable);
  EXPECT_EQ(cipher.Final(&out), kTkNotAvailable);
  // A buffer smaller than the input is refused before anything is written.
  uint8_t small[2];
  uint32_t written = 0;
  const uint8_t three[3] = {};
  // Init is needed first; otherwise the closed operation would answer kTkNotAvailable and the
  // buffer check would not be reached.
  ASSERT_EQ(cipher.Init(), kTkOk);
  EXPECT_EQ(TkEncryptUpdate(cipher.get(), small, &written, 2, three, 3, nullptr, nullptr),
            kTkBufferTooSmall);
}

}  // namespace
