// The console host's banks and accounts as a user runs them: record a bank, add and link an
// account, list them again in later runs; the account number never shows whole, neither on
// the terminal nor in the company file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;
using LxTest::Slurp;

// Drives the console through banks and accounts, from recording and linking them to listing them
// and refusing wrong requests. Every command in a test names the same company file, so a later
// listing shows what earlier commands stored there. Each test gets its own fixture and directory
// and must run start before anything else. Checks read the exit status and the printed text, and
// one test also searches the stored bytes.
class BanksConsoleTest : public ::testing::Test {
 protected:
  // The arguments are one command-line string, so a caller must quote names with spaces itself, as
  // in 'River Bank'; only the company path is quoted here.
  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + args);
  }
  std::string Company() const { return dir_.File("company.lxc"); }
  LxTest::TempDir dir_;
};

// Listings may show the ending 9908, so the secrecy checks search for all ten digits together.
constexpr const char* kNumber = "7734519908";

TEST_F(BanksConsoleTest, RecordedBankAndLinkedAccountAreListedInLaterRuns) {
  ASSERT_EQ(Lorvanix("start").status, 0);
  RunResult none = Lorvanix("banks");
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out,
            "No online banks are set up in this company file (lorvanix bank add records one).\n");

  RunResult bank = Lorvanix(
      "bank add 'River Bank' --url https://ofx.river.test/ofx --org RIVER --fid 4321 --bid 19555");
  ASSERT_EQ(bank.status, 0) << bank.err;
  RunResult other = Lorvanix("bank add 'Hill Bank' --url https://ofx.hill.test/");
  ASSERT_EQ(other.status, 0) << other.err;
  // No --bid was given for this bank, so the console picks the number itself.
  EXPECT_NE(other.out.find("(BID 90000)"), std::string::npos) << other.out;

  RunResult add = Lorvanix("account add 'Operating' --type checking");
  ASSERT_EQ(add.status, 0) << add.err;
  RunResult link = Lorvanix("account link Operating --bank 'River Bank' --acctid " +
                            std::string(kNumber) + " --bankid 021000021");
  ASSERT_EQ(link.status, 0) << link.err;

  RunResult listed = Lorvanix("banks");
  ASSERT_EQ(listed.status, 0) << listed.err;
  // One unbroken match ties the account to its own bank; separate searches would also pass if it
  // were listed under Hill Bank.
  EXPECT_NE(listed.out.find("River Bank (BID 19555)\n  URL       https://ofx.river.test/ofx\n"
                            "  ORG       RIVER\n  FID       4321\n  services  online banking\n"
                            "  accounts  Operating (checking, number ending 9908)\n"),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("Hill Bank (BID 90000)\n  URL       https://ofx.hill.test/\n"
                            "  ORG       -\n  FID       -\n  services  online banking\n"
                            "  accounts  none\n"),
            std::string::npos)
      << listed.out;
  RunResult accounts = Lorvanix("accounts");
  EXPECT_NE(accounts.out.find("Operating  checking  yes     River Bank"), std::string::npos)
      << accounts.out;

  for (const RunResult* r : {&bank, &add, &link, &listed, &accounts})
    EXPECT_EQ((r->out + r->err).find(kNumber), std::string::npos);
  // Recent writes may still sit in the write-ahead log beside the company file, so searching the
  // main file alone could miss a number stored in plain text.
  std::string file = Slurp(Company()) + Slurp(Company() + "-wal");
  EXPECT_EQ(file.find(kNumber), std::string::npos) << "the account number is enciphered";
  EXPECT_EQ(file.find("021000021"), std::string::npos) << "so is the routing number";
}

