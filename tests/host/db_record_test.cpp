// The host record layer over the company file: round trips, cursors, transactions, reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/toollib/records.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

class DBRecordTest : public LxTest::HostFixture {};

std::string ReadText(short kind, int64_t key, int32_t number) {
  NoFlipRecordBuffer buffer;
  if (DBRecord(kind, key, number).Read(buffer) != kDBFound) return "<absent>";
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

bool WriteText(short kind, int64_t key, int32_t number, const std::string& text) {
  return DBRecord(kind, key, number).Write(text.data(), static_cast<uint32_t>(text.size())) != 0;
}

}  // namespace

TEST_F(DBRecordTest, RoundTripAndAbsentRecords) {
  EXPECT_TRUE(WriteText(1, 300, 7, "payment"));
  EXPECT_EQ(ReadText(1, 300, 7), "payment");
  EXPECT_EQ(ReadText(1, 300, 8), "<absent>");
  EXPECT_EQ(ReadText(1, 301, 7), "<absent>");

  char small[4] = {};
  uint32_t size = 0;
  EXPECT_EQ(DBRecord(1, 300, 7).Read(small, sizeof small, &size), kDBFound);
  EXPECT_EQ(size, 7u);  // the stored size, though only four bytes were copied
  EXPECT_EQ(std::string(small, 4), "paym");

  EXPECT_TRUE(WriteText(1, 300, 7, "replaced"));
  EXPECT_EQ(ReadText(1, 300, 7), "replaced");
  EXPECT_EQ(DBRecord(1, 300, 7).Delete(), kDBFound);
  EXPECT_EQ(DBRecord(1, 300, 7).Delete(), kDBAbsent);
  EXPECT_EQ(ReadText(1, 300, 7), "<absent>");

  // Record number 0 is a record like any other; an empty record is stored as empty.
  EXPECT_TRUE(WriteText(6, 0, 0, ""));
  EXPECT_EQ(ReadText(6, 0, 0), "");
  std::string tooBig(MAX_CI_RECORD_SIZE + 1, 'x');
  EXPECT_FALSE(WriteText(6, 0, 1, tooBig));
}

// Many records written together: those past the last full statement too. The records of a
// refused statement are written one by one: only the one the file refuses fails.
TEST_F(DBRecordTest, RecordsWrittenTogetherAreEachStored) {
  auto records = [](int count, const std::string& text) {
    std::vector<int32_t> numbers;
    std::vector<std::vector<unsigned char>> data;
    for (int i = 0; i < count; ++i) {
      numbers.push_back(i * 3);
      std::string one = text + std::to_string(i);
      data.emplace_back(one.begin(), one.end());
    }
    return std::make_pair(numbers, data);
  };
  auto failures = [](const std::vector<bool>& written) {
    std::vector<size_t> failed;
    for (size_t i = 0; i < written.size(); ++i)
      if (!written[i]) failed.push_back(i);
    return failed;
  };
  using Failed = std::vector<size_t>;
  auto [numbers, data] = records(150, "link ");
  EXPECT_TRUE(DBRecord::WriteAll(1, 2201, {}, {}).empty());
  EXPECT_EQ(failures(DBRecord::WriteAll(1, 2201, numbers, data)), Failed{});
  for (int i : {0, 63, 64, 127, 128, 149})
    EXPECT_EQ(ReadText(1, 2201, i * 3), "link " + std::to_string(i));
  EXPECT_EQ(ReadText(1, 2201, 1), "<absent>");

  // A refused statement: its records go one by one. A refused record fails alone.
  auto [again, replaced] = records(150, "again ");
  Host::FailNthWrite(2);
  std::vector<bool> written = DBRecord::WriteAll(1, 2201, again, replaced);
  EXPECT_TRUE(Host::InjectedWriteFailed());
  Host::FailNthWrite(0);
  EXPECT_EQ(failures(written), Failed{});
  EXPECT_EQ(ReadText(1, 2201, 64 * 3), "again 64");
  Host::FailNthWrite(3);  // the first record past the full statements
  written = DBRecord::WriteAll(1, 2201, numbers, data);
  Host::FailNthWrite(0);
  EXPECT_EQ(failures(written), Failed{128});
  EXPECT_EQ(ReadText(1, 2201, 128 * 3), "again 128");
  EXPECT_EQ(ReadText(1, 2201, 127 * 3), "link 127");
  EXPECT_EQ(ReadText(1, 2201, 129 * 3), "link 129");

  // A record too large fails alone; a number without its data is not written.
  data[5].assign(MAX_CI_RECORD_SIZE + 1, 'x');
  EXPECT_EQ(failures(DBRecord::WriteAll(1, 2201, numbers, data)), Failed{5});
  EXPECT_EQ(failures(DBRecord::WriteAll(1, 2201, {1, 2}, {{'a'}})), Failed{1});
  EXPECT_EQ(ReadText(1, 2201, 1), "a");
  EXPECT_EQ(ReadText(1, 2201, 2), "<absent>");
}

