// Going online from the centre. Map: the send list's collectors, kind after kind; the counts of
// unmatched downloads; the three roads; the run; the front end's command.
#include "centre/center_online.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/download_notifications.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/center_state.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "connect/direct_connect_controller.h"
#include "connect/olb_bridge.h"
#include "connect/online_manager.h"
#include "connect/recovery.h"
#include "connect/session_adapter.h"
#include "connect/web_connect_controller.h"
#include "lxonline/entry_points.h"
#include "payments/bank_internals.h"
#include "payments/item_list.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_list.h"

namespace {

// Counts the terminating zero, so the longest bank name that fits has 63 characters.
constexpr size_t kFINameSize = 64;
// The provider id and customer buffers are declared one larger than these sizes, to leave room for
// the terminating zero.
constexpr size_t kProviderIdSize = 20;
constexpr size_t kCustomerSize = 32;
constexpr int32_t kAdvancedBankFeeds = 2;
// Entries of the module's lists the run shows.
constexpr LONG kNoteItemsLocked = 20;  // StringList::kMultiUserMessages
constexpr int kKindInUse = 0;
constexpr short kSignInCaption = 15;  // StringList::kCategorization
constexpr short kSignInText = 16;
constexpr short kCategorizationCaption = 17;
constexpr short kCategorizationFailed = 18;
constexpr int kIconInformation = 4;

// Set for the length of the talk with the bank, on every way out: the centre's windows refuse
// to close meanwhile.
class LiveConnectionScope {
 public:
  // The flag is a plain on and off, not a count, so scopes must not be nested: the inner one's end
  // would clear it while the outer one still runs.
  LiveConnectionScope() { COLBCenterMasterController::GetInstance()->SetLiveConnection(true); }
  ~LiveConnectionScope() { COLBCenterMasterController::GetInstance()->SetLiveConnection(false); }
  LiveConnectionScope(const LiveConnectionScope&) = delete;
  LiveConnectionScope& operator=(const LiveConnectionScope&) = delete;
};

// The list keeps items as void pointers, so what goes in must be an OutboxListItem pointer and not
// one of a derived type; the cast here and the one in CentreRunGoOnline rely on it.
void DeleteOutboxItem(void* item) { delete static_cast<OutboxListItem*>(item); }

// Without preferences the mode counts as not advanced.
bool AdvancedMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds;
}

Util::TString Text(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry);
}

// ---- the send list -----------------------------------------------------------------------------

struct Collection {
  // What one pass over the collectors shares. It holds references, so the marks and the list must
  // outlive it; lockFailed gathers refusals from the register kinds, so that one message covers
  // them together.
  const CentreSendMarks& marks;
  OLBItemList& list;
  bool lockFailed = false;

  // A mark function that was not supplied means that everything is sent, which is how
  // LXBCentreGoOnline runs with empty marks.
  bool Marked(short kind, uint32_t id) const { return !marks.send || marks.send(kind, id); }

  // A register item is ticked when its lock is taken; one another user holds goes unticked and
  // the user is told once.
  void AddLocked(std::unique_ptr<OutboxListItem> item, bool noteConflict) {
    // A refused item still joins the list, unticked, so it shows up in the report. The toggle
    // relies on the item being unticked when it is made. What the lock call writes into result is
    // not used.
    LockReturnInfoType result;
    if (item->AcquireLock(&result))
      item->ToggleSelected();
    else if (noteConflict)
      lockFailed = true;
    list.Add(item.release(), DeleteOutboxItem);  // the list owns it from here
  }
};

// The online banking accounts of the bank that the centre lists: valid, not deleted, online.
template <class Visit>
void ForEachBankingAccount(const char* bank, Visit&& visit) {
  // Walks the bank's accounts by position, from 0 to one below the count, and tests each after it
  // is fetched; the count therefore includes accounts that the visitor does not get to see.
  char name[kFINameSize] = {};
  Util::CopyToField(name, bank);
  short count = GetNumAccntsForBank(kServiceBanking, name);
  for (short n = 0; n < count; ++n) {
    CAccnt account;
    GetNthBOLAccntForBank(account, static_cast<unsigned short>(n), name);
    if (account.IsValid() && !account.GetDeleted() && account.GetOnlineEnabled(false))
      visit(account);
  }
}

