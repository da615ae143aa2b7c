// The advanced rules' JSON: the exact text written, reading it back, the escapes of list
// element names in Windows-1252 host text, and documents refused with -403.
#include "bankfeeds/model/advanced_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostenv/log_capture.h"

#include "bankfeeds/model/workflow_data.h"
#include "support/module_fixture.h"

namespace {

// Checks the converter that turns advanced rules into JSON and back, and further down the workflow
// data that keeps the rules and drops those whose names and accounts are gone. The converter tests
// hold their rules in one vector of owning pointers, which they free before reading a document
// into it again. Errors() takes the captured log lines away, so each check sees only what was
// logged since the last one. The list tests make real names and accounts and hand their rules over
// to the workflow data, which owns them from then on.
class AdvancedRulesTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    // Whatever the base set-up logged is taken away here, so Errors() reports only what the test
    // itself caused.
    Host::TakeLogLines();
  }
  void TearDown() override {
    // The rules go before the base class takes down the module they were made in.
    Free();
    ModuleFixture::TearDown();
  }
  // Clearing the vector after the deletes lets this run in the middle of a test and again in
  // TearDown without deleting a rule twice.
  void Free() {
    for (CAdvancedRule* rule : rules) delete rule;
    rules.clear();
  }
  // The id serves as the rank too, so Rule("B", 2) is written with Rank 2. The caller owns the
  // rule until it is put into the vector.
  static CAdvancedRule* Rule(const char* name, int32_t id) {
    auto* rule = new CAdvancedRule;
    rule->SetName(name);
    rule->SetId(id);
    rule->SetRank(id);
    return rule;
  }
  // Joins the texts of the level 4 lines, each closed by "|". Lines of other levels are taken and
  // dropped as well, so a second call in a row gives an empty text.
  static std::string Errors() {
    std::string text;
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == 4) text += line.text + "|";
    return text;
  }
  CAdvancedBankFeedsJSONConverterRuleEngine* json() {
    return CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance();
  }
  std::vector<CAdvancedRule*> rules;
};

TEST_F(AdvancedRulesTest, RulesAreWrittenLastFirstAsStringsAndReadBackInThatOrder) {
  Util::TString document;
  ASSERT_EQ(json()->CreateJSONFromRuleObject(rules, document), 0);
  // A list without rules is written as an empty text, not as an empty array; the Conditions of a
  // rule follow the same form.
  EXPECT_STREQ(document.c_str(), "{\"version\":\"1.0\",\"RulesList\":\"\"}\n");

  rules.push_back(Rule("A", 1));
  rules.push_back(Rule("B", 2));
  CAdvancedRule* c = Rule("C \"q\" \\", 3);
  c->SetStatus(false);
  // One name with a character for each kind of treatment: an accented letter, a middle dot, an
  // apostrophe, an ampersand and a form feed.
  c->SetPayeeName("Caf\xE9 \xB7 O'Neil & Co\x0C");
  c->m_ruleApplyType = 2;
  c->m_applyForAllCondition = 2;
  auto* condition = new CAdvancedRuleCondition;
  condition->SetConditionId(9);
  condition->m_conditionType = 1;
  condition->m_conditionRuleType = 2;
  condition->SetValue("na\xEFve");
  c->AddCondition(condition);
  rules.push_back(c);
  ASSERT_EQ(json()->CreateJSONFromRuleObject(rules, document), 0);
  // The accented letter becomes UTF-8, the middle dot &#183;, the apostrophe &apos;, the ampersand
  // &amp; and the form feed ":::F". Quotes and the backslash in the rule's name get only the usual
  // JSON escapes.
  EXPECT_STREQ(document.c_str(),
               "{\"version\":\"1.0\",\"RulesList\":["
               "{\"Name\":\"C \\\"q\\\" \\\\\",\"Id\":\"3\",\"Rank\":\"3\",\"Status\":\"false\","
               "\"PayeeName\":\"Caf\xC3\xA9 &#183; O&apos;Neil &amp; Co:::F\",\"Account\":\"\","
               "\"Class\":\"\",\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"2\","
               "\"RuleApplyType\":\"2\",\"Conditions\":[{\"ConditionId\":\"9\","
               "\"ConditionType\":\"1\",\"ConditionRuleType\":\"2\",\"Value\":\"na\xC3\xAFve\"}]},"
               "{\"Name\":\"B\",\"Id\":\"2\",\"Rank\":\"2\",\"Status\":\"true\",\"PayeeName\":\"\","
               "\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
               "\"RuleApplyForAllCondition\":\"0\",\"RuleApplyType\":\"0\",\"Conditions\":\"\"},"
               "{\"Name\":\"A\",\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\",\"PayeeName\":\"\","
               "\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
               "\"RuleApplyForAllCondition\":\"0\",\"RuleApplyType\":\"0\",\"Conditions\":\"\"}"
               "]}\n");

  // The document now holds all that is needed; freeing the rules first makes sure the checks below
  // see rules that were read, not those that were written.
  Free();
  ASSERT_EQ(json()->ConvertJSONToRuleObject(document, rules), 0);
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_STREQ(rules[0]->GetName().c_str(), "C \"q\" \\");
  EXPECT_FALSE(rules[0]->GetStatus());
  // The entities turn back into characters but ":::F" stays text, so a form feed does not survive
  // the round trip.
  EXPECT_STREQ(rules[0]->GetPayeeName().c_str(), "Caf\xE9 \xB7 O'Neil & Co:::F");
  // The document carries only the payee's name, so the record number reads back as -1.
  EXPECT_EQ(rules[0]->GetPayeeRecNum(), -1);
  EXPECT_EQ(rules[0]->m_ruleApplyType, 2);
  ASSERT_EQ(rules[0]->GetConditions().size(), 1u);
  EXPECT_STREQ(rules[0]->GetConditions()[0]->GetValue().c_str(), "na\xEFve");
  EXPECT_EQ(rules[0]->GetConditions()[0]->GetConditionId(), 9);
  EXPECT_STREQ(rules[1]->GetName().c_str(), "B");
  EXPECT_TRUE(rules[1]->GetConditions().empty());
  EXPECT_TRUE(rules[2]->GetPayeeName().IsEmpty());
}

