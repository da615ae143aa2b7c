// The company's date warnings in the console: date-warnings shows and sets them, a refused
// number changes nothing, and register --add asks the warning switched on. Today is the tests'
// day, June 16, 2026.
#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class DateWarningsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Lorvanix("sample").status, 0); }

  std::string Company() const { return dir_.File("c.lxc"); }

  RunResult Lorvanix(const std::string& args, const std::string& input = "") {
    return LxTest::RunLorvanix(dir_, "--company " + LxTest::Quote(Company()) + " " + args, input);
  }

  std::string Run(const std::string& args) {
    RunResult r = Lorvanix(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    return r.out;
  }

  std::string Data() { return LxTest::CompanyData(Company(), dir_.File("settings")); }

  LxTest::TempDir dir_;
};

}  // namespace

TEST_F(DateWarningsTest, SetsAndListsTheWarningsAndKeepsTheDaysOfOneSwitchedOff) {
  struct Step {
    const char* args;
    const char* past;
    const char* future;
  };
  // Each step starts from what the one before it left in the file.
  const Step kSteps[] = {
      {"", "Past-date warning: off (90 days when switched on)",
       "Future-date warning: off (30 days when switched on)"},
      {"--past 120", "Past-date warning: on, for dates more than 120 days in the past",
       "Future-date warning: off (30 days when switched on)"},
      {"--future 0", "Past-date warning: on, for dates more than 120 days in the past",
       "Future-date warning: on, for dates more than 0 days in the future"},
      {"--no-past --future 32767", "Past-date warning: off (120 days when switched on)",
       "Future-date warning: on, for dates more than 32767 days in the future"},
      {"--no-future", "Past-date warning: off (120 days when switched on)",
       "Future-date warning: off (32767 days when switched on)"},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.args);
    std::string set = Run(std::string("date-warnings ") + s.args);
    EXPECT_EQ(set, std::string(s.past) + "\n" + s.future + "\n");
    EXPECT_EQ(Run("date-warnings"), set) << "kept in the company file";
  }
}

TEST_F(DateWarningsTest, DaysThatAreNotAWholeNumberInRangeAreRefusedAndChangeNothing) {
  Run("date-warnings --past 60");
  const std::string before = Data();
  struct Case {
    const char* args;
    const char* error;
  };
  const Case kCases[] = {
      {"--past abc", "--past takes a whole number of days from 0 to 32767, not \"abc\""},
      {"--past -5", "--past takes a whole number of days from 0 to 32767, not \"-5\""},
      {"--future 32768", "--future takes a whole number of days from 0 to 32767, not \"32768\""},
      {"--future 1.5", "--future takes a whole number of days from 0 to 32767, not \"1.5\""},
      {"--future ''", "--future takes a whole number of days from 0 to 32767, not \"\""},
      {"--future 30 --past 99999999999", "--past takes a whole number of days"},
      {"--past 30 --no-past", "date-warnings takes --past or --no-past, not both"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args);
    RunResult r = Lorvanix(std::string("date-warnings ") + c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(Data(), before) << "nothing written";
  }
}

TEST_F(DateWarningsTest, RegisterAddAsksThePastWarningOnceItIsSwitchedOn) {
  const std::string add =
      "register Checking --add --date 1999-01-01 --amount -5 --payee 'Old Kiosk'";
  const char* const kQuestion = "The date of this transaction is more than 90 days in the past.";
  Run("date-warnings --past 90");
  const std::string before = Data();

  RunResult declined = Lorvanix(add, "No\n");
  EXPECT_EQ(declined.status, 2);
  EXPECT_NE(declined.out.find(kQuestion), std::string::npos) << declined.out;
  EXPECT_NE(declined.err.find("the date 01/01/1999 was not confirmed; nothing was recorded"),
            std::string::npos)
      << declined.err;
  EXPECT_EQ(Data(), before) << "a No records nothing, not even the new name";

  RunResult accepted = Lorvanix(add, "Yes\n");
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_NE(accepted.out.find(kQuestion), std::string::npos) << accepted.out;
  EXPECT_NE(accepted.out.find("Recorded transaction "), std::string::npos) << accepted.out;
  EXPECT_NE(Run("register Checking").find("Old Kiosk"), std::string::npos);

  // Switched off again, the same date is recorded without the question.
  Run("date-warnings --no-past");
  RunResult unasked = Lorvanix(add);
  EXPECT_EQ(unasked.status, 0) << unasked.err;
  EXPECT_EQ(unasked.out.find(kQuestion), std::string::npos) << unasked.out;
}

TEST_F(DateWarningsTest, RegisterHelpNamesTheCommandThatSwitchesTheWarnings) {
  std::string help = Run("register --help");
  EXPECT_NE(help.find("lorvanix date-warnings"), std::string::npos) << help;
}
