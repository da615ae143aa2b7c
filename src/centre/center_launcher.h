// The online banking centre launcher (LXOnlineBanking::OnlineBankingCenter, declared with the
// centres' banks in center_state.h), the nudge it raises towards the advanced bank feeds, and
// the console's door to it.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/win.h"

// The host's nudge highlighter: which feature to point the user at, by name (its item list
// is empty here).
class CNotifyNudgeHighlighter {
 public:
  explicit CNotifyNudgeHighlighter(std::string name) : m_name(std::move(name)) {}
  const std::string& GetName() const { return m_name; }

 private:
  std::string m_name;
};
template <>
NotifyLinkedList* CNotify<CNotifyNudgeHighlighter>::s_pNotifyList;

// The current user's 16-bit id, as usage events name it.
int16_t CurrentUserId();

extern "C" {
// Opens the centre of the company's bank-feeds mode, on the bank named when one is given
// (null or empty: the bank shown last).
LX_EXPORT void LXBOpenOnlineBankingCenter(const char* bankName);
}