// The register items of the outbox, each kind its own collector.
enum class Register { kOnlineChecks, kBillPayments, kTransfers, kInquiries, kCancellations };

// The register targets of the bank's accounts that the kind's outbox holds.
std::vector<TargType> RegisterItems(const char* bank, Register kind) {
  // Goes through the account list, keeps the accounts held at the bank and searches the register
  // one account at a time. Each call makes its own full pass for one kind, so the caller's order
  // of calls decides the order of the send list.
  std::vector<TargType> found;
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || !IsAccntAtBank(bank, account)) continue;
    TargCriteria criteria;
    criteria.account = recNum;
    if (kind == Register::kTransfers) {
      criteria.views = {kViewTransfer};
      // The state can be part of the search for transfers alone. Inquiries and cancellations are
      // taken whatever their online state, so for payments the state is tested below, and just for
      // the two plain payment kinds.
      criteria.onlineState = kOnlineStateToSend;
    } else {
      criteria.views = {kViewBillPayment, kViewOnlineBillPayment};
    }
    for (uint32_t id : FindTargs(criteria)) {
      TargType target;
      // A target that cannot be read is left out without a message.
      if (!ReadOutboxTarget(id, target)) continue;
      // These two answers keep the four payment kinds apart. A payment with both an inquiry and a
      // pending cancellation is taken as a cancellation alone, and one with either is not taken as
      // a plain payment, so no payment enters the send list twice.
      bool inquiry = OnlinePayment::IsPaymentInquiry(id);
      bool cancellation = OnlinePayment::IsStopPaymentPending(id);
      bool take = false;
      switch (kind) {
        case Register::kTransfers:
          // A transfer is sent from its first target, the account it is drawn on.
          take = target.GetIndex() == 0;
          break;
        case Register::kInquiries:
          take = inquiry && !cancellation;
          break;
        case Register::kCancellations:
          take = cancellation;
          break;
        case Register::kOnlineChecks:
        case Register::kBillPayments:
          // Online checks (view 3) and bill payments (view 14) waiting to be sent.
          take = !inquiry && !cancellation && target.GetOnlineState() == kOnlineStateToSend &&
                 target.GetType() ==
                     (kind == Register::kOnlineChecks ? kViewBillPayment : kViewOnlineBillPayment);
          break;
      }
      if (take) found.push_back(target);
    }
  }
  return found;
}

// The eight kinds in the order the send list is built: statements, online checks, bill
// payments, transfers, messages, payment inquiry messages, payments with an inquiry, cancelled
// payments.
void CollectStatements(Collection& c, const char* bank) {
  // Statements are chosen by the download mark, not the send mark. An account whose lock is
  // refused stays in the list unticked, and as the second argument is false the user is not told.
  ForEachBankingAccount(bank, [&](const CAccnt& account) {
    if (c.marks.download && !c.marks.download(account.GetRecNum())) return;
    c.AddLocked(std::make_unique<StmtOutboxListItem>(account), false);
  });
}

void CollectRegister(Collection& c, const char* bank, Register kind) {
  // Online checks and bill payments share the kind kItemPayment, so the marks must answer for both
  // under it. An item that is not marked is left out altogether, unlike a locked one, which is
  // listed unticked.
  for (const TargType& target : RegisterItems(bank, kind)) {
    short listed = kind == Register::kTransfers       ? OutboxListItem::kItemTransfer
                   : kind == Register::kInquiries     ? OutboxListItem::kItemPaymentInquiry
                   : kind == Register::kCancellations ? OutboxListItem::kItemCancelPayment
                                                      : OutboxListItem::kItemPayment;
    if (!c.Marked(listed, target.GetThisTarg())) continue;
    // The three payment-like kinds become the same item class; the kind passed to Marked is worked
    // out above and is not handed to the item.
    if (kind == Register::kTransfers)
      c.AddLocked(std::make_unique<XferOutboxListItem>(target), true);
    else
      c.AddLocked(std::make_unique<BillPaymentOutboxListItem>(target), true);
  }
}

