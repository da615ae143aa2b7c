// The provider's renaming rules over a company file: rules stored, edited, deleted and read
// back as one document with their ids in place, damaged rules refused or skipped, and the
// one-time conversion of name aliases into rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// Builds a rule with one condition and one action. The texts are pasted in as they are, so a
// caller must escape markup itself, as the rule for "Zed &amp; Co" does. New rules are passed with
// Id 0 and get their number when stored.
std::string Rule(const std::string& id, const std::string& condition, const std::string& rename) {
  return "<TxnMappingRule Id=\"" + id + "\" RuleName=\"R\"><Conditions>" +
         "<Condition type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\" " +
         "value=\"" + condition + "\"/></Conditions><Actions><Action type=\"Rename\" value=\"" +
         rename + "\"/></Actions></TxnMappingRule>";
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& sought) {
  size_t n = 0;
  for (size_t at = text.find(sought); at != std::string::npos; at = text.find(sought, at + 1)) ++n;
  return n;
}

// The controller is one shared instance that owns the provider. It is dropped before each test, so
// no state comes over from an earlier one, and again in TearDown while the base fixture is still
// set up. GetInstance makes it anew on the next use.
class RenamingRuleStoreTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    MakeName("Harbor Rentals");
    MakeName("Zed & Co", kNameKindOther);
    COLBWorkflowMasterController::DeleteInstance();
  }
  void TearDown() override {
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }
  static COLBWorkflowDataProvider& Provider() {
    return COLBWorkflowMasterController::GetInstance()->GetProvider();
  }
  static std::string Documents(AliasRuleList& rules) {
    Util::TString out;
    EXPECT_EQ(Provider().ReadTxnMappingRules(rules, out), 0);
    return out.c_str();
  }
  // Joins the raw table rows, so a test sees what is stored and not what the provider rebuilds
  // from it.
  static std::string StoredDocuments() {
    std::string all;
    for (const std::string& row : Host::CompanyTableRows("abmc_alias")) all += row + "\n";
    return all;
  }
};

TEST_F(RenamingRuleStoreTest, RulesAreStoredWithoutTheirIdAndReadBackWithIt) {
  // Ids 1 to 6 go to other rules, so the edited rule is number 7.
  for (int i = 0; i < 7; ++i)
    ASSERT_EQ(Provider().AddLXAliases(
                  ("<TxnMappingRules>" + Rule("0", "SHOP", "Harbor Rentals") + "</TxnMappingRules>")
                      .c_str()),
              0);
  EXPECT_EQ(Provider().GetNewAliasRules().size(), 7u);
  EXPECT_EQ(Count(StoredDocuments(), "TxnMappingRules"), 0u);
  // The id 7 is also a digit of the condition text. Storing replaces every 7 by the tag, so
  // "7-ELEVEN 17" becomes a tag, "-ELEVEN 1" and another tag; reading puts the rule's own id back
  // in each place, which restores the text. A rule with an id that is not in its text would not
  // show this.
  ASSERT_EQ(Provider().EditLXAlias(Rule("7", "7-ELEVEN 17", "Harbor Rentals").c_str()), 0);
  EXPECT_EQ(Count(StoredDocuments(), "ABM_ALIAS_ID_REPLACE_TAG-ELEVEN 1ABM_ALIAS_ID_REPLACE_TAG"),
            1u);

  AliasRuleList rules;
  std::string document = Documents(rules);
  ASSERT_EQ(rules.size(), 7u);
  EXPECT_EQ(rules[6]->GetRuleId(), Util::TString("7"));
  CAliasTxnRule::Pairs conditions;
  rules[6]->GetMatchConditions(conditions, true);
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions[0].first, Util::TString("7-ELEVEN 17"));
  EXPECT_EQ(document.rfind("<TxnMappingRules>", 0), 0u);
  EXPECT_EQ(Count(document, "value=\"7-ELEVEN 17\""), 1u);
  EXPECT_EQ(Count(document, "ABM_ALIAS_ID_REPLACE_TAG"), 0u);

  // The rule is found by its Id alone: the condition "x" is not the one stored. The second call
  // finds no such rule and answers -128.
  ASSERT_EQ(Provider().DeleteLXAlias(Rule("7", "x", "Harbor Rentals").c_str()), 0);
  EXPECT_EQ(Provider().DeleteLXAlias(Rule("7", "x", "Harbor Rentals").c_str()), -128);
  EXPECT_EQ(Host::CompanyTableRows("abmc_alias").size(), 6u);
}

TEST_F(RenamingRuleStoreTest, DamagedRulesAreRefusedOrSkipped) {
  const std::string before = Host::CompanyDigest();
  // An element that is not closed, a rule without conditions and actions, and a document with a
  // DOCTYPE.
  for (const char* damaged : {"<TxnMappingRule Id=\"0\"", "<TxnMappingRule Id=\"0\"/>",
                              "<!DOCTYPE r [<!ENTITY e \"x\">]><TxnMappingRule Id=\"0\"/>"}) {
    SCOPED_TRACE(damaged);
    EXPECT_NE(Provider().AddLXAliases(damaged), 0);
  }
  EXPECT_EQ(Host::CompanyDigest(), before);

  // A rule that no longer parses, one whose name was hidden and one to no name of the list:
  // the read still succeeds with the good rule.
  ASSERT_EQ(Provider().AddLXAliases(Rule("0", "A", "Harbor Rentals").c_str()), 0);
  ASSERT_EQ(Provider().AddLXAliases(Rule("0", "B", "Harbor Rentals").c_str()), 0);
  ASSERT_EQ(Provider().AddLXAliases(Rule("0", "C", "Nobody Known").c_str()), 0);
  ASSERT_EQ(Provider().AddLXAliases(Rule("0", "D", "Zed &amp; Co").c_str()), 0);
  // Adding would refuse such a text, so it is written straight into the column of rule 1, the one
  // with condition "A". The refused rules above have used up no id.
  ASSERT_TRUE(
      Host::SetCompanyColumn("abmc_alias", "LX_Conditions_Actions_XML", "<broken", "alias_id", 1));
  CName zed;
  ASSERT_TRUE(zed.StringToItem("Zed & Co"));
  zed.SetHidden(true);
  ASSERT_TRUE(zed.Save());
  AliasRuleList rules;
  Documents(rules);
  // Four rules are stored. "A" is broken, "C" renames to an unknown name and "D" to a hidden one,
  // so "B" is left. Adding took "C" without complaint: the name is checked when rules are read.
  ASSERT_EQ(rules.size(), 1u);
  CAliasTxnRule::Pairs conditions;
  rules[0]->GetMatchConditions(conditions, true);
  EXPECT_EQ(conditions.at(0).first, Util::TString("B"));
}

