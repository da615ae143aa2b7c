// The Direct Connect send and the console's Send of a bank.
#include "connect/direct_connect_controller.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "accounts/bank_internals.h"
#include "accounts/lock_manager.h"
#include "accounts/outbox_items.h"
#include "classic/center_lists.h"
#include "classic/center_messages.h"
#include "classic/center_state.h"
#include "connect/ol_connection_controller.h"
#include "core/boundary.h"
#include "core/log.h"
#include "core/module_queries.h"
#include "core/module_state.h"
#include "core/string_lists.h"
#include "directory/fi_directory_update.h"
#include "payments/online_payment.h"
#include "payments/payment_dates.h"

namespace {

// Sends a bank's ticked outbox items by Direct Connect. LXBSendToBank builds the outbox for the
// console host, lists it and calls GoOnline, then reports the text of the run the session
// recorded. GoOnline runs the checks, settles the payment dates, gives the items to the bank, and
// needs a send queue and the PINs before the items go out. A date that has to move is changed both
// in the outbox item and in the register.
constexpr short kWarnPendingNotSelected = 91;
constexpr short kWarnNotBusinessDay = 105;
constexpr short kWarnYearAhead = 106;
constexpr short kWarnTooLate = 107;
constexpr int32_t kCentrePasses = 2;

// On every way out of a send, also an exception: the Direct Connect context goes, and the
// centre opens once the message queue has drained.
class SendExit {
 public:
  SendExit() = default;
  ~SendExit() {
    // The test is needed because GoOnline makes this object before CanGoOnline takes the lock, so
    // a refused send can end with no Direct Connect context held.
    if (OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect))
      OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextDirectConnect);
    new DelayedOLBCEntry(kCentrePasses);  // posted by its construction; the host frees it
  }
  SendExit(const SendExit&) = delete;
  SendExit& operator=(const SendExit&) = delete;
};

OutboxListItem* ItemAt(const OLBItemList& outbox, size_t index) {
  return static_cast<OutboxListItem*>(outbox.At(index));
}

// Entry of string list 107 with its "%s" arguments in order.
std::string FormatWarning(short entry, const std::vector<std::string>& args) {
  // Each "%s" takes the next argument: "%s to %s" with {"5.00", "Ann"} gives "5.00 to Ann". A "%s"
  // beyond the arguments vanishes and spare arguments are ignored. Arguments are not scanned
  // again, so a payee name containing "%s" comes through unchanged.
  std::string format = GetIndString(GetOnlineInstance(), StringList::kWarnings, entry).c_str();
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%s") == 0) {
      if (next < args.size()) text += args[next++];
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  return DateToString(text, date, 2);
}

// The register's date of the payment, as the warning told the user it changes.
void RecordPaymentDate(const TargType& target, DateType32 date) {
  // Works on its own edit buffer filled from the register by transaction number. The steps of the
  // condition depend on each other: fill, lock for editing, then the internal locks. If one fails,
  // the register keeps its old date. The edit locks and the buffer are released on either path.
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return;
  LockReturnInfoType lock;
  if (FillTEditBuffer(edit, target.GetTransNum(), 1, 0) && LockTEditForEditing(edit, &lock) &&
      TEditGetInternalLocks(edit, &lock)) {
    TransTag* trans = edit->GetTrans();
    trans->GetMaster()->SetDate(date);
    // The date goes on the master and on the targets alike, up to the first index that has no
    // target, so the recorded transaction carries one date throughout.
    for (short i = 0; TargType* t = trans->GetTargetByIndex(i); ++i) t->SetDate(date);
    TransTag::Record(trans, edit, 1, nullptr);
    TEditReleaseInternalLocks(edit);
  }
  TEditReleaseAllLocks(edit);
  FreeTEdit(edit);
}

}  // namespace

bool DirectConnectController::GoOnline(OLBItemList& outbox, BankInternals& bank) {
  SendExit exit;
  LXBOnlineManager* manager = Module().onlineManager.get();
  bool localFile = manager && manager->GetLocalSessionRequest() != 0;
  // Both checks run before either answer is looked at. A local session request lets the send go on
  // with nothing ticked, but CanGoOnline must pass in every case.
  bool anySelected = OLConnectionController::HasItemsToSend(outbox);
  bool checked =
      OLConnectionController::CanGoOnline(OLConnectionController::kDirectConnect, &bank, true);
  if ((!localFile && !anySelected) || !checked || !manager) return false;

  COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(false);
  // The dates are settled before the items are handed over. Items can be added only now because
  // CanGoOnline ends by clearing the bank's items. A false answer does not end the send: the queue
  // is then built without items from this outbox.
  if (OutboxItemsLocked(outbox)) {
    ValidatePaymentDates(outbox);
    for (size_t i = 0; i < outbox.Count(); ++i)
      if (OutboxListItem* item = ItemAt(outbox, i); item && item->IsSelected()) bank.AddItem(item);
  }
  char name[BankInternals::kBankNameSize] = {};
  Util::CopyToField(name, bank.GetBankName());
  SendQ* sendQ = manager->SetBank(name);
  Util::GetOps().Verify(sendQ != nullptr, LX_HERE, "pSendQ");
  bool sent = false;
  if (sendQ && bank.CreateSendQ(sendQ)) {
    // If the PINs are not collected, nothing is sent and the result stays false; the PIN list is
    // freed either way.
    if (manager->CollectPins(1, 1, nullptr)) sent = bank.SendItems() != 0;
    manager->FreePinList();
  }
  bank.ClearItems();
  return sent;
}

