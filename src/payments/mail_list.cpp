// The bank's messages for the console host (their entry points are declared in
// lxonline/entry_points.h): read through the mail readers, written as a home-banking message
// item saves itself.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"

#include "accounts/account_queries.h"
#include "accounts/recovery_state.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "payments/email.h"
#include "payments/mail_records.h"

namespace {

// Lists, saves, prints and deletes a bank's messages for the console host. Listing, printing and
// deleting share one walk over home-banking messages, inquiries and broadcasts, which hands each
// item to a callback and stops when that answers true. Printing and deleting find their message by
// id in this walk and act on it there. Saving takes another path: it checks the bank, the account
// and the lengths, fits the text to the bank and stores a new home-banking item.
constexpr short kWarnMessageTruncated = 41;
constexpr MAIL_FLAGS kAllStates = kMailSaved | kMailSent | kMailReceived;

std::string DateOf(const MailTimeStamp& stamp) {
  char date[kDateTextSize] = {};
  DateToString(date, stamp.date, 2);
  return date;
}

bool KnownBank(const char* bankName) {
  // Null, an empty name and a name that maps to bank id 0 are all refused.
  return bankName && *bankName && EBCache::MapBankNameToBID(bankName) != 0;
}

// Calls fn with each message item of the bank until it answers true; whether one did.
template <class Fn>
bool ForEachMessage(const char* bankName, Fn&& fn) {
  StoreCursor cursor;
  // The items live only as long as the walk needs them, so fn must not keep the reference it is
  // given.
  auto home = std::make_unique<HBMailOutboxListItem>();
  for (uint32_t id = ReadFirstHBMailForBank(cursor, bankName, kAllStates, home.get()); id != 0;
       id = ReadNextHBMailForBank(cursor, bankName, kAllStates, home.get())) {
    // The reader has already filled this item from the store, so it is marked as loaded.
    home->m_loaded = 1;
    if (fn(static_cast<MailOutboxListItem&>(*home))) return true;
    // A fresh item for the next record, so that nothing of the last one stays in it.
    home = std::make_unique<HBMailOutboxListItem>();
  }
  // The same cursor serves all three walks and is closed before each new one.
  cursor.Close();
  for (uint32_t id = ReadFirstPIMailForBank(cursor, bankName, kAllStates, nullptr); id != 0;
       id = ReadNextPIMailForBank(cursor, bankName, kAllStates, nullptr)) {
    // Inquiries are read by id alone, then built from that id and loaded, unlike the other two
    // kinds, which the reader fills directly.
    PIMailOutboxListItem inquiry(id);
    inquiry.LoadMessage();
    if (fn(static_cast<MailOutboxListItem&>(inquiry))) return true;
  }
  cursor.Close();
  BroadcastMailOutboxListItem broadcast;
  // Broadcasts are not tied to a bank, so they turn up whichever bank is asked for.
  for (uint32_t id = ReadFirstBroadcastMail(cursor, &broadcast); id != 0;
       id = ReadNextBroadcastMail(cursor, &broadcast)) {
    broadcast.m_loaded = 1;
    if (fn(static_cast<MailOutboxListItem&>(broadcast))) return true;
  }
  return false;
}

template <class Act>
int32_t WithMessage(const char* bankName, uint32_t id, Act&& act) {
  // Answers -1 for an unknown bank, 0 when no message has the id and 1 once act has run.
  if (!KnownBank(bankName)) return -1;
  // The readers use 0 to mark the end, so no message can have it as its id.
  if (id == 0) return 0;
  return ForEachMessage(bankName,
                        [&](MailOutboxListItem& item) {
                          if (item.GetID() != id) return false;
                          // The walk ends right after act, so the cursor never moves on from a
                          // message that act has just deleted.
                          act(item);
                          return true;
                        })
             ? 1
             : 0;
}

}  // namespace

int32_t LXBListBankMail(const char* bankName, LXBMailItemProc proc, void* context) {
  return Guarded(LX_HERE, "OLB::LXBListBankMail", int32_t{-1}, [&]() -> int32_t {
    if (!KnownBank(bankName)) return -1;
    int32_t count = 0;
    ForEachMessage(bankName, [&](MailOutboxListItem& item) {
      char text[kOutboxListTextSize] = {};
      item.GetListText(text);
      // Without a proc the messages are only counted. The date and the text are temporary buffers,
      // so proc must copy what it wants to keep.
      if (proc)
        proc(context, item.GetID(), item.GetItemKind(), static_cast<int32_t>(item.m_mailState),
             DateOf(item.m_time1).c_str(), text);
      ++count;
      // False keeps the walk going to the last message.
      return false;
    });
    return count;
  });
}

