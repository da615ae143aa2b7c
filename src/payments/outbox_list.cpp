// Building a bank's outbox from the register and the mail records.
#include "payments/outbox_list.h"

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/record_store.h"
#include "lxonline/entry_points.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"

namespace {

// Ticks the item when its lock is free; a conflict leaves it unticked.
void TickIfFree(OutboxListItem& item) {
  LockReturnInfoType result;
  // Trying the lock first keeps the listing quiet, since ToggleSelected would queue a message for
  // a conflict. Its own request for the lock then finds it already held.
  if (item.AcquireLock(&result)) item.ToggleSelected();
}

void AddRegisterItems(const CAccnt& account, OutboxItems& items) {
  // No online state is set here, unlike for the transfers below, because stop payments and
  // inquiries are wanted in other states too. The loop sorts them out: a payment is skipped only
  // if it is not waiting to be sent and has neither a stop payment pending nor an inquiry.
  TargCriteria payments;
  payments.account = account.GetRecNum();
  payments.views = {kViewBillPayment, kViewOnlineBillPayment};
  for (uint32_t id : FindTargs(payments)) {
    TargType target;
    if (!target.ReadThis(id)) continue;
    if (target.GetOnlineState() != kOnlineStateToSend && !OnlinePayment::IsStopPaymentPending(id) &&
        !OnlinePayment::IsPaymentInquiry(id))
      continue;
    auto item = std::make_unique<BillPaymentOutboxListItem>(target);
    TickIfFree(*item);
    items.push_back(std::move(item));
  }
  TargCriteria transfers;
  transfers.account = account.GetRecNum();
  transfers.views = {kViewTransfer};
  transfers.onlineState = kOnlineStateToSend;
  for (uint32_t id : FindTargs(transfers)) {
    TargType target;
    // A transfer is sent from its first target, the account it is drawn on.
    if (!target.ReadThis(id) || target.GetIndex() != 0) continue;
    auto item = std::make_unique<XferOutboxListItem>(target);
    TickIfFree(*item);
    items.push_back(std::move(item));
  }
}

// The first valid account that compares equal wins; out is unchanged when none does.
bool FindAccountByName(const char* name, CAccnt& out) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() &&
        Util::CompareStrings(account.GetName().c_str(), name, 0) == Util::kEqual) {
      out = account;
      return true;
    }
  }
  return false;
}

}  // namespace

void ForEachSavedMailItem(const char* bankName,
                          const std::function<void(std::unique_ptr<OutboxListItem>)>& take) {
  StoreCursor cursor;
  auto message = std::make_unique<HBMailOutboxListItem>();
  // The reader fills the item that is passed on, so each round needs a new one: after the move,
  // message is null until it is made again.
  for (uint32_t id = ReadFirstHBMailForBank(cursor, bankName, kMailSaved, message.get()); id != 0;
       id = ReadNextHBMailForBank(cursor, bankName, kMailSaved, message.get())) {
    message->ToggleSelected();
    take(std::move(message));
    message = std::make_unique<HBMailOutboxListItem>();
  }
  // The same cursor serves the inquiry messages next, so the first walk is closed before it.
  cursor.Close();
  // No item is passed for filling, because the constructor of the inquiry item loads the stored
  // message from its id.
  for (uint32_t id = ReadFirstPIMailForBank(cursor, bankName, kMailSaved, nullptr); id != 0;
       id = ReadNextPIMailForBank(cursor, bankName, kMailSaved, nullptr)) {
    auto inquiry = std::make_unique<PIMailOutboxListItem>(id);
    inquiry->ToggleSelected();
    take(std::move(inquiry));
  }
}

size_t BuildBankOutbox(const char* bankName, OutboxItems& items) {
  // Items already in the list are kept and not counted: with one statement request before and four
  // items after, the answer is 3.
  size_t before = items.size();
  if (!bankName || !*bankName) return 0;
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && IsAccntAtBank(bankName, account)) AddRegisterItems(account, items);
  }
  ForEachSavedMailItem(bankName, [&items](std::unique_ptr<OutboxListItem> item) {
    items.push_back(std::move(item));
  });
  return items.size() - before;
}

int32_t LXBListOutboxItems(const char* bankName, const char* statementAccount,
                           LXBOutboxItemProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBListOutboxItems", int32_t{-1}, [&]() -> int32_t {
    OutboxItems items;
    if (statementAccount && *statementAccount) {
      CAccnt account;
      // An unknown statement account ends the call before proc has been called. The same -1 is
      // given to Guarded as its fallback value.
      if (!FindAccountByName(statementAccount, account)) return -1;
      auto request = std::make_unique<StmtOutboxListItem>(account);
      // A request whose account is in use is still listed, but unticked.
      request->ToggleSelected();
      items.push_back(std::move(request));
    }
    // A null or empty bank name adds nothing here, so a statement request can still be the whole
    // listing.
    BuildBankOutbox(bankName, items);
    for (const auto& item : items) {
      char text[kOutboxListTextSize] = {};
      item->GetListText(text);
      uint32_t id = item->GetID();
      // An item without an id, such as a statement request, is reported with id 0. Without a proc
      // the items are only counted. The text is a local buffer, valid only during the call.
      if (proc)
        proc(context, text, item->GetItemKind(), item->IsSelected() ? 1 : 0,
             id == OutboxListItem::kNoID ? 0 : id);
    }
    // Counts the statement request as well. The items are destroyed on return, which gives back
    // the locks behind their ticks, so a reported tick reserves nothing afterwards.
    return static_cast<int32_t>(items.size());
  });
}
