// Error recovery: a connection the engine keeps as interrupted (its requests were sent, their
// answers never taken) is completed before any other online work, under the online lock's
// context 12, with the requests as they were sent (those of the engine's record, and the
// payments, transfers and messages that went with them under their own ids); until then online
// data are not changed.
#include "connect/recovery.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/recovery.h"
#include "host/preflib.h"
#include "host/trancore.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/record_store.h"
#include "base/string_lists.h"
#include "connect/online_manager.h"
#include "connect/pin_dialogs.h"
#include "payments/bank_internals.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_list.h"

namespace {

constexpr int32_t kFeatureOnlineBanking = 68;
constexpr LONG kMessageTransactionsInUse = 100;
// SendQ::Populate: banking and credit card (with e-mail), bill payment, e-mail.
constexpr uint16_t kPopulateNothingElse = 128;
constexpr uint16_t kPopulateBanking = 144;
constexpr uint16_t kPopulateBillPay = 8;
constexpr uint16_t kPopulateEmail = 16;

std::string g_recoveryReport;
bool g_keepSignOn = false;
RecoverySignOn g_signOn;

// The work area of one recovery: the outbox items made for it (owned here).
struct RecoveryContext {
  std::vector<std::unique_ptr<OutboxListItem>> items;
  bool failed = false;
};

// One item of the recovery: locked as an outbox item, so that no other user edits it while
// the connection is completed, and queued. The engine sends again those that went with the
// interrupted connection (a payment, transfer, stop or inquiry pending at the bank, a message
// whose answer is owed), each under the id it went under, so the bank tells the repeat rather
// than acting on it twice; the others wait for the next send. A lock refused fails the
// recovery.
void TakeForRecovery(RecoveryContext& context, std::unique_ptr<OutboxListItem> item) {
  if (context.failed) return;
  LockReturnInfoType result;
  if (!item->AcquireLock(&result)) {
    context.failed = true;
    return;
  }
  context.items.push_back(std::move(item));
}

// The bank's register items of the outbox (transfers and payments to send or pending at the
// bank, stops and inquiries) and its messages whose answer is owed.
void ScanOutbox(RecoveryContext& context, const std::string& bankName) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0 && !context.failed; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || !IsAccntAtBank(bankName.c_str(), account)) continue;
    TargCriteria criteria;
    criteria.account = recNum;
    criteria.views = {kViewTransfer, kViewBillPayment, kViewOnlineBillPayment};
    for (uint32_t id : FindTargs(criteria)) {
      TargType target;
      if (!ReadOutboxTarget(id, target)) continue;
      bool waiting =
          target.GetOnlineState() == kOnlineStateToSend || OnlinePayment::LXBIsOLTransPending(id);
      if (target.GetType() == kViewTransfer) {
        // A transfer is sent from its first target, the account it is drawn on.
        if (waiting && target.GetIndex() == 0)
          TakeForRecovery(context, std::make_unique<XferOutboxListItem>(target));
      } else if (waiting || OnlinePayment::IsStopPaymentPending(id) ||
                 OnlinePayment::IsPaymentInquiry(id)) {
        TakeForRecovery(context, std::make_unique<BillPaymentOutboxListItem>(target));
      }
    }
  }
  ForEachSavedMailItem(bankName.c_str(), [&](std::unique_ptr<OutboxListItem> item) {
    short type = item->GetItemKind() == OutboxListItem::kItemPaymentInquiryMail
                     ? kMailTypePaymentInquiry
                     : kMailTypeHomeBanking;
    if (MailAnswerOwed(type, item->GetID())) TakeForRecovery(context, std::move(item));
  });
}

// The recovery send queue: the requests of the engine's record of what was in flight, then
// the bank's outbox items, in the order of every send.
bool FillRecoverySendQ(RecoveryContext& context, SendQ* sendQ, const RecoveryInfo& info) {
  bool banking = info.IsBankingInRecovery() || info.IsCCInRecovery();
  bool billPay = info.IsBillPayInRecovery();
  if (!banking && !billPay && !info.IsEmailInRecovery()) {
    if (SendQ::Populate(sendQ, kPopulateNothingElse) == 0) return false;
  } else {
    bool filled = banking   ? SendQ::Populate(sendQ, kPopulateBanking) != 0
                  : billPay ? SendQ::Populate(sendQ, kPopulateBillPay) != 0
                            : SendQ::Populate(sendQ, kPopulateEmail) != 0 &&
                                  SendQ::Populate(sendQ, kPopulateBillPay) != 0;
    if (!filled) return false;
    // The bill payments in flight come from the record as well when banking filled it.
    if (banking && billPay && SendQ::Populate(sendQ, kPopulateBillPay) == 0) return false;
  }
  ScanOutbox(context, info.GetBankName());
  if (context.failed) return false;
  std::vector<OutboxListItem*> items;
  for (const auto& item : context.items) items.push_back(item.get());
  QueueInSendOrder(items, sendQ);
  return true;
}

