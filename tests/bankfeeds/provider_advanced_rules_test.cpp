// The advanced rules in the company file: saves (new and changed) with their conditions in
// one transaction, the codes of incomplete rules, deletes that take the conditions along,
// reads that heal the store, and JSON texts that come back from the store as they went in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/rulestore.h"
#include "host/txnlib.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "hostenv/company_doors.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// A rule document as the front end sends it: one rule with the given references and
// conditions ("ConditionId,ConditionType,ConditionRuleType,Value" each).
std::string RuleJson(const std::string& name, int id, const std::string& payee,
                     const std::string& account, const std::vector<std::string>& conditions,
                     const std::string& extra = "") {
  // Name, payee and account go in as they are, so a caller that needs a quote or an accent must
  // pass it already escaped for JSON. Numbers are sent as quoted strings. The rule's own "]}" is
  // followed by extra and then the list's "]}", so extra must start with a comma to add a second
  // rule.
  std::string json = "{\"version\":\"1.0\",\"RulesList\":[{\"Name\":\"" + name + "\",\"Id\":\"" +
                     std::to_string(id) + "\",\"Rank\":\"1\",\"Status\":\"true\",\"PayeeName\":\"" +
                     payee + "\",\"Account\":\"" + account +
                     "\",\"Class\":\"\",\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"2\","
                     "\"RuleApplyType\":\"3\",\"Conditions\":[";
  // The comma goes before each condition but the first; an empty vector gives "Conditions":[],
  // which the case without conditions relies on.
  for (size_t i = 0; i < conditions.size(); ++i) json += (i ? "," : "") + conditions[i];
  return json + "]}" + extra + "]}";
}

// Id 0 asks for a new condition, while the id of a stored one names it for change. The defaults,
// type 1 and rule type 2, form a condition that is accepted, so a test spells them out only when
// it wants something else.
std::string Condition(int id, const std::string& value, int type = 1, int ruleType = 2) {
  return "{\"ConditionId\":\"" + std::to_string(id) + "\",\"ConditionType\":\"" +
         std::to_string(type) + "\",\"ConditionRuleType\":\"" + std::to_string(ruleType) +
         "\",\"Value\":\"" + value + "\"}";
}

// Each test drives the provider through Save() or calls it directly, then compares three views:
// the returned code, the rule objects in rules_ and the rows in the company file.
class AdvancedRuleStoreTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    // The documents refer to these two by name; the kept record numbers let a test check that the
    // names were resolved to the right records.
    utilities_ = MakeAccount("Utilities", kAccntTypeExpense);
    power_ = MakeName("Power Co");
    // Drops what the setup logged, so that Errors() reports only what the test itself causes.
    Host::TakeLogLines();
  }
  void TearDown() override {
    // The vector holds plain pointers to rules the provider created, so they must be freed here,
    // before the base fixture takes the company down.
    COLBWorkflowDataProvider::FreeAdvancedRules(rules_);
    MatchingFixture::TearDown();
  }

  // Saves the document; answers the code, with the stored id and the modify flag kept.
  int32_t Save(const std::string& document) {
    // The rules of the previous save are freed first. Pointers a test took from rules_ are dead
    // after the next Save(), so ids have to be copied out before it.
    COLBWorkflowDataProvider::FreeAdvancedRules(rules_);
    // Reset, so that an id or flag seen afterwards comes from this call and not from an earlier
    // one. A test that needs the former id must keep its own copy.
    storedId_ = 0;
    modified_ = false;
    return provider_.AddOrModifyAdvancedRules(Util::TString(document.c_str()), &storedId_, rules_,
                                              modified_);
  }
  static std::vector<std::string> Rules() { return Host::CompanyTableRows("adv_rules"); }
  static std::vector<std::string> Conditions() {
    return Host::CompanyTableRows("adv_rule_conditions");
  }
  // Taking the lines also uses them up: a second call sees only what was logged in between. Lines
  // of levels other than 4 are dropped with them.
  static std::string Errors() {
    std::string text;
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 4) text += line.text + "|";
    return text;
  }

  // The provider is used directly here, without a workflow controller around it.
  COLBWorkflowDataProvider provider_;
  std::vector<CAdvancedRule*> rules_;
  int32_t storedId_ = 0;
  bool modified_ = false;
  int32_t utilities_ = 0;
  int32_t power_ = 0;
};