// The end of a rule from PayeeName on, with its closing brace. It differs from what the writer
// gives: a bare number for RuleApplyForAllCondition and a real empty array for Conditions, so the
// reader has to take both forms.
constexpr const char* kRuleTail =
    "\"PayeeName\":\"P\",\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
    "\"RuleApplyForAllCondition\":1,\"RuleApplyType\":\"0\",\"Conditions\":[]}";

// The first rule is always good; the second gets id and status pasted in as raw JSON, so the
// caller's own quotes decide between text and number. The rank " -2" has a leading blank that
// reading must skip.
std::string Document(const std::string& id, const std::string& status) {
  return "{\"RulesList\":[{\"Name\":\"first\",\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\"," +
         std::string(kRuleTail) + ",{\"Name\":\"n\",\"Id\":" + id + ",\"Rank\":\" -2\"," +
         "\"Status\":" + status + "," + kRuleTail + "]}";
}

TEST_F(AdvancedRulesTest, NumbersAndStatusesAsTheFrontEndSendsThem) {
  // The last two fields count only where the result is 0.
  struct Case {
    const char* id;
    const char* status;
    int32_t result;
    int32_t readId;
    bool active;
  } cases[] = {
      {"12", "true", 0, 12, true},
      {"\"12\"", "\"TRUE\"", 0, 12, true},
      {"\"7x\"", "false", 0, 7, false},
      {"\"abc\"", "true", -403, 0, false},
      {"4294967296", "true", -403, 0, false},
      {"1", "\"yes\"", -403, 0, false},
      // A JSON number counts by its value: once its literal text was read up to the first
      // letter, so 1e2 gave 1 and a number of 23 digits gave a 1 too.
      {"1e2", "true", 0, 100, true},
      {"12.9", "true", 0, 12, true},
      {"1.2345678901234567e22", "true", -403, 0, false},
      {"[12]", "true", -403, 0, false},
  };
  // A text is read up to its first character that is no digit, so "7x" gives 7, while "abc" has no
  // digit to start with and is refused. A number loses its fraction, 12.9 giving 12, and
  // 4294967296 is refused because it does not fit 32 bits.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.status);
    Free();
    ASSERT_EQ(json()->ConvertJSONToRuleObject(Document(c.id, c.status).c_str(), rules), c.result);
    if (c.result != 0) {
      ASSERT_EQ(rules.size(), 1u);  // the rule read before stays
      // A bad status has a message of its own; the other refusals share the general parsing
      // message. The call also empties the log for the next case.
      EXPECT_NE(Errors().find(std::string(c.status) == "\"yes\""
                                  ? "AOLB::ConvertJSONToRuleObject::Invalid value for Rule Status"
                                  : "AOLB::ConvertJSONToRuleObject::Exception while parsing"),
                std::string::npos);
      continue;
    }
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1]->GetId(), c.readId);
    EXPECT_EQ(rules[1]->GetRank(), -2);
    EXPECT_EQ(rules[1]->GetStatus(), c.active);
    EXPECT_EQ(rules[1]->m_applyForAllCondition, 1);
  }
}

