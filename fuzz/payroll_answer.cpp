// The payroll service's answer as it comes over the network: any text is read or refused
// without a crash, and an answer read holds no more than the bounds let through.
#include "paysvc/payroll_answer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  PaySvc::PayrollAnswer answer;
  std::string why;
  if (!PaySvc::ReadPayrollAnswer(text, answer, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (answer.responses.size() > PaySvc::kMaxAnswerEntries ||
      answer.messages.size() > PaySvc::kMaxAnswerEntries ||
      answer.serviceMessages.size() > PaySvc::kMaxAnswerEntries ||
      answer.taken.size() > PaySvc::kMaxTakenItems)
    std::abort();
  for (const PaySvc::AnswerResponse& r : answer.responses)
    if (r.summary.size() > PaySvc::kMaxSummaryLength || r.detail.size() > PaySvc::kMaxTextLength)
      std::abort();
  for (const PaySvc::AnswerServiceMessage& m : answer.serviceMessages)
    if (m.key.empty() || m.header.size() > PaySvc::kMaxHeaderLength) std::abort();
  return 0;
}
