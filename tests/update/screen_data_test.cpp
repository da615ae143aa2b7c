// The update screens' records: copies between tables of another length change nothing, marks
// compare the check marks alone, and new rows show their placeholders.
#include "update/screen_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenDataTest, TablesOfOtherLengthsAreNotCopied) {
  OSUUpdateNowScreenData three(3);
  OSUUpdateNowScreenData four(4);
  four.statusText = "Ready...";
  four.rows[0]->channelName = "Patch";
  EXPECT_FALSE(four.Assign(three));
  EXPECT_FALSE(four.CopyRows(three));
  EXPECT_EQ(std::string(four.statusText.c_str()), "Ready...");
  EXPECT_EQ(std::string(four.rows[0]->channelName.c_str()), "Patch");

  OSUOptionsScreenData options(2);
  OSUOptionsScreenData other(1);
  options.downloadFolder = "/data/";
  EXPECT_FALSE(options.Assign(other));
  EXPECT_EQ(std::string(options.downloadFolder.c_str()), "/data/");

  OSUUpdateNowScreenData copy(four);
  EXPECT_EQ(copy.rowCount, 4);
  EXPECT_EQ(std::string(copy.rows[0]->channelName.c_str()), "Patch");
}

TEST(ScreenDataTest, MarksCompareTheCheckMarksAlone) {
  OSUOptionsScreenData a(2);
  OSUOptionsScreenData b(2);
  a.rows[0]->displayName = "one";
  b.rows[0]->displayName = "two";
  a.MarkAll(1);
  b.MarkAll(1);
  EXPECT_TRUE(a.SameMarks(b));
  b.rows[1]->enabled = 0;
  EXPECT_FALSE(a.SameMarks(b));
  EXPECT_TRUE(a.CopyRows(b));
  EXPECT_TRUE(a.SameMarks(b));

  OSUUpdateNowScreenData c(2);
  OSUUpdateNowScreenData d(2);
  d.rows[1]->nameField.text = "other";
  EXPECT_TRUE(c.SameMarks(d));
  d.rows[1]->selected = 1;
  EXPECT_FALSE(c.SameMarks(d));
}

TEST(ScreenDataTest, RowsAreMadeAgainAndNewOnesShowTheirPlaceholders) {
  OSUUpdateNowScreenData table(2);
  table.rows[0]->channelName = "Patch";
  table.AllocateRows(0);
  EXPECT_EQ(table.rowCount, 0);
  EXPECT_EQ(table.rows, nullptr);
  table.AllocateRows(1);
  const OSUUpdateNowRowData& row = *table.rows[0];
  EXPECT_EQ(std::string(row.lastUpdateText.c_str()), "Never Updated");
  EXPECT_EQ(std::string(row.statusField.text.c_str()), "Intival");
  EXPECT_EQ(std::string(row.nameField.link.c_str()), "Initval");
  EXPECT_EQ(std::string(row.channelName.c_str()), "ROWDATA");
  EXPECT_EQ(row.statusField.value1, -1);
  EXPECT_EQ(std::string(table.statusText.c_str()), "initval");
  OSUOptionsScreenData options(1);
  EXPECT_EQ(options.automaticUpdate, 1);
  EXPECT_EQ(std::string(options.rows[0]->displayName.c_str()), "ROWDATA");
}

}  // namespace
