// Payment dates, payments and alerts in the console as a user runs them: a bank's payment-date
// model and a payee's lead days are set, the valid dates of payments across the 2028 year end
// are asked and paid under each model, and the alerts the model changes filed are listed in
// later runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "host/preflib.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"

#include "support/console_run.h"
#include "support/time_zone.h"

namespace {

using LxTest::RunResult;

// The consoles started in the scope run on this clock.
class ScopedClock {
 public:
  // The time goes into the environment, which programs started later inherit. It is given in
  // seconds.
  explicit ScopedClock(int64_t seconds) {
    // Copied into a string before setenv runs, because the pointer from getenv may not survive a
    // change to the variable.
    if (const char* old = ::getenv("LORVANIX_CLOCK")) m_old = old;
    ::setenv("LORVANIX_CLOCK", std::to_string(seconds).c_str(), 1);
  }
  // An empty m_old stands for a variable that was not set, so it is removed again rather than left
  // behind as an empty value.
  ~ScopedClock() {
    if (m_old.empty())
      ::unsetenv("LORVANIX_CLOCK");
    else
      ::setenv("LORVANIX_CLOCK", m_old.c_str(), 1);
  }
  // A copy would restore the variable a second time, perhaps while the other object's scope is
  // still running.
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::string m_old;
};

// The payee's lead days (2 and 4) differ on purpose from the bank's (3 and 5), so an expected date
// shows which pair was counted. The 16:00 cut-off is what the time-of-day case runs into.
class PaymentsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Lorvanix("sample").status, 0);
    Run("bank add 'River Bank' --url https://ofx.river.test/ofx --bid 19555");
    Run("payment model 'River Bank' 1 --days-with 3 --days-to-pay 5 --cutoff 16:00");
    Run("account link Checking --bank 'River Bank' --acctid 7734519908 --bankid 021000021 "
        "--bill-pay");
    Run("payee 'Power Co' --bank 'River Bank' --days-with 2 --days-to-pay 4 --address "
        "'1 Grid Way' --city Springfield --state IL --zip 62701 --phone '(217) 555-0199' "
        "--payee-account PWR-1");
  }

  // Used directly where a refusal is expected, as Run would report the non-zero status as a
  // failure.
  RunResult Lorvanix(const std::string& args) {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("c.lxc")) + " " + args);
  }

  std::string Run(const std::string& args) {
    RunResult r = Lorvanix(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    return r.out;
  }

  LxTest::TempDir dir_;
};

}  // namespace