TEST_F(AdvancedRuleStoreTest, IncompleteOrUnreadableRulesStoreNothing) {
  // Each document differs from an acceptable one in the point that its label names. Rule id 40 is
  // well formed but matches no stored rule, so it fails at the store and not as incomplete. The
  // damaged text is cut after 60 characters, which ends it inside the value of Rank.
  struct Case {
    const char* what;
    std::string document;
    int32_t expected;
  };
  const std::string ok = Condition(0, "POWER");
  const Case kCases[] = {
      {"no conditions", RuleJson("R", 0, "Power Co", "", {}), kAdvancedRuleIncomplete},
      {"no name", RuleJson("", 0, "Power Co", "", {ok}), kAdvancedRuleIncomplete},
      {"nothing named exists", RuleJson("R", 0, "Nobody", "Nowhere", {ok}),
       kAdvancedRuleIncomplete},
      {"nothing named", RuleJson("R", 0, "", "", {ok}), kAdvancedRuleIncomplete},
      {"condition type 0", RuleJson("R", 0, "Power Co", "", {Condition(0, "X", 0)}),
       kAdvancedRuleIncomplete},
      {"condition rule type 0", RuleJson("R", 0, "Power Co", "", {Condition(0, "X", 1, 0)}),
       kAdvancedRuleIncomplete},
      {"empty value", RuleJson("R", 0, "Power Co", "", {Condition(0, "")}),
       kAdvancedRuleIncomplete},
      {"condition id -2", RuleJson("R", 0, "Power Co", "", {Condition(-2, "X")}),
       kAdvancedRuleIncomplete},
      {"rule id -3", RuleJson("R", -3, "Power Co", "", {ok}), kAdvancedRuleIncomplete},
      {"a changed rule that is not stored", RuleJson("R", 40, "Power Co", "", {ok}),
       kAdvancedRuleStoreFailed},
      {"damaged JSON", RuleJson("R", 0, "Power Co", "", {ok}).substr(0, 60),
       kAdvancedRuleCannotRead},
      {"a key missing", "{\"RulesList\":[{\"Name\":\"R\"}]}", kAdvancedRuleCannotRead},
  };
  // One digest serves all the cases, because none of them may change the company file; a row left
  // by one case would also show in those after it.
  const std::string before = Host::CompanyDigest();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Save(c.document), c.expected);
    // A refused document must hand back no rule objects either, even where it could be parsed.
    EXPECT_TRUE(rules_.empty());
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
}

TEST_F(AdvancedRuleStoreTest, RankBelowZeroIsIncomplete) {
  std::string document = RuleJson("R", 0, "Power Co", "", {Condition(0, "X")});
  // RuleJson() has a fixed rank, so it is patched in the text. The 10 characters replaced are
  // exactly "Rank":"1" with its quotes.
  document.replace(document.find("\"Rank\":\"1\""), 10, "\"Rank\":\"-1\"");
  EXPECT_EQ(Save(document), kAdvancedRuleIncomplete);
  EXPECT_TRUE(Rules().empty());
}

TEST_F(AdvancedRuleStoreTest, DocumentWithoutRulesStoresNothingAndAnswersMinusOne) {
  // RulesList is a string here instead of an array, and this counts as a list without rules, not
  // as unreadable JSON. Save() sets the id to 0 beforehand, so the -1 is the provider's own
  // answer.
  EXPECT_EQ(Save("{\"version\":\"1.0\",\"RulesList\":\"\"}"), kAdvancedRuleOk);
  EXPECT_EQ(storedId_, -1);
  EXPECT_TRUE(Rules().empty());
}

