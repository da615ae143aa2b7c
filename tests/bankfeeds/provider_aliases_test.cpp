// The provider's name aliases over a company file: the codes of adding, updating and deleting
// them, and the names list's hooks keeping aliases and renaming rules in step when names are
// merged, renamed and deleted.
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

// A rule that looks for HARBOR in the description and renames to "Harbor Rentals". The rename
// target is held as text inside the rule, which is why a merge or rename of that name has to
// rewrite it.
constexpr const char* kRuleToHarbor =
    "<TxnMappingRules><TxnMappingRule Id=\"0\" RuleName=\"Harbor\"><Conditions>"
    "<Condition type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\" "
    "value=\"HARBOR\"/></Conditions><Actions><Action type=\"Rename\" value=\"Harbor Rentals\"/>"
    "</Actions></TxnMappingRule></TxnMappingRules>";

// The tests change names through CName, as the names list would, and then check what the
// controller's provider reads, what the table holds and which notices arrived.
class ProviderAliasesTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    COLBWorkflowMasterController::DeleteInstance();
    harbor_ = MakeName("Harbor Rentals");
    property_ = MakeName("Harbor Property", kNameKindCustomer);
    // This hidden name and the one in euros below exist only to be refused as alias targets, each
    // with its own code.
    CName hidden;
    hidden.SetName("Old Landlord");
    hidden.SetHidden(true);
    ASSERT_TRUE(hidden.Save());
    CName euro;
    euro.SetName("Euro Supplies");
    euro.SetCurrency("EUR");
    ASSERT_TRUE(euro.Save());
    // Dropped once more after the names are saved, so that the workflow starts on a fresh
    // controller.
    COLBWorkflowMasterController::DeleteInstance();
    // A workflow runs, so that the names list's notices reach the controller.
    ASSERT_EQ(COLBWorkflowMasterController::GetInstance()->StartWorkflow(MakeAccount("Checking")),
              0);
  }
  void TearDown() override {
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }
  // Fetched from the controller on each call, because the provider belongs to an instance that the
  // fixture deletes and creates again.
  static COLBWorkflowDataProvider& Provider() {
    return COLBWorkflowMasterController::GetInstance()->GetProvider();
  }
  // Alias text and name of each current name alias, as "text>name".
  static std::vector<std::string> Aliases() {
    AliasRecordList records;
    Provider().ReadAliasRecords(records, 5);
    std::vector<std::string> out;
    for (const auto& r : records)
      out.push_back(std::string(r->aliasName.c_str()) + ">" + r->name.c_str());
    return out;
  }
  static std::vector<std::string> RenameTargets() {
    AliasRuleList rules;
    Util::TString document;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(Provider().ReadTxnMappingRules(rules, document), 0);
    std::vector<std::string> out;
    for (const auto& rule : rules) out.push_back(rule->GetRenameText().c_str());
    return out;
  }
  // Searches the raw rows, so it shows that the stored rule was rewritten and not merely adjusted
  // while reading. The closing quote in the pattern keeps a longer name with the same beginning
  // from matching.
  static bool StoredRuleRenamesTo(const std::string& name) {
    for (const std::string& row : Host::CompanyTableRows("abmc_alias"))
      if (row.find("Rename\" value=\"" + name + "\"") != std::string::npos) return true;
    return false;
  }
  static std::vector<std::string> NoticeTypes() {
    std::vector<std::string> out;
    // Keeps the order of arrival and skips notices of other kinds, so the tests can compare whole
    // sequences.
    for (const auto& n : COLBWorkflowMasterController::GetInstance()->GetNotices())
      if (n.kind == "LXNamesList") out.push_back(n.changeType);
    return out;
  }
  int32_t harbor_ = 0;
  int32_t property_ = 0;
};

stAliasRecord Alias(const char* text, uint32_t kind, const char* name) {
  stAliasRecord r;
  r.aliasName = text;
  r.aliasType = kind;
  r.name = name;
  return r;
}