void CollectMail(Collection& c, const char* bank) {
  // The messages' own lock decides; it never refuses, and each comes ticked.
  ForEachSavedMailItem(bank, [&](std::unique_ptr<OutboxListItem> item) {
    if (!c.Marked(item->GetItemKind(), item->GetID())) return;
    c.list.Add(item.release(), DeleteOutboxItem);
  });
}

// ---- counting ----------------------------------------------------------------------------------

long CountUnmatched(const CAccnt& account, long& count) {
  // Adds to count and does not reset it, so that accounts can be summed; callers set it to 0
  // first. An invalid account gives -1 and leaves count as it was.
  if (!account.IsValid()) return -1;
  OLStmtIterator rows(account, nullptr, true, kMatchStateUnmatched);
  OnlineStmtTxTag row;
  for (bool more = rows.First(&row) != 0; more; more = rows.Next(&row) != 0) ++count;
  return 0;
}

// The rule of the counts before and after a Direct Connect send: the bank's every account in the
// advanced mode with downloads for every bank, else the bank-feeds workflow's account.
long CountForRun(const char* bank, int32_t workflowAccount, bool allAccounts, long& count) {
  // Without the all-accounts rule and without a workflow account the count stays 0 and the result
  // is success. Before and after must be counted with the same arguments, or the comparison in
  // DirectConnectRoad means nothing.
  count = 0;
  if (allAccounts) return GetDownloadedTransactionsCountForSyncAll(bank, count);
  if (workflowAccount > 0) return CountUnmatched(CAccnt(workflowAccount), count);
  return 0;
}

void Announce(int32_t accountRecNum, CentreGoOnlineReport* report) {
  // The report gets the account before the listeners are told; without a report the notification
  // still goes out.
  if (report) report->announced.push_back(accountRecNum);
  CNotifyDataTranxDownloaded data(accountRecNum);
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&data);
}

// ---- the roads ---------------------------------------------------------------------------------

// One call of the bridge by name, the library loaded by its absolute path for the call.
template <class Fn, class... Args>
void CallBridge(const char* entry, Args... args) {
  // A library that cannot be loaded, or one without the entry, makes the call do nothing, and the
  // caller is not told. Fn must match the entry's real signature, because the cast cannot be
  // checked. The library is released after the call, so nothing from it may be kept.
  void* library = LoadNetBridge();
  if (!library) return;
  if (auto fn = reinterpret_cast<Fn>(Util::GetLibraryEntry(library, entry))) fn(args...);
  Util::FreeCheckedLibrary(library);
}

using WarningFn = void (*)(uint32_t bankId);
using ProviderDownloadFn = void (*)(const char* providerAccountId, const char* bank,
                                    const char* bid, int32_t accountRecNum, const char* customer,
                                    const char* start, const char* end);

// The accounts of the bank the Web Connect provider road serves: online and marked to download.
std::vector<CAccnt> ProviderAccounts(const char* bank, const CentreSendMarks& marks) {
  // Copied into a vector because ProviderRoad goes over the accounts twice, first to look for a
  // provider id and then to download.
  std::vector<CAccnt> accounts;
  ForEachBankingAccount(bank, [&](const CAccnt& account) {
    if (!marks.download || marks.download(account.GetRecNum())) accounts.push_back(account);
  });
  return accounts;
}

