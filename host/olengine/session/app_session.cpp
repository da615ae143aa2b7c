// The engine's own side of the session interface: the answers a session gets without a host,
// the sign-ons (PIN list) a send queue needs, and the engine's summary and error messages.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "olengine/session/fi_profile.h"
#include "olengine/session/session_status.h"

namespace {

void Copy(char* buffer, uint16_t size, const char* text) {
  if (!buffer || size == 0) return;
  size_t n = std::min<size_t>(std::strlen(text), size - 1u);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

// Who signs on for a queued request.
struct SignOnNeed {
  uint32_t bid = 0;
  std::string user;
  std::string realm;
  int service = PinListItem::kServiceAccountAccess;
};

bool NeedOf(uint32_t bid, const OnlineQItem& item, SignOnNeed& need) {
  switch (item.GetKind()) {
    case OnlineQItem::kFIList:
    case OnlineQItem::kMktMsgs:
      return false;  // answered without signing on
    case OnlineQItem::kAcctStmt: {
      EBAcctSetupItem account{};
      if (!EBCache::GetAcctSetupItem(static_cast<const OnlineQItemAcctStmt&>(item).AcctRef(),
                                     account))
        return false;  // nothing can be sent for it, so it needs no sign-on
      need.bid = account.bid ? account.bid : bid;
      need.user = Util::FieldText(account.customerId);
      need.realm = OlSession::RealmOf(
          need.bid, account.accountType == kEBCreditCard ? "CREDITCARDMSGSET" : "BANKMSGSET");
      return true;
    }
    default: {
      need.bid = bid;
      const char* bank = EBCache::MapBIDToBankName(bid);
      char user[33] = {};
      if (bank) EBCache::GetSSNForBank(bank, user, sizeof user);
      need.user = user;
      bool billPay =
          item.GetKind() == OnlineQItem::kPmt || item.GetKind() == OnlineQItem::kPmtInq ||
          item.GetKind() == OnlineQItem::kPayee || item.GetKind() == OnlineQItem::kPIEmail;
      need.service =
          billPay ? PinListItem::kServiceBillPayment : PinListItem::kServiceAccountAccess;
      need.realm = OlSession::RealmOf(bid, billPay ? "BILLPAYMSGSET" : "BANKMSGSET");
      return true;
    }
  }
}

// A stored PIN is taken only in its enciphered form; anything else (the "dum" record that
// asks the user, a value stored in the clear) is no PIN.
bool TakeStoredPin(AppStore& store, short type, const char* key, PinListItem& entry) {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (store.GetRecord(type, 0, key, &data, &size, &id, nullptr, 0, 0) != 1 || !data) return false;
  std::string stored(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
  store.FreeBuffer(data);
  bool taken = false;
  if (IsDataEncryptedUsingLXAES128(stored.c_str())) {
    char plain[128] = {};
    if (store.DecryptPIIString(stored.c_str(), plain, sizeof plain) && plain[0]) {
      entry.SetPin(plain);
      taken = true;
    }
    WipeSensitiveBuffer(plain, sizeof plain);
  }
  return taken;
}

void TakeStoredPins(PinListItem& entry) {
  std::unique_ptr<AppStore> store(EngineClasses().NewAppStore(nullptr, 0));
  if (!store) return;
  // The sign-on's own record (type 1003, keyed by its owner), else the bank's (974).
  std::string owner =
      std::to_string(entry.GetBID()) + ":" + entry.GetUserID() + ":" + entry.GetRealm();
  if (TakeStoredPin(*store, 1003, owner.c_str(), entry)) return;
  if (const char* bank = EBCache::MapBIDToBankName(entry.GetBID()))
    TakeStoredPin(*store, 974, bank, entry);
}

// The help topics of the connection errors, as the engine's own warning offers them.
const char* HelpTopicOf(EBStatus status) {
  switch (status) {
    case kEBStatusConnectFailed:
      return "HAP_OLBC_ERROR_CONNECT_FAIL";
    case kEBStatusBrokenLink:
      return "HAP_BROKEN_LINK";
    case kEBStatusTimeout:
      return "HAP_OLBC_ERROR_SEND_FAIL_TIMEOUT";
    case kEBStatusReadReplyFailed:
      return "HAP_OLBC_ERROR_READ_REPLY_FAIL";
    case kEBStatusProfileExpired:
    case kEBStatusBrandingExpired:
      return "HAP_OLBC_ERROR_BRPR_DATA_EXPIRED";
    default:
      return "HAP_NO_HAP_ID";
  }
}

}  // namespace

short AppSession::CollectPins(PinList* pins) {
  if (!pins) return 0;
  AppUI* ui = GetEngineGlobals().ui;
  for (short i = 0; i < pins->GetCount(); ++i) {
    PinListItem* entry = pins->GetItem(i);
    if (entry->HasPin()) continue;
    if (!ui || !ui->PromptForPIN(entry) || !entry->HasPin()) return 0;
  }
  return 1;
}

short AppSession::GetAppVer(uint32_t /*bid*/, char* buffer, uint16_t size) {
  Copy(buffer, size, "0100");
  return 1;
}

short AppSession::GetAppID(uint32_t /*bid*/, char* buffer, uint16_t size) {
  Copy(buffer, size, "LXW  ");
  return 1;
}

short AppSession::BuildPinList(AppSession* /*session*/, uint32_t bid, SendQ* sendQ, PinList* pins) {
  if (!sendQ || !pins) return 0;
  if (bid == 0) bid = sendQ->GetBID();
  bool needed = false;
  bool added = false;
  for (short i = 0; i < sendQ->NumItems(); ++i) {
    SignOnNeed need;
    if (!NeedOf(bid, *sendQ->GetItem(i), need)) continue;
    needed = true;
    bool listed = false;
    for (short k = 0; k < pins->GetCount() && !listed; ++k) {
      PinListItem* entry = pins->GetItem(k);
      listed = entry->GetBID() == need.bid && entry->GetUserID() == need.user &&
               entry->GetRealm() == need.realm;
      if (!listed) continue;
      // One sign-on serving both services.
      int services = need.service;
      for (int service : {PinListItem::kServiceAccountAccess, PinListItem::kServiceBillPayment})
        if (entry->MatchesServiceType(service)) services |= service;
      entry->SetServiceTypes(services);
    }
    if (listed) continue;
    auto entry = std::make_unique<PinListItem>(need.bid, need.user.c_str(), need.realm.c_str(), 1);
    entry->SetServiceTypes(need.service);
    if (OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(need.bid, need.user.c_str()))
      info->ApplySignOnRules(*entry);
    // A bank that refused the last sign-on for want of a new PIN gets one at this one.
    if (OlSession::PinChangeDemanded(need.bid, need.user, need.realm))
      entry->SetChangePinRequired(1);
    TakeStoredPins(*entry);
    pins->AddItem(entry.release());  // the list owns its entries
    added = true;
  }
  if (!needed) {
    // A PIN change prepared on its own goes with the next session of its bank.
    for (short k = 0; k < pins->GetCount(); ++k)
      if (pins->GetItem(k)->GetBID() == bid && *pins->GetItem(k)->GetNewPin()) return 2;
    return 0;
  }
  return added ? 1 : 2;
}

void AppUI::ErrorMsg(const char* text, EBStatus status) {
  WarnMsgWithHelpO(nullptr, 0, text, HelpTopicOf(status), false);
}

void AppUI::ShowSummary(OnlineSummary* summary) {
  if (!summary) return;
  char title[501] = {};
  summary->Rewind();
  if (summary->FindTag(OnlineSummary::kTagTitle) == kTagOk) summary->ReadText(title, sizeof title);
  MessageContextContainer::InfoMsgTextO(title[0] ? title : "Online Transmission Summary",
                                        summary->GetText().c_str());
}

void ShowErrorDialog(uint32_t bid, EBStatus status, const char* text) {
  std::string message = text && *text ? text : OlSession::LastErrorText(status);
  if (message.empty()) message = GetEBStatusText(status);
  if (const char* bank = EBCache::MapBIDToBankName(bid))
    message = "The online session with " + std::string(bank) + " did not complete.\n\n" + message;
  if (AppUI* ui = GetEngineGlobals().ui) {
    ui->ErrorMsg(message.c_str(), status);
  } else {
    AppUI own;
    own.ErrorMsg(message.c_str(), status);
  }
}
