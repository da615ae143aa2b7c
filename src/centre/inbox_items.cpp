// Inbox items. Map: statements (list text, view, delete), credit-card statements, the three
// kinds of messages, alerts.
#include "centre/inbox_items.h"

#include <cstdio>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/date_adapter.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_lists.h"
#include "centre/center_window.h"
#include "connect/online_manager.h"
#include "matching/matching.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "payments/mail_views.h"
#include "payments/outbox_items.h"
#include "payments/outbox_messages.h"

namespace {

// The entry and title constants are positions in the module's string lists, passed to
// FormatOutboxText, YesNoMsgO, WarnMsgO and GetIndStringC. Where an entry has placeholders, its
// callers must pass the arguments in the order shown beside it, because nothing here checks them
// against the text.
constexpr short kEntryBankData = 4;         // "%s Bank Data.   (%s as of %s)"
constexpr short kEntryOnlineBalance = 134;  // "%s online balance.   (%s as of %s)"
constexpr short kEntryLatestBalance = 133;  // "The latest downloaded statement balance ..."
constexpr short kEntryMessageFrom = 13;     // "Message from %s, Re: %s"
constexpr short kEntryBroadcast = 14;
constexpr short kEntryInquiryAnswer = 51;  // " Payment Inquiry Message: Check #%s, %s"
constexpr short kTitleDeleteStatement = 9;
constexpr short kTextDeleteStatement = 10;
constexpr short kTitleDeleteMessage = 5;
constexpr short kTextDeleteMessage = 6;
constexpr short kWarnViewAlertFirst = 68;
constexpr int32_t kClassicBankFeeds = 1;

// Only an answer of 1 counts as yes; any other result leaves the item undeleted.
bool YesTo(short title, short text) {
  return MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions, title,
                                            text, 1, false) == 1;
}

// The statement's balance as its account shows it: a liability's with its sign turned.
std::string BalanceText(const CAccnt& account, const BalType& balance) {
  // With a type sign of -1, a stored -120.00 is written as 120.00 and a stored 15.00 as -15.00.
  // Any other type sign leaves the balance as stored.
  char text[kMoneyTextSize] = {};
  // With its sign: the host's absolute form would show an overdrawn account as in credit.
  Money2Str(text, account.GetATypeSign() == -1 ? BalNegate(balance) : balance, 0);
  return text;
}

// Format 2 is also what LXBListInboxItems uses for its date column, so a date inside an item's
// text reads the same as the one listed beside it.
std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  DateToString(text, date, 2);
  return text;
}

// The pointer can be null, so callers test it before they use it. The manager stays the module's.
LXBOnlineManager* Manager() { return ModuleOnlineManager().get(); }

}  // namespace

// ---- statements -----------------------------------------------------------------------------

void StmtInboxListItem::GetListText(char* out) {
  GuardedVoid(LX_HERE, "OLB::StmtInboxListItem::GetListText", [&] {
    if (!out) return;
    // Emptied before the lookup, so that an account without a statement lists as an empty text and
    // not as whatever the caller's buffer held.
    out[0] = '\0';
    LXBAccntStmtTag statement;
    if (!LXBGetAcctStmtByAcctRef(m_account, &statement)) return;
    // Both entries take name, balance and date in that order, so one call below serves either
    // choice.
    short entry = UnmatchedTxExist(m_account) ? kEntryBankData : kEntryOnlineBalance;
    std::string balance = BalanceText(m_account, statement.onlineBalance);
    std::string date = DateText(statement.onlineBalanceDate);
    FormatOutboxText(out, StringList::kOnlineTexts, entry, m_account.GetName().c_str(),
                     balance.c_str(), date.c_str());
  });
}

DateType32 StmtInboxListItem::GetListDate() {
  LXBAccntStmtTag statement;
  return LXBGetAcctStmtByAcctRef(m_account, &statement) ? statement.onlineBalanceDate : NullDate();
}

// Unread is worked out from the account's unmatched transactions each time. No flag is stored for
// it, so showing the balance notice in View does not change the answer.
bool StmtInboxListItem::IsUnread() { return UnmatchedTxExist(m_account) != 0; }