TEST_F(AdvancedRuleStoreTest, NewRuleGetsNewIdsAndOnlyTheFirstRuleIsSaved) {
  // Starts with a comma because RuleJson() puts it straight after the first rule, inside the same
  // RulesList.
  std::string second =
      ",{\"Name\":\"Second\",\"Id\":\"0\",\"Rank\":\"2\",\"Status\":\"false\","
      "\"PayeeName\":\"Power Co\",\"Account\":\"\",\"Class\":\"\","
      "\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"1\","
      "\"RuleApplyType\":\"1\",\"Conditions\":[" +
      Condition(0, "B") + "]}";
  ASSERT_EQ(Save(RuleJson("Power", 0, "Power Co", "Utilities",
                          {Condition(0, "POWER"), Condition(0, "100", 3, 6)}, second)),
            kAdvancedRuleOk);
  EXPECT_FALSE(modified_);
  // Both rules are parsed and returned, though only the first reaches the store.
  ASSERT_EQ(rules_.size(), 2u);
  EXPECT_GT(storedId_, 0);
  EXPECT_EQ(rules_[0]->GetId(), storedId_);
  EXPECT_EQ(rules_[0]->GetPayeeRecNum(), power_);
  EXPECT_EQ(rules_[0]->GetAccountRecNum(), utilities_);
  // The new condition ids are written back into the returned objects, so the caller can name these
  // conditions in a later change.
  for (const CAdvancedRuleCondition* c : rules_[0]->GetConditions())
    EXPECT_GT(c->GetConditionId(), 0);
  EXPECT_EQ(rules_[1]->GetId(), 0);  // left as the document gave it
  EXPECT_EQ(rules_[1]->GetConditions()[0]->GetConditionId(), 0);
  // One rule row and two condition rows: those of the first rule. The second rule would have added
  // one more of each.
  ASSERT_EQ(Rules().size(), 1u);
  EXPECT_EQ(Conditions().size(), 2u);
  // The vendor's id lands in VendorId alone.
  DMAdvancedOlbRules::IDBAdvancedOlbRules stored;
  ASSERT_TRUE(stored.Load(storedId_).Succeeded());
  EXPECT_EQ(stored.GetVendorId(), power_);
  // The payee is a vendor, so the ids for the other three kinds of name have to stay 0.
  EXPECT_EQ(stored.GetCustomerId() + stored.GetEmployeeId() + stored.GetOtherId(), 0);
  EXPECT_EQ(stored.GetUserAccountId(), utilities_);
  // The document's texts become numbers in the record: Status "true" is stored as active 1,
  // RuleApplyType "3" as the rule type, and RuleApplyForAllCondition "2" as the grouping logic.
  EXPECT_EQ(stored.GetIsActive(), 1);
  EXPECT_EQ(stored.GetRuleType(), 3);
  EXPECT_EQ(stored.GetConditionGroupingLogic(), 2);
}

TEST_F(AdvancedRuleStoreTest, PayeeNotFoundIsDroppedAndTheRuleKeepsItsAccount) {
  // An unknown payee alone does not make a rule incomplete as long as another reference, here the
  // account, is found. With both unknown the same rule is refused.
  ASSERT_EQ(Save(RuleJson("R", 0, "Nobody", "Utilities", {Condition(0, "X")})), kAdvancedRuleOk);
  EXPECT_NE(Errors().find("AOLB::FilloutAdvancedRule::Invalid Payee name: Nobody"),
            std::string::npos);
  // The name is cleared in the returned object too, so the caller sees the rule as it was stored.
  EXPECT_TRUE(rules_[0]->GetPayeeName().IsEmpty());
  DMAdvancedOlbRules::IDBAdvancedOlbRules stored;
  ASSERT_TRUE(stored.Load(storedId_).Succeeded());
  EXPECT_EQ(stored.GetVendorId(), 0);
  EXPECT_EQ(stored.GetUserAccountId(), utilities_);
}

