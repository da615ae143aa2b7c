// The console's view of the advanced rules: a rules document saved as the front end saves
// it, a rule deleted by its id, and the stored rules listed, line by line or as the document
// the front end gets.
#include <cstdio>
#include <string>
#include <vector>

#include "host/rulestore.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

// A null callback drops the line, so a listing can be run for its answer alone. The text handed
// over belongs to line and is valid only during the call; a callback that wants to keep it must
// copy it.
void Emit(LXBFeedsTextFn each, void* context, const std::string& line) {
  if (each) each(context, line.c_str());
}

// Puts two spaces before the label, as in "  payee: Green", and gives nothing for an empty name.
// The parts can therefore be joined without separators, and ListRules cuts the first two
// characters off the result.
std::string Reference(const char* label, const Util::TString& name) {
  return name.IsEmpty() ? "" : std::string("  ") + label + ": " + name.c_str();
}

// Which amounts a rule applies to, in words.
std::string AppliesTo(int32_t applyType) {
  // By these words an amount of 0 falls under both 1 and 2. A code other than these two reads as
  // no restriction.
  switch (applyType) {
    case 1:
      return "money in (amounts of 0 or more)";
    case 2:
      return "money out (amounts of 0 or less)";
    default:
      return "every amount";
  }
}

// A condition as a bookkeeper reads it: "the payee contains \"GREEN\"".
std::string ConditionWords(const CAdvancedRuleCondition& c) {
  const std::string value = c.GetValue().c_str();
  const char* field = c.m_conditionType == 1   ? "the payee"
                      : c.m_conditionType == 2 ? "the memo"
                      : c.m_conditionType == 3 ? "the amount"
                                               : nullptr;
  // An unknown kind is put into words rather than left out, so the listing still has one line for
  // each stored condition.
  if (!field)
    return "(a test of kind " + std::to_string(c.m_conditionType) + ", which never holds)";
  // Splits the test codes in two: 1 to 5 are worded only for the payee and the memo, 6 to 8 only
  // for the amount. A code from the wrong half leaves test null, just as an unknown code does.
  bool amount = c.m_conditionType == 3;
  const char* test = nullptr;
  switch (c.m_conditionRuleType) {
    case 1:
      test = amount ? nullptr : "is";
      break;
    case 2:
      test = amount ? nullptr : "contains";
      break;
    case 3:
      test = amount ? nullptr : "starts with";
      break;
    case 4:
      test = amount ? nullptr : "ends with";
      break;
    case 5:
      test = amount ? nullptr : "does not contain";
      break;
    case 6:
      test = amount ? "is more than" : nullptr;
      break;
    case 7:
      test = amount ? "is less than" : nullptr;
      break;
    case 8:
      // Equality has two codes: 8 for the amount here, 1 for the texts above. Both read "is".
      test = amount ? "is" : nullptr;
      break;
    default:
      break;
  }
  // For example, kind 3 with test 2 and the value 50 gives "the amount (test 2, which never holds)
  // 50".
  if (!test)
    return std::string(field) + " (test " + std::to_string(c.m_conditionRuleType) +
           ", which never holds) " + value;
  // Only text values are quoted. Kind 3, test 6 and value 100 give "the amount (without its sign)
  // is more than 100"; kind 1, test 3 and value GREEN give the payee, "starts with" and the value
  // in quotes.
  return std::string(field) + (amount ? " (without its sign) " : " ") + test + " " +
         (amount ? value : "\"" + value + "\"");
}

// Writes three lines for a rule and then one for each of its conditions. The rules are only
// borrowed here; the caller frees them afterwards.
void ListRules(const std::vector<CAdvancedRule*>& rules, LXBFeedsTextFn each, void* context) {
  for (const CAdvancedRule* rule : rules) {
    Emit(each, context,
         "rule " + std::to_string(rule->GetId()) + ": " + rule->GetName().c_str() + " (rank " +
             std::to_string(rule->GetRank()) + ", " + (rule->GetStatus() ? "active" : "inactive") +
             ")");
    // With a payee and a class set, this holds "  payee: A  class: B", and substr(2) below removes
    // the leading spaces. The test for empty has to come first, because substr(2) throws on an
    // empty string.
    std::string names =
        Reference("payee", rule->GetPayeeName()) + Reference("account", rule->GetAccount()) +
        Reference("class", rule->GetClass()) + Reference("customer:job", rule->GetCustomerJob());
    Emit(each, context, "  gives " + (names.empty() ? std::string("nothing") : names.substr(2)));
    // Only the value 2 asks for all conditions; any other value is worded as "any".
    Emit(each, context,
         "  to downloaded transactions of " + AppliesTo(rule->m_ruleApplyType) + " where " +
             (rule->m_applyForAllCondition == 2 ? "every" : "any") + " condition holds:");
    for (const CAdvancedRuleCondition* c : rule->GetConditions())
      Emit(each, context, "    " + ConditionWords(*c));
  }
}

}  // namespace