// Works only in the classic bank feeds mode. Unmatched transactions lead to the matching window;
// without them the user gets a notice with the latest downloaded balance.
void StmtInboxListItem::View(int64_t context) {
  GuardedVoid(LX_HERE, "OLB::StmtInboxListItem::View", [&] {
    PrefsTag* prefs = PrefGetPrefHandle();
    if (!prefs || prefs->GetBankFeedsMode() != kClassicBankFeeds) return;
    if (UnmatchedTxExist(m_account)) {
      LockReturnInfoType result;
      m_account.AcquireUseLock(&result);
      // Only these two lock states keep the matching window shut: the account was changed or
      // deleted since this item took its copy. The user is then told through the delayed message.
      if (result.lockState == kLockStateChanged || result.lockState == kLockStateDeleted) {
        new DelayedOutboxAccntLockedMsg(result, m_account);  // the host owns it from here
      } else {
        OpenMatchingWindow(context, m_account);
      }
      return;
    }
    LXBAccntStmtTag statement;
    if (!LXBGetAcctStmtByAcctRef(m_account, &statement)) return;
    char text[kInboxListTextSize] = {};
    std::string date = DateText(statement.onlineBalanceDate);
    std::string balance = BalanceText(m_account, statement.onlineBalance);
    // This entry takes the date first and the balance second, the reverse of the entries used in
    // GetListText.
    FormatOutboxText(text, StringList::kOnlineTexts, kEntryLatestBalance, date.c_str(),
                     balance.c_str());
    LXInfoMsgO(nullptr, LX_HERE, text, false);
  });
}

// Deleting hides the statement and settles its transactions; the account itself stays. The write
// lock is held from before the unmatched test until after the changes, so the question put to the
// user rests on the state that is then changed.
void StmtInboxListItem::Delete() {
  GuardedVoid(LX_HERE, "OLB::StmtInboxListItem::Delete", [&] {
    LockReturnInfoType result;
    // The account object's own lock step is its write lock here: one step takes both.
    if (!m_account.AcquireWriteLock(&result)) {
      // A lock held by somebody else is reported with the holder's name, any other failure with
      // the lock result itself. Neither path holds the lock, so both return without releasing it.
      if (result.lockState == kLockStateInUse) {
        Util::TString holder = WhoHasTheLock(result);
        new DelayedEdListInUseMsg(kListTypeAccounts, holder.c_str());
      } else {
        new DelayedEdListErrorMsg(kListTypeAccounts, result);
      }
      return;
    }
    bool unmatched = UnmatchedTxExist(m_account) != 0;
    // The question is asked only when unmatched transactions would be settled unseen; a statement
    // with none is deleted at once.
    if (!unmatched || YesTo(kTitleDeleteStatement, kTextDeleteStatement)) {
      EBCache::InitAcctInfoList();
      AcctStmtInfo info;
      VEBBank bank;
      // The deleted mark is set only when the engine has information for this account, but the
      // transactions are marked matched either way.
      if (bank.GetAcctInfo(info, m_account.GetRecNum()))
        bank.SetAcctStmtDeleted(1, m_account.GetRecNum());
      MarkAllMatched(m_account);
    }
    // Reached after a yes and after a no, so that a refused deletion does not keep the account
    // locked.
    m_account.ReleaseWriteLock();
  });
}

// ---- credit-card statements ---------------------------------------------------------------------

CreditCardStmtInboxListItem::CreditCardStmtInboxListItem(const CAccnt& account,
                                                         CreditCardPaymentUIDataTag* dialogData)
    : StmtInboxListItem(account),
      m_closing(std::make_unique<CreditCardPaymentTag>()),
      m_dialogData(dialogData) {
  m_closing->closingDate = DateType32();
  m_closing->dueDate = DateType32();
  CCStatementClosing closing;
  // Without closing information the constructor stops here: both dates stay at their default and
  // the current balance is not read from the account. HasClosingInfo makes the same test for
  // callers.
  if (VEBBank().GetCreditCardClosing(m_account.GetRecNum(), closing) != 1) return;
  // A packed date of zero means the bank gave none, and the default date set above is kept.
  if (closing.closingDate)
    LXBDate::PackedDateToDateType32(m_closing->closingDate, closing.closingDate);
  if (closing.dueDate) LXBDate::PackedDateToDateType32(m_closing->dueDate, closing.dueDate);
  // The engine holds these amounts in whole cents, so 3550 becomes 35.50. The current balance
  // below comes from the account's own ending balance instead.
  m_closing->minimumPayment = BalType::FromCents(closing.minimumPayment);
  m_closing->balanceDue = BalType::FromCents(closing.balanceDue);
  m_closing->currentBalance = m_account.GetEndingBal();
}

