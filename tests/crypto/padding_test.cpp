// Block padding of AES-CBC and of RC5-CBC (PKCS#5): what encryption appends, and how
// decryption answers padding that is damaged, a cipher text of the wrong length and an output
// buffer too small for the unpadded data.
#include <gtest/gtest.h>

#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::RunCipher;
using crypto_test::ToHex;

const uint8_t kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
const TkRc5Params kRc5{16, 12, 32, kIv};

struct Padded {
  const char* name;
  TkAlgInfoType padded;
  TkAlgInfoType plain;  // the same cipher without padding
  const void* parameters;
  size_t keyLength;
  size_t block;
};

const Padded kPadded[] = {
    {"AES", TkInfoAesCbcPad, TkInfoAesCbc, kIv, 16, 16},
    {"AES-256", TkInfoAes256CbcPad, TkInfoAes256Cbc, kIv, 32, 16},
    {"RC5", TkInfoRc5CbcPad, TkInfoRc5Cbc, &kRc5, 16, 8},
};

TEST(PaddingTest, EveryMessageGetsOneToABlockOfPadding) {
  for (const Padded& p : kPadded) {
    SCOPED_TRACE(p.name);
    Bytes key(p.keyLength, 0x3C);
    for (size_t length : {size_t{0}, p.block - 1, p.block, p.block + 1, 3 * p.block}) {
      SCOPED_TRACE(length);
      Bytes message(length, 0x61);
      Bytes cipher = RunCipher(p.padded, p.parameters, key, Direction::kEncrypt, message);
      ASSERT_EQ(cipher.size(), (length / p.block + 1) * p.block);
      // Decrypted without padding removal, the plaintext ends in n bytes of value n.
      Bytes plain = RunCipher(p.plain, p.parameters, key, Direction::kDecrypt, cipher);
      size_t pad = p.block - length % p.block;
      Bytes expected = message;
      expected.insert(expected.end(), pad, static_cast<uint8_t>(pad));
      EXPECT_EQ(ToHex(plain), ToHex(expected));
      EXPECT_EQ(RunCipher(p.padded, p.parameters, key, Direction::kDecrypt, cipher), message);
    }
  }
}

// The plaintext blocks are enciphered without padding, so decryption with padding meets them.
TEST(PaddingTest, DamagedPaddingIsBadData) {
  for (const Padded& p : kPadded) {
    SCOPED_TRACE(p.name);
    Bytes key(p.keyLength, 0x3C);
    auto last_block = [&](uint8_t fill, uint8_t last) {
      Bytes block(p.block, fill);
      block.back() = last;
      return block;
    };
    struct Case {
      const char* name;
      Bytes block;
      TkStatus expected;
      size_t delivered;  // bytes delivered in spite of the failure
    };
    const Case kCases[] = {
        {"pad count 0", last_block(0, 0), kTkBadData, 0},
        {"pad count above the block", last_block(0, static_cast<uint8_t>(p.block + 1)), kTkBadData,
         0},
        {"pad bytes differ", last_block(2, 3), kTkBadData, p.block - 3},
        {"only the last byte", last_block(0xEE, 1), kTkOk, p.block - 1},
        {"a whole block", last_block(static_cast<uint8_t>(p.block), static_cast<uint8_t>(p.block)),
         kTkOk, 0},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      Bytes cipher = RunCipher(p.plain, p.parameters, key, Direction::kEncrypt, c.block);
      crypto_test::Cipher decrypt(p.padded, p.parameters, key, Direction::kDecrypt);
      Bytes out;
      ASSERT_EQ(decrypt.Update(cipher.data(), cipher.size(), &out), kTkOk);
      uint8_t room[32];
      uint32_t written = 77;
      EXPECT_EQ(TkDecryptFinal(decrypt.get(), room, &written, sizeof room, nullptr, nullptr),
                c.expected);
      if (c.delivered != 0 || c.expected == kTkOk) {
        EXPECT_EQ(written, c.delivered);
        EXPECT_EQ(ToHex(Bytes(room, room + written)),
                  ToHex(Bytes(c.block.begin(), c.block.begin() + written)));
      }
    }
  }
}

TEST(PaddingTest, WrongLengthsAndSmallBuffers) {
  for (const Padded& p : kPadded) {
    SCOPED_TRACE(p.name);
    Bytes key(p.keyLength, 0x3C);
    TkStatus status = kTkOk;
    RunCipher(p.padded, p.parameters, key, Direction::kDecrypt, Bytes(), 0, &status);
    EXPECT_EQ(status, kTkBadLength);
    RunCipher(p.padded, p.parameters, key, Direction::kDecrypt, Bytes(p.block + 3, 1), 0, &status);
    EXPECT_EQ(status, kTkBadLength);

    // The final call needs room for the unpadded last block and says how much.
    Bytes message(2 * p.block + 3, 0x41);
    Bytes cipher = RunCipher(p.padded, p.parameters, key, Direction::kEncrypt, message);
    crypto_test::Cipher decrypt(p.padded, p.parameters, key, Direction::kDecrypt);
    Bytes out;
    ASSERT_EQ(decrypt.Update(cipher.data(), cipher.size(), &out), kTkOk);
    uint8_t room[32];
    uint32_t written = 0;
    EXPECT_EQ(TkDecryptFinal(decrypt.get(), room, &written, 2, nullptr, nullptr),
              kTkBufferTooSmall);
    EXPECT_EQ(written, 3u);

    // Encryption's final call writes the padded block and refuses a buffer without room.
    crypto_test::Cipher encrypt(p.padded, p.parameters, key, Direction::kEncrypt);
    ASSERT_EQ(encrypt.Update(message.data(), 3, &out), kTkOk);
    EXPECT_EQ(TkEncryptFinal(encrypt.get(), room, &written, 4, nullptr, nullptr),
              kTkBufferTooSmall);
    EXPECT_EQ(written, p.block);
  }
}

}  // namespace
