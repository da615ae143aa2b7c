#include "payment_date_rules.h"

#include "hostenv/hostui.h"

namespace {

// Takes the warnings the date rules show and confirms them, so that they can be printed as
// part of the answer.
class WarningCollector : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    std::string text;
    for (const std::string& line : prompt.lines) text += (text.empty() ? "" : " ") + line;
    warnings.push_back(text);
    Host::Answer answer;
    if (const Host::PromptButton* ok = Host::AffirmativeButton(prompt)) {
      answer.given = true;
      answer.button = ok->id;
    }
    return answer;
  }
  std::vector<std::string> warnings;
};

}  // namespace

PaymentDateRules AskPaymentDateRules(Console& console, int32_t account, int32_t payee,
                                     DateType32 asked, bool process) {
  PaymentDateRules rules;
  auto dates = LX_MODULE_ENTRY(console.module(), LXBPaymentDates);
  if (!dates) return rules;
  WarningCollector collector;
  Host::User* previous = Host::GetUser();
  Host::SetUser(&collector);
  rules.result = dates(account, payee, asked.GetValue(), process ? 1 : 0, 1, &rules.dates);
  Host::SetUser(previous);
  rules.warnings = std::move(collector.warnings);
  return rules;
}