// Lead days count business days only. Under model 3, delivery on Tuesday 01/02/2029 steps back
// over New Year's Day and the weekend: 12/29 is one day, 12/28 is two, so processing falls on
// 12/28.
TEST_F(PaymentsConsoleTest, ValidDatesAcrossTheYearEndUnderEachModel) {
  struct Row {
    const char* model;
    // The date asked for is the delivery date unless --process makes it the processing date. With
    // --process under model 4, 16:30 on 12/20 is past the cut-off, so processing moves to 12/21;
    // two business days on, over Christmas, is 12/26.
    const char* ask;
    const char* process;
    const char* delivery;
    const char* warning;  // "" none
  };
  // Today is Wednesday December 20, 2028; Christmas and New Year's Day are Mondays.
  const Row kRows[] = {
      {"1", "--date 12/23/2028", "Fri 12/22/2028", "Fri 12/22/2028",
       "12/23/2028 is not a business day. The date has been changed to 12/22/2028."},
      {"2", "--date 2029-01-01", "Fri 12/29/2028", "Fri 12/29/2028",
       "01/01/2029 is not a business day. The date has been changed to 12/29/2028."},
      {"3", "--date 01/02/2029", "Thu 12/28/2028", "Tue 01/02/2029", ""},
      {"4", "--date 12/23/2028 --process", "Tue 12/26/2028", "Thu 12/28/2028",
       "12/23/2028 is not a business day. The date has been changed to 12/26/2028."},
      {"4", "--date 12/20/2028 --process --time 16:30", "Thu 12/21/2028", "Tue 12/26/2028",
       "It is too late to process a payment on 12/20/2028. The date has been changed to "
       "12/21/2028."},
      {"5", "--date 12/21/2028", "Wed 12/20/2028", "Tue 12/26/2028",
       "It is too late to deliver a payment on 12/21/2028. The date has been changed to "
       "12/26/2028."},
      {"5", "--date 2030-01-03 --process", "Wed 12/19/2029", "Mon 12/24/2029",
       "You can only schedule payments up to a year in advance. The date has been changed to be "
       "12/19/2029."},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::string("model ") + r.model + " " + r.ask);
    // Only the model number is given. The model 5 rows still count the bank's three days, so
    // changing the model must leave the lead days from SetUp alone.
    Run(std::string("payment model 'River Bank' ") + r.model);
    std::string out = Run(
        std::string("payment dates 'River Bank' --payee 'Power Co' --today 12/20/2028 ") + r.ask);
    // The newline is part of the match, so the date has to end the line.
    EXPECT_NE(out.find(std::string("Processing: ") + r.process + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("Delivery:   ") + r.delivery + "\n"), std::string::npos) << out;
    // A row without a warning is checked too: the word must not appear at all, so a needless date
    // change fails the test.
    if (*r.warning)
      EXPECT_NE(out.find(std::string("Warning: ") + r.warning + "\n"), std::string::npos) << out;
    else
      EXPECT_EQ(out.find("Warning:"), std::string::npos) << out;
  }
}

TEST_F(PaymentsConsoleTest, ModelChangesFileAlertsThatLaterRunsList) {
  // The baseline: setting model 1 in SetUp filed nothing, so what is listed later comes from the
  // changes below.
  EXPECT_EQ(Run("alerts"), "No alerts.\n");
  std::string toFour = Run("payment model 'River Bank' 4");
  EXPECT_NE(toFour.find("filed a payment-processing change alert"), std::string::npos) << toFour;
  std::string same = Run("payment model 'River Bank' 5");  // 4 to 5: nothing to tell
  EXPECT_EQ(same.find("filed"), std::string::npos) << same;
  Run("payment model 'River Bank' 2");

  std::string listed = Run("alerts 'River Bank'");
  size_t first = listed.find("payment-processing change ");
  ASSERT_NE(first, std::string::npos) << listed;
  // Searching again from first + 1 finds a second alert. The moves from 1 to 4 and from 5 to 2
  // each filed one.
  EXPECT_NE(listed.find("payment-processing change ", first + 1), std::string::npos) << listed;
  EXPECT_NE(listed.find("River Bank  Payment Processing Change"), std::string::npos) << listed;
  EXPECT_NE(listed.find("    Please notice the change in good fund.\n"), std::string::npos)
      << listed;
  // Both alerts belong to River Bank, so the list without a bank name has to equal the filtered
  // one.
  EXPECT_EQ(Run("alerts"), listed);

  RunResult unknown = Lorvanix("alerts 'Hill Bank'");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no online bank named Hill Bank"), std::string::npos) << unknown.err;
}

TEST_F(PaymentsConsoleTest, ClearRefusalsForWhatCannotBeAnswered) {
  struct Row {
    const char* args;
    const char* error;
  };
  // Each row breaks one thing in an otherwise well-formed call. Savings exists in the company, but
  // only Checking was linked to the bank, and 99 days is beyond the limit of 60.
  const Row kRows[] = {
      {"payment dates 'River Bank' --payee 'Gas Co'", "no payee named Gas Co"},
      {"payment dates 'Hill Bank' --payee 'Power Co'", "no online bank named Hill Bank"},
      {"payment dates 'River Bank' --payee 'Power Co' --date 13/45/2028", "a date is MM/DD/YYYY"},
      {"payment dates 'River Bank' --payee 'Power Co' --account Savings",
       "Savings is not an online account at River Bank"},
      {"payment model 'River Bank' 6", "a payment-date model is 1 to 5"},
      {"payment model 'River Bank' 4 --cutoff 25:00", "--cutoff takes a time of day"},
      {"payee 'Gas Co' --bank 'River Bank' --days-with 99", "--days-with takes 0 to 60"},
  };
  for (const Row& r : kRows) {
    RunResult result = Lorvanix(r.args);
    EXPECT_EQ(result.status, 2) << r.args;
    EXPECT_NE(result.err.find(r.error), std::string::npos) << r.args << "\n" << result.err;
  }
}

