// The hidden form that sets the sequence number an account's next download sends, for
// customer service. It opens only behind the support key chord (see SupportOverrideRequested).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/win.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

constexpr int32_t kOverrideForm = 101;
// The shared override form's objects: its title, its explanation and its number field.
constexpr int32_t kFormTitle = 0;
constexpr int32_t kExplanationText = 103;
constexpr int32_t kNumberField = 102;
constexpr short kTitleEntry = 95;
constexpr short kExplanationEntry = 96;
// The engine keeps the sequence number in 16 bits.
constexpr long kLowestNumber = 1;
constexpr long kHighestNumber = 65535;

struct OverrideRecord {
  CAccnt account;
  char value[16];
};

// The number typed, or -1 when the text is not a whole number from 1 to 65,535.
long NumberOf(const char* text) {
  if (!text || !*text || std::strlen(text) > 5) return -1;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return -1;
  long number = std::strtol(text, nullptr, 10);
  return number >= kLowestNumber && number <= kHighestNumber ? number : -1;
}

long OverrideFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* record = static_cast<OverrideRecord*>(FormProcGetDataHandle(form));
  if (!record) return 0;
  switch (event) {
    case kFormEventInit: {
      FormMgrSetObjTitle(
          form, kFormTitle,
          GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kTitleEntry).c_str());
      FormMgrSetObjTitle(
          form, kExplanationText,
          GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, kExplanationEntry).c_str());
      return 0;
    }
    case kFormEventValidate:
      return object == kNumberField && NumberOf(record->value) < 0 ? 1 : 0;
    case kFormEventOK:
      return NumberOf(record->value) < 0 ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

bool ManualOverrideSeqNum(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::ManualOverrideSeqNum", false, [&] {
    char bank[65] = {};
    if (!EBCache::AcctRefToBank(account.GetRecNum(), bank, sizeof bank) ||
        !SupportOverrideRequested("ManualOverrideSeqNum"))
      return false;
    AcctStmtInfo info;
    if (!VEBBank().GetAcctInfo(info, account.GetRecNum())) return false;

    OverrideRecord record{account, {}};
    std::snprintf(record.value, sizeof record.value, "%u", info.nextSequenceNumber);
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kOverrideForm, OverrideFormProc, &record, &record, nullptr,
                  true, &result, {{kBindText, kNumberField, record.value, sizeof record.value}});
    long number = NumberOf(record.value);
    if (result != kFormObjOK || number <= 0) return false;
    if (number != info.nextSequenceNumber)
      VEBBank().SetNextSequenceNumber(account.GetRecNum(), static_cast<uint16_t>(number));
    return true;
  });
}
