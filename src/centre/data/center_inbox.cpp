// The centre's inbox for the selected institution, by its service type: a line per online
// banking account with its downloaded statement, the messages received (with every broadcast
// message), the answers to payment inquiries and the bank's open alerts, each kind of reply
// with its summary line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/data/center_data_provider.h"
#include "lxonline/entry_points.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/inbox_item.h"
#include "payments/mail_records.h"
#include "payments/outbox_items.h"

namespace {

constexpr short kLabelMessagesReceived = 144;
constexpr short kLabelPIResponses = 145;
constexpr short kLabelAlerts = 146;
constexpr short kLabelPaymentInfo = 147;
constexpr short kLabelBroadcast = 148;

Util::TString Label(short entry) {
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kOnlineTexts, entry);
  return text;
}

bool Is(const Util::TString& type, const char* code) {
  return Util::CompareStrings(type.c_str(), code, 0) == 0;
}

// One byte of the 64 is kept for the ending zero, so a name of 63 characters passes and one of 64
// is refused.
bool TooLong(const Util::TString& bank) { return bank.GetLength() >= kCentreBankNameSize; }

// The bank's name as the engine's readers take it (a writable buffer of 64 bytes).
struct BankName {
  // Callers test TooLong first, so the whole name fits; a shortened name would no longer be the
  // one the engine knows the bank by.
  explicit BankName(const Util::TString& name) { Util::CopyToField(text, name.c_str()); }
  char text[kCentreBankNameSize] = {};
};

// Turns the amount round for account types whose sign is -1, so a balance held as -250.00 on such
// an account is shown as 250.00; other accounts keep the amount as it is.
BalType Shown(const CAccnt& account, const BalType& amount) {
  return account.GetATypeSign() == -1 ? BalNegate(amount) : amount;
}

// The count goes into the same field that holds the unmatched transactions of an account line, so
// its meaning depends on InboxItemType. A count of zero still stores a line.
long StoreSummary(COLBCenterData& data, uint32_t kind, short label, size_t count) {
  COLBInboxSummaryItem line;
  line.InboxItemType = kind;
  line.AccountName = Label(label);
  line.NoOfUnmatchedTxns = static_cast<uint32_t>(count);
  return data.AddOrUpdateInboxSummary(line);
}

}  // namespace

// Empties the summary and the items, then runs the steps that fit the service type, in order,
// until one gives a nonzero code, which is returned. A service type that matches no branch leaves
// the inbox empty and returns the result of the clear.
long COLBCenterDataProvider::LoadInbox(COLBCenterData& data) {
  data.ClearInboxSummary();
  long r = data.ClearInboxItems();
  using Step = long (COLBCenterDataProvider::*)(COLBCenterData&);
  std::vector<Step> steps;
  if (Is(serviceType, kServiceTypeWebConnect)) {
    steps = {&COLBCenterDataProvider::LoadDownloadedStatementInbox};
  } else if (Is(serviceType, kServiceTypeMessages) ||
             Is(serviceType, kServiceTypeBankingMessages)) {
    // Each loader stands before its summary step, because the summary counts the records the
    // loader has just put into the data; the other way round it would count old ones. The
    // statement loader needs no such partner, as it writes its lines straight into the summary.
    steps = {&COLBCenterDataProvider::LoadDownloadedStatementInbox,
             &COLBCenterDataProvider::LoadMessageInbox, &COLBCenterDataProvider::AddMessageSummary,
             &COLBCenterDataProvider::LoadAlertInbox, &COLBCenterDataProvider::AddAlertSummary};
  } else if (Is(serviceType, kServiceTypePaymentsMessages) || Is(serviceType, kServiceTypeAll)) {
    steps = {&COLBCenterDataProvider::LoadDownloadedStatementInbox,
             &COLBCenterDataProvider::LoadMessageInbox,
             &COLBCenterDataProvider::AddMessageSummary,
             &COLBCenterDataProvider::LoadPIResponseInbox,
             &COLBCenterDataProvider::AddPIResponseSummary,
             &COLBCenterDataProvider::LoadAlertInbox,
             &COLBCenterDataProvider::AddAlertSummary};
  }
  for (Step step : steps) {
    if (r != 0) break;
    r = (this->*step)(data);
  }
  return r;
}