TEST_F(PaymentsConsoleTest, AmountsSayWhatIsWrongWithThem) {
  // The transfer command below needs a second online account at the same bank.
  Run("account link Savings --bank 'River Bank' --acctid 7734519909 --bankid 021000021");
  struct Row {
    const char* amount;
    const char* error;  // "" when it is taken
  };
  // On the pay command, -20.129 must be refused for its decimals although a plain negative is
  // refused as well, so the precision is judged before the sign. The last two rows show that a
  // well-placed comma, a dollar sign and a single decimal are all accepted.
  const Row kRows[] = {
      {"-20.129", "has more than two decimals"},
      {"42.505", "has more than two decimals"},
      {"12,50", "is not a number (such as 1,234.56): a comma groups thousands"},
      {"1234,567", "is not a number"},
      {"abc", "is not a number"},
      {"0.00", "is zero"},
      {"1234567890123", "is too large"},
      {"1,234.56", ""},
      {"$7.5", ""},
  };
  // Each entry ends in "--amount " so that the quoted value can be appended. The same table runs
  // through all three, which holds them to the same wording.
  const char* const kCommands[] = {
      // More than Checking holds is asked about: yes.
      "--yes pay 'River Bank' --payee 'Power Co' --date 2027-01-20 --amount ",
      "transfer 'River Bank' --from Checking --to Savings --amount ",
      "register Checking --add --date 2026-12-01 --amount ",
  };
  for (const char* command : kCommands) {
    for (const Row& r : kRows) {
      std::string args = std::string(command) + LxTest::Quote(r.amount);
      SCOPED_TRACE(args);
      RunResult result = Lorvanix(args);
      if (!*r.error) {
        EXPECT_EQ(result.status, 0) << result.err;
        continue;
      }
      EXPECT_EQ(result.status, 2);
      // The message must repeat the amount exactly as typed, for example "--amount 12,50 is not a
      // number", so the user sees which value was meant.
      EXPECT_NE(result.err.find(std::string("--amount ") + r.amount + " " + r.error),
                std::string::npos)
          << result.err;
    }
  }
  // Money out is a negative amount only where the register takes one.
  EXPECT_NE(Lorvanix("pay 'River Bank' --payee 'Power Co' --date 2027-01-20 --amount -5")
                .err.find("is negative"),
            std::string::npos);
  EXPECT_EQ(Lorvanix("register Checking --add --date 2026-12-01 --amount -5").status, 0);
}

