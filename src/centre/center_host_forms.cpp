// The centre's commands that open the host's own windows: write checks, transfer funds, pay
// bills, a new message to the bank, and the windows of the centre's items (a queued payment,
// transfer or message, a sent payment, an inquiry or a stop of one, a received message, an
// alert, a card statement's payment). Each returns without waiting for the window; the host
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
#include "centre/center_item_operations.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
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

// ---- commands on an item
// -------------------------------------------------------------------------

long COLBCenterMasterController::RunItemOperation(Util::TString& inOut, ItemOperation operation) {
  if (inOut.IsEmpty()) return kCentreNoInput;
  if (!m_centerData) return kCentreInitialization;
  return operation(inOut, *m_centerData);
}

long COLBCenterMasterController::OpenLXFormForEditingOnlinePaymentItem(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingOnlinePaymentItem);
}
long COLBCenterMasterController::OpenLXFormForEditingBillPaymentItem(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingBillPaymentItem);
}
long COLBCenterMasterController::OpenLXFormForEditingTransferItem(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingTransferItem);
}
long COLBCenterMasterController::OpenLXFormForEditingMessageItem(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingMessageItem);
}
long COLBCenterMasterController::OpenLXFormForEditingPIItem(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingPIItem);
}
long COLBCenterMasterController::OpenLXFormForEditingSentTransaction(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForEditingSentTransaction);
}
long COLBCenterMasterController::OpenLXFormForEditingSentButNotDelieveredTransaction(
    Util::TString& inOut) {
  return RunItemOperation(
      inOut, &COLBCenterItemOperations::OpenLXFormForEditingSentButNotDelieveredTransaction);
}
long COLBCenterMasterController::OpenLXFormPaymentInquiry(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenLXFormForCreatingPaymentInquiry);
}
long COLBCenterMasterController::OpenLXFormPaymentCancellation(Util::TString& inOut) {
  return RunItemOperation(inOut,
                          &COLBCenterItemOperations::OpenLXFormForCreatingPaymentCancellation);
}
long COLBCenterMasterController::OpenLXFormForViewingMessageReceivedItem(Util::TString& inOut) {
  return RunItemOperation(inOut, [](const Util::TString& id, COLBCenterData& data) {
    return COLBCenterItemOperations::OpenLXFormForViewingInboxItem(id, kInboxMessagesReceived,
                                                                   data);
  });
}
long COLBCenterMasterController::OpenLXFormForViewingPIResponseItem(Util::TString& inOut) {
  return RunItemOperation(inOut, [](const Util::TString& id, COLBCenterData& data) {
    return COLBCenterItemOperations::OpenLXFormForViewingInboxItem(id, kInboxPIResponses, data);
  });
}
long COLBCenterMasterController::OpenLXFormForViewingAlertItem(Util::TString& inOut) {
  return RunItemOperation(inOut, [](const Util::TString& id, COLBCenterData& data) {
    return COLBCenterItemOperations::OpenLXFormForViewingInboxItem(id, kInboxAlerts, data);
  });
}
long COLBCenterMasterController::OpenCCPaymentInfoForm(Util::TString& inOut) {
  return RunItemOperation(inOut, &COLBCenterItemOperations::OpenCCPaymentInfoForm);
}
