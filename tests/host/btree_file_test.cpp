// Keyed index files: records come back in key order (equal keys in the order added), a file
// keeps its record layout, and what an update added lasts only once the file is closed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/btreelib.h"

#include "support/host_fixture.h"

namespace {

// Every entry of list_ points into one object of this type: dadd takes the values from it and
// cidread puts them back, so a read overwrites what the last Add left there.
struct Record {
  int16_t id = 0;
  char name[8] = {};
  int32_t value = 0;
};

class BtreeFileTest : public LxTest::HostFixture {
 protected:
  // The entries keep addresses of record_'s own members, so they hold only for this fixture
  // object. The kBtFieldEnd entry closes the list, and id is the one field with a key: its 4 and 1
  // come back in indexes_ and in the cidfind calls.
  BtreeFileTest() {
    list_[0] = {kBtField16, 4, kBtDuplicates, 0, 2, 1, 0, &record_.id};
    list_[1] = {kBtFieldString, kBtNoKey, kBtUnique, 0, sizeof record_.name, 0, 0, record_.name};
    list_[2] = {kBtField32, kBtNoKey, kBtUnique, 0, 4, 0, 0, &record_.value};
    list_[3] = {kBtFieldEnd, kBtNoKey, kBtUnique, 0, 0, 0, 0, nullptr};
  }

  std::string Path() const { return dir_.File("index.db"); }

  int Create(CFILE& file) {
    return dbcreate(&file, Path().c_str(), work_, sizeof work_, 69, 1, indexes_);
  }
  int Open(CFILE& file, uint32_t mode) {
    return dbopen(&file, Path().c_str(), work_, sizeof work_, 69, mode, indexes_);
  }

  int Add(CFILE& file, int16_t id, const char* name, int32_t value) {
    record_.id = id;
    // Names are cut to seven characters and a terminator; "dropped" just fits.
    std::snprintf(record_.name, sizeof record_.name, "%s", name);
    record_.value = value;
    return dadd(&file, list_);
  }

  // Every record from the first key on, as "id:name:value".
  std::vector<std::string> Walk(CFILE& file) {
    std::vector<std::string> seen;
    // dseq moves before cidread reads, so a walk after opening starts at the first record, but one
    // after cidfind starts behind the record found: from "20:b:1" only "20:b2:3" is left.
    for (int step = dseq(&file, 1, 1); step == kBtOk; step = dseq(&file, 1, 1)) {
      if (cidread(&file, list_) != kBtOk) break;
      seen.push_back(std::to_string(record_.id) + ":" + record_.name + ":" +
                     std::to_string(record_.value));
    }
    return seen;
  }

  Record record_;
  BtDataListEntry list_[4];
  BtIndexListEntry indexes_[2] = {{1, 4, 0}, {0, 0, 0}};
  char work_[64] = {};
};

TEST_F(BtreeFileTest, RecordsComeBackInKeyOrderAndEqualKeysInTheOrderAdded) {
  {
    CFILE file(1024);
    ASSERT_EQ(Create(file), kBtOk);
    EXPECT_EQ(Add(file, 20, "b", 1), kBtOk);
    // A negative id shows that keys compare as signed numbers; as unsigned 16 bits, -3 would be
    // 65533 and come last.
    EXPECT_EQ(Add(file, -3, "neg", 2), kBtOk);
    EXPECT_EQ(Add(file, 20, "b2", 3), kBtOk);
    EXPECT_EQ(Add(file, 7, "a", 4), kBtOk);
    EXPECT_EQ(cidclose(&file), kBtOk);
  }
  CFILE file(1024);
  ASSERT_EQ(Open(file, kBtOpenRead), kBtOk);
  EXPECT_EQ(Walk(file), (std::vector<std::string>{"-3:neg:2", "7:a:4", "20:b:1", "20:b2:3"}));

  int16_t key = 20;
  // With two records under 20, the find stops at the one added first.
  ASSERT_EQ(cidfind(&file, 1, &key, 4, 1), kBtOk);
  ASSERT_EQ(cidread(&file, list_), kBtOk);
  EXPECT_STREQ(record_.name, "b");
  EXPECT_EQ(Walk(file), (std::vector<std::string>{"20:b2:3"}));
  // 8 lies between the keys 7 and 20, while 21 is above the largest, so there is no greater record
  // to stop at.
  key = 8;
  EXPECT_EQ(cidfind(&file, 1, &key, 4, 1), kBtGreaterFound);  // positioned on 20
  key = 21;
  EXPECT_EQ(cidfind(&file, 1, &key, 4, 1), kBtNotFound);
  EXPECT_EQ(Add(file, 1, "x", 0), kBtReadOnly);
  // indexes_ lists index 1 alone, so 2 names no index.
  EXPECT_EQ(cidfind(&file, 2, &key, 4, 1), kBtBadArgument);
  EXPECT_EQ(cidclose(&file), kBtOk);
}

TEST_F(BtreeFileTest, AFileKeepsItsLayoutAndRefusesAnother) {
  CFILE file(1024);
  ASSERT_EQ(Create(file), kBtOk);
  ASSERT_EQ(Add(file, 1, "a", 1), kBtOk);
  // Only the value field shrinks, from 4 bytes to 2; the key and indexes_ stay as they were.
  list_[2].fieldType = kBtField16;
  list_[2].length = 2;
  EXPECT_EQ(dadd(&file, list_), kBtWrongLayout);
  EXPECT_EQ(cidread(&file, list_), kBtNotFound);  // no current record yet
  EXPECT_EQ(cidclose(&file), kBtOk);

  CFILE again(1024);
  EXPECT_EQ(Create(again), kBtExists);
  // The index number differs here, not the record fields.
  BtIndexListEntry other[2] = {{2, 4, 0}, {0, 0, 0}};
  EXPECT_EQ(dbopen(&again, Path().c_str(), work_, sizeof work_, 69, kBtOpenRead, other),
            kBtWrongLayout);
}

TEST_F(BtreeFileTest, AnUpdateLastsOnlyOnceClosedAndAForeignFileIsRefused) {
  {
    CFILE file(1024);
    ASSERT_EQ(Create(file), kBtOk);
    ASSERT_EQ(Add(file, 1, "kept", 1), kBtOk);
    ASSERT_EQ(cidclose(&file), kBtOk);
  }
  {
    CFILE file(1024);
    ASSERT_EQ(Open(file, kBtOpenUpdate), kBtOk);
    // The add itself succeeds, so the loss shown below comes from the missing cidclose.
    ASSERT_EQ(Add(file, 2, "dropped", 2), kBtOk);
  }  // deleted without a close
  CFILE file(1024);
  ASSERT_EQ(Open(file, kBtOpenRead), kBtOk);
  EXPECT_EQ(Walk(file), (std::vector<std::string>{"1:kept:1"}));
  cidclose(&file);

  std::ofstream(dir_.File("foreign.db")) << "just text";
  CFILE foreign(1024);
  EXPECT_NE(dbopen(&foreign, dir_.File("foreign.db").c_str(), work_, sizeof work_, 69, kBtOpenRead,
                   indexes_),
            kBtOk);
  // A failed open leaves the CFILE unopened, and later calls report that instead of reading.
  EXPECT_EQ(dseq(&foreign, 1, 1), kBtNotOpen);
}

}  // namespace