TEST_F(ProviderAliasesTest, EachOperationAnswersItsCode) {
  ASSERT_EQ(Provider().AddLXAliases(kRuleToHarbor), 0);  // rule "NA", type 2, on the same name
  enum Op { kAdd, kDelete, kUpdate, kUpdateOrAdd };
  struct Case {
    const char* what;
    Op op;
    stAliasRecord record;
    stAliasRecord newRecord;
    long expected;
  };
  // The cases run in order on one company file and build on each other: HR is added, refused as a
  // duplicate under kind 16, then moved to HP. Reordering them changes the codes. The lower case
  // "harbor rentals" shows that the name is found whatever its case.
  const Case kCases[] = {
      {"new alias", kAdd, Alias("HARBOR RENT", 2, "Harbor Rentals"), {}, 0},
      {"same text and kind", kAdd, Alias("HARBOR RENT", 2, "harbor rentals"), {}, -142},
      {"exactly, then the classic kind", kAdd, Alias("HR", 1, "Harbor Rentals"), {}, 0},
      {"classic kind of an exact alias", kAdd, Alias("HR", 16, "Harbor Rentals"), {}, -142},
      {"a rule's alias name is no alias", kAdd, Alias("NA", 2, "Harbor Rentals"), {}, 0},
      {"no such name", kAdd, Alias("X", 2, "Nobody"), {}, -144},
      {"hidden name", kAdd, Alias("OLD", 2, "Old Landlord"), {}, -152},
      {"other currency", kAdd, Alias("EURO", 2, "Euro Supplies"), {}, -210},
      {"delete what is not kept", kDelete, Alias("NONE", 2, "Harbor Rentals"), {}, -143},
      {"delete for no such name", kDelete, Alias("HR", 1, "Nobody"), {}, -144},
      {"update what is not kept", kUpdate, Alias("NONE", 2, "Harbor Rentals"),
       Alias("NEW", 2, "Harbor Rentals"), -143},
      {"update adds what is not kept", kUpdateOrAdd, Alias("NONE", 2, "Harbor Rentals"),
       Alias("ADDED", 4, "Harbor Rentals"), 0},
      {"update to a hidden name", kUpdate, Alias("HR", 1, "Harbor Rentals"),
       Alias("HR", 1, "Old Landlord"), -152},
      {"update moves to another name", kUpdate, Alias("HR", 1, "Harbor Rentals"),
       Alias("HP", 8, "Harbor Property"), 0},
      {"delete", kDelete, Alias("NA", 2, "Harbor Rentals"), {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    long result = 0;
    switch (c.op) {
      case kAdd:
        result = Provider().AddAlias(c.record);
        break;
      case kDelete:
        result = Provider().DeleteAlias(c.record);
        break;
      case kUpdate:
      case kUpdateOrAdd:
        // The last argument decides what happens when the old alias is not kept: with 1 the new
        // one is added, with 0 the answer is -143.
        result = Provider().UpdateAlias(c.record, c.newRecord, c.op == kUpdateOrAdd ? 1 : 0);
        break;
    }
    EXPECT_EQ(result, c.expected);
  }
  // HP stands where HR was, before ADDED, so the update kept the alias's place. The alias NA is
  // gone, yet the rule stored under the same alias name is still there, as the next check shows.
  EXPECT_EQ(Aliases(), (std::vector<std::string>{"HARBOR RENT>Harbor Rentals", "HP>Harbor Property",
                                                 "ADDED>Harbor Rentals"}));
  EXPECT_EQ(RenameTargets(), std::vector<std::string>{"Harbor Rentals"});
}

TEST_F(ProviderAliasesTest, AWriteTheStoreRefusesAnswers128AndLeavesNothing) {
  const std::string before = Host::CompanyDigest();
  // Adding an alias must report the refused write through its code, not just lose the alias.
  Host::FailNthWrite(1);
  EXPECT_EQ(Provider().AddAlias(Alias("HARBOR", 2, "Harbor Rentals")), -128);
  Host::FailNthWrite(0);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(ProviderAliasesTest, AStaleAliasIsSkippedAndAMergeDeletesIt) {
  ASSERT_EQ(Provider().AddAlias(Alias("HARBOR", 2, "Harbor Rentals")), 0);
  // Gives the alias row a timestamp that no longer agrees with its name, which makes it stale.
  ASSERT_TRUE(Host::SetCompanyColumn("abmc_alias", "cname_timestamp_tms", "1"));
  // Reading only skips the stale alias; the merge is what removes its row, instead of moving it to
  // the other name.
  EXPECT_TRUE(Aliases().empty());
  ASSERT_TRUE(CName::NameMerge(harbor_, property_));
  EXPECT_TRUE(Host::CompanyTableRows("abmc_alias").empty());
}

TEST_F(ProviderAliasesTest, AMergeMovesAliasesAndRetargetsRules) {
  ASSERT_EQ(Provider().AddAlias(Alias("HARBOR", 2, "Harbor Rentals")), 0);
  ASSERT_EQ(Provider().AddLXAliases(kRuleToHarbor), 0);
  // The first name is merged into the second, so "Harbor Property" is the one that remains and
  // takes over alias and rule.
  ASSERT_TRUE(CName::NameMerge(harbor_, property_));
  EXPECT_EQ(Aliases(), std::vector<std::string>{"HARBOR>Harbor Property"});
  EXPECT_EQ(RenameTargets(), std::vector<std::string>{"Harbor Property"});
  EXPECT_TRUE(StoredRuleRenamesTo("Harbor Property"));  // the stored rule itself
  EXPECT_EQ(NoticeTypes(), std::vector<std::string>{"Changed"});
}

TEST_F(ProviderAliasesTest, ARenamedNameKeepsItsAliasesAndItsRulesFollow) {
  ASSERT_EQ(Provider().AddAlias(Alias("HARBOR", 2, "Harbor Rentals")), 0);
  ASSERT_EQ(Provider().AddLXAliases(kRuleToHarbor), 0);
  CName name(harbor_);
  name.SetName("Harbor Homes");
  ASSERT_TRUE(name.Save());
  // The alias text stays HARBOR; only the name it leads to shows the new spelling.
  EXPECT_EQ(Aliases(), std::vector<std::string>{"HARBOR>Harbor Homes"});
  EXPECT_EQ(RenameTargets(), std::vector<std::string>{"Harbor Homes"});
  EXPECT_TRUE(StoredRuleRenamesTo("Harbor Homes"));
  // The hook's notice, then the names list's own.
  EXPECT_EQ(NoticeTypes(), (std::vector<std::string>{"Added", "Changed"}));
}

TEST_F(ProviderAliasesTest, ADeletedNameTakesItsAliasesAndRules) {
  ASSERT_EQ(Provider().AddAlias(Alias("HARBOR", 2, "Harbor Rentals")), 0);
  ASSERT_EQ(Provider().AddLXAliases(kRuleToHarbor), 0);
  // An alias of another name, as a check that the delete does not take too much.
  ASSERT_EQ(Provider().AddAlias(Alias("PROP", 2, "Harbor Property")), 0);
  ASSERT_TRUE(CName(harbor_).Delete());
  // Three rows were stored: two aliases and a rule. Only the alias of the other name may remain,
  // so the rule that renamed to the deleted name has to go as well.
  EXPECT_EQ(Host::CompanyTableRows("abmc_alias").size(), 1u);
  EXPECT_EQ(Aliases(), std::vector<std::string>{"PROP>Harbor Property"});
  EXPECT_EQ(NoticeTypes(), (std::vector<std::string>{"Deleted", "Deleted"}));
}

}  // namespace
}  // namespace LxTest