// Records given out of their numbers' order keep each its own data (a number given twice the
// later), and a record that fails is reported at its own place in the list.
TEST_F(DBRecordTest, RecordsWrittenTogetherOutOfOrderKeepTheirOwnData) {
  std::vector<int32_t> numbers;
  std::vector<std::vector<unsigned char>> data;
  for (int i = 0; i < 130; ++i) {
    numbers.push_back((i * 37) % 130);  // each of 0 to 129 once, out of order
    std::string one = "r" + std::to_string(i);
    data.emplace_back(one.begin(), one.end());
  }
  numbers.push_back(numbers[3]);  // the later data stays
  data.push_back({'l', 'a', 't', 'e', 'r'});
  std::vector<bool> written = DBRecord::WriteAll(1, 2202, numbers, data);
  EXPECT_EQ(std::count(written.begin(), written.end(), false), 0);
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (i == 3) continue;  // given again below
    EXPECT_EQ(ReadText(1, 2202, numbers[i]), "r" + std::to_string(i)) << i;
  }
  EXPECT_EQ(ReadText(1, 2202, numbers[3]), "later");

  data[1].assign(MAX_CI_RECORD_SIZE + 1, 'x');  // its number is in the first full statement
  written = DBRecord::WriteAll(1, 2202, numbers, data);
  EXPECT_FALSE(written[1]);
  EXPECT_EQ(std::count(written.begin(), written.end(), false), 1);
}

TEST_F(DBRecordTest, KeyCursorsWalkInRecordOrderBothWays) {
  for (int32_t n : {5, 1, 3, 0}) ASSERT_TRUE(WriteText(1, 303, n, "r" + std::to_string(n)));
  ASSERT_TRUE(WriteText(1, 304, 2, "other list"));

  DBKey key(1, 303);
  std::vector<int32_t> forward;
  for (short r = key.First(); r == kDBFound; r = key.Next()) forward.push_back(key.GetNumber());
  EXPECT_EQ(forward, (std::vector<int32_t>{0, 1, 3, 5}));

  std::vector<int32_t> backward;
  for (short r = key.Last(); r == kDBFound; r = key.Prev()) backward.push_back(key.GetNumber());
  EXPECT_EQ(backward, (std::vector<int32_t>{5, 3, 1, 0}));

  NoFlipRecordBuffer buffer;
  ASSERT_EQ(key.First(), kDBFound);
  ASSERT_EQ(key.Next(), kDBFound);
  ASSERT_EQ(key.Read(buffer), kDBFound);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size()), "r1");

  // A record deleted under the cursor does not lose the cursor's place.
  EXPECT_EQ(DBRecord(1, 303, 1).Delete(), kDBFound);
  ASSERT_EQ(key.Next(), kDBFound);
  EXPECT_EQ(key.GetNumber(), 3);

  DBKey empty(1, 399);
  EXPECT_EQ(empty.First(), kDBAbsent);
  EXPECT_EQ(empty.Last(), kDBAbsent);
}

TEST_F(DBRecordTest, AKeysRecordsOfGivenDataAreFoundTogether) {
  ASSERT_TRUE(WriteText(1, 305, 4, "none"));
  ASSERT_TRUE(WriteText(1, 305, 2, "none"));
  ASSERT_TRUE(WriteText(1, 305, 3, "none and more"));  // longer: not the same data
  ASSERT_TRUE(WriteText(1, 305, 5, "nonE"));
  ASSERT_TRUE(WriteText(1, 306, 1, "none"));  // another key
  ASSERT_TRUE(WriteText(2, 305, 1, "none"));  // another kind
  std::vector<int32_t> found = DBKey(1, 305).NumbersWithData("none", 4);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(DBKey(1, 307).NumbersWithData("none", 4).empty());
}

// One read gives a key's records in number order, with data empty or of any size, and none of
// another key or kind.
TEST_F(DBRecordTest, AKeysRecordsAreReadTogetherInNumberOrder) {
  const std::string large(MAX_CI_RECORD_SIZE, 'x');
  ASSERT_TRUE(WriteText(1, 308, 9, "nine"));
  ASSERT_TRUE(WriteText(1, 308, -2, ""));
  ASSERT_TRUE(WriteText(1, 308, 4, large));
  ASSERT_TRUE(WriteText(1, 309, 1, "another key"));
  ASSERT_TRUE(WriteText(2, 308, 1, "another kind"));
  std::vector<std::pair<int32_t, std::string>> read;
  for (const DBKey::Record& r : DBKey(1, 308).ReadAll())
    read.emplace_back(r.number, std::string(r.data.begin(), r.data.end()));
  EXPECT_EQ(read,
            (std::vector<std::pair<int32_t, std::string>>{{-2, ""}, {4, large}, {9, "nine"}}));
  EXPECT_TRUE(DBKey(1, 310).ReadAll().empty());
}