bool CreditCardStmtInboxListItem::HasClosingInfo() {
  const char* bank = OnlineBankNameOf(m_account);
  CCStatementClosing closing;
  // The null test must come first, since an account may have no online bank name. The closing is
  // asked of the engine again and not taken from m_closing, so the answer is current.
  return bank && EBCache::IsBankOFX(bank) &&
         VEBBank().GetCreditCardClosing(m_account.GetRecNum(), closing) == 1;
}

// ---- messages ---------------------------------------------------------------------------------

DateType32 MailInboxListItem::GetListDate() {
  StoredMailRecord record;
  if (!GetMailRecord(m_recordType, m_messageId, record)) return NullDate();
  LXTimeParts parts;
  // A time of zero or less, or one that cannot be split into its parts, gives the null date, as a
  // missing record does.
  if (record.time <= 0 || !_LXgmtime64(record.time, parts)) return NullDate();
  return DateType32(parts.month, parts.day, parts.year);
}

// A message whose record can no longer be found counts as read.
bool MailInboxListItem::IsUnread() {
  StoredMailRecord record;
  return GetMailRecord(m_recordType, m_messageId, record) && record.state == kMailStateReceivedNew;
}

// The open callable makes the window and returns its handle, which is kept so that a second view
// does not open another and Delete can close it. Only a message in the new state is moved to read;
// any other state is left as it is.
template <class Open>
void MailInboxListItem::Show(Open&& open) {
  if (m_window && FormWinIsOpen(m_window)) return;  // the headless host keeps no order
  m_window = open();
  StoredMailRecord record;
  if (GetMailRecord(m_recordType, m_messageId, record) && record.state == kMailStateReceivedNew)
    SetMailRecordState(m_recordType, m_messageId, kMailStateReceivedRead);
}

// The stored message goes without a word to the mail sinks.
void MailInboxListItem::Delete() {
  GuardedVoid(LX_HERE, "OLB::MailInboxListItem::Delete", [this] {
    // An id of zero stands for no stored message and is tested first, so the user is not asked
    // about nothing.
    if (m_messageId == 0 || !YesTo(kTitleDeleteMessage, kTextDeleteMessage)) return;
    // The view is closed before the record goes, so that no window is left showing a deleted
    // message.
    if (m_window && FormWinIsOpen(m_window)) FormWinClose(m_window);
    m_window = nullptr;
    DeleteMailRecord(m_recordType, m_messageId);
  });
}

// The record type given to the base decides which kind of record the shared date, unread, read and
// delete steps work on; an id is looked up together with it.
HBMailInboxListItem::HBMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypeHomeBanking, id) {}

void HBMailInboxListItem::GetListText(char* out) {
  GuardedVoid(LX_HERE, "OLB::HBMailInboxListItem::GetListText", [&] {
    if (!out) return;
    out[0] = '\0';
    HBMailOutboxListItem message(m_messageId);
    // The outbox item serves here only as a reader of the stored message. It must load before its
    // sender and subject are used.
    message.LoadMessage();
    FormatOutboxText(out, StringList::kOnlineTexts, kEntryMessageFrom, message.m_from,
                     message.m_subject);
  });
}

void HBMailInboxListItem::View(int64_t context) {
  GuardedVoid(LX_HERE, "OLB::HBMailInboxListItem::View", [&] {
    // For the message items the context is the bank's name as a character pointer, whereas the
    // alert item takes it as the centre's data. The caller must pick the right one by item kind.
    char* bank = reinterpret_cast<char*>(context);
    Show([&] { return DisplayHomeBankingMsg(bank, m_messageId); });
  });
}

PIMailInboxListItem::PIMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypePaymentInquiry, id) {}

void PIMailInboxListItem::GetListText(char* out) {
  GuardedVoid(LX_HERE, "OLB::PIMailInboxListItem::GetListText", [&] {
    if (!out) return;
    out[0] = '\0';
    PIMailOutboxListItem message(m_messageId);
    char amount[kMoneyTextSize] = {};
    // The absolute form drops the sign, so an amount of -45.00 is listed as 45.00.
    Money2Str(amount, message.m_amount, kMoneyAbsolute);
    FormatOutboxText(out, StringList::kOnlineTexts, kEntryInquiryAnswer, message.m_checkNumber,
                     amount);
  });
}

