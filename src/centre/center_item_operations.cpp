// The item operations of the centre's delete and open commands. Stored messages are reached
// through a send-queue item made for their id and freed again; queued payments, transfers,
// sent payments and alerts through the list item their record of the centre data owns.
#include "centre/center_item_operations.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/money.h"
#include "host/trancore.h"

#include "accounts/lock_manager.h"
#include "base/log.h"
#include "centre/data/center_data_provider.h"
#include "centre/inbox_items.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "connect/recovery.h"
#include "payments/alerts.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/payment_inquiry.h"

namespace {

constexpr int32_t kPaymentInquiryFeature = 71;
// The exclusive-use context of a stop payment.
constexpr int32_t kCancelPaymentContext = 8;

uint32_t ItemId(const Util::TString& text) {
  return static_cast<uint32_t>(std::atoi(text.c_str()));
}

// The online bank name of the account: "" when it has none.
std::string AccountBankName(int32_t recNum) {
  if (recNum <= 0) return "";
  CAccnt account(recNum);
  if (!account.IsValid()) return "";
  const char* name = EBCache::MapBIDToBankName(account.GetOnlineBankID());
  return name ? name : "";
}

// Calls open with the name in a 64-byte buffer, when it fits one.
template <class Open>
void WithBankName(const std::string& name, Open&& open) {
  if (name.size() >= kCentreBankNameSize) return;
  char buffer[kCentreBankNameSize] = {};
  std::memcpy(buffer, name.c_str(), name.size());
  open(buffer);
}

void EditWithSelectedName(OutboxListItem* item, const COLBCenterData& data) {
  if (!item) return;
  WithBankName(data.GetSelectedFIName().c_str(), [&](char* bank) { item->Edit(bank); });
}

// The sent payment of a line of a history, read anew from the register: false when it is no
// longer there (another user deleted it since the centre loaded).
bool ReadSentPayment(const COLBSentTransactionItem& line, TargType& payment) {
  auto* item = dynamic_cast<RegisterOutboxListItem*>(line.ListItem.get());
  if (!item) return false;
  return payment.ReadThis(item->GetTarget().GetThisTarg());
}

// The host's stop-payment form of a sent bill payment: the payment shown, and on OK the stop
// asked of the bank with the next send, after the register's own checks.
void EditStopPayment(TargType& payment) {
  OnlinePayment online(&payment);
  int reason = 0;
  if (online.IsCanceledPayment() ||
      !online.CanStopPayeePayment(CName(payment.GetName()), &reason)) {
    MessageContextContainer::InfoMsgTextO("Cancel Payment",
                                          "This payment can no longer be cancelled.");
    return;
  }
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, payment.GetAmount(), 0);
  std::string text = std::string("Cancel the payment of ") + amount + " to " +
                     CName(payment.GetName()).GetName().c_str() +
                     "? The cancellation is sent to the bank with the next send.";
  if (MessageContextContainer::YesNoMsgTextO("Cancel Payment", text.c_str(), 1) == 1)
    online.MakeStopPayment();
}

// Finds the outbox record of the id by the data's lookup and opens its item for editing: 0, or
// the lookup's code.
template <class Record>
long EditFound(const Util::TString& id, COLBCenterData& data,
               int32_t (COLBCenterData::*find)(uint32_t, Record*&) const) {
  Record* record = nullptr;
  long found = (data.*find)(ItemId(id), record);
  if (found != 0) return found;
  EditWithSelectedName(record->ListItem.get(), data);
  return 0;
}

}  // namespace

// ---- deleting
// ------------------------------------------------------------------------------------

long COLBCenterItemOperations::DeleteOnlinePaymentItem(const Util::TString& id,
                                                       COLBCenterData& data) {
  COLBPaymentOutboxItem* record = nullptr;
  long found = data.FindOnlinePayment(ItemId(id), record);
  if (found != 0) return found;
  if (record->ListItem) record->ListItem->Delete();
  return 0;
}

long COLBCenterItemOperations::DeleteBillPaymentItem(const Util::TString& id,
                                                     COLBCenterData& data) {
  COLBPaymentOutboxItem* record = nullptr;
  long found = data.FindBillPayment(ItemId(id), record);
  if (found != 0) return found;
  if (record->ListItem) record->ListItem->Delete();
  return 0;
}

