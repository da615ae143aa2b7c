// The usage metrics' SHA-1 wrappers over one toolkit digest object.
#include "crypto/toolkit/sha1_hash.h"

#include <gtest/gtest.h>

#include <cstring>

#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::ToHex;

TEST(Sha1HashTest, DigestsTheTextOnce) {
  TkAlgObject* holder = nullptr;
  Sha1HashCreate(&holder);
  ASSERT_NE(holder, nullptr);
  const uint8_t abc[3] = {'a', 'b', 'c'};
  uint8_t digest[20] = {};
  Sha1HashUpdateFinal(&holder, abc, 3, digest);
  EXPECT_EQ(ToHex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  Sha1HashDestroy(&holder);
  EXPECT_EQ(holder, nullptr);
}

TEST(Sha1HashTest, EmptyTextAndEmptyHolder) {
  TkAlgObject* holder = nullptr;
  Sha1HashCreate(&holder);
  uint8_t digest[20] = {};
  Sha1HashUpdateFinal(&holder, nullptr, 0, digest);
  EXPECT_EQ(ToHex(digest, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  Sha1HashDestroy(&holder);

  // Nothing happens on an empty holder, and the output stays as it was.
  uint8_t untouched[20];
  std::memset(untouched, 0xAB, sizeof untouched);
  Sha1HashUpdateFinal(&holder, digest, 20, untouched);
  EXPECT_EQ(untouched[0], 0xAB);
  Sha1HashDestroy(&holder);
  EXPECT_EQ(holder, nullptr);
  Sha1HashCreate(nullptr);
  Sha1HashDestroy(nullptr);
}

}  // namespace