void PIMailInboxListItem::View(int64_t context) {
  GuardedVoid(LX_HERE, "OLB::PIMailInboxListItem::View", [&] {
    char* bank = reinterpret_cast<char*>(context);
    Show([&] { return DisplayPIReadOnlyMsg(bank, m_messageId); });
  });
}

BroadcastMailInboxListItem::BroadcastMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypeBroadcast, id) {}

void BroadcastMailInboxListItem::GetListText(char* out) {
  GuardedVoid(LX_HERE, "OLB::BroadcastMailInboxListItem::GetListText", [&] {
    if (!out) return;
    // The text is fixed and nothing of the message is read, so broadcast messages differ in the
    // list only by date and unread mark.
    GetIndStringC(out, GetOnlineInstance(), StringList::kOnlineTexts, kEntryBroadcast,
                  kInboxListTextSize);
  });
}

void BroadcastMailInboxListItem::View(int64_t context) {
  GuardedVoid(LX_HERE, "OLB::BroadcastMailInboxListItem::View", [&] {
    char* bank = reinterpret_cast<char*>(context);
    Show([&] { return DisplayBroadcastMsg(bank, m_messageId); });
  });
}

// ---- alerts -------------------------------------------------------------------------------------

void OLBAlertInboxListItem::GetListText(char* out) {
  if (!out) return;
  // The title is passed as an argument, so a percent sign in it is printed and not read as a
  // format. A longer title is cut to the list's text size, which the caller's buffer must provide.
  // Once the alert is gone the text is empty.
  std::snprintf(out, kInboxListTextSize, "%s", m_alert ? m_alert->GetTitle().c_str() : "");
}

DateType32 OLBAlertInboxListItem::GetListDate() {
  return m_alert ? m_alert->GetDate() : NullDate();
}

namespace {

// Rebuilds both lists of the open classic centre window once the handler that viewed the alert
// has returned: the inbox being rebuilt holds the very item that asked for it.
class DelayedRebuildCentreListsMsg : public AppMsg {
 public:
  void ProcessMsg() override {
    GuardedVoid(LX_HERE, "OLB::DelayedRebuildCentreListsMsg", [] {
      // The window is looked up again when the message runs, because the centre may have closed
      // since it was posted. Without the centre's data nothing is rebuilt.
      HWND form = FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance());
      auto* data = static_cast<OnlineBankingType*>(FormWinGetDataHandle(form));
      if (!data) return;
      OLBBuildInboxList(form, data);
      OLBBuildOutboxList(form, data);
    });
  }
};

}  // namespace

void OLBAlertInboxListItem::View(int64_t context) {
  GuardedVoid(LX_HERE, "OLB::OLBAlertInboxListItem::View", [&] {
    if (!m_alert) return;
    m_alert->Display(context);
    // Displaying can resolve the alert. It is then taken from the manager and the pointer cleared
    // at once, so that later calls on this item find no alert and do nothing.
    if (m_alert->IsResolved()) {
      if (LXBOnlineManager* manager = Manager()) manager->RemoveAlert(m_alert);
      m_alert = nullptr;
      if (FindOurWindow(kWindowTypeForm, kCentreForm, GetOnlineInstance()))
        new DelayedRebuildCentreListsMsg();  // posted by its construction; the host frees it
    }
    // The centre's View rebuilds its inbox when viewing changed the alerts.
    if (auto* centre = reinterpret_cast<OnlineBankingType*>(context)) {
      centre->refresh = 1;
      centre->m_inboxChanged = 1;
    }
  });
}

void OLBAlertInboxListItem::Delete() {
  GuardedVoid(LX_HERE, "OLB::OLBAlertInboxListItem::Delete", [this] {
    if (!m_alert) return;
    // An alert that must be acted on first is refused with a warning unless SetForceDelete was
    // called before. A successful deletion clears that permission.
    if (!m_alert->CanDelete() && !m_forceDelete) {
      WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnViewAlertFirst);
      return;
    }
    if (LXBOnlineManager* manager = Manager()) manager->RemoveAlert(m_alert);
    m_alert = nullptr;
    m_forceDelete = false;
  });
}