long COLBCenterItemOperations::DeleteTransferItem(const Util::TString& id, COLBCenterData& data) {
  COLBTransferOutboxItem* record = nullptr;
  long found = data.FindTransfer(ItemId(id), record);
  if (found != 0) return found;
  if (record->ListItem) record->ListItem->Delete();
  return 0;
}

long COLBCenterItemOperations::DeletePCItem(const Util::TString& id, COLBCenterData& data) {
  COLBInquiryOutboxItem* record = nullptr;
  long found = data.FindPaymentCancellation(ItemId(id), record);
  if (found != 0) return found;
  if (record->ListItem) record->ListItem->Delete();
  return 0;
}

long COLBCenterItemOperations::DeleteMessageItem(const Util::TString& id,
                                                 COLBCenterData& /*data*/) {
  HBMailOutboxListItem item(ItemId(id));
  item.Delete();
  return 0;
}

long COLBCenterItemOperations::DeletePIItem(const Util::TString& id, COLBCenterData& data) {
  COLBInquiryOutboxItem* record = nullptr;
  if (data.FindPITransaction(ItemId(id), record) == 0) {
    if (record->ListItem) record->ListItem->Delete();
    return 0;
  }
  PIMailOutboxListItem item(ItemId(id));
  item.Delete();
  return 0;
}

long COLBCenterItemOperations::DeleteInboxItem(const Util::TString& id, uint32_t kind,
                                               COLBCenterData& data) {
  if (kind == kInboxMessagesReceived) {
    HBMailInboxListItem item(ItemId(id));
    item.Delete();
  } else if (kind == kInboxPIResponses) {
    PIMailInboxListItem item(ItemId(id));
    item.Delete();
  } else if (kind == kInboxAlerts) {
    COLBAlertInboxItem* record = nullptr;
    if (data.FindAlert(ItemId(id), record) == 0) {
      if (auto* alert = dynamic_cast<OLBAlertInboxListItem*>(record->ListItem.get())) {
        alert->SetForceDelete(std::strchr(id.c_str(), ';') != nullptr);
        alert->Delete();
      }
    }
  }
  return 0;
}

// ---- opening ------------------------------------------------------------------------------------

long COLBCenterItemOperations::OpenLXFormForEditingOnlinePaymentItem(const Util::TString& id,
                                                                     COLBCenterData& data) {
  return EditFound(id, data, &COLBCenterData::FindOnlinePayment);
}

long COLBCenterItemOperations::OpenLXFormForEditingBillPaymentItem(const Util::TString& id,
                                                                   COLBCenterData& data) {
  return EditFound(id, data, &COLBCenterData::FindBillPayment);
}

long COLBCenterItemOperations::OpenLXFormForEditingTransferItem(const Util::TString& id,
                                                                COLBCenterData& data) {
  return EditFound(id, data, &COLBCenterData::FindTransfer);
}

long COLBCenterItemOperations::OpenLXFormForEditingMessageItem(const Util::TString& id,
                                                               COLBCenterData& /*data*/) {
  HBMailOutboxListItem item(ItemId(id));
  item.LoadMessage();
  WithBankName(AccountBankName(item.m_account.GetRecNum()), [&](char* bank) { item.Edit(bank); });
  return 0;
}

long COLBCenterItemOperations::OpenLXFormForEditingPIItem(const Util::TString& id,
                                                          COLBCenterData& data) {
  COLBInquiryOutboxItem* record = nullptr;
  if (data.FindPITransaction(ItemId(id), record) == 0) {
    EditWithSelectedName(record->ListItem.get(), data);
    return 0;
  }
  PIMailOutboxListItem item(ItemId(id));
  WithBankName(AccountBankName(item.m_payment.GetAccnt()), [&](char* bank) { item.Edit(bank); });
  return 0;
}

namespace {

long OpenSentLine(COLBSentTransactionItem* line) {
  TargType payment;
  if (!ReadSentPayment(*line, payment)) return kCentreRecordNotFound;
  EditTrans(payment.GetThisTarg(), payment.GetType());
  return 0;
}

}  // namespace

long COLBCenterItemOperations::OpenLXFormForEditingSentTransaction(const Util::TString& id,
                                                                   COLBCenterData& data) {
  COLBSentTransactionItem* line = nullptr;
  long found = data.FindSentTransaction(ItemId(id), line);
  return found != 0 ? found : OpenSentLine(line);
}

