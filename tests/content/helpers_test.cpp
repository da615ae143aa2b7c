// The content engine's helpers: digests, base64 of whole buffers, key files, the random
// generator and the joining of shares.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content_test_support.h"
#include "crypto/content/base64_codec.h"
#include "crypto/content/digest.h"
#include "crypto/content/key_file.h"
#include "crypto/content/randgen.h"
#include "crypto/content/secret_splitter.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"
#include "hostenv/cng_doors.h"
#include "support/host_fixture.h"

namespace {

using content_test::Bytes;
using content_test::ToBytes;
using content_test::ToText;

std::string Hex(const Buffer& b) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint32_t i = 0; i < b.GetLength(); ++i) {
    out += kDigits[b.GetData()[i] >> 4];
    out += kDigits[b.GetData()[i] & 15];
  }
  return out;
}

TEST(ContentHelpersTest, DigestsAndTheirLimits) {
  Buffer abc(reinterpret_cast<const uint8_t*>("abc"), 3);
  Digest sha1(TkInfoSha1);
  std::unique_ptr<Buffer> d(sha1.DigestBuffer(&abc));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Hex(*d), "a9993e364706816aba3e25717850c26c9cd0d89d");
  Digest sha256(TkInfoSha256);
  d.reset(sha256.DigestBuffer(&abc));
  EXPECT_EQ(Hex(*d), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // No data, or a type that is not a digest, gives nothing.
  Buffer empty(0u);
  Digest again(TkInfoSha1);
  EXPECT_EQ(again.DigestBuffer(&empty), nullptr);
  Digest random(TkInfoRandom);
  EXPECT_FALSE(random.Final());
  uint32_t length = 99;
  EXPECT_EQ(random.FinalToArray(&length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(ContentHelpersTest, Base64OfWholeBuffers) {
  struct Case {
    const char* plain;
    const char* text;
  };
  for (const Case& c :
       {Case{"a", "YQ=="}, Case{"ab", "YWI="}, Case{"abc", "YWJj"}, Case{"abcd", "YWJjZA=="}}) {
    SCOPED_TRACE(c.plain);
    Buffer in(reinterpret_cast<const uint8_t*>(c.plain), static_cast<uint32_t>(strlen(c.plain)));
    Encode encode(&in);
    std::unique_ptr<Buffer> text(encode.GetOutput());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text->GetData()), text->GetLength()), c.text);
    Decode decode;
    std::unique_ptr<Buffer> back(decode.DecodeBuffer(text.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back->GetData()), back->GetLength()), c.plain);
  }
  Buffer empty(0u);
  Encode nothing(&empty);
  EXPECT_EQ(nothing.GetOutput(), nullptr);
  Buffer bad(reinterpret_cast<const uint8_t*>("YW*j"), 4);
  Decode decode;
  EXPECT_EQ(decode.DecodeBuffer(&bad), nullptr);
}

TEST(ContentHelpersTest, KeyFilesAreReadWholeAndBounded) {
  LxTest::TempDir dir;
  std::string full = dir.File("key"), empty = dir.File("empty"), big = dir.File("big");
  std::ofstream(full) << "QUJD";
  std::ofstream(empty) << "";
  std::ofstream(big) << std::string((1 << 20) + 1, 'A');
  uint32_t length = 7;
  uint8_t* text = ReadKeyFile(full.c_str(), &length);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "QUJD");  // ends in a zero
  TkFree(text);
  for (const std::string& path : {empty, big, dir.File("missing"), dir.path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadKeyFile(path.c_str(), &length), nullptr);
    EXPECT_EQ(length, 0u);
  }
}

TEST(ContentHelpersTest, RandomGeneratorsNeedTheSystemsRandomness) {
  randgen a, b;
  ASSERT_TRUE(a.IsReady());
  uint32_t n = 32, m = 32;
  uint8_t* x = a.GetBytes(&n);
  uint8_t* y = b.GetBytes(&m);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_NE(Bytes(x, x + 32), Bytes(y, y + 32));
  TkFree(x);
  TkFree(y);
  // Without the system's random bytes there is no seed, so no generator.
  Host::CngFailCall("BCryptGenRandom", 1, STATUS_UNSUCCESSFUL);
  randgen unseeded;
  EXPECT_FALSE(unseeded.IsReady());
  uint32_t k = 16;
  EXPECT_EQ(unseeded.GetBytes(&k), nullptr);
}

TEST(ContentHelpersTest, SharesJoinIntoTheSecret) {
  std::string secret = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA";
  std::vector<Bytes> shares;
  std::string error;
  ASSERT_TRUE(ProductKey::SplitIntoShares(secret, &shares, &error));
  const uint8_t* parts[3] = {shares[0].data(), shares[1].data(), shares[2].data()};
  auto join = [&](const uint8_t* const* p) {
    uint32_t length = static_cast<uint32_t>(shares[0].size());
    secretSplitter splitter;
    uint8_t* joined = splitter.Join(3, p, length, &length);
    std::string out = joined != nullptr ? std::string(reinterpret_cast<char*>(joined), length) : "";
    TkFree(joined);
    return out;
  };
  EXPECT_EQ(join(parts), secret);
  Bytes changed = shares[1];
  changed[4] ^= 0x10;
  const uint8_t* damaged[3] = {shares[0].data(), changed.data(), shares[2].data()};
  EXPECT_NE(join(damaged), secret);
  const uint8_t* repeated[3] = {shares[0].data(), shares[0].data(), shares[2].data()};
  EXPECT_EQ(join(repeated), "");
}

}  // namespace
