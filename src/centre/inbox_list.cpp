// Building a bank's inbox from the engine's download information, the mail records and the
// online manager's alerts.
#include "centre/inbox_list.h"

#include <cstdio>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"

#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "centre/center_window.h"
#include "connect/online_manager.h"
#include "lxonline/entry_points.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"

namespace {

// Walks the bank's accounts and adds one item for each that is valid, not deleted, enabled for
// online use and has a statement to show. The dialog pointer is handed to card items unchanged and
// stays the caller's, so it must remain valid while they use it.
void AddStatements(const char* bankName, InboxItems& items, CreditCardPaymentUIDataTag* dialog) {
  char bank[65] = {};
  std::snprintf(bank, sizeof bank, "%s", bankName);
  for (short n = 0, count = GetNumAccntsForBank(kServiceBanking, bankName); n < count; ++n) {
    CAccnt account;
    GetNthBOLAccntForBank(account, static_cast<unsigned short>(n), bank);
    if (!account.IsValid() || account.GetDeleted() || !account.GetOnlineEnabled()) continue;
    if (!InboxShowsStatement(account, nullptr)) continue;
    // The card item adds closing information to what the plain statement item does, so the kind is
    // settled here, when the item is made.
    if (EBCache::IsAcctCreditCard(account.GetRecNum())) {
      items.push_back(std::make_unique<CreditCardStmtInboxListItem>(account, dialog));
    } else {
      items.push_back(std::make_unique<StmtInboxListItem>(account));
    }
  }
}

// An id of zero ends each walk. One cursor serves all three, so it is closed before it is started
// on the next kind of record.
void AddMail(const char* bankName, InboxItems& items) {
  StoreCursor cursor;
  for (uint32_t id = ReadFirstPIMailForBank(cursor, bankName, kMailReceived, nullptr); id != 0;
       id = ReadNextPIMailForBank(cursor, bankName, kMailReceived, nullptr))
    items.push_back(std::make_unique<PIMailInboxListItem>(id));
  cursor.Close();
  for (uint32_t id = ReadFirstHBMailForBank(cursor, bankName, kMailReceived, nullptr); id != 0;
       id = ReadNextHBMailForBank(cursor, bankName, kMailReceived, nullptr))
    items.push_back(std::make_unique<HBMailInboxListItem>(id));
  cursor.Close();
  // No bank name is passed for broadcasts, so the same ones appear in the inbox of every bank.
  for (uint32_t id = ReadFirstBroadcastMail(cursor, nullptr); id != 0;
       id = ReadNextBroadcastMail(cursor, nullptr))
    items.push_back(std::make_unique<BroadcastMailInboxListItem>(id));
}

void AddAlerts(uint32_t bid, InboxItems& items) {
  LXBOnlineManager* manager = ModuleOnlineManager().get();
  if (!manager) return;
  OLBAlertList& alerts = manager->GetAlertList();
  for (size_t i = 0; i < alerts.Count(); ++i) {
    OLBAlert* alert = alerts.At(i);
    // Resolved alerts are left out even while the manager still holds them. The item borrows the
    // alert, which remains the manager's.
    if (alert && alert->GetBankId() == bid && !alert->IsResolved())
      items.push_back(std::make_unique<OLBAlertInboxListItem>(alert));
  }
}

// The bank's inbox as the console lists it; false when the bank is not known.
bool Inbox(const char* bankName, InboxItems& items, CreditCardPaymentUIDataTag* dialog) {
  // A bank id of zero means the name is unknown. Callers turn this false into -1, which keeps an
  // unknown bank apart from a known one with an empty inbox.
  if (!bankName || EBCache::MapBankNameToBID(bankName) == 0) return false;
  BuildBankInbox(bankName, items, dialog);
  return true;
}

// The item of the number (from 1) and what its view takes as context.
template <class Act>
int32_t WithItem(const char* bankName, int32_t number, Act&& act) {
  // The list is built anew for each call, so a number is good only while the inbox is unchanged:
  // after item 2 is deleted, the old item 3 may answer to 2. The result is -1 for an unknown bank,
  // 0 for a number outside the list and 1 once the action has run, even if the user declined it.
  InboxItems items;
  CreditCardPaymentUIDataTag dialog;
  if (!Inbox(bankName, items, &dialog)) return -1;
  if (number < 1 || static_cast<size_t>(number) > items.size()) return 0;
  // Numbers start at 1 and the vector at 0, so in a list of three, number 3 takes index 2 and
  // number 4 was already turned away above.
  InboxListItem& item = *items[static_cast<size_t>(number) - 1];
  act(item);
  return 1;
}

}  // namespace

size_t BuildBankInbox(const char* bankName, InboxItems& items,
                      CreditCardPaymentUIDataTag* paymentDialog) {
  size_t before = items.size();
  if (!bankName || !*bankName) return 0;
  // The order of these three steps fixes the item numbers, and listing, viewing and deleting all
  // depend on it being the same each time.
  AddStatements(bankName, items, paymentDialog);
  AddMail(bankName, items);
  AddAlerts(EBCache::MapBankNameToBID(bankName), items);
  return items.size() - before;
}

int32_t LXBListInboxItems(const char* bankName, LXBInboxItemProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBListInboxItems", int32_t{-1}, [&]() -> int32_t {
    InboxItems items;
    CreditCardPaymentUIDataTag dialog;
    if (!Inbox(bankName, items, &dialog)) return -1;
    int32_t number = 0;
    for (const auto& item : items) {
      char text[kInboxListTextSize] = {};
      item->GetListText(text);
      char date[kDateTextSize] = {};
      DateToString(date, item->GetListDate(), 2);
      // Without a callback nothing is reported, but the count is still returned. The text and date
      // buffers belong to this pass of the loop, so the callback must copy what it wants to keep.
      if (proc) proc(context, ++number, item->GetItemKind(), date, text, item->IsUnread() ? 1 : 0);
    }
    return static_cast<int32_t>(items.size());
  });
}

int32_t LXBViewInboxItem(const char* bankName, int32_t number) {
  return Guarded(LX_HERE, "OLB::LXBViewInboxItem", int32_t{-1}, [&] {
    return WithItem(bankName, number, [&](InboxListItem& item) {
      OnlineBankingType centre(false);  // a view's alone: the centre's exclusive use stays
      // A copy of the name, because the message views take a pointer to characters that may be
      // written to. It lives until View returns.
      std::string bank = bankName;
      bool mail = item.GetItemKind() == InboxListItem::kInboxHomeBankingMail ||
                  item.GetItemKind() == InboxListItem::kInboxPaymentInquiryMail ||
                  item.GetItemKind() == InboxListItem::kInboxBroadcastMail;
      // The context must match the item's kind, since each View casts it without a check: message
      // items read it as the bank's name, alerts as the centre's data.
      item.View(mail ? reinterpret_cast<int64_t>(bank.data()) : reinterpret_cast<int64_t>(&centre));
    });
  });
}

int32_t LXBDeleteInboxItem(const char* bankName, int32_t number) {
  return Guarded(LX_HERE, "OLB::LXBDeleteInboxItem", int32_t{-1}, [&] {
    return WithItem(bankName, number, [](InboxListItem& item) { item.Delete(); });
  });
}
