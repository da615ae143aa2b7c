// The centre in each bank-feeds mode from the console: the express centre lists the bank's
// accounts with what it has to send and has received (in the front end's window or in the
// native form that carries it), the advanced centre the accounts' bank-feeds transactions;
// each is read and closed from the answers file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class CentreModesConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  void SetUp() override {
    ASSERT_EQ(Lorvanix({"sample"}).status, 0);
    for (auto args : {std::initializer_list<std::string>{"bank", "add", "Test Bank", "--url",
                                                         "https://bank.test/ofx"},
                      {"account", "link", "Checking", "--bank", "Test Bank", "--acctid",
                       "1234567890", "--bankid", "121000248"}}) {
      RunResult r = Lorvanix(args);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    std::ofstream(dir_.File("answers")) << "Close\n";
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(CentreModesConsoleTest, EachModeOpensItsCentreAndClosesIt) {
  struct Case {
    const char* mode;
    const char* line;
    const char* frontEnd;  // lxw.ini [online] OLBCENTERWPF
  };
  // The express centre shows the front end's window, or the native form that carries it.
  const char* const kExpress = "  Test Bank (selected)\n    Checking, 0 to review\n";
  for (const Case& c : {Case{"express", kExpress, "xxxx"}, Case{"express", kExpress, "FALSE"},
                        Case{"advanced",
                             "Checking (Test Bank): 0 transactions downloaded, 0 "
                             "matched, 0 to review",
                             "xxxx"}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.frontEnd);
    std::ofstream(dir_.File("settings/lxw.ini")) << "[online]\nOLBCENTERWPF=" << c.frontEnd << "\n";
    RunResult mode = Lorvanix({"feeds-mode", c.mode});
    ASSERT_EQ(mode.status, 0) << mode.err;
    EXPECT_EQ(mode.out, std::string("Bank-feeds mode: ") + c.mode + "\n");
    RunResult centre = Lorvanix({"--answers", dir_.File("answers"), "centre", "--window"});
    ASSERT_EQ(centre.status, 0) << centre.out << centre.err;
    EXPECT_NE(centre.out.find(c.line), std::string::npos) << centre.out;
    EXPECT_NE(centre.out.find("The online banking centre is closed."), std::string::npos)
        << centre.out;
  }
  RunResult wrong = Lorvanix({"feeds-mode", "sideways"});
  EXPECT_NE(wrong.status, 0);
  EXPECT_NE(wrong.err.find("express, classic or advanced"), std::string::npos) << wrong.err;
}

// --yes answers a window once for each thing it shows: the classic centre, its row clicked
// once and shown again as it was, is closed rather than clicked on and on.
TEST_F(CentreModesConsoleTest, YesEndsAWindowThatHasNothingNewToDo) {
  ASSERT_EQ(Lorvanix({"feeds-mode", "classic"}).status, 0);
  RunResult centre = Lorvanix({"--yes", "centre", "Test Bank", "--window"});
  ASSERT_EQ(centre.status, 0) << centre.out << centre.err;
  size_t clicks = 0;
  for (size_t at = centre.out.find("> Click Rows"); at != std::string::npos;
       at = centre.out.find("> Click Rows", at + 1))
    ++clicks;
  EXPECT_LE(clicks, 1u) << centre.out;
  EXPECT_NE(centre.err.find("lorvanix: --yes: [Vero Reviz] came again with nothing new: Close"),
            std::string::npos)
      << centre.err;
  EXPECT_NE(centre.out.find("The online banking centre is closed."), std::string::npos);
  EXPECT_EQ(centre.out.find("\\r"), std::string::npos) << "line ends are not shown";
}

// The advanced centre counts each account's downloaded transactions as the store holds them:
// the same numbers "downloaded" lists, matched and unmatched rows included.
TEST(CentreAdvancedCountsTest, TheAdvancedCentreCountsWhatDownloadedLists) {
  LxTest::TempDir dir;
  auto run = [&dir](std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir, args);
  };
  const std::string sample =
      std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";
  std::ofstream(dir.File("answers")) << "Cancel\n";
  for (auto args :
       {std::initializer_list<std::string>{"sample"},
        {"bank", "add", "Lorvanix Sample Bank", "--url", "https://ofx.sample-bank.test/ofx",
         "--fid", "90000"},
        {"account", "link", "Checking", "--bank", "Lorvanix Sample Bank", "--acctid", "1234567890",
         "--bankid", "123456780"},
        {"--yes", "import", sample},
        {"--answers", dir.File("answers"), "match", "Checking", "--auto", "--as-of", "2026-12-21"},
        {"feeds-mode", "advanced"}}) {
    RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }
  RunResult listed = run({"downloaded", "Checking"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  size_t rows = 0, matched = 0, unmatched = 0;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    auto endsWith = [&line](const std::string& word) {
      return line.size() > word.size() &&
             line.compare(line.size() - word.size(), word.size(), word) == 0 &&
             line[line.size() - word.size() - 1] == ' ';
    };
    if (line.rfind("12/", 0) != 0) continue;
    ++rows;
    if (endsWith("Matched")) ++matched;
    if (endsWith("Unmatched")) ++unmatched;
  }
  ASSERT_GT(matched, 0u) << listed.out;
  ASSERT_GT(unmatched, 0u) << listed.out;

  RunResult centre = run({"--yes", "centre", "--window"});
  ASSERT_EQ(centre.status, 0) << centre.out << centre.err;
  std::string expected = "Checking (Lorvanix Sample Bank): " + std::to_string(rows) +
                         " transactions downloaded, " + std::to_string(matched) + " matched, " +
                         std::to_string(unmatched) + " to review";
  EXPECT_NE(centre.out.find(expected), std::string::npos) << expected << "\n" << centre.out;
}

// The centre front end's exports as the console calls them: the account's edit window on its
// Online Services tab, and the usage events in the host's tracker once tracking is on.
TEST_F(CentreModesConsoleTest, TheFrontEndsAccountEditAndUsageEventsReachTheHost) {
  RunResult edit = Lorvanix({"--yes", "frontend", "LXOLBCenter_EditAccount", "1"});
  ASSERT_EQ(edit.status, 0) << edit.out << edit.err;
  EXPECT_NE(edit.out.find("[Edit Account]\n  Checking\n  Financial institution: Test Bank\n"
                          "  Account number: ...7890\n  Online banking: on\n"),
            std::string::npos)
      << edit.out;
  EXPECT_NE(edit.out.find("(*) Online Services"), std::string::npos) << edit.out;

  RunResult off = Lorvanix({"frontend", "LXOLBCenter_TrackEvents", "12"});
  EXPECT_NE(off.out.find("tracked: nothing"), std::string::npos) << off.out;
  std::ofstream(dir_.File("settings/lxw.ini"), std::ios::app) << "\n[Tracking]\nEnabled=1\n";
  RunResult number = Lorvanix({"frontend", "LXOLBCenter_TrackEvents", "12"});
  EXPECT_NE(number.out.find("tracked: number 12 of event 54\n"), std::string::npos) << number.out;
  RunResult text = Lorvanix({"frontend", "LXOLBCenter_TrackStringEvent", "OLB::Centre opened"});
  EXPECT_NE(text.out.find("tracked: event 197 \"OLB::Centre opened\"\n"), std::string::npos)
      << text.out;
}
