// The statement lists: status texts, the row order and the columns' texts.
#include "matching/statement_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/utilcore/memory.h"

#include "matching/matching_fixture.h"

namespace {

using LxTest::Day;
using LxTest::MatchingFixture;

// These tests build statement rows in memory and check the text or order the list code makes of
// them. Status and title tests call plain functions. The sort test first sets the column and the
// hide option in the shared Matching() settings, which SortRows reads because it is handed only
// the rows. The column tests pass a window's rows to the two list classes, read cells by row and
// column, and free each returned text.
class StatementListsTest : public MatchingFixture {};

TEST_F(StatementListsTest, StatusTextsWithTheMatchTimeOnATwelveHourClock) {
  // The match times below are UTC, so the zone is pinned; in another zone 15:05 would not come out
  // as 3:05PM.
  LxTest::ScopedTimeZone zone("UTC");
  struct Case {
    uint16_t state;
    int64_t matchTime;
    const char* text;
  };
  // A matched row with time 0 shows no time at all. Hours wrap on the twelve-hour clock: 0:07
  // becomes 12:07AM and 12:30 stays 12:30PM. A state without a text, here 4, gives question marks.
  const Case kCases[] = {
      {kMatchStateUnmatched, 0, "Unmatched"},
      {kMatchStateAdded, 0, "Added"},
      {kMatchStateMatched, 0, "Matched"},
      {kMatchStateMatched, LxTest::Utc(2026, 6, 15, 15, 5), "Matched - 3:05PM"},
      {kMatchStateMatched, LxTest::Utc(2026, 6, 15, 0, 7), "Matched - 12:07AM"},
      {kMatchStateMatched, LxTest::Utc(2026, 6, 15, 12, 30), "Matched - 12:30PM"},
      {kMatchStateNotRecorded, 0, "Not Recorded"},
      {kMatchStateDeleted, 0, "Deleted"},
      {4, 0, "?????"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    OnlineStmtTxTag row = Row(Day(0), 100, "A", 1, "", "", c.state);
    row.MatchTime = static_cast<uint32_t>(c.matchTime);
    char text[64];
    StatusText(&row, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(StatementListsTest, RowsSortStablyByColumnWithUnmatchedFirstWhileMatchedAreHidden) {
  // Payee, state, day, check number; the payee names each row.
  struct R {
    const char* payee;
    uint16_t state;
    int day;
    const char* check;
  };
  // Rows a and e agree in state, day and check number, so their order after a sort by any of these
  // shows whether ties keep their input order, d b c a e.
  const std::vector<R> kRows = {{"d", kMatchStateMatched, 1, ""},
                                {"b", kMatchStateAdded, 2, ""},
                                {"c", kMatchStateUnmatched, 3, "10"},
                                {"a", kMatchStateUnmatched, 3, "9"},
                                {"e", kMatchStateUnmatched, 3, "9"}};
  struct Case {
    const char* why;
    int16_t column;
    uint8_t showMatched;
    std::string order;
  };
  // With matched rows hidden, a, c and e (Unmatched) come before b and d, each group by payee. On
  // day 3 the date sort compares check numbers as text, so "10" precedes "9" and c leads; the
  // check number sort puts 9 before 10, with the empty numbers first.
  const Case kCases[] = {
      {"payee, matched hidden", kSortPayee, 0, "acebd"},
      {"payee, matched shown", kSortPayee, 1, "abcde"},
      {"date then check text, shown", kSortDate, 1, "dbcae"},
      {"check number as a number, shown", kSortCheckNum, 1, "dbaec"},
      {"status", kSortStatus, 1, "caebd"},
      {"unknown column keeps the order", 9, 1, "dbcae"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    Matching().sortColumn = c.column;
    Matching().showMatched = c.showMatched;
    std::vector<OnlineStmtTxTag> rows;
    for (const R& r : kRows) rows.push_back(Row(Day(r.day), 100, r.payee, 1, r.check, "", r.state));
    SortRows(rows);
    std::string order;
    for (const OnlineStmtTxTag& r : rows) order += r.Payee;
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(StatementListsTest, ColumnsShowPayeeOrMemoAndEachAmountOnItsSide) {
  DownloadDataTag& data = Window(MakeAccount("Checking"),
                                 {Row(Day(0), -2500, "", 10, "1042", "Rent"),
                                  Row(Day(0), 10000, "Northwind", 1), Row(Day(0), 0, "Zero", 1)});
  OnlineStmtTabList list;
  list.SetRefCon(&data);
  struct Case {
    int32_t row;
    std::vector<std::string> cells;
  };
  // Amounts are in cents: -2500 fills the fifth column as 25.00 without a sign, 10000 fills the
  // sixth as 100.00, and zero leaves both blank.
  const Case kCases[] = {
      {0, {"Unmatched", "06/15/2026", "1042", "Rent", "25.00", ""}},
      {1, {"Unmatched", "06/15/2026", "", "Northwind", "", "100.00"}},
      {2, {"Unmatched", "06/15/2026", "", "Zero", "", ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row);
    for (int32_t column = 0; column < 6; ++column) {
      char* text = list.GetColText(c.row, column);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(text), c.cells[static_cast<size_t>(column)]) << column;
      // The caller owns each text and must give it back to the memory manager.
      Util::GetMemoryManager()->Free(text);
    }
  }
  // Column 6 is one past the last. The answer is an empty text, not null, and it still has to be
  // freed.
  char* bad = list.GetColText(0, 6);
  EXPECT_STREQ(bad, "");
  Util::GetMemoryManager()->Free(bad);
  EXPECT_TRUE(Host::LogContains("host error 1660"));

  // The unknown-payee list shows the empty payee, and zero as a payment.
  std::vector<OnlineStmtTxTag*> rows = {&data.rows[0], &data.rows[2]};
  // The list works on pointers to chosen rows, so its row 1 is row 2 of the window.
  CIneligibleTxnList ineligible(&rows);
  const std::vector<std::vector<std::string>> kIneligible = {{"06/15/2026", "", "25.00", ""},
                                                             {"06/15/2026", "Zero", "0.00", ""}};
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t column = 0; column < 4; ++column) {
      char* text = ineligible.GetColText(row, column);
      EXPECT_EQ(std::string(text),
                kIneligible[static_cast<size_t>(row)][static_cast<size_t>(column)]);
      Util::GetMemoryManager()->Free(text);
    }
}

TEST_F(StatementListsTest, AmountColumnsAreTitledByAccountType) {
  struct Case {
    short type;
    const char* negative;
    const char* positive;
  };
  // "Payment" titles the negative side for a bank account but the positive side for a credit card.
  // Type 3 is none of the three handled types and leaves both titles empty.
  const Case kCases[] = {{kAccntTypeBank, "Payment", "Deposit"},
                         {kAccntTypeCreditCard, "Charge", "Payment"},
                         {kAccntTypeOtherCurrentLiability, "Increase", "Decrease"},
                         {3, "", ""}};
  for (const Case& c : kCases) {
    std::string negative;
    std::string positive;
    AmountColumnTitles(c.type, negative, positive);
    EXPECT_EQ(negative, c.negative);
    EXPECT_EQ(positive, c.positive);
  }
}

}  // namespace
