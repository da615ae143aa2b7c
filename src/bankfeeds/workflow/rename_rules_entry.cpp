// The console's door to the renaming rules of the alias store: the rules list's add, edit and
// delete as the front end sends them, the one-time conversion, and the rules read back.
#include <cstdint>
#include <string>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

// Zero means the action succeeded, and LXBRenameRules then reads the rules back; any other value
// ends that call with no rule listed. Listing therefore has nothing to do here.
int32_t RunAction(COLBWorkflowDataProvider& provider, int32_t action, int32_t id,
                  const Util::TString& document) {
  switch (action) {
    case kLXBRulesList:
      return 0;
    case kLXBRulesAdd: {
      // The result is held so that the pending rules are cleared whether or not the add succeeded.
      long result = provider.AddLXAliases(document);
      provider.ClearNewAliasRules();  // no workflow applies them here
      return static_cast<int32_t>(result);
    }
    case kLXBRulesEdit: {
      CAliasTxnRule rule;
      int32_t parsed =
          COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseConditionsXML(document, &rule);
      if (parsed != 0) return parsed;
      // The identifiers are compared as text before the store is touched: id 7 with a document
      // whose rule is 8 is refused.
      if (rule.GetRuleId() != Util::TString(std::to_string(id).c_str())) return kLXBRulesOtherId;
      return static_cast<int32_t>(provider.EditLXAlias(document));
    }
    case kLXBRulesDelete: {
      // The delete takes a rule's whole text, while the caller has just its id, so the stored
      // rules are searched for it first.
      AliasRuleList rules;
      Util::TString all;
      provider.ReadTxnMappingRules(rules, all);
      for (const auto& rule : rules)
        if (rule->GetRuleId() == Util::TString(std::to_string(id).c_str()))
          return static_cast<int32_t>(provider.DeleteLXAlias(rule->GetRuleText()));
      return kLXBRulesNoRule;
    }
    case kLXBRulesConvert:
      return static_cast<int32_t>(provider.ConvertAliasesOnce());
    default:
      return kLXBRulesNoRule;
  }
}

}  // namespace

// A null document counts as empty text.
extern "C" LX_EXPORT int32_t LXBRenameRules(int32_t action, int32_t id, const char* document,
                                            LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::error in LXBRenameRules", kWorkflowUnexpected, [&] {
    COLBWorkflowDataProvider& provider = COLBWorkflowMasterController::GetInstance()->GetProvider();
    int32_t result = RunAction(provider, action, id, Util::TString(document ? document : ""));
    if (result != 0) return result;
    AliasRuleList rules;
    Util::TString all;
    result = static_cast<int32_t>(provider.ReadTxnMappingRules(rules, all));
    // Without a callback the rules are still read, and the caller gets the result of that read.
    // Each text pointer should be used during its callback and not kept.
    if (each)
      for (const auto& rule : rules) each(context, rule->GetRuleText().c_str());
    return result;
  });
}
