// The centre in each bank-feeds mode from the console: the express centre lists the bank's
// accounts with what it has to send and has received, the advanced centre the accounts'
// bank-feeds transactions; each is read and closed from the answers file.
#include <gtest/gtest.h>

#include <fstream>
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
  };
  for (const Case& c : {Case{"express", "Test Bank: 0 items to send, 0 items received"},
                        Case{"advanced",
                             "Checking (Test Bank): 0 transactions downloaded, 0 "
                             "matched, 0 to review"}}) {
    SCOPED_TRACE(c.mode);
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