// Walks the bank's banking accounts by index and stores one summary line for each that is valid,
// not deleted and online enabled. A bank without such accounts is no error and returns 0.
long COLBCenterDataProvider::LoadDownloadedStatementInbox(COLBCenterData& data) {
  const Util::TString& selected = data.GetSelectedFIName();
  if (TooLong(selected)) return kCentreBankNameTooLong;
  BankName bank(selected);
  short count = GetNumAccntsForBank(kServiceBanking, bank.text);
  if (count < 1) return 0;
  // The preference belongs to the bank as a whole, so it is looked up once before the loop.
  bool webConnect = EBCache::IsAnyAcctWebConnectPreferred(GetPersistantID(bank.text));
  long r = 0;
  for (short k = 0; k < count; ++k) {
    CAccnt account;
    GetNthBOLAccntForBank(account, static_cast<unsigned short>(k), bank.text);
    if (!account.IsValid() || account.GetDeleted() || !account.GetOnlineEnabled(false)) continue;
    COLBInboxSummaryItem line;
    line.InboxItemType = kInboxAccountStatement;
    line.RecNum = account.GetRecNum();
    line.AccountName = " ";
    line.AccountName += account.GetName();
    LXBAccntStmtTag statement;
    // An account without a statement to show still gets its line, with the name alone and the
    // balances and count left at their defaults.
    if (InboxShowsStatement(account, &statement)) {
      line.OnlineBalance = Shown(account, statement.onlineBalance);
      line.LXBalance = Shown(account, account.GetTotalEndingBal());
      uint32_t unmatched = 0;
      // The return code is not needed here: the call gives a count of 0 for an account that is not
      // valid.
      CountTransactionsToReview(account.GetRecNum(), unmatched);
      line.NoOfUnmatchedTxns = unmatched;
      // Payment details are offered for credit card accounts only, and not where the bank prefers
      // Web Connect. The account is kept in the line along with the label.
      if (EBCache::IsAcctCreditCard(account.GetRecNum()) && !webConnect) {
        line.PaymentInfo = Label(kLabelPaymentInfo);
        line.Account = account;
      }
    }
    r = data.AddOrUpdateInboxSummary(line);
    if (r != 0) break;
  }
  return r;
}

// Fills one collection from two stores: first the mail received from the selected bank, then the
// broadcast messages, which are read without a bank filter. Both readers return 0 when there are
// no more records, and the first record that cannot be stored ends the loading with its code.
long COLBCenterDataProvider::LoadMessageInbox(COLBCenterData& data) {
  if (data.ClearInboxMessages() != 0) return kCentreBankNameTooLong;
  const Util::TString& selected = data.GetSelectedFIName();
  if (TooLong(selected)) return kCentreBankNameTooLong;
  long r = 0;
  {
    StoreCursor cursor;
    HBMailOutboxListItem message;
    for (uint32_t id = ReadFirstHBMailForBank(cursor, selected.c_str(), kMailReceived, &message);
         id != 0 && r == 0;
         id = ReadNextHBMailForBank(cursor, selected.c_str(), kMailReceived, &message)) {
      COLBMessageInboxItem record;
      record.ItemID = id;
      record.Date = message.m_time1.date;
      record.Subject = message.m_subject;
      r = data.AddOrUpdateInboxMessage(record);
    }
  }
  // Broadcast records all carry this fixed label as their subject, so it is fetched once and not
  // for each message.
  Util::TString broadcast = Label(kLabelBroadcast);
  StoreCursor cursor;
  BroadcastMailOutboxListItem message;
  // This loop shares r with the one above, so after a failure there no broadcast message is
  // stored.
  for (uint32_t id = ReadFirstBroadcastMail(cursor, &message); id != 0 && r == 0;
       id = ReadNextBroadcastMail(cursor, &message)) {
    COLBMessageInboxItem record;
    record.ItemID = id;
    record.Date = message.m_time1.date;
    record.Subject = broadcast;
    r = data.AddOrUpdateInboxMessage(record);
  }
  return r;
}