// The console's entry points, declared in lxonline/entry_points.h.
extern "C" LX_EXPORT int32_t LXBAdvancedRulesSave(const char* document, int32_t* storedId) {
  // Saves one document and answers the provider's result code. The id travels separately through
  // storedId, which may be null when the caller doesn't need it.
  return Guarded(LX_HERE, "AOLB::LXBAdvancedRulesSave",
                 static_cast<int32_t>(kAdvancedRuleStoreFailed), [&]() -> int32_t {
                   COLBWorkflowDataProvider provider;
                   std::vector<CAdvancedRule*> rules;
                   bool modified = false;
                   int32_t id = -1;
                   enumAdvancedOLBWorkflow_Error result = provider.AddOrModifyAdvancedRules(
                       Util::TString(document ? document : ""), &id, rules, modified);
                   // Freed before the result is looked at, so a failed save releases whatever the
                   // provider put into the vector too.
                   COLBWorkflowDataProvider::FreeAdvancedRules(rules);
                   // On failure the caller's variable keeps the value it had; the -1 that id
                   // starts with is not passed on.
                   if (result == kAdvancedRuleOk && storedId) *storedId = id;
                   return result;
                 });
}

// Loads the rule first only to learn whether it exists; the deletion itself goes by the id. A
// missing rule thus gets an answer different from that of a store that can't be read.
extern "C" LX_EXPORT int32_t LXBAdvancedRulesDelete(int32_t ruleId) {
  return Guarded(LX_HERE, "AOLB::LXBAdvancedRulesDelete",
                 static_cast<int32_t>(kAdvancedRuleStoreFailed), [&]() -> int32_t {
                   DMAdvancedOlbRules::IDBAdvancedOlbRules stored;
                   Util::Status found = stored.Load(ruleId);
                   // Tested before the general failure, so an unknown id answers
                   // kAdvancedRuleIncomplete whether or not Failed() counts it as well.
                   if (found.GetCode() == DBMgr::kDMRecordNotFound) return kAdvancedRuleIncomplete;
                   if (found.Failed()) return kAdvancedRuleStoreFailed;
                   COLBWorkflowDataProvider provider;
                   return provider.DeleteAdvancedRule(ruleId);
                 });
}

// On success the answer is the number of rules, 0 for an empty store; otherwise it is the error
// code. A nonzero asDocument sends the whole document in a single call of the callback.
extern "C" LX_EXPORT int32_t LXBAdvancedRulesList(int32_t asDocument, LXBFeedsTextFn each,
                                                  void* context) {
  return Guarded(
      LX_HERE, "AOLB::LXBAdvancedRulesList", static_cast<int32_t>(kAdvancedRuleStoreFailed),
      [&]() -> int32_t {
        COLBWorkflowDataProvider provider;
        std::vector<CAdvancedRule*> rules;
        enumAdvancedOLBWorkflow_Error result = provider.QueryAllAdvancedRules(rules);
        if (result == kAdvancedRuleOk && asDocument) {
          Util::TString document;
          // The conversion reuses result, so its failure becomes the answer in place of the count
          // and nothing is emitted.
          result =
              CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->CreateJSONFromRuleObject(
                  rules, document);
          if (result == kAdvancedRuleOk) Emit(each, context, document.c_str());
        } else if (result == kAdvancedRuleOk) {
          ListRules(rules, each, context);
        }
        // Counted before the rules are freed, while the vector is still as the query left it.
        int32_t count = static_cast<int32_t>(rules.size());
        COLBWorkflowDataProvider::FreeAdvancedRules(rules);
        return result == kAdvancedRuleOk ? count : result;
      });
}
