// Stored alerts as a damaged company file may hold them: the input is written as an alert
// record, then the online manager's list loads it and the inbox lists each alert as a user
// would see it. Nothing may crash.
#include <cstdint>
#include <string>

#include "host/toollib/records.h"

#include "centre/inbox_items.h"
#include "fuzz_module.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"

namespace {

constexpr int32_t kNumber = 1;
constexpr size_t kMaxRecord = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LxFuzz::StartModule("/tmp/lx-fuzz-inbox-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  if (size > kMaxRecord) return 0;
  DBRecord record(OLBAlert::kAlertRecordKind, OLBAlert::kAlertRecordType, kNumber);
  if (!record.Write(data, static_cast<uint32_t>(size))) return 0;
  {
    OLBAlerts alerts;
    alerts.LoadStoredAlerts();
    OLBAlertList& list = alerts.GetAlertList();
    for (size_t i = 0; i < list.Count(); ++i) {
      OLBAlert* alert = list.At(i);
      std::string seen = alert->GetTitle() + alert->GetText() + alert->GetUserId();
      alert->GetDate();
      alert->CanDelete();
      OLBAlertInboxListItem item(alert);
      char text[kInboxListTextSize] = {};
      item.GetListText(text);
      item.GetListDate();
    }
    alerts.HasBlockingAlert();
  }
  record.Delete();
  return 0;
}