TEST_F(AdvancedRulesTest, DocumentsOfTheEarlierWriterStillRead) {
  // Its escapes of '/' and of control characters in capitals; the same text is written with
  // neither now.
  const char* earlier =
      "{\"version\":\"1.0\",\"RulesList\":[{\"Name\":\"a\\/b\\u001F\",\"Id\":\"5\",\"Rank\":\"5\","
      "\"Status\":\"true\",\"PayeeName\":\"\",\"Account\":\"Fees\\/Charges\",\"Class\":\"\","
      "\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"0\",\"RuleApplyType\":\"0\","
      "\"Conditions\":\"\"}]}\n";
  ASSERT_EQ(json()->ConvertJSONToRuleObject(earlier, rules), 0);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_STREQ(rules[0]->GetName().c_str(), "a/b\x1F");
  EXPECT_STREQ(rules[0]->GetAccount().c_str(), "Fees/Charges");
  Util::TString document;
  ASSERT_EQ(json()->CreateJSONFromRuleObject(rules, document), 0);
  // Written again, the slash stands bare and the control character has its hex digits in small
  // letters.
  EXPECT_NE(std::string(document.c_str()).find("\"Name\":\"a/b\\u001f\""), std::string::npos)
      << document.c_str();
}

TEST_F(AdvancedRulesTest, DamagedDocumentsAreRefused) {
  // In order: no JSON at all, no RulesList, a rule without CustomerJob, a rule without Conditions,
  // and a condition whose type has no digits.
  const char* documents[] = {
      "not json",
      "{\"version\":\"1.0\"}",
      "{\"RulesList\":[{\"Name\":\"n\",\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\","
      "\"PayeeName\":\"\",\"Account\":\"\",\"Class\":\"\",\"RuleApplyForAllCondition\":\"1\","
      "\"RuleApplyType\":\"1\",\"Conditions\":\"\"}]}",
      "{\"RulesList\":[{\"Name\":\"n\",\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\","
      "\"PayeeName\":\"\",\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
      "\"RuleApplyForAllCondition\":\"1\",\"RuleApplyType\":\"1\"}]}",
      "{\"RulesList\":[{\"Name\":\"n\",\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\","
      "\"PayeeName\":\"\",\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
      "\"RuleApplyForAllCondition\":\"1\",\"RuleApplyType\":\"1\",\"Conditions\":[{"
      "\"ConditionId\":\"1\",\"ConditionType\":\"x\",\"ConditionRuleType\":\"1\","
      "\"Value\":\"v\"}]}]}",
      // Lists as objects, and a text as a list: the earlier reader took an object's members for
      // its elements and a list for the empty text.
      "{\"RulesList\":{\"a\":{}}}",
      "{\"RulesList\":[{\"Name\":[\"n\"],\"Id\":\"1\",\"Rank\":\"1\",\"Status\":\"true\","
      "\"PayeeName\":\"\",\"Account\":\"\",\"Class\":\"\",\"CustomerJob\":\"\","
      "\"RuleApplyForAllCondition\":\"1\",\"RuleApplyType\":\"1\",\"Conditions\":\"\"}]}",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_EQ(json()->ConvertJSONToRuleObject(document, rules), -403);
    // The fault lies in the first rule each time, so nothing may be left in the list, not even the
    // rule that was half read.
    EXPECT_TRUE(rules.empty());
  }
}

