// Online payees and alert handling in the console as a user runs them: a vendor made an online
// payee once its address passes the checks, the payee file listed, a payee deleted, and an
// alert opened from the listing.
#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

// GoogleTest builds a new fixture for each test, so each one starts with its own directory. Within
// a test, the runs share c.lxc, and a later command sees what an earlier one stored.
class OnlinePayeesConsoleTest : public ::testing::Test {
 protected:
  // The order matters: the bank must exist before a payment model is set for it or an account is
  // linked to it. A failed ASSERT here stops the test body from running, while a failure inside
  // Run is only recorded.
  void SetUp() override {
    ASSERT_EQ(Lorvanix("sample").status, 0);
    Run("bank add 'River Bank' --url https://ofx.river.test/ofx --bid 19555");
    Run("payment model 'River Bank' 1 --days-with 3 --days-to-pay 5");
    Run("account link Checking --bank 'River Bank' --acctid 7734519908 --bankid 021000021 "
        "--bill-pay");
  }

  // Passes the result back unjudged, which is what the tests of refusals need. The arguments are
  // one string, so a name with a space needs its own quotes.
  RunResult Lorvanix(const std::string& args, const std::string& input = "") {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args,
                               input);
  }

  // For commands that must succeed. The check does not stop the test, so the output comes back
  // even after a failure, and the message shows the arguments with the error text.
  std::string Run(const std::string& args, const std::string& input = "") {
    RunResult r = Lorvanix(args, input);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    return r.out;
  }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(OnlinePayeesConsoleTest, AVendorBecomesAnOnlinePayeeOnceItsAddressPasses) {
  // This command and the next add differ only in the zip, 6270 against 62701, so the four-digit
  // code alone causes the refusal.
  RunResult refused = Lorvanix(
      "payees 'River Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
      "--zip 6270 --phone '(217) 555-0100' --account A-1");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("\"6270\" is an invalid Zip Code"), std::string::npos) << refused.err;

  std::string added =
      Run("payees 'River Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
          "--zip 62701 --phone '(217) 555-0100' --account A-1");
  EXPECT_NE(added.find("Gas Co is an online payee"), std::string::npos) << added;
  std::string listed = Run("payees 'River Bank' --verify");
  // rfind with position 0 tests for a prefix. The header's spacing follows the data: the Name
  // column is six wide for "Gas Co", plus a gap of two.
  EXPECT_EQ(listed.rfind("Id  State  Name    Paid as\n", 0), 0u) << listed;
  // The match starts after the id, whose value is left open, and runs straight into the total, so
  // nothing may stand between this row and "1 payee."
  EXPECT_NE(listed.find("  valid  Gas Co  Gas Co\n1 payee.\n"), std::string::npos) << listed;

  EXPECT_NE(Run("payees 'River Bank' --delete 'Gas Co'").find("Deleted the online payee Gas Co"),
            std::string::npos);
  // Water Works was never added, so deleting it has to end with status 2 instead of passing
  // quietly.
  RunResult none = Lorvanix("payees 'River Bank' --delete 'Water Works'");
  EXPECT_EQ(none.status, 2);
}

// SetUp left the bank on model 1, and the move to 4 files the alert handled here. The input line
// "OK" answers what the command shows.
TEST_F(OnlinePayeesConsoleTest, AnAlertIsOpenedFromTheListing) {
  Run("payment model 'River Bank' 4");
  std::string shown = Run("alerts --handle 1", "OK\n");
  EXPECT_NE(shown.find("River Bank has changed its method of processing"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("The alert stays in the inbox."), std::string::npos) << shown;
  // Alert 1 is still in the inbox at this point, so the refusal is about the number 5 and not
  // about an emptied list.
  RunResult missing = Lorvanix("alerts --handle 5");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("there is no alert 5"), std::string::npos) << missing.err;
}

TEST_F(OnlinePayeesConsoleTest, APayeeMadeOnlineIsOneTheBankPaysAndAnInvalidOneSaysWhy) {
  RunResult before = Lorvanix("pay 'River Bank' --payee 'Gas Co' --amount 5 --date 2027-01-20");
  EXPECT_EQ(before.status, 2);
  EXPECT_NE(before.err.find("lorvanix payees River Bank --add NAME (with its address) makes one"),
            std::string::npos)
      << before.err;
  std::string added =
      Run("payees 'River Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
          "--zip 62701 --phone '(217) 555-0100' --account A-1");
  EXPECT_NE(added.find("lorvanix pay pays it"), std::string::npos) << added;
  // The same command was refused at the top of the test; only the add in between has changed.
  EXPECT_NE(Run("pay 'River Bank' --payee 'Gas Co' --amount 5 --date 2027-01-20").find("Payment "),
            std::string::npos);

  // A payee recorded with its lead days alone has no address the bank could send to.
  Run("payee 'Power Co' --bank 'River Bank' --days-with 2 --days-to-pay 4");
  std::string listed = Run("payees 'River Bank'");
  size_t power = listed.find("  invalid  Power Co  Power Co\n");
  // Fatal, because the position found here is where the next lines start looking for the reasons.
  ASSERT_NE(power, std::string::npos) << listed;
  // The matched row ends in a newline, and this finds it, so next + 1 is the first character of
  // the line below. Eight spaces there mark it as a reason and not another payee.
  size_t next = listed.find('\n', power + 1);
  EXPECT_EQ(listed.compare(next + 1, 8, "        "), 0) << "its reasons, indented below it\n"
                                                        << listed;
  EXPECT_NE(listed.find("2 payees, 1 invalid"), std::string::npos) << listed;

  // What the listing calls invalid pay refuses, with the same reasons; once its address is
  // given, both take it.
  RunResult refused = Lorvanix("pay 'River Bank' --payee 'Power Co' --amount 5 --date 2027-01-20");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("Power Co cannot be paid online yet:\n"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("There is no address for this online payee."), std::string::npos)
      << refused.err;
  EXPECT_NE(listed.find("There is no address for this online payee."), std::string::npos) << listed;
  EXPECT_EQ(Run("register Checking").find("Power Co"), std::string::npos) << "nothing queued";
  // Fills in the existing payee and leaves out the lead days. The row must then turn from invalid
  // to valid, and the payment refused above must go through.
  Run("payee 'Power Co' --bank 'River Bank' --address '1 Grid Way' --city Springfield --state IL "
      "--zip 62701 --phone '(217) 555-0199' --payee-account PWR-1");
  EXPECT_NE(Run("payees 'River Bank'").find("  valid  Power Co  Power Co\n"), std::string::npos);
  EXPECT_NE(
      Run("pay 'River Bank' --payee 'Power Co' --amount 5 --date 2027-01-20").find("Payment "),
      std::string::npos);
}

TEST_F(OnlinePayeesConsoleTest, LeadDaysSetBeforeAPayeeIsMadeOnlineAreKept) {
  // 2 and 4 differ from the bank's own 3 and 5, so the dates printed at the end show whether the
  // add kept the payee's values or fell back to the bank's.
  Run("payee 'Gas Co' --bank 'River Bank' --days-with 2 --days-to-pay 4");
  Run("payees 'River Bank' --add 'Gas Co' --address '1 Main St' --city Springfield --state IL "
      "--zip 62701 --phone '(217) 555-0100' --account A-1");
  std::string dates = Run("payment dates 'River Bank' --payee 'Gas Co'");
  EXPECT_NE(dates.find("Lead days: 2 days with, 4 days to pay.\n"), std::string::npos) << dates;
}