void ProviderRoad(const char* bank, uint32_t bid, const CentreSendMarks& marks,
                  COLBCenterData* data, CentreGoOnlineReport* report) {
  // Serves the accounts in one of two ways, chosen once for the whole bank: through the bank feeds
  // service or through the bridge library. It does not touch the send list and returns no result;
  // the accounts of the first way are announced as they are worked through.
  std::vector<CAccnt> accounts = ProviderAccounts(bank, marks);
  bool anyProviderId = false;
  for (const CAccnt& account : accounts) {
    char id[kProviderIdSize + 1] = {};
    // One account with a provider id is enough to decide. If one of three marked accounts has an
    // id, all three go through the bridge, even at a bank the feeds service supports, and just
    // that one brings up the warning.
    if (EBCache::GetTPAccountIdForExpWebConnect(account.GetRecNum(), id) && id[0]) {
      anyProviderId = true;
      break;
    }
  }
  std::string bidText = std::to_string(bid);
  if (CBankFeedsService::IsFdpSupported(bid) && !anyProviderId) {
    if (report) report->road = CentreGoOnlineReport::Road::kProviderFeeds;
    for (const CAccnt& account : accounts) {
      int32_t recNum = account.GetRecNum();
      CBankFeedsService& service = CBankFeedsService::Get();
      service.LaunchRefreshWidget(recNum, bidText);
      // Transactions and accounts are requested only after the refresh has reported success, and
      // the bridge's answer must be read before the next account's widget is launched.
      if (OLB_Bridge().IsRefreshConnectionSuccess()) {
        service.AcquireTransactionsRequest(recNum);
        // The request takes a JSON array of strings: account 12 is sent as ["12"].
        service.AcquireAccountsRequest("[\"" + std::to_string(recNum) + "\"]");
        if (data) service.ReadOnlineAccount(recNum, *data);
      }
      Announce(recNum, report);
    }
    return;
  }
  if (report) report->road = CentreGoOnlineReport::Road::kProviderBridge;
  for (const CAccnt& account : accounts) {
    int32_t recNum = account.GetRecNum();
    char id[kProviderIdSize + 1] = {};
    EBCache::GetTPAccountIdForExpWebConnect(recNum, id);
    if (id[0]) CallBridge<WarningFn>("DisplayEWCDicoWarningMessage", account.GetOnlineBankID());
    // The customer id goes to the bridge alone and is wiped after the call.
    SecretText customer;
    {
      char buffer[kCustomerSize + 1] = {};
      EBCache::GetSSNForBank(bank, buffer, sizeof buffer);
      customer.Assign(std::string_view(buffer));
      WipeSensitiveBuffer(buffer, sizeof buffer);
    }
    // A null date sends no range at all: both texts stay empty and go over as null pointers.
    // Otherwise the range runs from the start of the last update's day to the present moment.
    DateType32 last = marks.lastUpdated ? marks.lastUpdated(recNum) : DateType32();
    std::string start = last.IsNull() ? std::string() : ProviderStartText(last);
    std::string end = last.IsNull() ? std::string() : ProviderEndText();
    // The texts belong to this pass of the loop, so the pointers are good for the length of the
    // call and the bridge must not keep them.
    CallBridge<ProviderDownloadFn>("DownloadTransactionsFromEWC", id, bank, bidText.c_str(), recNum,
                                   customer.c_str(), start.empty() ? nullptr : start.c_str(),
                                   end.empty() ? nullptr : end.c_str());
  }
}