TEST_F(AdvancedRulesTest, DocumentsAreMeasuredBeforeTheyAreRead) {
  // A rule whose condition holds a member of its own that nests to the given depth in all
  // (the list is level 2).
  auto nested = [](int depth) {
    // Five levels are there already: the document, the list, the rule, its conditions and the
    // condition. The brackets add the rest, so nested(8) has three pairs and just fits, and
    // nested(9) is one too deep. The depth must be at least 5, or the count would wrap round to a
    // huge length.
    return "{\"RulesList\":[{\"Name\":\"n\",\"Id\":\"1\",\"Rank\":\"1\","
           "\"Status\":\"true\",\"PayeeName\":\"\",\"Account\":\"\",\"Class\":\"\","
           "\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"1\","
           "\"RuleApplyType\":\"1\",\"Conditions\":[{\"ConditionId\":\"1\","
           "\"ConditionType\":\"1\",\"ConditionRuleType\":\"1\",\"Value\":\"v\",\"Extra\":" +
           std::string(depth - 5, '[') + std::string(depth - 5, ']') + "}]}]}";
  };
  ASSERT_EQ(json()->ConvertJSONToRuleObject(nested(8).c_str(), rules), 0);
  EXPECT_EQ(rules.size(), 1u);
  Free();
  // Empties the log, so that the reasons found below come from the refused documents.
  Errors();
  struct Case {
    const char* what;
    std::string document;
    const char* why;
  };
  // The long text alone is 16 << 20 = 16777216 bytes, so the few characters around it take the
  // document past the limit. The 75,000 brackets are never closed, yet the depth is what gets
  // reported.
  const Case kCases[] = {
      {"9 levels", nested(9), "it nests deeper than 8 levels"},
      // What once overflowed the stack of "rules --add".
      {"75,000 levels", "{\"RulesList\":" + std::string(75000, '['),
       "it nests deeper than 8 levels"},
      {"past 16 MiB", "{\"RulesList\":[\"" + std::string(16u << 20, 'x') + "\"]}",
       "it is larger than 16777216 bytes"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json()->ConvertJSONToRuleObject(c.document.c_str(), rules), -403);
    EXPECT_TRUE(rules.empty());
    EXPECT_NE(Errors().find(std::string("ConvertJSONToRuleObject::The json string is not read: ") +
                            c.why),
              std::string::npos);
  }
  std::vector<int32_t> ids;
  // The reader of id lists has to measure its text in the same way.
  EXPECT_EQ(json()->GetRuleIdListFromJson(("{\"IdList\":" + std::string(75000, '[')).c_str(), ids),
            -403);
  EXPECT_NE(Errors().find("GetRuleIdListFromJson::The json string is not read"), std::string::npos);
}

TEST_F(AdvancedRulesTest, ManyEscapesAreWrittenAndReadInTimeLinearInTheName) {
  // Every escape once moved the rest of the name: a name of quotes took quadratic time.
  std::string name(200000, '\'');
  name += "\xB7";
  rules.push_back(Rule("r", 1));
  rules[0]->SetPayeeName(name.c_str());
  Util::TString document;
  ASSERT_EQ(json()->CreateJSONFromRuleObject(rules, document), 0);
  Free();
  ASSERT_EQ(json()->ConvertJSONToRuleObject(document, rules), 0);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(std::string(rules[0]->GetPayeeName().c_str()), name);
}

TEST_F(AdvancedRulesTest, IdListsAreReadInOrder) {
  std::vector<int32_t> ids;
  // Texts and numbers may be mixed in one list.
  EXPECT_EQ(json()->GetRuleIdListFromJson("{\"IdList\":[\"3\",1,\"22\"]}", ids), 0);
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 1, 22}));
  EXPECT_EQ(json()->GetRuleIdListFromJson("{\"Ids\":[1]}", ids), -403);
  EXPECT_NE(Errors().find("AOLB::GetRuleIdListFromJson::Exception while parsing json string"),
            std::string::npos);
  EXPECT_EQ(json()->GetRuleIdListFromJson("{\"IdList\":[4,\"x\"]}", ids), -403);
  // The reader adds to the caller's vector and takes nothing back on failure: 3, 1 and 22 are from
  // the first call, and 4 was read before "x" was refused.
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 1, 22, 4}));
}

}  // namespace

#include "matching/matching_fixture.h"

