// RC2 and RC5 against the known answers of their descriptions (shipped in tests/data), their
// key and parameter limits, and both in CBC mode through the cipher operations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cipher_test_support.h"
#include "crypto/toolkit/rc2.h"
#include "crypto/toolkit/rc5.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::FromHex;
using crypto_test::RunCipher;
using crypto_test::ToHex;

// Splits each line into fields at white space, skipping empty lines and those starting with #. A
// file that cannot be opened gives no rows, which the callers catch by checking the row count.
std::vector<std::vector<std::string>> ReadRows(const std::string& name) {
  std::ifstream in(crypto_test::DataPath(name));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// Each row holds the key, the effective key bits, the plaintext and the ciphertext. The bits are a
// column of their own because RC2 sets them independently of the key length.
TEST(Rc2Test, KnownAnswersOfTheDescription) {
  auto rows = ReadRows("rc2_rfc2268.txt");
  ASSERT_EQ(rows.size(), 8u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0] + " / " + row[1]);
    Bytes key = FromHex(row[0]);
    uint32_t bits = std::stoul(row[1]);
    Bytes plain = FromHex(row[2]);
    // One block in CBC mode with a zero vector is the block function itself.
    const uint8_t zero_iv[8] = {};
    // Built anew for each row, since the effective bits are part of the parameters.
    TkRc2Params params{bits, zero_iv};
    EXPECT_EQ(ToHex(RunCipher(TkInfoRc2Cbc, &params, key, Direction::kEncrypt, plain)), row[3]);
    EXPECT_EQ(ToHex(RunCipher(TkInfoRc2Cbc, &params, key, Direction::kDecrypt, FromHex(row[3]))),
              row[2]);
  }
}

TEST(Rc2Test, KeyAndEffectiveBitLimits) {
  TkRc2Key key{};
  // One byte longer than the longest accepted key, so the 129-byte case still points at real
  // memory.
  uint8_t bytes[129] = {};
  struct Case {
    uint32_t length;
    uint32_t bits;
    uint32_t expected;
  };
  // Keys of 1 to 128 bytes and 1 to 1024 bits pass. The pairs 128 bytes with 1 bit and 1 byte with
  // 1024 bits show that the two limits do not depend on each other. The value 9 is the refusal.
  const Case kCases[] = {{1, 1, 0},  {128, 1024, 0}, {128, 1, 0}, {1, 1024, 0},
                         {0, 64, 9}, {129, 64, 9},   {8, 0, 9},   {8, 1025, 9}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::to_string(c.bits) + " bits");
    TkItem item{bytes, c.length};
    EXPECT_EQ(TkRc2KeyExpand(&key, &item, c.bits), c.expected);
    if (c.expected != 0) continue;
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8], back[8];
    // The output comes before the input in the block functions' arguments.
    TkRc2Encrypt(&key, out, block);
    TkRc2Decrypt(&key, back, out);
    EXPECT_EQ(ToHex(back, 8), ToHex(block, 8));
  }
  // The parameter record takes up to 1024 bits; 0 passes there and is refused at Init (535).
  const uint8_t iv[8] = {};
  TkRc2Params too_many{1025, iv};
  crypto_test::AlgObject object;
  EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoRc2Cbc, &too_many), kTkBadParameter);
  TkRc2Params none{0, iv};
  crypto_test::Cipher zero_bits(TkInfoRc2Cbc, &none, Bytes(8, 1), Direction::kEncrypt);
  EXPECT_EQ(zero_bits.status(), kTkInfoMissing);
  TkRc2Params fine{64, iv};
  // The parameters say nothing about the key length, so they are valid here and the 129-byte key
  // is what gets refused.
  crypto_test::Cipher long_key(TkInfoRc2Cbc, &fine, Bytes(129, 1), Direction::kEncrypt);
  EXPECT_EQ(long_key.status(), kTkInfoMissing);
}

TEST(Rc5Test, KnownAnswersOfTheDescription) {
  auto rows = ReadRows("rc5_32_12_16.txt");
  ASSERT_EQ(rows.size(), 5u);
  const uint8_t zero_iv[8] = {};
  // Version 16, 12 rounds and 32-bit words serve all the rows; the key length is not a parameter
  // but comes with the key.
  TkRc5Params params{16, 12, 32, zero_iv};
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    Bytes key = FromHex(row[0]);
    EXPECT_EQ(ToHex(RunCipher(TkInfoRc5Cbc, &params, key, Direction::kEncrypt, FromHex(row[1]))),
              row[2]);
    EXPECT_EQ(ToHex(RunCipher(TkInfoRc5Cbc, &params, key, Direction::kDecrypt, FromHex(row[2]))),
              row[1]);
  }
}

TEST(Rc5Test, RoundsAndKeyLengthsAtTheirLimits) {
  // The size of an expanded key depends on its rounds. The buffer is sized for 255, the largest
  // accepted count, and reused by each case.
  std::vector<uint8_t> storage(TkRc5KeySize(255) + 64);
  auto* key = reinterpret_cast<TkRc5Key*>(storage.data());
  uint8_t bytes[256];
  // Multiplying by the odd number 7 modulo 256 gives 256 different bytes; index 37, for example,
  // gives 259 - 256 = 3.
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    uint32_t length;
    uint32_t rounds;
    uint32_t expected;
  };
  // Zero rounds and an empty key are both accepted, and 255 is the upper limit for each. 256 is
  // refused with 9.
  const Case kCases[] = {{16, 0, 0},   {16, 255, 0}, {0, 12, 0},
                         {255, 12, 0}, {256, 12, 9}, {16, 256, 9}};
  uint8_t block[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::to_string(c.rounds) + " rounds");
    TkItem item{bytes, c.length};
    ASSERT_EQ(TkRc5KeyExpand(key, &item, c.rounds), c.expected);
    if (c.expected != 0) continue;
    uint8_t out[8], back[8];
    TkRc5Encrypt(key, out, block);
    TkRc5Decrypt(key, back, out);
    EXPECT_EQ(ToHex(back, 8), ToHex(block, 8));
    // This holds even for zero rounds, because RC5 adds two subkeys to the block before its first
    // round.
    EXPECT_NE(ToHex(out, 8), ToHex(block, 8));
  }
  // The parameter record: version at most 16, rounds below 256, 32-bit words.
  const uint8_t iv[8] = {};
  // Each entry differs from the accepted 16, 12, 32 in one field, so the refusal can be traced to
  // that field.
  const TkRc5Params kRefused[] = {{17, 12, 32, iv}, {16, 256, 32, iv}, {16, 12, 64, iv}};
  for (const TkRc5Params& p : kRefused) {
    crypto_test::AlgObject object;
    EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoRc5Cbc, &p), kTkNotSupported);
  }
  TkRc5Params fine{16, 12, 32, iv};
  // As with RC2, the parameters are valid and the key of 256 bytes is refused.
  crypto_test::Cipher long_key(TkInfoRc5Cbc, &fine, Bytes(256, 1), Direction::kEncrypt);
  EXPECT_EQ(long_key.status(), kTkInfoMissing);
}

}  // namespace