TEST_F(DBRecordTest, IndexWalksEveryKeyOfAKind) {
  ASSERT_TRUE(WriteText(20, 19501, 1, "profile 1"));
  ASSERT_TRUE(WriteText(20, 19501, 0, "names"));
  ASSERT_TRUE(WriteText(20, 1001, 0, "names"));
  ASSERT_TRUE(WriteText(6, 0, 59, "map"));
  DBIndex index(20);
  std::vector<std::pair<int64_t, int32_t>> seen;
  for (short r = index.First(); r == kDBFound; r = index.Next())
    seen.emplace_back(index.GetKey(), index.GetNumber());
  EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int32_t>>{{1001, 0}, {19501, 0}, {19501, 1}}));
}

TEST_F(DBRecordTest, AFailedTransactionLeavesNothing) {
  ASSERT_TRUE(WriteText(6, 0, 58, "before"));
  ASSERT_EQ(TransactionManager::BeginTransaction(), 0);
  EXPECT_TRUE(WriteText(6, 0, 58, "during"));
  EXPECT_TRUE(WriteText(6, 0, 60, "new"));
  Host::FailNthWrite(1);
  EXPECT_FALSE(WriteText(6, 0, 61, "refused"));
  EXPECT_FALSE(TransactionManager::EndTransaction(false));
  EXPECT_EQ(ReadText(6, 0, 58), "before");
  EXPECT_EQ(ReadText(6, 0, 60), "<absent>");
  EXPECT_EQ(ReadText(6, 0, 61), "<absent>");
}

TEST_F(DBRecordTest, NestedTransactionsUndoOnlyTheirLevel) {
  ASSERT_EQ(TransactionManager::BeginTransaction(), 0);
  EXPECT_TRUE(WriteText(6, 0, 1, "outer"));
  ASSERT_EQ(TransactionManager::BeginTransaction(), 0);
  EXPECT_TRUE(WriteText(6, 0, 2, "inner"));
  EXPECT_FALSE(TransactionManager::EndTransaction(false));
  EXPECT_TRUE(TransactionManager::InTransaction());
  EXPECT_TRUE(TransactionManager::EndTransaction(true));
  EXPECT_FALSE(TransactionManager::InTransaction());
  EXPECT_EQ(ReadText(6, 0, 1), "outer");
  EXPECT_EQ(ReadText(6, 0, 2), "<absent>");
}

TEST_F(DBRecordTest, AWriteScopeKeepsOnlyWhatItCommitsAndTakesItsInnerLevelsAlong) {
  {
    CompanyWriteScope kept;
    ASSERT_TRUE(kept.Began());
    EXPECT_TRUE(WriteText(6, 0, 1, "kept"));
    {
      CompanyWriteScope dropped;  // goes without End: undone
      EXPECT_TRUE(WriteText(6, 0, 2, "dropped"));
    }
    ASSERT_EQ(TransactionManager::BeginTransaction(), 0);  // a level left open inside
    EXPECT_TRUE(WriteText(6, 0, 3, "left open"));
    EXPECT_TRUE(kept.InnerOpen());
    EXPECT_TRUE(kept.Commit());
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_FALSE(kept.End(true)) << "a scope ends once";
  }
  EXPECT_FALSE(TransactionManager::InTransaction());
  EXPECT_EQ(ReadText(6, 0, 1), "kept");
  EXPECT_EQ(ReadText(6, 0, 2), "<absent>");
  EXPECT_EQ(ReadText(6, 0, 3), "<absent>");

  Host::CloseCompany();
  CompanyWriteScope none;
  EXPECT_FALSE(none.Began());
  EXPECT_FALSE(none.Commit());
}

TEST_F(DBRecordTest, RecordsSurviveClosingAndReopening) {
  std::string binary("\x00\x01\xFF\x7F", 4);
  ASSERT_TRUE(WriteText(1, 331, 12, binary));
  ASSERT_TRUE(WriteText(20, 1001, 2, "profile"));
  ReopenCompany();
  EXPECT_EQ(ReadText(1, 331, 12), binary);
  EXPECT_EQ(ReadText(20, 1001, 2), "profile");
}
