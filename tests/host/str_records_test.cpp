// Records keyed by a text: reads and writes by key and number, deleting every record of a key,
// and the walks in key order, over all records or those of one number.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/toollib/records.h"

#include "support/host_fixture.h"

namespace {

class StrRecordsTest : public LxTest::HostFixture {};

std::vector<std::pair<std::string, int32_t>> Walk(DBStrIndex index) {
  std::vector<std::pair<std::string, int32_t>> seen;
  for (short at = index.First(); at == kDBFound; at = index.Next())
    seen.emplace_back(index.GetKey(), index.GetNumber());
  return seen;
}

TEST_F(StrRecordsTest, RecordsAreFoundByKeyAndWalkedInKeyOrder) {
  const char data[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  for (const auto& [key, number] : std::vector<std::pair<const char*, int32_t>>{
           {"beta", 7}, {"alpha", 9}, {"alpha", 3}, {"Alpha", 7}, {"gamma", 3}})
    ASSERT_TRUE(DBStrRecord(34, key, number).Write(data, sizeof data));
  ASSERT_TRUE(DBStrRecord(35, "alpha", 1).Write(data, sizeof data));  // another type

  char read[8] = {};
  uint32_t size = 0;
  EXPECT_EQ(DBStrRecord(34, "alpha", 9).Read(read, sizeof read, &size), kDBFound);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(read[3], 4);
  EXPECT_EQ(DBStrRecord(34, "alpha", 8).Read(read, sizeof read, &size), kDBAbsent);

  using Seen = std::vector<std::pair<std::string, int32_t>>;
  // Byte order: capitals first.
  EXPECT_EQ(Walk(DBStrIndex(34)),
            (Seen{{"Alpha", 7}, {"alpha", 3}, {"alpha", 9}, {"beta", 7}, {"gamma", 3}}));
  EXPECT_EQ(Walk(DBStrIndex(34, 7)), (Seen{{"Alpha", 7}, {"beta", 7}}));

  DBStrKey alpha(34, "alpha");
  EXPECT_TRUE(alpha.Exists());
  ASSERT_EQ(alpha.First(), kDBFound);
  EXPECT_EQ(alpha.GetNumber(), 3);
  ASSERT_EQ(alpha.Next(), kDBFound);
  EXPECT_EQ(alpha.GetNumber(), 9);
  EXPECT_EQ(alpha.Next(), kDBAbsent);
  EXPECT_EQ(alpha.DeleteAll(), kDBFound);
  EXPECT_FALSE(alpha.Exists());
  EXPECT_EQ(alpha.DeleteAll(), kDBAbsent);
  EXPECT_TRUE(DBStrRecord(35, "alpha", 1).Exists());
  EXPECT_EQ(DBStrRecord(34, "beta", 7).Delete(), kDBFound);
  EXPECT_EQ(DBStrRecord(34, "beta", 7).Delete(), kDBAbsent);
}

TEST_F(StrRecordsTest, AWalkIsNotMovedByWritesAndLongKeysAreRefused) {
  const char data[1] = {0};
  ASSERT_TRUE(DBStrRecord(34, "a", 1).Write(data, 1));
  ASSERT_TRUE(DBStrRecord(34, "c", 1).Write(data, 1));
  DBStrIndex index(34);
  ASSERT_EQ(index.First(), kDBFound);
  ASSERT_TRUE(DBStrRecord(34, "b", 1).Write(data, 1));
  ASSERT_EQ(DBStrKey(34, "c").DeleteAll(), kDBFound);
  ASSERT_EQ(index.Next(), kDBFound);
  EXPECT_EQ(index.GetKey(), "c");  // still walked, though gone
  EXPECT_EQ(index.Read(nullptr, 0, nullptr), kDBAbsent);
  EXPECT_EQ(index.Next(), kDBAbsent);
  EXPECT_FALSE(DBStrRecord(34, std::string(kMaxStrKeyLength + 1, 'k').c_str(), 1).Write(data, 1));
  EXPECT_TRUE(DBStrRecord(34, std::string(kMaxStrKeyLength, 'k').c_str(), 1).Write(data, 1));
}

}  // namespace