TEST_F(BanksConsoleTest, AccountsOfTheHostsOtherKindsAreMadeNamedInWordsAndNotLinked) {
  ASSERT_EQ(Lorvanix("start").status, 0);
  ASSERT_EQ(Lorvanix("bank add 'River Bank' --url https://ofx.river.test/ --bid 19555").status, 0);
  struct Kind {
    const char* type;
    const char* words;
  };
  const Kind kKinds[] = {
      {"accounts-receivable", "accounts receivable"},
      {"fixed-asset", "fixed asset"},
      {"accounts-payable", "accounts payable"},
      {"other-current-liability", "other current liability"},
      {"long-term-liability", "long-term liability"},
      {"equity", "equity"},
      {"income", "income"},
      {"expense", "expense"},
      {"line-of-credit", "line of credit"},
  };
  // Both loops number the accounts in table order, so n must restart at 0 before the second one
  // for the names to meet the same kinds again.
  int n = 0;
  for (const Kind& k : kKinds) {
    std::string name = "Kind" + std::to_string(++n);
    RunResult add = Lorvanix("account add " + name + " --type " + k.type);
    EXPECT_EQ(add.status, 0) << k.type << add.err;
    EXPECT_EQ(add.out, "Added the " + std::string(k.words) + " account " + name + ".\n");
  }
  std::string listed = Lorvanix("accounts").out;
  n = 0;
  for (const Kind& k : kKinds) {
    std::string name = "Kind" + std::to_string(++n);
    // The newline and the space pin the whole name to the start of a row, so a name inside another
    // column cannot match.
    size_t at = listed.find("\n" + name + " ");
    ASSERT_NE(at, std::string::npos) << listed;
    // at is the newline before the row. With at 100 and the next newline at 140, this takes 39
    // characters from 101.
    std::string row = listed.substr(at + 1, listed.find('\n', at + 1) - at - 1);
    // Two spaces on each side make the words fill the column, so a longer kind that merely
    // contains them does not pass.
    EXPECT_NE(row.find("  " + std::string(k.words) + "  "), std::string::npos) << row;
  }
  EXPECT_EQ(listed.find("host type"), std::string::npos) << listed;

  // Kind8 is the eighth table entry, expense; reordering kKinds breaks this check. The bank exists
  // and one digit is an allowed length, which leaves the kind as the reason for refusal.
  RunResult link = Lorvanix("account link Kind8 --bank 'River Bank' --acctid 1");
  EXPECT_EQ(link.status, 2);
  EXPECT_NE(link.err.find("Kind8 is an account of the kind expense; only bank, credit card and "
                          "credit line accounts are linked to a bank"),
            std::string::npos)
      << link.err;
}

TEST_F(BanksConsoleTest, WrongAsksSayWhyAndChangeNothing) {
  ASSERT_EQ(Lorvanix("start").status, 0);
  ASSERT_EQ(Lorvanix("bank add 'River Bank' --url https://ofx.river.test/ --bid 19555").status, 0);
  ASSERT_EQ(Lorvanix("account add Card --type credit-card").status, 0);
  struct Case {
    const char* args;
    const char* message;
  };
  // Several cases lean on the setup above: BID 19555 is already River Bank's and Card already
  // exists. The last number has 49 digits, one over the limit of 48.
  const Case kCases[] = {
      {"bank add 'Plain Bank' --url http://ofx.plain.test/", "https address"},
      {"bank add 'Other Name' --url https://x.test/ --bid 19555", "belongs to River Bank"},
      {"bank add 'No Url Bank'", "needs --url"},
      {"account add Card --type credit-card", "exists already"},
      {"account add Spare --type brokerage", "unknown account type"},
      {"account link Card --bank 'Lake Bank' --acctid 1", "no online bank named Lake Bank"},
      {"account link Nobody --bank 'River Bank' --acctid 1", "no account named Nobody"},
      {"account link Card --bank 'River Bank' --acctid "
       "1234567890123456789012345678901234567890123456789",
       "an account number has 1 to 48 letters, digits or dashes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args);
    RunResult r = Lorvanix(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The refusals must leave no trace: BID 19555 still carries its first name, no account got
  // linked, and Plain Bank was not recorded.
  RunResult listed = Lorvanix("banks");
  EXPECT_NE(listed.out.find("River Bank (BID 19555)\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  accounts  none\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("Plain Bank"), std::string::npos);
}

}  // namespace
