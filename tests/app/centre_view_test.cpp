// The centre's view from the console: the institutions with their service types, the selected
// one's accounts, inbox and outbox with the summary lines, the histories of sent bill payments;
// refusals change nothing in the company file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class CentreViewConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  void SetUp() override {
    ASSERT_EQ(Lorvanix({"sample"}).status, 0);
    std::ofstream(dir_.File("message")) << "Please send a new card.\n";
    for (auto args : {std::initializer_list<std::string>{"bank", "add", "Test Bank", "--url",
                                                         "https://bank.test/ofx"},
                      {"account", "link", "Checking", "--bank", "Test Bank", "--acctid",
                       "1234567890", "--bankid", "121000248"},
                      {"mail", "Test Bank", "--compose", "Checking", "--subject", "New card",
                       "--text", dir_.File("message")}}) {
      RunResult r = Lorvanix(args);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
  }
  std::string Data() {
    return LxTest::CompanyData(dir_.File("company.lxc"), dir_.File("settings"));
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(CentreViewConsoleTest, ShowsTheSelectedInstitutionAsTheFrontEndDoes) {
  std::string before = Data();
  RunResult centre = Lorvanix({"centre"});
  ASSERT_EQ(centre.status, 0) << centre.out << centre.err;
  for (const char* words : {"Financial institutions:", "Test Bank    M        yes",
                            "Accounts at Test Bank:", "Checking", "Inbox:", " Messages Received",
                            "Outbox:", "Messages (1)", "Waiting to be sent:", "New card"})
    EXPECT_NE(centre.out.find(words), std::string::npos) << words << "\n" << centre.out;
  EXPECT_EQ(centre.out.find("1234567890"), std::string::npos) << "no account number shown";

  RunResult history = Lorvanix({"centre", "Test Bank", "--history", "payments"});
  ASSERT_EQ(history.status, 0) << history.out << history.err;
  EXPECT_NE(history.out.find("Sent bill payments of Test Bank one may inquire about:\n  none"),
            std::string::npos)
      << history.out;
  EXPECT_EQ(Data(), before);
}

TEST_F(CentreViewConsoleTest, RefusalsChangeNothing) {
  std::string before = Data();
  struct Case {
    std::initializer_list<std::string> args;
    const char* says;
  };
  for (const Case& c : {Case{{"centre", "Nope Bank"}, "no online bank named Nope Bank"},
                        Case{{"centre", "--history", "transfers"}, "--history payments"},
                        Case{{"centre", "--history", "payments", "--window"}, "usage"}}) {
    RunResult r = Lorvanix(c.args);
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(Data(), before);
}

// A front end that opens the centre and leaves: the module's stop closes the window and what it
// holds, so that nothing is left to the end of the process (a leak under the sanitizers once).
TEST_F(CentreViewConsoleTest, ACentreLeftOpenClosesWithTheModule) {
  RunResult run = Lorvanix({"frontend", "LXOLBCenter_LaunchWPFVersion"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "LXOLBCenter_LaunchWPFVersion\ndone\n");
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
}