TEST_F(AdvancedRuleStoreTest, ChangedRuleKeepsNamedConditionsAddsNewOnesAndDropsTheRest) {
  ASSERT_EQ(Save(RuleJson("R", 0, "Power Co", "",
                          {Condition(0, "A"), Condition(0, "B"), Condition(0, "C")})),
            kAdvancedRuleOk);
  // Kept in a local because the next Save() resets storedId_.
  int32_t rule = storedId_;
  std::vector<CAdvancedRuleCondition*> first = rules_[0]->GetConditions();
  // The ids are read now, since the condition objects behind these pointers are freed by the next
  // Save().
  int32_t kept = first[0]->GetConditionId();
  int32_t dropped = first[1]->GetConditionId();
  // A second rule, whose condition the changed rule names as if it were its own.
  ASSERT_EQ(Save(RuleJson("Other", 0, "Power Co", "", {Condition(0, "O")})), kAdvancedRuleOk);
  int32_t foreign = rules_[0]->GetConditions()[0]->GetConditionId();

  // The list covers three ways: a condition of this rule is updated, id 0 is added, and an id that
  // belongs to another rule is added under a new id. The stored B and C are not named and so are
  // removed.
  ASSERT_EQ(Save(RuleJson("R2", rule, "Power Co", "",
                          {Condition(kept, "A2"), Condition(0, "N"), Condition(foreign, "F")})),
            kAdvancedRuleOk);
  EXPECT_TRUE(modified_);
  EXPECT_EQ(storedId_, rule);
  std::vector<CAdvancedRuleCondition*> now = rules_[0]->GetConditions();
  EXPECT_EQ(now[0]->GetConditionId(), kept);
  // The id of the other rule's condition was the latest one given out, so a newly added condition
  // must lie above it.
  EXPECT_GT(now[1]->GetConditionId(), foreign);
  EXPECT_NE(now[2]->GetConditionId(), foreign);  // added, not taken from the other rule
  DMAdvancedOlbRuleConditions::IDBAdvancedOlbRuleConditions c;
  ASSERT_TRUE(c.Load(kept).Succeeded());
  EXPECT_EQ(c.GetConditionValue(), "A2");
  // The code tells a record that is gone from a load that failed for another reason.
  EXPECT_EQ(c.Load(dropped).GetCode(), DBMgr::kDMRecordNotFound);
  ASSERT_TRUE(c.Load(foreign).Succeeded());
  EXPECT_EQ(c.GetConditionValue(), "O");
  // Three conditions of the changed rule and one of the other rule. If B and C had stayed, there
  // would be six.
  EXPECT_EQ(Conditions().size(), 4u);
}

TEST_F(AdvancedRuleStoreTest, ChangingRuleWithoutStoredConditionsFails) {
  ASSERT_EQ(Save(RuleJson("R", 0, "Power Co", "", {Condition(0, "A")})), kAdvancedRuleOk);
  int32_t rule = storedId_;
  // The rule's own row stays, so the failure below comes from the lack of stored conditions and
  // not from a missing rule.
  ASSERT_TRUE(Host::ClearCompanyTable("adv_rule_conditions"));
  const std::string before = Host::CompanyDigest();
  EXPECT_EQ(Save(RuleJson("R", rule, "Power Co", "", {Condition(0, "B")})),
            kAdvancedRuleStoreFailed);
  EXPECT_EQ(Host::CompanyDigest(), before);
}

TEST_F(AdvancedRuleStoreTest, SaveRefusedAtAnyWriteLeavesNothing) {
  ASSERT_EQ(Save(RuleJson("R", 0, "Power Co", "", {Condition(0, "A"), Condition(0, "B")})),
            kAdvancedRuleOk);
  // Both conditions carry id 0, so this change has to remove the stored A and B as well as add C
  // and D, on top of updating the rule.
  const std::string change =
      RuleJson("R", storedId_, "Power Co", "Utilities", {Condition(0, "C"), Condition(0, "D")});
  const std::string fresh = RuleJson("New", 0, "Power Co", "", {Condition(0, "E")});
  for (const std::string* document : {&change, &fresh}) {
    // Taken anew for each document, because the last pass of the loop runs without a refused write
    // and may change the file.
    const std::string before = Host::CompanyDigest();
    int n = 1;
    // Refuses the first write, then the second, and so on, until a save finishes before reaching
    // write n. Every write of the save is thus refused once, without the test having to know how
    // many there are.
    for (;; ++n) {
      SCOPED_TRACE(n);
      Host::FailNthWrite(n);
      int32_t result = Save(*document);
      // Asked before the injection is switched off, so that the answer belongs to this save.
      bool failed = Host::InjectedWriteFailed();
      Host::FailNthWrite(0);
      if (!failed) break;
      EXPECT_EQ(result, kAdvancedRuleStoreFailed);
      EXPECT_TRUE(rules_.empty());
      EXPECT_EQ(Host::CompanyDigest(), before);
    }
    // The loop left at the first n that was not reached, so a value above 2 proves that at least
    // two writes were refused in turn. Without this the test could pass without testing a
    // rollback.
    EXPECT_GT(n, 2);
  }
}