namespace {

// Separate from the fixture above because the rules here belong to the workflow data and must not
// be deleted by the test.
class AdvancedRuleListTest : public LxTest::MatchingFixture {};

// Makes a rule that refers to no name or account yet. The caller owns it until the workflow data
// takes it.
CAdvancedRule* ListRule(int32_t id, const char* name) {
  auto* rule = new CAdvancedRule;
  rule->SetId(id);
  rule->SetName(name);
  return rule;
}

TEST_F(AdvancedRuleListTest, TheWorkflowDataOwnsItsRulesAndRefreshesTheirNames) {
  int32_t vendor = MakeName("Harbor Rentals");
  int32_t gone = MakeName("Gone Ltd");
  int32_t account = MakeAccount("Rent", kAccntTypeExpense);
  int32_t hidden = MakeAccount("Old", kAccntTypeExpense);
  CAccnt old(hidden);
  old.SetHidden(true);
  ASSERT_TRUE(old.Save());
  CName goneName(gone);
  ASSERT_TRUE(goneName.Delete());

  COLBWorkflowData data;
  CAdvancedRule* payee = ListRule(1, "payee");
  // A live payee with an outdated text beside a hidden account: one good reference is enough to
  // keep the rule.
  payee->SetPayeeRecNum(vendor);
  payee->SetPayeeName("stale text");
  payee->SetAccountRecNum(hidden);
  payee->SetAccount("Old");
  CAdvancedRule* onlyGone = ListRule(2, "gone");
  // Its only reference is a deleted name, so nothing keeps this rule.
  onlyGone->SetPayeeRecNum(gone);
  CAdvancedRule* first3 = ListRule(3, "first");
  first3->SetAccountRecNum(account);
  // Shares id 3 with the rule before it, but refers only to the hidden account.
  CAdvancedRule* later3 = ListRule(3, "later");
  later3->SetAccountRecNum(hidden);
  data.AddAdvancedRule(payee);
  data.AddAdvancedRule(onlyGone);
  data.AddAdvancedRule(first3);
  data.AddAdvancedRule(later3);

  // The last rule of an id counts; it names only a hidden account.
  EXPECT_EQ(data.FindValidAdvancedRule(3), nullptr);
  ASSERT_EQ(data.FindValidAdvancedRule(1), payee);
  // Looking a rule up also repairs it: the payee's text comes from the name record again, and the
  // hidden account loses both its text and its number.
  EXPECT_STREQ(payee->GetPayeeName().c_str(), "Harbor Rentals");
  EXPECT_TRUE(payee->GetAccount().IsEmpty());
  EXPECT_EQ(payee->GetAccountRecNum(), -1);

  // Each rule is judged by itself here, not by id, so the first rule 3 stays while its namesake
  // goes. The pointers of the two dropped rules must not be used after this.
  std::vector<CAdvancedRule*>& kept = data.PurgeInvalidAdvancedRules();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], payee);
  EXPECT_EQ(kept[1], first3);
  EXPECT_STREQ(first3->GetAccount().c_str(), "Rent");

  CAdvancedRule* replacement = ListRule(3, "replaced");
  replacement->SetAccountRecNum(account);
  // The purge left one rule 3; the new rule takes its place and belongs to the workflow data from
  // here on.
  data.ReplaceAdvancedRule(replacement);
  EXPECT_EQ(data.FindValidAdvancedRule(3), replacement);
  // Held by a unique_ptr because no rule matches: the test still has to free it.
  auto stray = std::make_unique<CAdvancedRule>();
  stray->SetId(99);
  data.ReplaceAdvancedRule(stray.get());  // no rule 99: the caller keeps it
  data.RemoveAdvancedRule(1);
  ASSERT_EQ(data.PurgeInvalidAdvancedRules().size(), 1u);

  std::vector<CAdvancedRule*> fresh{ListRule(5, "fresh")};
  // The list to empty is passed in, so the call works on a caller's own vector as well as on the
  // list that the purge returns by reference.
  data.ClearAdvancedRules(fresh);
  data.ClearAdvancedRules(data.PurgeInvalidAdvancedRules());  // no references: purged first
  EXPECT_TRUE(data.PurgeInvalidAdvancedRules().empty());
}

TEST_F(AdvancedRuleListTest, HiddenNamesDropOutAndJobsShowBelowTheirCustomers) {
  int32_t customer = MakeName("Acme", kNameKindCustomer);
  CName kitchen;
  kitchen.SetName("Kitchen");
  kitchen.SetType(kNameKindCustomer);
  // The parent makes Kitchen a job of Acme, which is why its text below is "Acme:Kitchen".
  kitchen.SetParent(customer);
  ASSERT_TRUE(kitchen.Save());
  int32_t hidden = MakeName("Dormant Co");
  CName dormant(hidden);
  dormant.SetHidden(true);
  ASSERT_TRUE(dormant.Save());

  COLBWorkflowData data;
  CAdvancedRule* mixed = ListRule(1, "mixed");
  // The hidden payee is only cleared from this rule, since its job still stands; the next rule has
  // nothing but the hidden name and drops out.
  mixed->SetPayeeRecNum(hidden);
  mixed->SetPayeeName("Dormant Co");
  mixed->SetCustomerJobRecNum(kitchen.GetRecNum());
  CAdvancedRule* onlyHidden = ListRule(2, "hidden job");
  onlyHidden->SetCustomerJobRecNum(hidden);
  data.AddAdvancedRule(mixed);
  data.AddAdvancedRule(onlyHidden);

  ASSERT_EQ(data.FindValidAdvancedRule(1), mixed);
  EXPECT_TRUE(mixed->GetPayeeName().IsEmpty());
  EXPECT_EQ(mixed->GetPayeeRecNum(), -1);
  EXPECT_STREQ(mixed->GetCustomerJob().c_str(), "Acme:Kitchen");
  std::vector<CAdvancedRule*>& kept = data.PurgeInvalidAdvancedRules();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], mixed);
}

}  // namespace
