// The centre's commands that open the host's own windows: write checks, transfer funds, pay
// bills and a new message to the bank. Each returns without waiting for the window; the host
// commands it queues run after the command has returned.
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/uicmd.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/log.h"
#include "centre/master_controller.h"
#include "connect/recovery.h"
#include "payments/email.h"
#include "payments/mail_views.h"

namespace {

constexpr int32_t kCheckView = 3;
constexpr int32_t kMessagesFeature = 70;

// A bank name that fits the host's 64-byte buffers.
bool FitsBankBuffer(const Util::TString& name) { return name.GetLength() < kCentreBankNameSize; }

void LogLongName() {
  LogProgress(LX_HERE,
              "The FI name seems to be longer than expected. Otherwise we will have a memory "
              "overflow.");
}

}  // namespace

long COLBCenterMasterController::OpenLXFormWriteChecks(Util::TString& inOut) {
  if (!FitsBankBuffer(inOut)) return kCentreNameTooLongOrNoBank;
  if (GetNumAccntsForBank(kServiceEither, inOut.c_str()) < 1) {
    ExecuteCommandDelayed("lxw:check");
    return 0;
  }
  return EditTrans(0, kCheckView) ? 0 : kCentreNoInput;
}

long COLBCenterMasterController::OpenLXFormTransferFunds(Util::TString& /*inOut*/) {
  ExecuteCommandDelayed("lxw:transfer");
  return 0;
}

long COLBCenterMasterController::OpenLXFormPayBills(Util::TString& inOut) {
  if (!FitsBankBuffer(inOut)) {
    LogLongName();
    return kCentreNameTooLongOrNoBank;
  }
  if (GetNumAccntsForBank(kServiceBillPay, inOut.c_str()) < 1) {
    ExecuteCommandDelayed("lxw:Paybills");
    return 0;
  }
  CAccnt account;
  if (GetNthOnlineAccnt(&account, EBCache::MapBankNameToBID(inOut.c_str()), 0, kServiceBillPay))
    DoPayBill(DateType32(), account, "", CName());
  return 0;
}

long COLBCenterMasterController::OpenLXFormCreateMessage(Util::TString& inOut) {
  if (!FitsBankBuffer(inOut)) {
    LogLongName();
    return kCentreNameTooLongOrNoBank;
  }
  if (!FeaturePermissionAvailable(kMessagesFeature, 0, 1) ||
      !CanSendMessage(0, kLXBServiceHomeBankingEmail))
    return kCentreNoPermission;
  if (OnlineHousekeeping() != kHouseKeepingOk) return kCentreNoMessages;
  // The engine cache's own spelling of the bank's name, which the message window looks up.
  char name[kCentreBankNameSize + 1] = {};
  if (!PersistantIDToBankName(GetPersistantID(inOut.c_str()), name)) return kCentreNoMessages;
  if (std::strlen(name) >= kCentreBankNameSize) {
    LogLongName();
    return kCentreNameTooLongOrNoBank;
  }
  if (!BankDoesService(name, kLXBServiceHomeBankingEmail)) return kCentreNoMessages;
  return DisplayHomeBankingMsg(name, 0) ? 0 : kCentreNoInput;
}