TEST_F(AdvancedRuleStoreTest, DeletesTakeTheConditionsAndIdsAreNotUsedAgain) {
  std::vector<int32_t> saved;
  for (const char* name : {"A", "B", "C"}) {
    ASSERT_EQ(Save(RuleJson(name, 0, "Power Co", "", {Condition(0, name)})), kAdvancedRuleOk);
    saved.push_back(storedId_);
  }
  std::vector<int32_t> ids;
  // An empty list is a valid request that deletes nothing, while a text that is no JSON object is
  // answered as unreadable.
  EXPECT_EQ(provider_.BatchDeleteAdvancedRules("{\"IdList\":[]}", ids), kAdvancedRuleOk);
  EXPECT_EQ(provider_.BatchDeleteAdvancedRules("IdList", ids), kAdvancedRuleCannotRead);
  EXPECT_EQ(Rules().size(), 3u);

  // One id is sent as a string and the other as a number; both forms must be accepted.
  std::string list =
      "{\"IdList\":[\"" + std::to_string(saved[0]) + "\"," + std::to_string(saved[2]) + "]}";
  // Refused at any write, the batch deletes nothing.
  const std::string before = Host::CompanyDigest();
  // The first write goes through and the second is refused, so an unchanged digest shows that the
  // first was undone.
  Host::FailNthWrite(2);
  ids.clear();
  EXPECT_EQ(provider_.BatchDeleteAdvancedRules(list.c_str(), ids), kAdvancedRuleStoreFailed);
  ASSERT_TRUE(Host::InjectedWriteFailed());
  Host::FailNthWrite(0);
  EXPECT_EQ(Host::CompanyDigest(), before);

  ids.clear();
  ASSERT_EQ(provider_.BatchDeleteAdvancedRules(list.c_str(), ids), kAdvancedRuleOk);
  // The ids come back in the order of the request; rule B, which was not listed, keeps its row and
  // its condition.
  EXPECT_EQ(ids, (std::vector<int32_t>{saved[0], saved[2]}));
  EXPECT_EQ(Rules().size(), 1u);
  EXPECT_EQ(Conditions().size(), 1u);

  EXPECT_EQ(provider_.DeleteAdvancedRule(saved[1]), kAdvancedRuleOk);
  EXPECT_TRUE(Rules().empty());
  EXPECT_TRUE(Conditions().empty());
  Host::FailNthWrite(1);
  EXPECT_EQ(provider_.DeleteAdvancedRule(saved[1]), kAdvancedRuleStoreFailed);
  // Switched off before the save below, which has to be able to write.
  Host::FailNthWrite(0);

  // The next rule does not take the id of the last one deleted, nor its conditions.
  ASSERT_EQ(Save(RuleJson("D", 0, "Power Co", "", {Condition(0, "D")})), kAdvancedRuleOk);
  // The rule table is empty by now, so a next id worked out from the remaining rows would start
  // over. It must still exceed the highest id ever given.
  EXPECT_GT(storedId_, saved[2]);
}

