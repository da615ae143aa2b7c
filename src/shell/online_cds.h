// The online context data source: answers the host's application context manager about the
// module's online banking ("OnlineBanking.GetNumBanksWithOnlineAccnts") and adds that value to
// the host's usage tracking when the host asks for tracking information. The host makes the
// single instance (InitComponent) and ends it (UninitComponent).
#pragma once

#include "host/acm.h"
#include "host/appbase.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"
#include "host/utilcore/variant.h"
#include "host/win.h"

class LX_EXPORT OnlineCDS : public ACM::IContextDataSource, public CNotify<CNotifyTracking> {
 public:
  OnlineCDS() = default;
  ~OnlineCDS() override;
  OnlineCDS(const OnlineCDS&) = delete;
  OnlineCDS& operator=(const OnlineCDS&) = delete;

  // Makes the instance once and registers it for "OnlineBanking.*" with the context manager
  // (when there is one).
  static void InitComponent();
  // Withdraws the registration and ends the instance.
  static void UninitComponent();
  // Valid between InitComponent and UninitComponent.
  static OnlineCDS& GetInstance();

  // "OnlineBanking.GetNumBanksWithOnlineAccnts": the number of banks with online accounts of
  // any service. Any other name: status -5100 "Unknown Value", the value untouched.
  Util::Status GetValue(Util::TString name, Util::Variant& value) override;
  // A tracking request of kind 5 logs the tracking line when event 205 is tracked.
  void OnNotify(const CNotifyTracking* notification) override;

 private:
  void LogTrackingInfo();
};
