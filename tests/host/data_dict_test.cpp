// Data-dictionary record buffers: a header with an array of entries stored field by field,
// read back through the same (or an older) dictionary, and damaged records refused.
#include "host/toollib/data_dict.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/toollib/records.h"

#include "support/host_fixture.h"

namespace {

#pragma pack(push, 2)
// With a packing of 2 the members sit at 0, 4, 5, 6, 8 and 12 and the size is 22; natural
// alignment would round it up to 24.
struct Entry {
  int32_t element;
  uint8_t flag;
  uint8_t pad;
  int16_t small;
  uint32_t wide;
  char name[10];
};
struct Header {
  int16_t count;
  char label[6];
  void* entries;
};
#pragma pack(pop)

// A row is a code, a length and an offset. Up to the array pointer the offsets count within
// Header; after it they start again at 0 within Entry, and the end row gives the entry's size, the
// step from one entry to the next. Fillers take bytes in the record but name no member, so the
// one-byte filler stands where Entry has its pad.
const DataDictField kRows[] = {{kDDInt16, 0, 0},
                               {kDDCharArray, 6, 2},
                               {kDDFiller, 3, 0},
                               {kDDArrayPointer, 0, 8},
                               {kDDElementRef, 0, 0},
                               {kDDUInt8, 0, 4},
                               {kDDFiller, 1, 0},
                               {kDDInt16, 0, 6},
                               {kDDInt32, 0, 8},
                               {kDDCharArray, 10, 12},
                               {kDDEndOfEntry, static_cast<int16_t>(sizeof(Entry)), 0}};

class DataDictTest : public LxTest::HostFixture {};

// A packed field by value (no reference to a misaligned member).
template <class T>
T Value(T v) {
  return v;
}

}  // namespace

TEST_F(DataDictTest, HeaderAndEntriesRoundTripInDictionaryOrder) {
  DataDictInfo info(kRows, std::size(kRows), sizeof(Header));
  ASSERT_TRUE(info.IsValid());
  Entry entries[2] = {{7, 1, 0, -2, 0x01020304, "first"}, {-1, 0, 0, 300, 9, "second"}};
  Header header{2, "lbl", entries};
  DataDictRecordBuffer buffer(info);
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(buffer.Pack(&header, bytes));
  // 2 + 6 + 3 filler, then per entry 4 + 1 + 1 + 2 + 4 + 10.
  ASSERT_EQ(bytes.size(), 11u + 2 * 22u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0) << "the count comes first, little-endian";
  EXPECT_EQ(bytes[11], 7);
  EXPECT_EQ(bytes[8] | bytes[9] | bytes[10], 0) << "fillers are zero";

  DBRecord record(6, 0, 500);
  ASSERT_NE(buffer.Write(record, &header), 0);
  // Zeroed, so that entries starts as null and the check below can tell whether ReadHeader wrote
  // to it.
  Header read{};
  ASSERT_EQ(buffer.ReadHeader(record, &read), kDBFound);
  EXPECT_EQ(Value(read.count), 2);
  EXPECT_STREQ(read.label, "lbl");
  EXPECT_EQ(read.entries, nullptr) << "the header read leaves the array pointer alone";
  // One entry more than the record's count of 2: the third stays zero unless Read goes by the room
  // of 3 instead of the count.
  Entry back[3] = {};
  read.entries = back;
  ASSERT_EQ(buffer.Read(record, &read, 3), kDBFound);
  EXPECT_EQ(Value(back[0].element), 7);
  EXPECT_EQ(Value(back[0].flag), 1);
  EXPECT_EQ(Value(back[0].small), -2);
  EXPECT_EQ(Value(back[0].wide), 0x01020304u);
  EXPECT_STREQ(back[0].name, "first");
  EXPECT_EQ(Value(back[1].element), -1);
  EXPECT_EQ(Value(back[1].small), 300);
  EXPECT_STREQ(back[1].name, "second");
  EXPECT_EQ(Value(back[2].element), 0) << "only count entries are read";

  Entry one[1] = {};
  read.entries = one;
  EXPECT_EQ(buffer.Read(record, &read, 1), kDBFound) << "room for fewer entries reads fewer";
  EXPECT_STREQ(one[0].name, "first");

  Header absent{};
  DBRecord missing(6, 0, 501);
  EXPECT_EQ(buffer.ReadHeader(missing, &absent), kDBAbsent);
}

TEST_F(DataDictTest, CutRecordsAreRefusedAtEveryLength) {
  DataDictInfo info(kRows, std::size(kRows), sizeof(Header));
  Entry entries[2] = {{7, 1, 0, -2, 4, "first"}, {8, 0, 0, 3, 9, "second"}};
  Header header{2, "lbl", entries};
  DataDictRecordBuffer buffer(info);
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(buffer.Pack(&header, bytes));
  // A full record has 55 bytes, so the cuts run from 0 to 54. A cut at 33 falls exactly between
  // the two entries: the part looks whole, but the count of 2 in its header shows that an entry is
  // missing.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    Entry back[2] = {};
    Header read{};
    read.entries = back;
    EXPECT_EQ(buffer.Unpack(part.data(), static_cast<uint32_t>(part.size()), &read, 2, true), 0);
  }
  Header nullArray{1, "x", nullptr};
  EXPECT_FALSE(buffer.Pack(&nullArray, bytes)) << "a count without entries";
}

TEST(DataDictInfoTest, DictionariesThatDoNotDescribeTheStructureAreRefused) {
  struct Case {
    const char* name;
    std::vector<DataDictField> rows;
    uint32_t headerSize;
    bool valid;
  };
  // Offset plus width must stay within the structure: an Int32 at offset 2 ends at 6, past a
  // header or an entry of 4 bytes. An array also needs a count row before its pointer and an end
  // row after the rows of its entry.
  const Case kCases[] = {
      {"one counter", {{kDDInt32, 0, 0}}, 4, true},
      {"field past the header", {{kDDInt32, 0, 2}}, 4, false},
      {"array without end row",
       {{kDDInt16, 0, 0}, {kDDArrayPointer, 0, 8}, {kDDInt32, 0, 0}},
       16,
       false},
      {"array without count",
       {{kDDArrayPointer, 0, 0}, {kDDInt32, 0, 0}, {kDDEndOfEntry, 4, 0}},
       8,
       false},
      {"entry field past the entry",
       {{kDDInt16, 0, 0}, {kDDArrayPointer, 0, 8}, {kDDInt32, 0, 2}, {kDDEndOfEntry, 4, 0}},
       16,
       false},
      {"unknown code", {{99, 0, 0}}, 4, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DataDictInfo info(c.rows.data(), c.rows.size(), c.headerSize);
    EXPECT_EQ(info.IsValid(), c.valid);
  }
}