long DirectConnectRoad(OLBItemList& list, BankInternals& context, const char* bank,
                       const COLBCenterData* data, CentreGoOnlineReport* report) {
  if (report) report->road = CentreGoOnlineReport::Road::kDirectConnect;
  // Counts the unmatched downloads, talks to the bank, then counts again; a changed count is what
  // tells the rest of the program that transactions came in. The order matters, since the first
  // count must be taken before the session can add rows.
  COLBWorkflowMasterController* workflow = COLBWorkflowMasterController::GetInstance();
  int32_t workflowAccount = workflow ? workflow->GetCurrentAccountRecNum() : -1;
  bool advanced = AdvancedMode();
  // The download-for-all flag of the centre's data widens the count in the advanced mode.
  bool allAccounts = advanced && data && data->GetDefaultDownloadFlag() != 0;
  long before = 0;
  long r = CountForRun(bank, workflowAccount, allAccounts, before);
  // The report's own counts cover the bank's accounts whatever the rule of CountForRun chose, so
  // they can differ from before and after, which decide on the announcement.
  if (report) {
    report->unmatchedBefore = 0;
    GetDownloadedTransactionsCountForSyncAll(bank, report->unmatchedBefore);
  }

  LXBOnlineManager* manager = ModuleOnlineManager().get();
  LXBSession* session = manager ? manager->GetSession() : nullptr;
  // Clears the previous run's texts, so that what is read after the talk belongs to this one.
  if (session) session->ClearLastRun();
  bool ok = DirectConnectController::GoOnline(list, context);
  // From here the result is about the send, and a problem in the first count no longer matters.
  if (ok) r = 0;
  if (session) {
    const LXBSession::LastRun& run = session->GetLastRun();
    if (report) {
      report->sent = ok;
      // The summary is used after a completed send and also after a failed one that left no error
      // text.
      report->sessionText = ok || run.errorText.empty() ? run.summaryText : run.errorText;
    }
    if (SessionMgr* sessions = session->GetSessionManager()) {
      // Where there is a session manager, its last error replaces the result so far. The texts
      // have been copied into the report by now, ahead of the session data being freed.
      r = sessions->GetLastOnlineError();
      session->FreeSessionData();
    }
  }
  // A send that did not complete is not reported as done when the engine gave no error of its
  // own.
  if (!ok && r == 0) r = kCentreSendFailed;
  // Counted before the early return below, so a failed send is reported with its second count too.
  if (report) {
    report->unmatchedAfter = 0;
    GetDownloadedTransactionsCountForSyncAll(bank, report->unmatchedAfter);
  }
  if (!ok || workflowAccount <= 0) return r;

  long after = 0;
  r = CountForRun(bank, workflowAccount, allAccounts, after);
  // With 3 unmatched before and 5 after, the account is announced; with 3 and 3 the road ends
  // here, with neither categorization nor an announcement.
  if (after == before) return r;
  // Categorization runs inside this condition, and only in the advanced mode with the feature
  // enabled. Its failure is shown to the user but does not stop the announcement or change the
  // result.
  if (advanced && IsCategorizationEnabled() && !CategorizeAllTransactions()) {
    Util::TString caption = Text(StringList::kCategorization, kCategorizationCaption);
    Util::TString text = Text(StringList::kCategorization, kCategorizationFailed);
    MessageContextContainer::LXMSG_MessageO(GetOnlineInstance(), WMFrontWindow(), kIconInformation,
                                            kMessageButtonsOK, StringList::kCategorization,
                                            caption.c_str(), text.c_str());
  }
  Announce(workflowAccount, report);
  return r;
}

