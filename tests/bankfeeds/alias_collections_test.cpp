// Aliases and renaming rules as tables: rows grouped by name and ordered by alias, the first
// kind of a text kept, kind texts, rule actions, and the texts of match kinds.
#include "bankfeeds/model/alias_collections.h"

#include <gtest/gtest.h>

#include <string>

#include "host/utilcore/tstring.h"

namespace {

// Compares alias collections as whole tables: GetRows fills the rows, and the helper here joins
// them into one text, each cell closed by "|" and each row by a line break, so that order and
// content are checked together. The tests also look at the maps and action lists behind the rows,
// and at how the texts of match kinds are read.
std::string Rows(IOLBDataCollection& collection) {
  OLBRows rows;
  EXPECT_EQ(collection.GetRows(rows), 0);
  std::string text;
  for (const OLBRow& row : rows) {
    for (const Util::TString& v : row) text += std::string(v.c_str()) + "|";
    text += "\n";
  }
  return text;
}

TEST(AliasCollectionsTest, RowsGroupByNameThenAliasWithTheFirstKindOfAText) {
  CAliases aliases;
  aliases.AddAlias("Vendors:Zed", "Zed", "ZED CO", kMatchContains);
  aliases.AddAlias("Vendors:Zed", "ignored", "zed co", kMatchExactly);
  aliases.AddAlias("Vendors:Zed", "Zed", "Z-MART", kMatchStartsWith);
  aliases.AddAlias("Acme", "Acme", "ACME", 16);
  aliases.AddAlias("", "", "LOOSE", kMatchDoesNotContain);
  // The empty name sorts first, and in a group "Z-MART" comes before "ZED CO". "zed co" differs
  // only in case, so it adds no row and the first kind, Contains, stands.
  EXPECT_EQ(Rows(aliases),
            "LOOSE|||Unknown|\n"
            "ACME|Acme|Acme|Unknown|\n"
            "Z-MART|Vendors:Zed|Vendors:Zed|Starts With|\n"
            "ZED CO|Vendors:Zed|Vendors:Zed|Contains|\n");
  // Map keys are in small letters, and the entry's name is not replaced by "ignored".
  const COLBAliasEntry& zed = aliases.GetAliasMap().at("vendors:zed");
  EXPECT_STREQ(zed.name.c_str(), "Zed");
  ASSERT_EQ(zed.list.size(), 3u);
  EXPECT_EQ(zed.list[1].second, kMatchExactly);  // every add is listed
  // Rows are added behind those the caller already has.
  OLBRows kept{{"caller's"}};
  aliases.GetRows(kept);
  EXPECT_STREQ(kept[0][0].c_str(), "caller's");
  aliases.Clear();
  EXPECT_EQ(Rows(aliases), "");
  EXPECT_STREQ(aliases.GetTableName().c_str(), "AliasLXName");
}

TEST(AliasCollectionsTest, RuleActionsAndConditions) {
  CAliasTxnRule rule;
  EXPECT_STREQ(rule.GetRenameText().c_str(), "");
  rule.AddAction("Meals", kActionCategorize);
  rule.AddAction("Acme", kActionRename);
  rule.AddAction("Other", kActionRename);
  // The first rename action gives the text; the categorize action before it is passed over.
  EXPECT_STREQ(rule.GetRenameText().c_str(), "Acme");
  rule.RemoveAction("acme", kActionCategorize);  // the value matches, the kind does not
  EXPECT_EQ(rule.GetActions().size(), 3u);
  // Case does not matter here, so "ACME" removes "Acme".
  rule.RemoveAction("ACME", kActionRename);
  ASSERT_EQ(rule.GetActions().size(), 2u);
  EXPECT_STREQ(rule.GetRenameText().c_str(), "Other");
  rule.AddMatchCondition("CAFE", kMatchContains, true);
  rule.AddMatchCondition("X", kMatchEndsWith, false);
  CAliasTxnRule::Pairs description;
  // Only conditions added with the same flag are returned, so "X" is left out.
  rule.GetMatchConditions(description, true);
  ASSERT_EQ(description.size(), 1u);
  EXPECT_STREQ(description[0].first.c_str(), "CAFE");
  rule.GetAliasMap()["Acme"].kinds.emplace("ACME", kMatchExactly);
  EXPECT_EQ(Rows(rule), "ACME|Acme|Acme|Matches Exactly|\n");
  rule.ClearAliases();
  EXPECT_EQ(Rows(rule), "");
}

TEST(AliasCollectionsTest, MatchKindTextsOfferedAreNotTheTextsRead) {
  CLXAliasRules rules;
  EXPECT_EQ(Rows(rules), "Begins with|\nEnds with|\nContains|\nExactly Matches|\n");
  struct Case {
    const char* text;
    int32_t code;
  };
  // Case is ignored, but two of the offered texts above, "Begins with" and "Exactly Matches", read
  // as -1.
  const Case kCases[] = {{"Matches Exactly", 1},
                         {"contains", 2},
                         {"STARTS WITH", 4},
                         {"Ends With", 8},
                         {"Begins with", -1},
                         {"Exactly Matches", -1},
                         {"", -1}};
  for (const Case& c : kCases) EXPECT_EQ(ConditionOperationFromText(c.text), c.code) << c.text;
}

}  // namespace
