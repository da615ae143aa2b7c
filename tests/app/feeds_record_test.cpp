// The console's recording of downloaded rows as a user runs it on the sample company with its
// imported statement: one row recorded balanced and matched once, the rows that cannot be
// recorded refused with the company file as it was, one dated outside the match window
// recorded and settled once, the rest recorded with the aliases they teach, and the Rules
// List's lists.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";

class FeedsRecordRunTest : public ::testing::Test {
 protected:
  void SetUp() override { LxTest::SampleWithImportedStatement(dir_, kSample); }
  RunResult Run(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  std::string Data() {
    return LxTest::CompanyData(dir_.File("company.lxc"), dir_.File("settings"));
  }
  static bool Has(const RunResult& r, const std::string& text) {
    return r.out.find(text) != std::string::npos || r.err.find(text) != std::string::npos;
  }

  LxTest::TempDir dir_;
};

TEST_F(FeedsRecordRunTest, ARowIsRecordedBalancedAndOnlyOnce) {
  // The sample's unmatched rows: 8, a service fee, and 9, interest.
  RunResult recorded = Run({"feeds", "Checking", "--record", "8"});
  ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
  EXPECT_TRUE(Has(recorded,
                  "row 8 (12/15/2026, -7.50, Monthly service fee): recorded as "
                  "transaction"))
      << recorded.out;
  EXPECT_TRUE(Has(recorded, "matched to the row")) << recorded.out;
  EXPECT_TRUE(Has(recorded, "  line 1: Checking  -7.50\n")) << recorded.out;
  EXPECT_TRUE(Has(recorded, "  line 2: Uncategorized Expenses  7.50\n")) << recorded.out;
  EXPECT_TRUE(Has(recorded, "the lines add up to 0.00 (balanced)")) << recorded.out;
  EXPECT_FALSE(Has(Run({"feeds", "Checking"}), "Monthly service fee"));

  struct Case {
    std::initializer_list<std::string> args;
    const char* says;
  };
  const Case kCases[] = {
      {{"feeds", "Checking", "--record", "8"}, "is no downloaded transaction of the account"},
      {{"feeds", "Checking", "--record", "4"}, "has a match in the register"},
      {{"feeds", "Checking", "--record", "9", "--account", "No Such Account"}, "refused: -140"},
      {{"feeds", "Checking", "--record", "9", "--payee", "Nobody At All"}, "refused: -132"},
      {{"feeds", "Checking", "--record", "x9"}, "takes a row number"},
      {{"feeds", "Checking", "--payee", "Cash"}, "go with --record or --record-all"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(*(c.args.begin() + 2) + " " + *(c.args.begin() + 3));
    std::string before = Data();
    RunResult refused = Run(c.args);
    EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
    EXPECT_TRUE(Has(refused, c.says)) << refused.out << refused.err;
    EXPECT_EQ(Data(), before);
  }
}

TEST_F(FeedsRecordRunTest, ADocumentDatedOutsideTheMatchWindowRecordsItsRowOnce) {
  // A check for row 8 (the service fee of 12/15/2026) dated a year before it.
  std::string file = dir_.File("fee.xml");
  std::ofstream(file)
      << "<LXTransaction><LXSrcTransaction><LXTransactionType>Check</LXTransactionType>"
         "<SrcDate>12/15/2025</SrcDate><SrcAmount>7.50</SrcAmount><SrcMemo>fee</SrcMemo>"
         "</LXSrcTransaction><LXTargetTransaction><TargetAmount>7.50</TargetAmount>"
         "<TargetType>USER</TargetType><TargetPayment>0.00</TargetPayment>"
         "</LXTargetTransaction><DownloadedTransaction><DownloadedTransactionID>8"
         "</DownloadedTransactionID><DownloadedTransactionPayee>Monthly service fee"
         "</DownloadedTransactionPayee></DownloadedTransaction></LXTransaction>";
  RunResult recorded = Run({"feeds", "Checking", "--record-document", file});
  ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
  EXPECT_TRUE(Has(recorded, "transaction 1: recorded as transaction ")) << recorded.out;
  std::string rows = Run({"downloaded", "Checking"}).out;
  size_t fee = rows.find("Monthly service fee");
  ASSERT_NE(fee, std::string::npos) << rows;
  EXPECT_NE(rows.substr(fee, rows.find('\n', fee) - fee).find("Matched"), std::string::npos)
      << rows;
  EXPECT_FALSE(Has(Run({"feeds", "Checking"}), "Monthly service fee"));

  std::string before = Data();
  RunResult again = Run({"feeds", "Checking", "--record-document", file});
  EXPECT_EQ(again.status, 2) << again.out << again.err;
  EXPECT_TRUE(Has(again, "transaction 1: refused: -117")) << again.out;
  EXPECT_EQ(Data(), before);
}

TEST_F(FeedsRecordRunTest, TheRestAreRecordedAndTeachTheirAliases) {
  RunResult all = Run({"feeds", "Checking", "--record-all", "--payee", "Harbor Street Rentals"});
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_TRUE(Has(all, "row 8 (")) << all.out;
  EXPECT_TRUE(Has(all, "row 9 (12/19/2026, 1.27, Interest paid): recorded as transaction"))
      << all.out;
  EXPECT_TRUE(Has(all, "  line 2: Uncategorized Income  -1.27\n")) << all.out;
  EXPECT_TRUE(
      Has(all, "learned: payees containing \"Interest paid\" are named Harbor Street Rentals"))
      << all.out;
  RunResult none = Run({"feeds", "Checking", "--record-all"});
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(Has(none, "no unmatched downloaded transaction to record")) << none.out;

  RunResult aliases = Run({"feeds", "Checking", "--aliases"});
  ASSERT_EQ(aliases.status, 0) << aliases.err;
  EXPECT_TRUE(Has(aliases, "aliases (2 rows)")) << aliases.out;
  EXPECT_TRUE(Has(aliases,
                  "Interest paid        Contains  Harbor Street Rentals  in use as a "
                  "renaming rule"))
      << aliases.out;
  RunResult rules = Run({"feeds", "Checking", "--rules"});
  ASSERT_EQ(rules.status, 0) << rules.err;
  EXPECT_TRUE(Has(rules, "renaming rules (2 rows)")) << rules.out;
  EXPECT_TRUE(Has(rules, "Harbor Street Rentals  Contains \"Monthly service fee\"")) << rules.out;
}

}  // namespace