std::string TwoDigits(int value) {
  // Pads to at least two digits: 7 becomes 07, 12 stays 12.
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

bool IsCentreLiveConnection() {
  return COLBCenterMasterController::GetInstance()->IsLiveConnection();
}

CentreSendMarks MarksFromCenterData(const COLBCenterData& data) {
  // The three functions hold a reference to data and read it when they are called, so data must
  // outlive the marks, and a change made to it in between is seen.
  CentreSendMarks marks;
  marks.download = [&data](int32_t recNum) { return data.IsAccountDownloadEnabled(recNum) != 0; };
  marks.send = [&data](short kind, uint32_t id) {
    // The first record with the id decides; an id that is not found counts as not marked. The
    // second helper does the same for lists that hold records by value instead of by pointer.
    auto marked = [id](const auto& records) {
      for (const auto& record : records)
        if (record->ItemID == id) return record->ToBeSent != 0;
      return false;
    };
    auto markedValue = [id](const auto& records) {
      for (const auto& record : records)
        if (record.ItemID == id) return record.ToBeSent != 0;
      return false;
    };
    switch (kind) {
      // CollectRegister asks about online checks and bill payments under this one kind, so both
      // lists are searched.
      case OutboxListItem::kItemPayment: {
        std::vector<COLBPaymentOutboxItem*> online, bills;
        data.GetOnlinePaymentItems(online);
        data.GetBillPaymentItems(bills);
        return marked(online) || marked(bills);
      }
      case OutboxListItem::kItemTransfer: {
        std::vector<COLBTransferOutboxItem*> transfers;
        data.GetTransferItems(transfers);
        return marked(transfers);
      }
      case OutboxListItem::kItemHomeBankingMail: {
        std::vector<COLBMessageOutboxItem> messages;
        data.GetOutboxMessageItems(messages);
        return markedValue(messages);
      }
      case OutboxListItem::kItemPaymentInquiryMail: {
        std::vector<COLBInquiryOutboxItem> inquiries;
        data.GetPaymentInquiryItems(inquiries);
        return markedValue(inquiries);
      }
      case OutboxListItem::kItemPaymentInquiry: {
        std::vector<COLBInquiryOutboxItem*> payments;
        data.GetPITransactionItems(payments);
        return marked(payments);
      }
      case OutboxListItem::kItemCancelPayment: {
        std::vector<COLBInquiryOutboxItem*> payments;
        data.GetPaymentCancellationItems(payments);
        return marked(payments);
      }
      // A kind without a list here is not sent. Statements do not come this way, as
      // CollectStatements asks the download function.
      default:
        return false;
    }
  };
  marks.lastUpdated = [&data](int32_t recNum) {
    // The accounts are fetched anew on each call. One that is not listed gets a default date.
    std::vector<COLBOnlineAccountItem> accounts;
    data.GetOnlineAccounts(accounts);
    for (const COLBOnlineAccountItem& account : accounts)
      if (account.RecNum == recNum) return account.LastUpdatedDate;
    return DateType32();
  };
  return marks;
}

std::string ProviderStartText(const DateType32& lastUpdated) {
  // Month 3 and day 7 give -03-07T00:00:00 after the year: the time is fixed at midnight, so the
  // whole day of the last update is asked for again.
  return std::to_string(lastUpdated.GetYear()) + "-" + TwoDigits(lastUpdated.GetMonth()) + "-" +
         TwoDigits(lastUpdated.GetDay()) + "T00:00:00";
}

std::string ProviderEndText() {
  // Local time with no zone mark. It is read once, so the date and the time agree even around
  // midnight.
  LXTimeParts now;
  GetLXLocalTime(now);
  return std::to_string(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day) + "T" +
         TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

long GetDownloadedTransactionsCountForSyncAll(const char* fiName, long& count) {
  try {
    long r = 0;
    char name[kFINameSize] = {};
    // A null name is treated as an empty one.
    Util::CopyToField(name, fiName ? fiName : "");
    short accounts = GetNumAccntsForBank(kServiceBanking, name);
    for (short n = 0; n < accounts; ++n) {
      CAccnt account;
      GetNthBOLAccntForBank(account, static_cast<unsigned short>(n), name);
      // Each account adds to the caller's count, which is not reset here and must start at 0.
      r = CountUnmatched(account, count);
    }
    return r;
  } catch (const std::exception&) {
    LogError(LX_HERE, "AOLB::Error while GetDownloadedTransactionsCountForSyncAll");
    return kCentreUnexpected;
  }
}

long CentreRunGoOnline(const std::string& fiName, const CentreSendMarks& marks,
                       COLBCenterData* data, CentreGoOnlineReport* report) {
  // Runs one bank from name to result: checks the name, completes an interrupted connection,
  // builds the send list, then takes one of three roads. Guarded turns an exception into
  // kCentreUnexpected. The returns before the list is built leave the report's items empty.
  return Guarded(LX_HERE, "OLB::CentreRunGoOnline", kCentreUnexpected, [&]() -> long {
    // A name of 63 characters passes and one of 64 is refused, since the fields it is copied into
    // need a place for the terminating zero.
    if (fiName.size() >= kFINameSize) {
      LogError(LX_HERE,
               "The FI name seems to be longer than expected. Otherwise we will have a memory "
               "overflow.");
      return kCentreNameTooLongOrNoBank;
    }
    if (GetNumBanksWithOnlineAccnts(kServiceEither) == 0) return kCentreNameTooLongOrNoBank;
    std::string name = fiName;
    uint32_t bid = GetPersistantID(name.c_str());
    if (bid == 0) return kCentreNoBID;
    auto context = std::make_unique<BankInternals>();
    // The last bank is stored ahead of the recovery and the send, so it stays changed when one of
    // those fails.
    if (CDynamicPrefs* prefs = GetPDynPrefs()) prefs->SetLastOnlineBank(bid);
    context->SetBankName(name.c_str());
    LXOnlineBanking::SetBID(bid);
    // The engine's own spelling of the bank's name; a name it cannot hold is refused rather
    // than cut.
    if (const char* cached = EBCache::MapBIDToBankName(bid)) {
      if (std::strlen(cached) >= kFINameSize) {
        LogError(LX_HERE, "OLB::centre: the engine's name of bank %u is too long", bid);
        return kCentreNameTooLongOrNoBank;
      }
      // Later steps must take name.c_str() afresh, as this assignment can make earlier pointers
      // invalid.
      name = cached;
      context->SetBankName(name.c_str());
      // The id is looked up again under the engine's spelling, and set again if it does not match
      // the current one.
      if (LXOnlineBanking::GetBID() != GetPersistantID(name.c_str())) {
        context->SetBankName(name.c_str());
        LXOnlineBanking::SetBID(GetPersistantID(name.c_str()));
      }
    }

    // An interrupted connection is completed first, sending again what it left unanswered
    // under the ids it went under; the send list is built after it, so that nothing the bank
    // has answered since goes a second time.
    if (RecoverIfNeeded(name.c_str()) == kRecoverFailed) return kCentreSendFailed;
    std::string recovered = TakeRecoveryReport();
    if (report) report->recoveryText = recovered;

    // Declared after the context and before the live scope, so at the end the scope goes first,
    // then the list, and the context last.
    OLBItemList list;
    Collection c{marks, list};
    CollectStatements(c, name.c_str());
    CollectRegister(c, name.c_str(), Register::kOnlineChecks);
    CollectRegister(c, name.c_str(), Register::kBillPayments);
    CollectRegister(c, name.c_str(), Register::kTransfers);
    CollectMail(c, name.c_str());
    CollectRegister(c, name.c_str(), Register::kInquiries);
    CollectRegister(c, name.c_str(), Register::kCancellations);
    if (report) {
      report->lockFailed = c.lockFailed;
      // Recorded before the talk with the bank, so the ticks show what was about to be sent, not
      // what came of it.
      for (size_t i = 0; i < list.Count(); ++i) {
        auto* item = static_cast<OutboxListItem*>(list.At(i));
        char text[kOutboxListTextSize] = {};
        item->GetListText(text);
        report->items.push_back({text, item->GetItemKind(), item->IsSelected()});
      }
    }
    if (c.lockFailed) ShowOnlineMessage(kNoteItemsLocked, kKindInUse);

    // Starts after the list is built and the lock message has been shown, so the centre's windows
    // can still close up to here.
    LiveConnectionScope live;
    long r = 0;
    // The provider road is asked about first, so a bank with accounts preferring both kinds of Web
    // Connect takes it. Direct Connect is what remains when neither is preferred, and it is the
    // one road that can change r.
    if (EBCache::IsAnyAcctExpWebConnectPreferred(EBCache::MapBankNameToBID(name.c_str()))) {
      ProviderRoad(name.c_str(), bid, marks, data, report);
    } else if (EBCache::IsAnyAcctWebConnectPreferred(GetPersistantID(name.c_str()))) {
      if (report) report->road = CentreGoOnlineReport::Road::kWebConnect;
      bool opened = WebConnectController::GoOnline(list, name.c_str());
      if (report) report->sent = opened;
    } else {
      r = DirectConnectRoad(list, *context, name.c_str(), data, report);
    }
    // Skipped without centre data, as in a run from LXBCentreGoOnline.
    if (r == 0 && data) data->SendAllOnlinePayments();
    return r;
  });
}

long RunGoOnlineCommand(Util::TString& argument, COLBCenterData& data) {
  // The sign-in is offered only when categorization is on in the advanced mode and there is no
  // authorization header. An answer other than 1, or a login that fails, ends the command with 0
  // before anything is sent.
  if (AdvancedMode() && IsCategorizationEnabled() && GetOAuth2HeaderCPP().empty()) {
    Util::TString caption = Text(StringList::kCategorization, kSignInCaption);
    Util::TString text = Text(StringList::kCategorization, kSignInText);
    short answer = MessageContextContainer::LXMSG_MessageO(
        GetOnlineInstance(), WMFrontWindow(), kIconInformation, kMessageButtonsOKCancel,
        StringList::kCategorization, caption.c_str(), text.c_str());
    if (answer != 1 || !XPPLoginAOLB(0, 1, 0, 0, "")) return 0;
  }
  if (argument.IsEmpty()) return kCentreNoInput;
  // The same data supplies the marks and receives the results. The marks are a temporary that
  // lasts until the call returns, long enough for the run that reads them.
  long r = CentreRunGoOnline(data.GetSelectedFIName().c_str(), MarksFromCenterData(data), &data,
                             nullptr);
  if (r != 0) return r;
  // Reached after a run that returned 0; argument is passed on for the reply. After an error it is
  // left as it came.
  return COLBCenterMasterController::GetInstance()->RefreshOLBCenterAndReply(argument);
}

extern "C" LX_EXPORT int32_t LXBCentreGoOnline(const char* bankName,
                                               void (*proc)(void* context, const char* text,
                                                            int32_t kind, int32_t selected),
                                               void* context, LXBCentreRunReport* report,
                                               char* result, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBCentreGoOnline", static_cast<int32_t>(kCentreUnexpected),
                 [&]() -> int32_t {
                   // Emptied first, so a return before the end leaves no old text in the caller's
                   // buffer.
                   CopyOutText(result, size, "");
                   if (!bankName || !ModuleOnlineManager()) return kCentreUnexpected;
                   CentreGoOnlineReport run;
                   // Default marks and no centre data: everything the collectors find is put on
                   // the list, and Direct Connect counts by the workflow's account.
                   long r = CentreRunGoOnline(bankName, CentreSendMarks(), nullptr, &run);
                   // The items are reported after the run, not during it, and also when it failed
                   // later than the list. Their texts belong to run, so the callback must copy
                   // what it wants to keep.
                   for (const CentreGoOnlineReport::Item& item : run.items)
                     if (proc) proc(context, item.text.c_str(), item.kind, item.selected ? 1 : 0);
                   // Filled in for failed runs too: one that ended early hands over the report's
                   // initial values beside its error code.
                   if (report) {
                     report->road = static_cast<int32_t>(run.road);
                     report->lockFailed = run.lockFailed ? 1 : 0;
                     report->sent = run.sent ? 1 : 0;
                     report->unmatchedBefore = static_cast<int32_t>(run.unmatchedBefore);
                     report->unmatchedAfter = static_cast<int32_t>(run.unmatchedAfter);
                     report->announced = static_cast<int32_t>(run.announced.size());
                   }
                   std::string text = run.sessionText;
                   // The recovery's text comes first, as that connection was completed before this
                   // one. With no recovery the session's text stands alone.
                   if (!run.recoveryText.empty())
                     text = "The interrupted connection was completed first:\r\n" +
                            run.recoveryText + "\r\n" + text;
                   CopyOutText(result, size, text);
                   return static_cast<int32_t>(r);
                 });
}

long COLBCenterMasterController::RunGoOnline(Util::TString& inOut) {
  // Without centre data there is nothing to take the bank or the marks from, so the command ends
  // before the sign-in question.
  if (!GetCenterData()) return kCentreInitialization;
  return RunGoOnlineCommand(inOut, *GetCenterData());
}
