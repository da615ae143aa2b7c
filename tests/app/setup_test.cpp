// The console host's setup interview as a user runs it: the demo's answers set up the sample
// Checking account at the sample bank, after which its statement imports; a run left in the
// middle resumes on its page; a statement of an unlinked account goes through the dialog.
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
