// The console host's matching as a user runs it on the sample company: the register, the
// automatic match of the imported sample statement with what matched and why, a link and an
// unlink by hand, and aliases.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunLorvanix;
using LxTest::RunResult;

const std::string kSample =
    std::string(LX_TEST_DATA_DIR) + "/../../app/lorvanix/samples/sample-statement.lxo";

class MatchConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Run("sample").status, 0);
    ASSERT_EQ(Run("bank add 'Lorvanix Sample Bank' --url https://ofx.sample-bank.test/ofx "
                  "--fid 90000")
                  .status,
              0);
    ASSERT_EQ(Run("account link Checking --bank 'Lorvanix Sample Bank' --acctid 1234567890 "
                  "--bankid 123456780")
                  .status,
              0);
    RunResult imported = Run("--yes import " + LxTest::Quote(kSample));
    ASSERT_EQ(imported.status, 0) << imported.err;
  }
  RunResult Run(const std::string& args, const std::string& input = "") {
    return RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("company.lxc")) + " " + args,
                       input);
  }
  // The line of the output that holds the text.
  static std::string LineWith(const std::string& out, const std::string& text) {
    size_t at = out.find(text);
    if (at == std::string::npos) return "";
    size_t begin = out.rfind('\n', at);
    size_t end = out.find('\n', at);
    return out.substr(begin == std::string::npos ? 0 : begin + 1,
                      end == std::string::npos ? std::string::npos : end - begin - 1);
  }
  // The Row of the line that holds the text: its first word.
  static std::string RowOf(const std::string& out, const std::string& text) {
    std::string line = LineWith(out, text);
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return line.substr(first, line.find(' ', first) - first);
  }
  LxTest::TempDir dir_;
};

TEST_F(MatchConsoleTest, AutomaticMatchLinksTheRowsTheRegisterHoldsAndSaysWhy) {
  // Cancel at the name-not-found prompt of the transfer the register has no payee for.
  std::string answers = dir_.File("answers");
  std::ofstream(answers) << "Cancel\n";
  RunResult run =
      Run("--answers " + LxTest::Quote(answers) + " match Checking --auto --as-of 2026-12-21");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Lorvanix does not recognize the payee \"Transfer to Savings\"."),
            std::string::npos);
  EXPECT_NE(LineWith(run.out, "Harbor Street Rentals").find("amount and check number 1042"),
            std::string::npos);
  EXPECT_NE(LineWith(run.out, "Northwind Payroll").find("amount and payee, same day"),
            std::string::npos);
  EXPECT_NE(LineWith(run.out, "Green Basket Market").find("amount and payee, 1 day apart"),
            std::string::npos);
  EXPECT_NE(LineWith(run.out, "ATM Withdrawal").find("payee differs"), std::string::npos);
  EXPECT_NE(LineWith(run.out, "Monthly service fee").find("no register transaction of this amount"),
            std::string::npos);
  EXPECT_NE(run.out.find("5 downloaded transactions matched automatically."), std::string::npos);

  // The register shows them matched; the bank's memo went where the register had none.
  RunResult reg = Run("register Checking");
  EXPECT_NE(LineWith(reg.out, "December rent").find("matched"), std::string::npos);
  EXPECT_NE(LineWith(reg.out, "Online transfer").find("matched"), std::string::npos);
  EXPECT_EQ(LineWith(reg.out, "City Water Utility").find("matched"), std::string::npos);

  // Unlinking the ATM row puts the row and Cash's transaction back; an alias makes it a sure
  // match.
  const std::string atm = RowOf(run.out, "ATM Withdrawal");
  RunResult unlinked = Run("match Checking --unlink " + atm);
  ASSERT_EQ(unlinked.status, 0) << unlinked.err;
  EXPECT_NE(LineWith(unlinked.out, "ATM Withdrawal").find("Unmatched"), std::string::npos);
  std::string cash = LineWith(Run("register Checking").out, "Main Street branch");
  EXPECT_EQ(cash.find("matched"), std::string::npos);
  ASSERT_EQ(Run("alias Cash --add 'ATM Withdrawal'").status, 0);
  // The unlink is the user's decision: automatic matching leaves the row until the user links
  // it again, and a link by hand holds.
  for (int round = 0; round < 2; ++round) {
    RunResult again = Run("match Checking --auto --as-of 2026-12-21");
    EXPECT_NE(LineWith(again.out, "ATM Withdrawal").find("Unmatched"), std::string::npos)
        << again.out;
  }
  const std::string txn = std::to_string(std::stoi(cash));
  RunResult relinked = Run("match Checking --link " + atm + " --to " + txn);
  ASSERT_EQ(relinked.status, 0) << relinked.out << relinked.err;
  EXPECT_NE(LineWith(relinked.out, "ATM Withdrawal").find("txn " + txn), std::string::npos)
      << relinked.out;
  RunResult after = Run("match Checking --auto --as-of 2026-12-21");
  EXPECT_NE(LineWith(after.out, "ATM Withdrawal").find("txn " + txn), std::string::npos)
      << after.out;
}