TEST_F(PaymentsConsoleTest, PaymentsAndTransfersGoByTheRegistersNumber) {
  Run("account link Savings --bank 'River Bank' --acctid 7734519909 --bankid 021000021");
  std::string paid = Run("pay 'River Bank' --payee 'Power Co' --date 2027-01-20 --amount 42.50");
  std::string moved = Run("transfer 'River Bank' --from Checking --to Savings --amount 100");
  // Fatal, because the fixed offsets below rely on these prefixes: "Payment " is 8 characters and
  // "Transfer " is 9. stoi then reads the digits and stops at the first other character.
  ASSERT_EQ(paid.rfind("Payment ", 0), 0u) << paid;
  ASSERT_EQ(moved.rfind("Transfer ", 0), 0u) << moved;
  int payment = std::stoi(paid.substr(8));
  int transfer = std::stoi(moved.substr(9));
  std::string checking = Run("register Checking");
  std::string savings = Run("register Savings");
  // Each row opens with its transaction number, right-aligned in six columns.
  auto row = [](const std::string& listing, int number) {
    std::string key = std::to_string(number);
    // The number 37 becomes a newline, four spaces, "37" and two spaces. The newline ties it to
    // the start of a row and the trailing spaces keep it from matching 370. A number may have at
    // most six digits.
    key = "\n" + std::string(6 - key.size(), ' ') + key + "  ";
    size_t at = listing.find(key);
    // A missing row comes back empty, so the expectations below fail and print the whole listing.
    return at == std::string::npos ? std::string()
                                   : listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(row(checking, payment).find("Power Co"), std::string::npos) << checking;
  EXPECT_NE(row(checking, payment).find("-42.50"), std::string::npos) << checking;
  EXPECT_NE(row(checking, transfer).find("to Savings"), std::string::npos) << checking;
  // A transfer has one number in both registers. Checking shows where the money went, and Savings
  // where it came from.
  EXPECT_NE(row(savings, transfer).find("from Checking"), std::string::npos) << savings;
}

TEST_F(PaymentsConsoleTest, APaymentIsDatedByTheBanksPaymentDateRules) {
  // Today is Wednesday December 20, 2028 at 14:00, before the bank's cut-off; Christmas and New
  // Year's Day are Mondays. The payee has 2 days with and 4 to pay, the bank 3 and 5.
  LxTest::ScopedTimeZone utc("UTC");
  // With the zone set to UTC, 14:00 UTC is also the local time, so the cut-off of 16:00 has not
  // passed on whatever machine runs the test.
  ScopedClock clock(LxTest::Utc(2028, 12, 20, 14));
  const std::string lastDay = "12/19/2029";  // the business day before the anniversary
  const std::string kNotBusinessDay = " is not a business day. The date has been changed to ";
  const std::string kTooLate = "It is too late to deliver a payment on ";
  const std::string kYear =
      "You can only schedule payments up to a year in advance. The date has been changed to be ";
  struct Row {
    const char* model;
    const char* date;
    // Some rows point into lastDay, so that string must be declared before the table and stay
    // unchanged while it is in use.
    const char* dated;
    const char* processed;  // "" when it is the date itself
    // A std::string, unlike its neighbours, because the texts are joined at run time and a pointer
    // to the joined result would dangle.
    std::string warning;    // "" none
  };
  // Asking for 01/01/2029 falls back to Friday 12/29. Model 4 then counts the payee's two days
  // back to 12/27, and model 5 the bank's three days back to 12/26. The 25 payments of 5.00 come
  // to 125.00, well below what Checking holds, so none of them raises the question about the
  // balance.
  const Row kRows[] = {
      {"1", "2028-12-20", "12/20/2028", "", ""},
      {"1", "2028-12-21", "12/21/2028", "", ""},
      {"1", "2029-01-01", "12/29/2028", "", "01/01/2029" + kNotBusinessDay + "12/29/2028."},
      {"1", "2028-12-30", "12/29/2028", "", "12/30/2028" + kNotBusinessDay + "12/29/2028."},
      {"1", "2030-06-01", lastDay.c_str(), "", kYear + lastDay + "."},
      {"2", "2028-12-20", "12/20/2028", "", ""},
      {"2", "2028-12-21", "12/21/2028", "", ""},
      {"2", "2029-01-01", "12/29/2028", "", "01/01/2029" + kNotBusinessDay + "12/29/2028."},
      {"2", "2028-12-30", "12/29/2028", "", "12/30/2028" + kNotBusinessDay + "12/29/2028."},
      {"2", "2030-06-01", lastDay.c_str(), "", kYear + lastDay + "."},
      // Processed the payee's 2 days with before: never before today.
      {"3", "2028-12-20", "12/22/2028", "12/20/2028",
       kTooLate + "12/20/2028. The date has been changed to 12/22/2028."},
      {"3", "2028-12-21", "12/22/2028", "12/20/2028",
       kTooLate + "12/21/2028. The date has been changed to 12/22/2028."},
      {"3", "2029-01-01", "12/29/2028", "12/27/2028",
       "01/01/2029" + kNotBusinessDay + "12/29/2028."},
      {"3", "2028-12-30", "12/29/2028", "12/27/2028",
       "12/30/2028" + kNotBusinessDay + "12/29/2028."},
      {"3", "2030-06-01", lastDay.c_str(), "12/17/2029", kYear + lastDay + "."},
      {"4", "2028-12-20", "12/22/2028", "12/20/2028",
       kTooLate + "12/20/2028. The date has been changed to 12/22/2028."},
      {"4", "2028-12-21", "12/22/2028", "12/20/2028",
       kTooLate + "12/21/2028. The date has been changed to 12/22/2028."},
      {"4", "2029-01-01", "12/29/2028", "12/27/2028",
       "01/01/2029" + kNotBusinessDay + "12/29/2028."},
      {"4", "2028-12-30", "12/29/2028", "12/27/2028",
       "12/30/2028" + kNotBusinessDay + "12/29/2028."},
      {"4", "2030-06-01", lastDay.c_str(), "12/17/2029", kYear + lastDay + "."},
      // The bank's 3 days with, over Christmas.
      {"5", "2028-12-20", "12/26/2028", "12/20/2028",
       kTooLate + "12/20/2028. The date has been changed to 12/26/2028."},
      {"5", "2028-12-21", "12/26/2028", "12/20/2028",
       kTooLate + "12/21/2028. The date has been changed to 12/26/2028."},
      {"5", "2029-01-01", "12/29/2028", "12/26/2028",
       "01/01/2029" + kNotBusinessDay + "12/29/2028."},
      {"5", "2028-12-30", "12/29/2028", "12/26/2028",
       "12/30/2028" + kNotBusinessDay + "12/29/2028."},
      {"5", "2030-06-01", lastDay.c_str(), "12/14/2029", kYear + lastDay + "."},
  };
  std::string model;
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::string("model ") + r.model + " " + r.date);
    // The assignment inside the expression records the new model as it is sent. The rows are
    // grouped by model, so the command runs once per group; the empty start value makes it run for
    // the first row.
    if (model != r.model) Run(std::string("payment model 'River Bank' ") + (model = r.model));
    std::string out =
        Run(std::string("pay 'River Bank' --payee 'Power Co' --amount 5 --date ") + r.date);
    // The processing date is printed only when it differs from the payment's date, which in this
    // table is the case for models 3, 4 and 5.
    std::string processed = *r.processed ? std::string(" (processed ") + r.processed + ")" : "";
    std::string queued = std::string(" to Power Co for 5.00 on ") + r.dated + processed +
                         " from Checking waits to be sent to River Bank.\n";
    EXPECT_NE(out.find(queued), std::string::npos) << out;
    // The confirmation must come first, or directly after the warning and its newline, hence
    // size() + 1. The search is case-sensitive, so the small "payment" inside the warnings does
    // not match.
    EXPECT_EQ(out.find("Payment "), r.warning.empty() ? 0u : r.warning.size() + 1) << out;
    if (!r.warning.empty()) {
      EXPECT_EQ(out.rfind(r.warning + "\n", 0), 0u) << out;
    }
  }

  // A past date is refused, naming the first day the rules give.
  Run("payment model 'River Bank' 4");
  // Today and tomorrow are moved to a later date with a warning, but yesterday is refused
  // outright. The date offered is today plus the payee's two days, 12/22.
  RunResult past = Lorvanix("pay 'River Bank' --payee 'Power Co' --date 2028-12-19 --amount 5");
  EXPECT_EQ(past.status, 2);
  EXPECT_NE(past.err.find("--date 12/19/2028 is past; the earliest delivery date River Bank can "
                          "meet is 12/22/2028"),
            std::string::npos)
      << past.err;
}

