// The advanced rules' JSON as a front end may send it: any text is read or refused without a
// crash, and what is read is written and read back to as many rules with the same ids.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/advanced_rules.h"

namespace {

void Free(std::vector<CAdvancedRule*>& rules) {
  for (CAdvancedRule* rule : rules) delete rule;
  rules.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The host string ends at the first NUL, as a document handed over by the front end does.
  std::string text(reinterpret_cast<const char*>(data), size);
  Util::TString document(text.c_str());
  auto* json = CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance();
  std::vector<CAdvancedRule*> rules;
  if (json->ConvertJSONToRuleObject(document, rules) == kAdvancedRuleOk) {
    Util::TString written;
    if (json->CreateJSONFromRuleObject(rules, written) != kAdvancedRuleOk) std::abort();
    std::vector<CAdvancedRule*> again;
    if (json->ConvertJSONToRuleObject(written, again) != kAdvancedRuleOk ||
        again.size() != rules.size())
      std::abort();
    // Written last first.
    for (size_t i = 0; i < rules.size(); ++i)
      if (again[i]->GetId() != rules[rules.size() - 1 - i]->GetId() ||
          again[i]->GetConditions().size() != rules[rules.size() - 1 - i]->GetConditions().size())
        std::abort();
    Free(again);
  }
  Free(rules);
  std::vector<int32_t> ids;
  json->GetRuleIdListFromJson(document, ids);
  return 0;
}
