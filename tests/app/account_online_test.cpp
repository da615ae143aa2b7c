// The console's checks of numbers and the online part of an account switched off and on.
#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// Runs the console on a temporary company file to check the verdicts on routing and account
// numbers, and that an account's online part can be switched off and on. Both tests first make the
// sample company and record a bank, which the later commands name. Runs hand their results on
// through the files in dir_, so their order matters.
class AccountOnlineConsoleTest : public ::testing::Test {
 protected:
  RunResult Lorvanix(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  LxTest::TempDir dir_;
};

TEST_F(AccountOnlineConsoleTest, ValidatePrintsTheVerdictAndTheMessage) {
  ASSERT_EQ(Lorvanix({"sample"}).status, 0);
  ASSERT_EQ(Lorvanix({"bank", "add", "My Bank", "--url", "https://127.0.0.1:9/ofx"}).status, 0);
  struct Case {
    // The strings live as long as kCases because Case is an aggregate; a constructor taking the
    // list would leave it pointing at destroyed strings.
    std::initializer_list<std::string> args;
    int status;
    const char* out;
  };
  // Each invalid number breaks one stated rule: 12345678A has nine characters but a letter,
  // 12345678 is all digits but one short, and 123 is one under the minimum of four.
  const Case kCases[] = {
      {{"--routing", "121000248"}, 0, "Routing number 121000248: valid.\n"},
      {{"--routing", "12345678A"},
       1,
       "Routing number 12345678A: invalid (message 686): A routing number holds only the digits "
       "0 to 9. Check the routing number and enter it again.\n"},
      {{"--routing", "12345678"},
       1,
       "Routing number 12345678: invalid (message 684): A routing number has nine digits. Check "
       "the routing number and enter it again.\n"},
      {{"--acctid", "123", "--bank", "My Bank"},
       1,
       "Account number 123: invalid (message 1073): An account number has 4 to 26 characters. "
       "Check the account number and enter it again.\n"},
      {{"--acctid", "12345678", "--bank", "My Bank"}, 0, "Account number 12345678: valid.\n"},
  };
  for (const Case& c : kCases) {
    // An initializer_list cannot be extended at run time, so the command line is joined here
    // rather than passed to Lorvanix().
    std::vector<std::string> args{"account", "validate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string text = "--company " + LxTest::Quote(dir_.File("company.lxc"));
    for (const std::string& a : args) text += " " + LxTest::Quote(a);
    RunResult r = LxTest::RunLorvanix(dir_, text);
    SCOPED_TRACE(text);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(AccountOnlineConsoleTest, DeactivateAndActivateSwitchTheOnlinePart) {
  ASSERT_EQ(Lorvanix({"sample"}).status, 0);
  ASSERT_EQ(Lorvanix({"bank", "add", "My Bank", "--url", "https://127.0.0.1:9/ofx"}).status, 0);
  ASSERT_EQ(Lorvanix({"account", "link", "Checking", "--bank", "My Bank", "--acctid", "11112222",
                      "--bankid", "121000248"})
                .status,
            0);
  RunResult off = Lorvanix({"account", "deactivate", "Checking"});
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out, "The online part of Checking is off; its last download date is kept.\n");
  EXPECT_EQ(Lorvanix({"banks"}).out.find("Checking"), std::string::npos);
  RunResult again = Lorvanix({"account", "deactivate", "Checking"});
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.err.find("Checking is not an online account"), std::string::npos);
  RunResult on = Lorvanix({"account", "activate", "Checking"});
  ASSERT_EQ(on.status, 0) << on.err;
  // Activate is given no number, so the ending 2222 of 11112222 shows that deactivating kept it.
  EXPECT_NE(Lorvanix({"banks"}).out.find("number ending 2222"), std::string::npos);
}

}  // namespace
