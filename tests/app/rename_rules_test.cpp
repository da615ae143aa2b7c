// Renaming rules and aliases made from the console, as a user keeps them: rules added, edited
// and deleted as the front end sends them, a damaged rule refused with nothing stored, and
// both following a name merged into another from the alias command.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/console_run.h"

namespace {

using LxTest::RunLorvanix;
using LxTest::RunResult;

// Builds a rule with one condition, a description containing GRN BSKT, and one rename action. Both
// arguments go into the XML unescaped, so they must not hold quotes, ampersands or angle brackets.
std::string Rule(const std::string& id, const std::string& rename) {
  return "<TxnMappingRule Id=\"" + id + "\" RuleName=\"Groceries\"><Conditions>" +
         "<Condition type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\" " +
         "value=\"GRN BSKT\"/></Conditions><Actions><Action type=\"Rename\" value=\"" + rename +
         "\"/></Actions></TxnMappingRule>";
}

class RenameRulesConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Run("sample").status, 0); }
  RunResult Run(const std::string& args) {
    return RunLorvanix(dir_, "--company " + LxTest::Quote(dir_.File("company.lxc")) + " " + args);
  }
  // Writes the text and returns the path already quoted, ready to be joined to a command line.
  // Saving under the same name again replaces the file.
  std::string Save(const std::string& name, const std::string& text) {
    std::string path = dir_.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return LxTest::Quote(path);
  }
  LxTest::TempDir dir_;
};

TEST_F(RenameRulesConsoleTest, RulesAndAliasesSurviveANameMerge) {
  // The rule is sent with Id 0 and comes back as rule 1: the number is given when it is stored,
  // and the edit and delete below use it.
  RunResult added = Run("rename-rules --add " + Save("rule.xml", Rule("0", "Green Basket")));
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("rule 1: Groceries\n  takes a downloaded payee that\n    contains \"GRN "
                           "BSKT\"\n  and renames it Green Basket\n"),
            std::string::npos)
      << added.out;
  // The element is never closed, so the rule is refused. The count of rules further down shows
  // that nothing of it was stored.
  RunResult damaged = Run("rename-rules --add " + Save("bad.xml", "<TxnMappingRule Id=\"0\">"));
  EXPECT_EQ(damaged.status, 2);
  ASSERT_EQ(Run("alias 'Green Basket' --add 'GRN BSKT'").status, 0);

  RunResult merged = Run("alias 'Green Basket' --merge-into 'City Water Utility'");
  ASSERT_EQ(merged.status, 0) << merged.err;
  // The alias was added in capitals and is listed in small letters.
  EXPECT_NE(merged.out.find("Aliases of City Water Utility:\n  grn bskt"), std::string::npos)
      << merged.out;
  RunResult listed = Run("rename-rules --list");
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The rule was added with Green Basket as its new name, so the merge has rewritten the rule
  // itself.
  EXPECT_NE(listed.out.find("renames it City Water Utility\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("Green Basket"), std::string::npos) << listed.out;
  // The first and last match are the same, so exactly one rule is listed.
  EXPECT_EQ(listed.out.find("rule "), listed.out.rfind("rule ")) << "one rule, once";

  // There is no rule 2, so the edit is refused even though the rule in the file is sound.
  EXPECT_EQ(Run("rename-rules --edit 2 " + Save("one.xml", Rule("1", "Cash"))).status, 2);
  RunResult edited = Run("rename-rules --edit 1 " + Save("one.xml", Rule("1", "Cash")));
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_NE(edited.out.find("renames it Cash\n"), std::string::npos) << edited.out;
  EXPECT_EQ(Run("rename-rules --delete 2").status, 2);
  RunResult deleted = Run("rename-rules --delete 1");
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  // With its only rule deleted, the list says that it is empty.
  EXPECT_NE(deleted.out.find("(no renaming rules)"), std::string::npos);
}

}  // namespace
