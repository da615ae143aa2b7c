// The console host's setup interview as a user runs it: the demo's answers set up the sample
// Checking account at the sample bank, after which its statement imports; a run left in the
// middle resumes on its page, the same one run after run; a card id longer than the review
// table's column is given whole and kept whole; a statement of an unlinked account goes
// through the dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"
#include "support/host_fixture.h"

namespace {

const std::string kSamples = std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/";

class SetupConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run("sample").status, 0);
    LxTest::RunResult bank = Run(
        "bank add 'Lorvanix Sample Bank' --url https://ofx.sample-bank.test/ofx --org 'Lorvanix "
        "Sample Bank' --fid 90000");
    ASSERT_EQ(bank.status, 0) << bank.err;
  }

  LxTest::RunResult Run(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args);
  }

  std::string Answers(const std::string& name, const std::string& text) {
    std::string path = dir_.File(name);
    std::ofstream(path) << text;
    return LxTest::Quote(path);
  }

  LxTest::TempDir dir_;
};

TEST_F(SetupConsoleTest, TheDemoAnswersSetUpTheSampleAccount) {
  LxTest::RunResult setup = Run("--answers " + LxTest::Quote(kSamples + "setup-answers.txt") +
                                " setup --interview 'Lorvanix Sample Bank'");
  ASSERT_EQ(setup.status, 0) << setup.err;
  EXPECT_EQ(setup.err, "");
  EXPECT_NE(setup.out.find("[Lorvanix Sample Bank Information]"), std::string::npos);
  EXPECT_NE(setup.out.find("Checking at Lorvanix Sample Bank: online account access"),
            std::string::npos)
      << setup.out;
  LxTest::RunResult import =
      Run("--yes import " + LxTest::Quote(kSamples + "sample-statement.lxo"));
  EXPECT_EQ(import.status, 0) << import.out << import.err;
  EXPECT_NE(import.out.find("7 transactions downloaded"), std::string::npos) << import.out;
}

TEST_F(SetupConsoleTest, ALeftInterviewResumesOnItsPage) {
  std::string first = Answers("first", "Next >\nSet up=1\tbutton=Next >\nLeave\nYes\n");
  ASSERT_EQ(Run("--answers " + first + " setup --interview").status, 0);
  LxTest::RunResult again =
      Run("--answers " + Answers("again", "Leave\nYes\n") + " setup --interview");
  EXPECT_EQ(again.out.rfind("[Have you already applied", 0), 0u) << again.out;
  EXPECT_EQ(Run("setup --interview --bid x").status, 2);
}

// The demo's answers up to the page of the first account's number, then Leave.
constexpr const char* kToTheAccountsNumber =
    "Next >\n"
    "Set up=A bank account or the bill-pay service\tbutton=Next >\n"
    "Applied=Yes, I have already applied\tbutton=Next >\n"
    "Next >\nNext >\nNext >\n"
    "Letter=Yes, I have received the confirmation letter\tbutton=Next >\n"
    "Routing number=123456780\tCustomer ID=SAMPLE01\tbutton=Next >\n"
    "Account=Use an existing Lorvanix account\tExisting account=Checking\tbutton=Next >\n"
    "Leave\nYes\n";

TEST_F(SetupConsoleTest, AnInterviewLeftResumesOnTheSamePageRunAfterRun) {
  LxTest::RunResult first = Run("--answers " + Answers("first", kToTheAccountsNumber) +
                                " setup --interview 'Lorvanix Sample Bank'");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_NE(first.out.find("[Enter additional information about your Checking account.]"),
            std::string::npos)
      << first.out;
  // No account of the bank was entered yet: each run resumes at the choice of the bank.
  const std::string leave = Answers("leave", "Leave\nYes\n");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    LxTest::RunResult again = Run("--answers " + leave + " setup --interview");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.rfind("[Select a financial institution]\n", 0), 0u) << again.out;
  }
}

TEST_F(SetupConsoleTest, TheReviewTableGivesALongCardIdWholeAndKeepsItWhole) {
  const std::string id = "4000123412341234-ABCDEFGH-0123456789";
  ASSERT_EQ(Run("account link 'Business Visa' --bank 'Lorvanix Sample Bank' --acctid " + id).status,
            0);
  // The bank's review lists the card; its type cell is edited, which stores the row again.
  LxTest::RunResult review =
      Run("--answers " +
          Answers("review",
                  "Next >\nSet up=A bank account or the bill-pay service\tbutton=Next >\n"
                  "Applied=Yes, I have already applied\tbutton=Next >\nNext >\nNext >\n"
                  "Next >\nType[1]=Credit Card\tbutton=Leave\nYes\n") +
          " setup --interview 'Lorvanix Sample Bank'");
  ASSERT_EQ(review.status, 0) << review.err;
  EXPECT_EQ(review.err, "");
  EXPECT_NE(review.out.find("[Review account information]"), std::string::npos) << review.out;
  EXPECT_NE(review.out.find("lorvanix: the table shows the first 32 characters of the number of "
                            "Business Visa; it is kept whole: " +
                            id + "\n"),
            std::string::npos)
      << review.out;
  LxTest::RunResult banks = Run("banks");
  EXPECT_NE(banks.out.find("Business Visa (credit card, number ending 6789)"), std::string::npos)
      << banks.out;
}

TEST_F(SetupConsoleTest, AStatementOfAnUnlinkedAccountAsksForItsAccount) {
  LxTest::RunResult import =
      Run("--answers " + Answers("pick", "Existing account=Savings\nContinue\n") + " import " +
          LxTest::Quote(kSamples + "sample-statement.lxo"));
  EXPECT_EQ(import.status, 0) << import.out << import.err;
  EXPECT_NE(import.out.find("[Select Bank Account]"), std::string::npos);
  LxTest::RunResult rows = Run("downloaded Savings");
  EXPECT_NE(rows.out.find("Northwind Payroll"), std::string::npos) << rows.out;
}

}  // namespace