// match and feeds number a row alike, by the downloaded transaction's own number, which is not
// its place in the list (the sample company holds downloaded rows of other accounts).
TEST_F(MatchConsoleTest, MatchAndFeedsNumberTheRowsAlike) {
  RunResult listed = Run("match Checking");
  RunResult feeds = Run("feeds Checking");
  ASSERT_EQ(feeds.status, 0) << feeds.err;
  for (const char* payee : {"Harbor Street Rentals", "ATM Withdrawal", "Interest paid"}) {
    SCOPED_TRACE(payee);
    EXPECT_FALSE(RowOf(listed.out, payee).empty()) << listed.out;
    EXPECT_EQ(RowOf(listed.out, payee), RowOf(feeds.out, payee)) << listed.out << feeds.out;
  }
  EXPECT_NE(RowOf(listed.out, "Harbor Street Rentals"), "1") << listed.out;
}

TEST_F(MatchConsoleTest, ManualLinkNeedsTheSameAmountAndNumber) {
  const std::string fee = RowOf(Run("match Checking").out, "Monthly service fee");
  RunResult refused = Run("--yes match Checking --link " + fee + " --to 6");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("They must have the same amount and the same number."),
            std::string::npos);
  RunResult recorded =
      Run("register Checking --add --date 2026-12-15 --amount -7.50 --payee 'Sample Bank'");
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("Recorded transaction 7."), std::string::npos);
  RunResult linked = Run("match Checking --link " + fee + " --to 7");
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_NE(LineWith(linked.out, "Monthly service fee").find("txn 7"), std::string::npos);
  EXPECT_EQ(Run("match Checking --link " + fee + " --to 7").status, 2);  // matched already
  RunResult noRow = Run("match Checking --unlink 99");
  EXPECT_EQ(noRow.status, 2);
  EXPECT_NE(noRow.err.find("there is no row 99"), std::string::npos) << noRow.err;
  EXPECT_EQ(Run("match Checking --link " + fee + " --to 99").status, 2);
  EXPECT_EQ(Run("match Nowhere").status, 2);
}

// An alias added for a name is the bank feeds' too, with no step by hand: the review names the
// row by it, and once deleted it renames nothing there either. The bank feeds' own aliases of
// the name are listed with its aliases.
TEST_F(MatchConsoleTest, AnAliasOfANameIsTheBankFeedsAliasToo) {
  ASSERT_EQ(Run("alias Cash --add 'ATM Withdrawal'").status, 0);
  EXPECT_NE(LineWith(Run("feeds Checking --aliases").out, "atm withdrawal").find("Cash"),
            std::string::npos);
  EXPECT_NE(LineWith(Run("feeds Checking").out, "ATM Withdrawal")
                .find("Cash (renaming rule \"atm withdrawal\")"),
            std::string::npos);
  ASSERT_EQ(Run("alias Cash --delete 'ATM Withdrawal'").status, 0);
  EXPECT_EQ(Run("feeds Checking --rules").out.find("atm withdrawal"), std::string::npos);
  EXPECT_EQ(LineWith(Run("feeds Checking").out, "ATM Withdrawal").find("renaming rule"),
            std::string::npos);

  RunResult learned = Run("feeds Checking --record-all --payee 'Green Basket' --account Savings");
  ASSERT_EQ(learned.status, 0) << learned.out << learned.err;
  RunResult listed = Run("alias 'Green Basket'");
  EXPECT_NE(listed.out.find("In the bank feeds alone:\n  Contains \"Monthly service fee\""),
            std::string::npos)
      << listed.out;
}

TEST_F(MatchConsoleTest, AliasesAreListedAddedAndDeleted) {
  RunResult added = Run("alias Cash --add 'ATM Withdrawal'");
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("  atm withdrawal"), std::string::npos);
  // The dumps list them for the user, whole and in columns; only the log masks them.
  for (const char* dump : {"aliases --dump", "aliases --raw-dump"}) {
    SCOPED_TRACE(dump);
    RunResult listed = Run(dump);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(LineWith(listed.out, "atm withdrawal").rfind("atm withdrawal  ", 0), 0u)
        << listed.out;
    EXPECT_EQ(listed.out.find("\\t"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("a** "), std::string::npos) << listed.out;
  }
  EXPECT_NE(LineWith(Run("aliases --dump").out, "atm withdrawal").find("Cash"), std::string::npos);
  RunResult twice = Run("alias Cash --add 'atm WITHDRAWAL'");
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("is an alias already"), std::string::npos);
  RunResult ofName = Run("alias Cash --add 'Green Basket'");
  EXPECT_NE(ofName.err.find("is a name of the names list"), std::string::npos);
  RunResult deleted = Run("alias Cash --delete 'ATM WITHDRAWAL'");
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_NE(deleted.out.find("(none)"), std::string::npos);
  EXPECT_EQ(Run("alias Nobody").status, 2);
}

}  // namespace