// The services of the sign-on that completes the connection, its outbox items' among them.
int ServicesOf(const RecoveryInfo& info, const RecoveryContext& context) {
  int services = 0;
  if (info.IsBillPayInRecovery()) services |= PinListItem::kServiceBillPayment;
  if (info.IsBankingInRecovery() || info.IsInvestInRecovery() || info.IsEmailInRecovery() ||
      info.IsCCInRecovery())
    services |= PinListItem::kServiceAccountAccess;
  for (const auto& item : context.items)
    services |= item->ServesBillPay() ? PinListItem::kServiceBillPayment
                                      : PinListItem::kServiceAccountAccess;
  return services;
}

RecoverStatus Recover(const char* bankName) {
  if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 0)) return kRecoverFailed;
  if (!GetPDynPrefs()->GetOnlineEver() || EBCache::GetNumBanks() == 0 ||
      GetNumBanksWithOnlineAccnts(kServiceEither) == 0)
    return kRecoverNothing;
  if (OLBLockMgr::IsInUse(0)) return kRecoverNothing;

  RecoveryInfo info;
  short desired = NPCRecoveryDesired(bankName, info, 0);
  if (desired == 0) return kRecoverNothing;
  if (desired == 2) {
    LogError(LX_HERE,
             "OLB::RecoverIfNeeded: the interrupted connection of bank %u cannot be "
             "completed and was cleared",
             info.GetBID());
    ClearErrorRecovery(info);
    return kRecoverFailed;
  }
  if (desired != 1) return kRecoverFailed;

  LXBOnlineManager* manager = ModuleOnlineManager().get();
  if (!manager || !manager->GetSession()) return kRecoverFailed;
  if (!manager->CheckICConnection(0)) return kRecoverFailed;
  if (!OLBLockMgr::IsLocked() &&
      !OLBLockMgr::LockForContext(LxEnumerations::kOLBContextErrorRecovery, 0))
    return kRecoverFailed;
  OLBLockMgr::LockContext(LxEnumerations::kOLBContextErrorRecovery);

  RecoverStatus result = kRecoverFailed;
  auto context = std::make_unique<RecoveryContext>();
  SendQ* sendQ = manager->SetBank(info.GetBankName().c_str());
  if (sendQ && FillRecoverySendQ(*context, sendQ, info)) {
    uint32_t bid = EBCache::MapBankNameToBID(info.GetBankName().c_str());
    LXBStore::PreSession();
    auto entry = std::make_unique<PinListItem>(bid, info.GetUserID().c_str(),
                                               info.GetSignonRealm().c_str(), 1);
    entry->SetServiceTypes(ServicesOf(info, *context));
    if (OlFIInfo* fi = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, info.GetUserID().c_str()))
      fi->ApplySignOnRules(*entry);
    if (GetPinFromUser(OEString(info.GetBankName().c_str()), entry.get(), 1, 1)) {
      manager->SetRecoveryPinEntry(entry.get());
      for (auto& item : context->items) {
        LockReturnInfoType lockResult;
        if (!item->AcquireInternalLocks(&lockResult)) {
          context->failed = true;
          break;
        }
      }
      if (!context->failed) {
        manager->GetSession()->ClearLastRun();
        short ran = manager->StartRecoverySession();
        result = ran > 0 ? kRecoverSucceeded : kRecoverFailed;
        const LXBSession::LastRun& run = manager->GetSession()->GetLastRun();
        g_recoveryReport = ran > 0 || run.errorText.empty() ? run.summaryText : run.errorText;
        // A PIN changed on the way is left to be asked: which of the two holds now is the
        // bank's answer.
        const char* newPin = entry->GetNewPin();
        if (g_keepSignOn && ran > 0 && entry->HasPin() && (!newPin || !*newPin)) {
          g_signOn.bid = bid;
          g_signOn.userId = entry->GetUserID();
          g_signOn.pin.Assign(entry->GetPin());
        }
      }
      manager->SetRecoveryPinEntry(nullptr);
    }
    LXBStore::PostSession();
  }
  if (context->failed) {
    for (auto& item : context->items) item->ReleaseInternalLocks();
    ShowOnlineMessage(kMessageTransactionsInUse, 0);
    result = kRecoverFailed;
  }
  context.reset();  // the items give their locks back
  manager->DeleteSendQ();
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextErrorRecovery);
  return result;
}

}  // namespace

extern "C" RecoverStatus RecoverIfNeeded(const char* bankName) {
  return Guarded(LX_HERE, "OLB::RecoverIfNeeded", kRecoverFailed,
                 [&] { return Recover(bankName); });
}

extern "C" OLHouseKeepingStatus OnlineHousekeeping() {
  return RecoverIfNeeded(nullptr) == kRecoverFailed ? kHouseKeepingRecoveryFailed : kHouseKeepingOk;
}

std::string TakeRecoveryReport() {
  std::string report;
  report.swap(g_recoveryReport);
  return report;
}

void KeepRecoverySignOn(bool keep) {
  g_keepSignOn = keep;
  if (!keep) g_signOn = RecoverySignOn();
}

bool TakeRecoverySignOn(RecoverySignOn& signOn) {
  if (g_signOn.pin.empty()) return false;
  signOn = std::move(g_signOn);
  g_signOn = RecoverySignOn();
  return true;
}