long COLBCenterItemOperations::OpenLXFormForEditingSentButNotDelieveredTransaction(
    const Util::TString& id, COLBCenterData& data) {
  COLBSentTransactionItem* line = nullptr;
  long found = data.FindSentNotDeliveredTransaction(ItemId(id), line);
  return found != 0 ? found : OpenSentLine(line);
}

long COLBCenterItemOperations::OpenLXFormForCreatingPaymentInquiry(const Util::TString& id,
                                                                   COLBCenterData& data) {
  COLBSentTransactionItem* line = nullptr;
  long found = data.FindSentTransaction(ItemId(id), line);
  if (found != 0) return found;
  TargType payment;
  if (!ReadSentPayment(*line, payment)) return kCentreRecordNotFound;
  if (!FeaturePermissionAvailable(kPaymentInquiryFeature, 0, 1)) return kCentreNotImplemented;
  // It has told the user why not.
  if (!COLBCenterDataProvider::TxnCanSendInquiry(payment)) return kCentreNotImplemented;
  // A stop that waits for the payment rules an inquiry out; the user is told.
  if (OnlinePayment(&payment).IsStopPaymentPending()) {
    MessageContextContainer::InfoMsgTextO(
        "Payment Inquiry", "A cancellation of this payment waits to be sent to the bank.");
    return kCentreNotImplemented;
  }
  if (OnlineHousekeeping() == kHouseKeepingOk) CreatePaymentInquiry(payment);
  return 0;
}

long COLBCenterItemOperations::OpenLXFormForCreatingPaymentCancellation(const Util::TString& id,
                                                                        COLBCenterData& data) {
  COLBSentTransactionItem* line = nullptr;
  long found = data.FindSentNotDeliveredTransaction(ItemId(id), line);
  if (found != 0) return found;
  TargType payment;
  if (!ReadSentPayment(*line, payment)) return kCentreRecordNotFound;
  // A stop changes what the bank pays: it asks the payment right, as an inquiry does.
  if (!FeaturePermissionAvailable(kPaymentInquiryFeature, 0, 1)) return kCentreNoPermission;
  if (OLBLockMgr::IsLocked()) {
    if (OnlineHousekeeping() == kHouseKeepingOk) EditStopPayment(payment);
  } else {
    OLBLockMgr::LockForContext(kCancelPaymentContext, 1);
  }
  return 0;
}

long COLBCenterItemOperations::OpenLXFormForViewingInboxItem(const Util::TString& id, uint32_t kind,
                                                             COLBCenterData& data) {
  if (kind == kInboxMessagesReceived) {
    HBMailOutboxListItem message(ItemId(id));
    message.LoadMessage();
    WithBankName(AccountBankName(message.m_account.GetRecNum()), [&](char* bank) {
      HBMailInboxListItem item(ItemId(id));
      item.View(reinterpret_cast<int64_t>(bank));
    });
  } else if (kind == kInboxPIResponses) {
    PIMailOutboxListItem message(ItemId(id));
    WithBankName(AccountBankName(message.m_payment.GetAccnt()), [&](char* bank) {
      PIMailInboxListItem item(ItemId(id));
      item.View(reinterpret_cast<int64_t>(bank));
    });
  } else if (kind == kInboxAlerts) {
    COLBAlertInboxItem* record = nullptr;
    if (data.FindAlert(ItemId(id), record) == 0)
      if (auto* alert = dynamic_cast<OLBAlertInboxListItem*>(record->ListItem.get()))
        if (alert->GetAlert()) alert->GetAlert()->Display(0);
  }
  return 0;
}

long COLBCenterItemOperations::OpenCCPaymentInfoForm(const Util::TString& id,
                                                     COLBCenterData& data) {
  COLBInboxSummaryItem line;
  long found = data.FindInboxSummary(std::atoi(id.c_str()), kInboxAccountStatement, line);
  if (found != 0) return found;
  if (line.PaymentInfo.IsEmpty()) return kCentreWrongItemType;
  CreditCardPaymentUIDataTag dialog;
  CreditCardStmtInboxListItem item(line.Account, &dialog);
  item.MakePayment();
  return 0;
}
