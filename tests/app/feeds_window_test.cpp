// The bank-feeds front end's windows as a user opens them from the console: each one in its
// form with its caption and size, the add-multiple window until the user closes it, and a name
// that is no window refused.
#include <gtest/gtest.h>

#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunResult;

class FeedsWindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Run({"sample"}).status, 0); }
  RunResult Run(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  LxTest::TempDir dir_;
};

TEST_F(FeedsWindowRunTest, EachWindowOpensInItsFormAndIsClosedAgain) {
  struct Case {
    const char* window;
    const char* shown;
  };
  const Case kCases[] = {
      {"list", "Transactions List: form 196 \"Transactions List\", 990 x 395, shown"},
      {"rules", "Rules List: form 228 \"Rules List\", 530 x 330, shown"},
      {"summary", "Account Summary: form 230 \"Account Summary\", 800 x 500, shown"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.window);
    RunResult r = Run({"feeds-window", "Checking", c.window});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
  }
  RunResult modal = Run({"--yes", "feeds-window", "Checking", "add-multiple"});
  EXPECT_EQ(modal.status, 0) << modal.out << modal.err;
  EXPECT_NE(modal.out.find("add-multiple: form 196, modal"), std::string::npos) << modal.out;

  RunResult wrong = Run({"feeds-window", "Checking", "sideways"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("list, rules, summary or add-multiple"), std::string::npos) << wrong.err;
  EXPECT_EQ(Run({"feeds-window", "--help"}).status, 0);
}

}  // namespace