bool DirectConnectController::OutboxItemsLocked(OLBItemList& outbox) {
  for (size_t i = 0; i < outbox.Count(); ++i) {
    OutboxListItem* item = ItemAt(outbox, i);
    if (!item) continue;
    short kind = item->GetItemKind();
    if (kind != OutboxListItem::kItemTransfer && kind != OutboxListItem::kItemPayment) continue;
    LockReturnInfoType lock;
    // The lock is asked for whether or not the item is ticked, but a refusal matters only for a
    // pending one: a transfer that is not pending and cannot be locked passes, while a pending one
    // fails even when ticked. The walk stops at the first failure, so later items are not locked.
    item->AcquireLock(&lock);
    bool pending = OnlinePayment::LXBIsOLTransPending(item->GetID());
    if (pending && (!item->IsSelected() || lock.lockState != kLockStateGranted)) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnPendingNotSelected);
      return false;
    }
  }
  return true;
}

void DirectConnectController::ValidatePaymentDates(OLBItemList& outbox) {
  for (size_t i = 0; i < outbox.Count(); ++i) {
    OutboxListItem* item = ItemAt(outbox, i);
    if (!item || item->GetItemKind() != OutboxListItem::kItemPayment || !item->IsSelected())
      continue;
    auto* payment = static_cast<BillPaymentOutboxListItem*>(item);
    const TargType& target = payment->GetTarget();
    OnlineDateVerifyData data;
    data.payee = CName(target.GetName());
    data.ignorePayee = target.GetTransmitMemo();
    // The validation is told to show no warnings, since the text is composed below from its
    // answer.
    data.showWarnings = 0;
    data.account = CAccnt(target.GetAccnt());
    data.deliveryDate = target.GetDate();
    unsigned char moved = 0;
    ValidateDeliveryDateEx(&data, &moved);
    DateType32 requested = target.GetDate();
    DateType32 valid = data.validDeliveryDate;
    if (valid == requested) continue;
    char amount[kMoneyTextSize] = {};
    Money2Str(amount, BalAbs(target.GetAmount()), kMoneyAbsolute);
    std::string payee = data.payee.IsValid() ? data.payee.GetName().c_str() : "";
    // A later valid date means the requested one is too soon. Otherwise the valid date is earlier,
    // and moved picks the reason. For a request of 10 March, 12 March gives warning 107, and 8
    // March gives 105 with moved set or 106 without. The requested date is passed twice for 107
    // and 105 because FormatWarning uses each argument once.
    std::string text =
        valid > requested ? FormatWarning(kWarnTooLate, {payee, amount, DateText(requested),
                                                         DateText(requested), DateText(valid)})
        : moved
            ? FormatWarning(kWarnNotBusinessDay, {payee, amount, DateText(requested),
                                                  DateText(requested), DateText(valid)})
            : FormatWarning(kWarnYearAhead, {payee, amount, DateText(requested), DateText(valid)});
    LXWarnMsgO(nullptr, LX_HERE, text.c_str(), false);
    // Copied before SetDate touches the payment, so RecordPaymentDate gets the target as it was
    // when checked.
    TargType changed = target;
    payment->SetDate(valid);
    RecordPaymentDate(changed, valid);
    new DelayedOLBCUpdate(kCentrePasses);  // posted by its construction; the host frees it
  }
}

// ---- the console's Send -------------------------------------------------------------------------

namespace {}  // namespace

extern "C" LX_EXPORT int32_t LXBSendToBank(const char* bankName, LXBSendItemProc proc,
                                           void* context, char* result, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBSendToBank", int32_t{0}, [&]() -> int32_t {
    CopyOutText(result, size, "");
    LXBOnlineManager* manager = Module().onlineManager.get();
    uint32_t bid = bankName ? EBCache::MapBankNameToBID(bankName) : 0;
    // Also -1 without a manager or session, or when the name maps to no bank. The result text has
    // been emptied by then, so the caller never reads stale text.
    if (!manager || !manager->GetSession() || bid == 0) return -1;
    LXOnlineBanking::SetBID(bid);
    // The centre's window data on a headless centre form, which goes with the send.
    std::unique_ptr<OnlineBankingType> data = OLBOpenBankOutbox(bankName);
    if (!data) return -1;
    HWND form = data->m_form;
    for (size_t i = 0; proc && i < data->m_outbox->Count(); ++i) {
      auto* item = static_cast<OutboxListItem*>(data->m_outbox->At(i));
      char text[kOutboxListTextSize] = {};
      item->GetListText(text);
      proc(context, text, item->GetItemKind(), item->IsSelected() ? 1 : 0);
    }
    // Cleared before the send so that a run refused before its session starts does not report the
    // previous run's text.
    manager->GetSession()->ClearLastRun();
    bool sent = DirectConnectController::GoOnline(*data->m_outbox, *data->m_bankContext);
    const LXBSession::LastRun& run = manager->GetSession()->GetLastRun();
    // The condition groups as (sent or no error text): a success takes the summary even if an
    // error text exists, and a failure without error text falls back to the summary.
    std::string text = sent || run.errorText.empty() ? run.summaryText : run.errorText;
    CopyOutText(result, size, text);
    // Taking exclusive use in multi-user mode closes every window, this one too.
    if (FormWinIsOpen(form)) FormWinClose(form);
    // Released only after GoOnline has finished with the outbox and bank it holds, and after the
    // form is closed.
    data.reset();
    return sent ? 1 : 0;
  });
}