TEST_F(AdvancedRuleStoreTest, ReadDropsAndRemovesRulesThatNameNothingOrHaveNoConditions) {
  int32_t gone = MakeName("Gone Vendor");
  ASSERT_EQ(Save(RuleJson("Live", 0, "Power Co", "", {Condition(0, "P")})), kAdvancedRuleOk);
  int32_t live = storedId_;
  ASSERT_EQ(Save(RuleJson("Orphan", 0, "Gone Vendor", "", {Condition(0, "G")})), kAdvancedRuleOk);
  int32_t orphan = storedId_;
  ASSERT_EQ(Save(RuleJson("Bare", 0, "Power Co", "Utilities", {Condition(0, "B")})),
            kAdvancedRuleOk);
  int32_t bare = storedId_;
  // The orphan rule had this vendor as its only reference, so it now names nothing.
  ASSERT_TRUE(CName(gone).Delete());
  // Hands the condition of the rule Bare to a rule id that no rule here has. Bare still has a
  // payee and an account, so the missing condition is the only reason to drop it.
  ASSERT_TRUE(Host::SetCompanyColumn("adv_rule_conditions", "RuleId", "999999", "RuleId", bare));
  Host::TakeLogLines();

  COLBWorkflowDataProvider::FreeAdvancedRules(rules_);
  ASSERT_EQ(provider_.QueryAllAdvancedRules(rules_), kAdvancedRuleOk);
  ASSERT_EQ(rules_.size(), 1u);
  EXPECT_EQ(rules_[0]->GetId(), live);
  EXPECT_STREQ(rules_[0]->GetPayeeName().c_str(), "Power Co");
  EXPECT_EQ(rules_[0]->GetPayeeRecNum(), power_);
  EXPECT_NE(Errors().find("No conditions present for rule with ruleId = " + std::to_string(bare)),
            std::string::npos);
  DMAdvancedOlbRules::IDBAdvancedOlbRules record;
  // Leaving the two rules out of the result is not enough: the read must also have deleted their
  // records.
  EXPECT_EQ(record.Load(orphan).GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(record.Load(bare).GetCode(), DBMgr::kDMRecordNotFound);

  COLBWorkflowDataProvider::FreeAdvancedRules(rules_);
  // The same read narrowed to one rule id must still find the rule that survived.
  ASSERT_EQ(provider_.QueryAdvancedRules(rules_, true, static_cast<uint32_t>(live)),
            kAdvancedRuleOk);
  EXPECT_EQ(rules_.size(), 1u);
}

TEST_F(AdvancedRuleStoreTest, TextsComeBackFromTheStoreAsTheyWentIn) {
  // A payee in host text with a middle dot, an accent, an apostrophe and an ampersand; a rule
  // name and a condition value with JSON escapes and letters beyond Windows-1252's reach.
  MakeName("Caf\xE9 \xB7 O'Neil & Co");
  // The front end's payee is encoded twice over: HTML entities for the dot, the apostrophe and the
  // ampersand, and a JSON escape for the accent. Both layers must be undone before the name
  // matches the one made above.
  const std::string payee = "Caf\\u00e9 &#183; O&#39;Neil &amp; Co";
  const std::string name = "Quote \\\" slash \\\\ tab \\t \\u00fc";
  const std::string value = "Line\\nbreak \\u00e9\\u00e8 \\\"x\\\"";
  ASSERT_EQ(Save(RuleJson(name, 0, payee, "", {Condition(0, value)})), kAdvancedRuleOk);
  // Freed and read again, so that the texts compared below come from the store and not from the
  // parsed document.
  COLBWorkflowDataProvider::FreeAdvancedRules(rules_);
  ASSERT_EQ(provider_.QueryAllAdvancedRules(rules_), kAdvancedRuleOk);
  ASSERT_EQ(rules_.size(), 1u);
  EXPECT_STREQ(rules_[0]->GetName().c_str(), "Quote \" slash \\ tab \t \xFC");
  EXPECT_STREQ(rules_[0]->GetPayeeName().c_str(), "Caf\xE9 \xB7 O'Neil & Co");
  EXPECT_STREQ(rules_[0]->GetConditions()[0]->GetValue().c_str(), "Line\nbreak \xE9\xE8 \"x\"");

  // Written for the front end and read back, the rule is the same.
  Util::TString document;
  ASSERT_EQ(CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->CreateJSONFromRuleObject(
                rules_, document),
            kAdvancedRuleOk);
  std::vector<CAdvancedRule*> again;
  ASSERT_EQ(CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->ConvertJSONToRuleObject(
                document, again),
            kAdvancedRuleOk);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_STREQ(again[0]->GetName().c_str(), rules_[0]->GetName().c_str());
  EXPECT_STREQ(again[0]->GetPayeeName().c_str(), rules_[0]->GetPayeeName().c_str());
  EXPECT_STREQ(again[0]->GetConditions()[0]->GetValue().c_str(),
               rules_[0]->GetConditions()[0]->GetValue().c_str());
  EXPECT_EQ(again[0]->GetId(), rules_[0]->GetId());
  // This second list is not the fixture's, so TearDown() would not free it.
  COLBWorkflowDataProvider::FreeAdvancedRules(again);
}

}  // namespace
}  // namespace LxTest