TEST_F(PaymentsConsoleTest, APaymentOfMoreThanTheAccountHoldsIsAskedAbout) {
  // Checking holds 862.62 after the sample's register.
  const std::string pay = "pay 'River Bank' --payee 'Power Co' --date 2027-01-20 --amount ";
  // Run without --yes and without an answer, so the question goes unconfirmed and nothing may be
  // queued.
  RunResult declined = Lorvanix(pay + "99999999999");
  EXPECT_EQ(declined.status, 2);
  EXPECT_NE(declined.out.find("The payment of 99,999,999,999.00 to Power Co is more than Checking "
                              "holds (862.62). Queue it anyway?"),
            std::string::npos)
      << declined.out;
  EXPECT_NE(declined.err.find("nothing was queued"), std::string::npos) << declined.err;
  EXPECT_EQ(Run("register Checking").find("Power Co"), std::string::npos) << "nothing recorded";

  // Exactly the balance passes without a question; only an amount above it is asked about.
  EXPECT_EQ(Run(pay + "862.62").find("Queue it anyway?"), std::string::npos) << "all it holds";
  EXPECT_NE(Run("--yes " + pay + "99999999999").find("Payment "), std::string::npos);
}

TEST_F(PaymentsConsoleTest, ARegisterDateTheCompanysDateWarningsCoverIsAskedAbout) {
  // The company warns of dates more than 90 days past or 30 ahead; its books are closed to the
  // end of 2025. Today is June 16, 2026.
  Host::SetSettingsDir(dir_.File("settings"));
  // Sets the preferences through the library inside the test process. The company is closed again
  // before the first console run opens the same file.
  ASSERT_TRUE(Host::OpenCompany(dir_.File("c.lxc"), false).Succeeded());
  PrefGetPrefHandle()->SetDateWarnings(true, 90, true, 30);
  PrefGetPrefHandle()->SetCurrentClosingDate(DateType32(12, 31, 2025));
  Host::CloseCompany();
  struct Row {
    const char* date;
    const char* question;  // "" none
  };
  // From June 16, 2026, February 1 is 135 days back and December 1 is 168 days ahead, both over
  // their limits, while June 1 is only 15 days back. The 1999 date is also over 90 days old, but
  // the question expected for it is the one about the closing date.
  const Row kRows[] = {
      {"1999-01-01", "This transaction is dated on or before the closing date (12/31/2025)"},
      {"2026-02-01", "The date of this transaction is more than 90 days in the past."},
      {"2026-12-01", "The date of this transaction is more than 30 days in the future."},
      {"2026-06-01", ""},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.date);
    // The date makes the payee's name unique, so the search of the register cannot hit an entry
    // recorded for another row.
    const std::string payee = std::string("Kiosk ") + r.date;
    const std::string add =
        "register Checking --add --amount -5 --payee '" + payee + "' --date " + std::string(r.date);
    RunResult declined = Lorvanix(add);
    // With no question to answer, the first run already records the transaction, so the --yes run
    // is skipped.
    if (!*r.question) {
      EXPECT_EQ(declined.status, 0) << declined.err;
      continue;
    }
    EXPECT_EQ(declined.status, 2);
    EXPECT_NE(declined.out.find(r.question), std::string::npos) << declined.out;
    EXPECT_NE(declined.err.find("was not confirmed; nothing was recorded"), std::string::npos)
        << declined.err;
    EXPECT_EQ(Run("register Checking").find(payee), std::string::npos) << "nothing recorded";
    // The very command that was declined must succeed once --yes confirms it, which shows that
    // these dates are questioned and not forbidden.
    EXPECT_NE(Run("--yes " + add).find("Recorded transaction "), std::string::npos);
  }
}
