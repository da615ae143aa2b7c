// The online context data source and its usage-tracking line (event 205):
// ID="<tracking id>" OnlineBanking.GetNumBanksWithOnlineAccnts="<number>".
#include "shell/online_cds.h"

#include <memory>
#include <string>

#include "host/acm.h"
#include "host/tracklib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/boundary.h"

namespace {

constexpr const char* kPattern = "OnlineBanking.*";
constexpr const char* kNumBanksValue = "OnlineBanking.GetNumBanksWithOnlineAccnts";
constexpr int32_t kTrackingEvent = 205;

std::unique_ptr<OnlineCDS>& Instance() {
  static std::unique_ptr<OnlineCDS> instance;
  return instance;
}

}  // namespace

OnlineCDS::~OnlineCDS() = default;

void OnlineCDS::InitComponent() {
  GuardedVoid(LX_HERE, "OLB::OnlineCDS::InitComponent", [] {
    if (Instance()) return;
    Instance() = std::make_unique<OnlineCDS>();
    ACM::IAppContextManager* manager = ACM::GetAppContextManager();
    if (!manager) return;  // tracking still works
    Util::Status registered;
    manager->RegisterDataSource(registered, kPattern, Instance().get());
  });
}

void OnlineCDS::UninitComponent() {
  GuardedVoid(LX_HERE, "OLB::OnlineCDS::UninitComponent", [] {
    if (!Instance()) return;
    // The manager must not keep a source that is gone.
    if (ACM::IAppContextManager* manager = ACM::GetAppContextManager())
      manager->UnregisterDataSource(Instance().get());
    Instance().reset();
  });
}

OnlineCDS& OnlineCDS::GetInstance() { return *Instance(); }

Util::Status OnlineCDS::GetValue(Util::TString name, Util::Variant& value) {
  return Guarded(LX_HERE, "OLB::OnlineCDS::GetValue",
                 Util::Status::Failure(ACM::kStatusUnknownValue, "Unknown Value"), [&] {
                   Util::Status status = Util::Status::GetSucceeded();
                   if (Util::CompareStrings(name.c_str(), kNumBanksValue, 1) == Util::kEqual)
                     value.SetLong(GetNumBanksWithOnlineAccnts(kServiceEither));
                   else
                     status = Util::Status::Failure(ACM::kStatusUnknownValue, "Unknown Value");
                   Util::LocalOps::ReportStatus(status, LX_HERE);
                   return status;
                 });
}

void OnlineCDS::OnNotify(const CNotifyTracking* notification) {
  GuardedVoid(LX_HERE, "OLB::OnlineCDS::OnNotify", [&] {
    TrackLib::Tracker* tracker = TrackLib::GetTracker();
    if (!tracker || !tracker->IsEventEnabled(kTrackingEvent)) return;
    if (notification && notification->GetKind() == kTrackingSessionSummary) LogTrackingInfo();
  });
}

void OnlineCDS::LogTrackingInfo() {
  TrackLib::Tracker* tracker = TrackLib::GetTracker();
  if (!tracker) return;
  std::string text = Util::FormatString("ID=\"%u\"", tracker->GetNumericId());
  Util::Variant value;
  if (GetValue(Util::TString(kNumBanksValue), value).Succeeded())
    text += Util::FormatString(" %s=\"%s\"", kNumBanksValue, value.GetText().c_str());
  tracker->LogEvent(kTrackingEvent, text.c_str(), 0);
}