int32_t LXBSaveBankMessage(const char* bankName, int32_t accountRecNum, const char* from,
                           const char* subject, const char* text) {
  return Guarded(LX_HERE, "OLB::LXBSaveBankMessage", kSaveMessageNotStored, [&]() -> int32_t {
    if (!KnownBank(bankName)) return kSaveMessageNotAtBank;
    CAccnt account(accountRecNum, 1);
    if (!account.IsValid()) return kSaveMessageNoAccount;
    if (!account.GetOnlineEnabled() || !IsAccntAtBank(bankName, account))
      return kSaveMessageNotAtBank;
    // InErrorRecovery is given a writable buffer, hence the copy of the name.
    std::string bank = bankName;
    if (InErrorRecovery(1, bank.data()) != 0) return kSaveMessageInRecovery;
    // The message window lists no account of such a bank, so a message kept for it could
    // never be opened for editing again.
    if (!EBCache::IsBankEnabledForHBEmail(GetPersistantID(bankName))) return kSaveMessageNotTaken;
    HBMailOutboxListItem message;
    // A negative length is raised to 0 before the cast; as a size_t, -1 would become a huge limit.
    size_t limit = static_cast<size_t>(std::max(0, EBCache::GetMaxEmailLength()));
    std::string body = text ? text : "";
    std::string title = subject ? subject : "";
    // Measured on the text as given, before wrapping, against the smaller of the bank's limit and
    // the field's room without its terminator. Too long a text or subject is refused, not cut.
    if (body.size() > std::min(limit, sizeof message.m_text - 1) ||
        title.size() > sizeof message.m_subject - 1)
      return kSaveMessageTooLong;
    // A bank not served over OFX takes 18 lines of 60 characters at most.
    bool truncated = false;
    body = LXTextToNPCText(body, EBCache::IsBankOFX(bankName), limit, &truncated);
    // Only a warning: the message is still stored, with the shortened text.
    if (truncated) WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnMessageTruncated);
    std::snprintf(message.m_text, sizeof message.m_text, "%s", body.c_str());
    std::snprintf(message.m_subject, sizeof message.m_subject, "%s", title.c_str());
    // As a stored payment inquiry names its sender.
    std::string sender = from && *from ? from : PrefGetPrefHandle()->GetCompanyName().c_str();
    if (sender.empty()) sender = kDefaultMailSender;
    std::snprintf(message.m_from, sizeof message.m_from, "%s", sender.c_str());
    std::snprintf(message.m_to, sizeof message.m_to, "%s", bankName);
    message.m_account = account;
    uint32_t id = message.SaveMessage();
    // Id 0 from the save means that nothing was stored; otherwise the caller gets the new
    // message's id.
    return id ? static_cast<int32_t>(id) : kSaveMessageNotStored;
  });
}

int32_t LXBPrintBankMail(const char* bankName, uint32_t id) {
  return Guarded(LX_HERE, "OLB::LXBPrintBankMail", int32_t{-1}, [&] {
    return WithMessage(bankName, id, [&](MailOutboxListItem& item) {
      // The kind decides the cast, so it must match the item's real class. An inquiry also needs
      // the bank's name to print.
      switch (item.GetItemKind()) {
        case OutboxListItem::kItemHomeBankingMail:
          static_cast<HBMailOutboxListItem&>(item).Print();
          break;
        case OutboxListItem::kItemPaymentInquiryMail:
          static_cast<PIMailOutboxListItem&>(item).Print(bankName);
          break;
        // The walk yields three kinds only, so what is left here is a broadcast.
        default:
          static_cast<BroadcastMailOutboxListItem&>(item).Print();
          break;
      }
    });
  });
}

int32_t LXBDeleteBankMail(const char* bankName, uint32_t id) {
  return Guarded(LX_HERE, "OLB::LXBDeleteBankMail", int32_t{-1}, [&] {
    // Deletes during the walk, which is possible because WithMessage stops at this item.
    return WithMessage(bankName, id, [](MailOutboxListItem& item) { item.Delete(); });
  });
}