TEST_F(RenamingRuleStoreTest, NameAliasesConvertOnceIntoNumberedRules) {
  auto& provider = Provider();
  EXPECT_TRUE(provider.NeedsAliasConversion());
  EXPECT_EQ(provider.ConvertAliasesOnce(), 0);  // no aliases: nothing marked, nothing stored
  EXPECT_TRUE(Host::CompanyTableRows("abmc_alias").empty());
  EXPECT_TRUE(provider.NeedsAliasConversion());

  // Even numbers match exactly and odd ones by containing: of 0 to 24 that makes 13 exact and 12
  // containing aliases, the 13 counted in the document below.
  for (int i = 0; i < 25; ++i) {
    stAliasRecord alias;
    alias.aliasName = ("HARBOR " + std::to_string(100 + i)).c_str();
    alias.aliasType = i % 2 ? kMatchContains : kMatchExactly;
    alias.name = "Harbor Rentals";
    ASSERT_EQ(provider.AddAlias(alias), 0);
  }
  for (const char* text : {"ZED", "Z & C"}) {
    stAliasRecord alias;
    alias.aliasName = text;
    alias.aliasType = kMatchStartsWith;
    alias.name = "Zed & Co";
    ASSERT_EQ(provider.AddAlias(alias), 0);
  }
  // The second run must find the work done and leave the same four rules; converting again would
  // double them.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(provider.ConvertAliasesOnce(), 0);
    EXPECT_FALSE(provider.NeedsAliasConversion());
    AliasRuleList rules;
    std::string document = Documents(rules);
    ASSERT_EQ(rules.size(), 4u);
    // A rule takes at most ten aliases of one name, so the 25 of Harbor Rentals fill 10, 10 and 5,
    // and the two of Zed & Co get a rule of their own. The number in the rule name runs on across
    // names: 3 for the last Harbor rule, 4 for Zed.
    const size_t expected[] = {10, 10, 5, 2};
    for (size_t i = 0; i < rules.size(); ++i) {
      CAliasTxnRule::Pairs conditions;
      rules[i]->GetMatchConditions(conditions, true);
      EXPECT_EQ(conditions.size(), expected[i]) << i;
    }
    EXPECT_EQ(rules[3]->GetRenameText(), Util::TString("Zed & Co"));
    EXPECT_EQ(Count(document, "RuleName=\"Rule-Harbor Rentals-3\""), 1u);
    EXPECT_EQ(Count(document, "RuleName=\"Rule-Zed &amp; Co-4\""), 1u);
    EXPECT_EQ(Count(document, "operation=\"MATCHES EXACTLY\""), 13u);
    EXPECT_EQ(Count(document, "value=\"Z &amp; C\""), 1u);
    EXPECT_EQ(Count(StoredDocuments(), "'Rule-Zed &amp; Co-4'"), 1u);
  }
  // The converted aliases stay readable for the rules list, and no longer as new ones.
  CAliases converted;
  ASSERT_EQ(provider.ReadAliases(converted, false, false), 0);
  EXPECT_TRUE(provider.HasAliases());
  OLBRows rows;
  converted.GetRows(rows);
  EXPECT_EQ(rows.size(), 27u);
  // With the second argument true just the aliases not yet converted are read, and none are left;
  // with false all 25 + 2 = 27 came back.
  CAliases fresh;
  provider.ReadAliases(fresh, true, false);
  rows.clear();
  fresh.GetRows(rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(RenamingRuleStoreTest, AConversionThatCannotStoreItsRulesIsUndoneWhole) {
  stAliasRecord alias;
  alias.aliasName = "HARBOR";
  alias.aliasType = kMatchContains;
  alias.name = "Harbor Rentals";
  ASSERT_EQ(Provider().AddAlias(alias), 0);
  const std::string before = Host::CompanyDigest();
  // Each round refuses one write further on, so the conversion is broken off at every write it
  // makes. The loop ends with the first n beyond the last write: nothing was refused, and the
  // conversion succeeds.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Host::FailNthWrite(n);
    long result = Provider().ConvertAliasesOnce();
    bool fired = Host::InjectedWriteFailed();
    // The injection is switched off before the checks, so that a later write of the test is not
    // refused.
    Host::FailNthWrite(0);
    if (!fired) {
      EXPECT_EQ(result, 0);
      break;
    }
    EXPECT_NE(result, 0);
    // An equal digest means the file is as it was before, so each round starts from the same state
    // and the alias is still there to convert.
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_TRUE(Provider().NeedsAliasConversion());
  }
  AliasRuleList rules;
  Documents(rules);
  EXPECT_EQ(rules.size(), 1u);
}

}  // namespace
}  // namespace LxTest
