// The console's advanced rules as a user runs them: a rule saved from a document, changed,
// listed and deleted; damaged or incomplete documents refused with nothing stored.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunLorvanix;
using LxTest::RunResult;

std::string Rule(int id, const std::string& payee, const std::string& value) {
  return "{\"version\":\"1.0\",\"RulesList\":[{\"Name\":\"Groceries \\u00e9\",\"Id\":" +
         std::to_string(id) + ",\"Rank\":1,\"Status\":true,\"PayeeName\":\"" + payee +
         "\",\"Account\":\"Checking\",\"Class\":\"\",\"CustomerJob\":\"\","
         "\"RuleApplyForAllCondition\":\"1\",\"RuleApplyType\":\"3\",\"Conditions\":[{"
         "\"ConditionId\":\"0\",\"ConditionType\":\"1\",\"ConditionRuleType\":\"2\",\"Value\":\"" +
         value + "\"}]}]}";
}

class RulesConsoleTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on with a company that
  // was not set up.
  void SetUp() override { ASSERT_EQ(Run({"sample"}).status, 0); }

  RunResult Run(std::initializer_list<std::string> args) {
    return LxTest::RunOnCompany(dir_, args);
  }
  // Each call overwrites the same rule.json. The temporary stream is closed at the end of its
  // statement, so the bytes are on disk before the console opens the path.
  std::string Save(const std::string& bytes) {
    std::string path = dir_.File("rule.json");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  LxTest::TempDir dir_;
};

TEST_F(RulesConsoleTest, RuleIsSavedChangedListedAndDeleted) {
  RunResult saved = Run({"rules", "--add", Save(Rule(0, "Green Basket", "GREEN \\u00fc"))});
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, "rule 1 saved\n");
  RunResult listed = Run({"rules", "--list"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("rule 1: Groceries \xC3\xA9 (rank 1, active"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("payee: Green Basket  account: Checking"), std::string::npos);
  EXPECT_NE(listed.out.find("to downloaded transactions of every amount where any condition "
                            "holds:\n    the payee contains \"GREEN \xC3\xBC\"\n"),
            std::string::npos)
      << listed.out;

  // Id 1 is the rule saved above, so this changes it in place; the single delete below could not
  // bring the count to 0 if a second rule had been added.
  ASSERT_EQ(Run({"rules", "--add", Save(Rule(1, "Cash", "CASH"))}).status, 0);
  RunResult json = Run({"rules", "--list", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // rfind with position 0 can match only at the start, so 0 means that the output begins with this
  // text.
  EXPECT_EQ(json.out.rfind("{\"version\":\"1.0\",\"RulesList\":[{\"Name\":", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"PayeeName\":\"Cash\""), std::string::npos);
  EXPECT_NE(json.out.find("\"Value\":\"CASH\""), std::string::npos);

  EXPECT_EQ(Run({"rules", "--delete", "1"}).status, 0);
  RunResult again = Run({"rules", "--delete", "1"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("no rule has the id 1"), std::string::npos);
  EXPECT_EQ(Run({"rules"}).out, "0 rules\n");
}

TEST_F(RulesConsoleTest, DamagedOrIncompleteDocumentsStoreNothing) {
  const std::string whole = Rule(0, "Green Basket", "GREEN");
  struct Case {
    std::string document;
    const char* refusal;
  };
  // Cutting three characters drops the final }]} and leaves the rule, the list and the document
  // unclosed. The third document swaps the 8 characters of Checking for an account called Nowhere,
  // at an offset found in an identical copy.
  const Case kCases[] = {
      {whole.substr(0, whole.size() - 3), "cannot be read"},
      {"not json at all", "cannot be read"},
      {Rule(0, "Nobody", "X").replace(Rule(0, "Nobody", "X").find("Checking"), 8, "Nowhere"),
       "names no payee"},
      {Rule(0, "Green Basket", ""), "incomplete"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.document);
    RunResult refused = Run({"rules", "--add", Save(c.document)});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(c.refusal), std::string::npos) << refused.err;
  }
  // Checked once after the loop, so a rule stored by any of the four documents would show here.
  EXPECT_EQ(Run({"rules", "--list"}).out, "0 rules\n");
  EXPECT_EQ(Run({"rules", "--delete", "x"}).status, 2);
}

}  // namespace