// Takes only received inquiry mail of the selected bank; mail of the same kind that is still saved
// for sending is loaded by LoadOutboxInquiryMessages.
long COLBCenterDataProvider::LoadPIResponseInbox(COLBCenterData& data) {
  if (data.ClearPIResponses() != 0) return kCentreBankNameTooLong;
  const Util::TString& selected = data.GetSelectedFIName();
  if (TooLong(selected)) return kCentreBankNameTooLong;
  long r = 0;
  StoreCursor cursor;
  PIMailOutboxListItem message;
  for (uint32_t id = ReadFirstPIMailForBank(cursor, selected.c_str(), kMailReceived, &message);
       id != 0 && r == 0;
       id = ReadNextPIMailForBank(cursor, selected.c_str(), kMailReceived, &message)) {
    COLBPIResponseInboxItem record;
    record.ItemID = id;
    record.Subject = message.m_subject;
    record.Date = message.m_time1.date;
    r = data.AddOrUpdatePIResponse(record);
  }
  return r;
}

// Filters the shared alert list down to the unresolved alerts of the selected bank. The old alerts
// are cleared before the checks, so with no alert manager or an overlong bank name the collection
// ends up empty and the load still counts as a success, unlike the other loaders, which return
// -315 for such a name.
long COLBCenterDataProvider::LoadAlertInbox(COLBCenterData& data) {
  OLBAlerts* alerts = ModuleAlerts();
  data.ClearAlerts();
  const Util::TString& selected = data.GetSelectedFIName();
  if (!alerts || TooLong(selected)) return 0;
  OLBAlertList& list = alerts->GetAlertList();
  // Alerts carry the bank's id and not its name, so the name is translated once for the comparison
  // in the loop.
  uint32_t bid = GetPersistantID(selected.c_str());
  long r = 0;
  for (size_t i = 0; i < list.Count() && r == 0; ++i) {
    OLBAlert* alert = list.At(i);
    if (!alert || alert->GetBankId() != bid || alert->IsResolved()) continue;
    auto record = std::make_unique<COLBAlertInboxItem>();
    record->Type = static_cast<uint32_t>(alert->GetKind());
    // The cast makes the number unsigned: -9999 becomes 4294957297, so code that looks for alerts
    // not stored has to compare with the converted value.
    record->ItemID = static_cast<uint32_t>(alert->GetRecordNumber());  // -9999: not stored
    // The title is cut to one character less than the list text size, which leaves room for an
    // ending zero.
    record->Subject = alert->GetTitle().substr(0, kInboxListTextSize - 1).c_str();
    record->CreationDate = alert->GetDate();
    // The hook may be unset; the record is then stored without a list item.
    if (GetHooks().makeAlertItem) record->ListItem.reset(GetHooks().makeAlertItem(alert));
    r = data.AddOrUpdateAlert(std::move(record));
  }
  return r;
}

// Counts what LoadMessageInbox stored, bank mail and broadcasts together: 3 messages from the bank
// and 2 broadcasts give a line with 5.
long COLBCenterDataProvider::AddMessageSummary(COLBCenterData& data) {
  std::vector<COLBMessageInboxItem> records;
  long r = data.GetInboxMessageItems(records);
  if (r != 0) return r;
  return StoreSummary(data, kInboxMessagesReceived, kLabelMessagesReceived, records.size());
}

long COLBCenterDataProvider::AddPIResponseSummary(COLBCenterData& data) {
  std::vector<COLBPIResponseInboxItem> records;
  long r = data.GetPIResponseItems(records);
  if (r != 0) return r;
  return StoreSummary(data, kInboxPIResponses, kLabelPIResponses, records.size());
}

// The pointers fetched here are only counted; none of them is kept or freed.
long COLBCenterDataProvider::AddAlertSummary(COLBCenterData& data) {
  std::vector<COLBAlertInboxItem*> records;
  long r = data.GetAlertItems(records);
  if (r != 0) return r;
  return StoreSummary(data, kInboxAlerts, kLabelAlerts, records.size());
}
