// The outbox's summary lines, one per kind of queued request (how many are marked to be sent,
// their total and how many there are), and the two histories of sent bill payments from which
// the user picks one to inquire about or to cancel. The histories read an open list of the
// company file's sent online payments that the host keeps current.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/data/center_data_provider.h"
#include "centre/data/centre_rows.h"
#include "payments/online_payee.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"

namespace {

// Labels of the kinds and the histories' status texts (the blanks at their ends are theirs).
constexpr short kLabelBillPayments = 138;
constexpr short kLabelOnlineChecks = 139;
constexpr short kLabelTransfers = 140;
constexpr short kLabelMessages = 141;
constexpr short kLabelPaymentInquiries = 142;
constexpr short kLabelPaymentCancellations = 143;
constexpr short kStatusInquired = 149;
constexpr short kStatusCancellationCreated = 150;
constexpr short kStatusCancelled = 151;

Util::TString Label(short entry) {
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kOnlineTexts, entry);
  return text;
}

// Counts and totals of the records of one kind.
struct Tally {
  uint32_t count = 0;
  uint32_t toSend = 0;
  BalType total;  // blank until a marked record adds to it

  // Record needs both ToBeSent and Amount: the test of amounts is made at run time, so Amount must
  // exist for the template to compile even when it's false.
  template <class Record>
  void Add(const Record& record, bool amounts) {
    ++count;
    // An unmarked record counts among those there are but adds nothing to the total.
    if (!record.ToBeSent) return;
    ++toSend;
    // Added in whole cents and without sign, so that negative and positive amounts don't cancel
    // out: with 1250 cents in the total, a marked -7.25 brings it to 1975.
    if (amounts) total = BalType::FromCents(total.ToCents() + BalAbs(record.Amount).ToCents());
  }
  template <class Record>
  void AddAll(const std::vector<Record>& records, bool amounts) {
    for (const Record& r : records) Add(r, amounts);
  }
  // The overload for lists of pointers, which the compiler prefers for them as the more
  // specialized; null entries are passed over and not counted.
  template <class Record>
  void AddAll(const std::vector<Record*>& records, bool amounts) {
    for (const Record* r : records)
      if (r) Add(*r, amounts);
  }
};

// Turns a tally into the summary line of its kind. An empty tally is stored too, with "(0)" after
// the label and a blank total, so a kind whose last request is gone doesn't keep its old figures.
long StoreSummary(COLBCenterData& data, uint32_t kind, short label, const Tally& tally) {
  COLBOutboxSummaryItem line;
  char count[24];
  std::snprintf(count, sizeof count, "(%ld)", static_cast<long>(tally.count));
  line.TransactionTypeName = Label(label);
  // No space is added before the count: with three records "(3)" follows the label directly, and
  // any gap comes from the blank at the label's own end.
  line.TransactionTypeName += count;
  line.NoToSend = tally.toSend;
  line.TotalAmount = tally.total;
  line.TotalCount = tally.count;
  line.OutboxItemType = kind;
  return data.AddOrUpdateOutboxSummary(line);
}

// The payee of an online payment as its online-payee record names it; empty without one.
Util::TString PayeeOf(const TargType& target) {
  // Zeroed first, so that the name reads as empty when ReadPayee fills nothing in.
  PayeeTag payee = {};
  ReadPayee(CName(target.GetName()), &payee);
  return payee.name;
}

}  // namespace

// ---- summary lines ----------------------------------------------------------------------------

long COLBCenterDataProvider::UpdateOutboxSummaryForOnlinePayments(COLBCenterData& data) {
  // Like its siblings below, this counts the records in data afresh instead of adjusting the
  // stored line, so it has to run again after records or their marks change.
  std::vector<COLBPaymentOutboxItem*> records;
  data.GetOnlinePaymentItems(records);
  Tally tally;
  tally.AddAll(records, true);
  return StoreSummary(data, kOutboxOnlinePayment, kLabelOnlineChecks, tally);
}

long COLBCenterDataProvider::UpdateOutboxSummaryForTransfers(COLBCenterData& data) {
  std::vector<COLBTransferOutboxItem*> records;
  data.GetTransferItems(records);
  Tally tally;
  tally.AddAll(records, true);
  return StoreSummary(data, kOutboxTransfer, kLabelTransfers, tally);
}

long COLBCenterDataProvider::UpdateOutboxSummaryForBillPayments(COLBCenterData& data) {
  std::vector<COLBPaymentOutboxItem*> records;
  data.GetBillPaymentItems(records);
  Tally tally;
  tally.AddAll(records, true);
  return StoreSummary(data, kOutboxBillPayment, kLabelBillPayments, tally);
}

long COLBCenterDataProvider::UpdateOutboxSummaryForMessages(COLBCenterData& data) {
  std::vector<COLBMessageOutboxItem> records;
  data.GetOutboxMessageItems(records);
  Tally tally;
  // Counted by hand, without Tally::Add and the Amount it requires; the total stays blank.
  for (const COLBMessageOutboxItem& r : records) {
    ++tally.count;
    if (r.ToBeSent) ++tally.toSend;
  }
  return StoreSummary(data, kOutboxMessage, kLabelMessages, tally);
}

long COLBCenterDataProvider::UpdateOutboxSummaryForPaymentInquiries(COLBCenterData& data) {
  std::vector<COLBInquiryOutboxItem> messages;
  data.GetPaymentInquiryItems(messages);
  std::vector<COLBInquiryOutboxItem*> payments;
  data.GetPITransactionItems(payments);
  Tally tally;
  // Two lists feed one line: two inquiry messages and one inquiry about a payment give "(3)", and
  // the marked ones of both go into the same total.
  tally.AddAll(messages, true);
  tally.AddAll(payments, true);
  return StoreSummary(data, kOutboxPaymentInquiry, kLabelPaymentInquiries, tally);
}

long COLBCenterDataProvider::UpdateOutboxSummaryForPaymentCancellations(COLBCenterData& data) {
  std::vector<COLBInquiryOutboxItem*> records;
  data.GetPaymentCancellationItems(records);
  Tally tally;
  tally.AddAll(records, true);
  return StoreSummary(data, kOutboxPaymentCancellation, kLabelPaymentCancellations, tally);
}

// ---- histories --------------------------------------------------------------------------------

template <class Status, class Store>
long COLBCenterDataProvider::BuildHistory(COLBCenterData& data, TxListTag*& list,
                                          TxListProcPtr proc, uint8_t& rebuildFlag, Status&& status,
                                          Store&& store) {
  // list and rebuildFlag refer to the caller's own variables, so an open list serves later calls
  // until the flag asks for a new one. Setting it to null after the close is what makes the next
  // step open another.
  if (rebuildFlag && list) {
    CloseTxList(list);
    list = nullptr;
  }
  if (!list) {
    TCritType* criteria = GetTCrit();
    // The flag isn't lowered here and list is still null, so the next call tries again.
    if (!criteria) return kCentreNoCriteria;
    criteria->search.views = {kViewBillPayment, kViewOnlineBillPayment};
    criteria->flags |= kTCritOnlineAny;
    // Lock assertions are off only while the list is created. The two calls belong together: a
    // return between them would leave the assertions off.
    TransactionManager::DisableLockAssertions();
    list = CreateTxList(criteria, proc, nullptr, 1);
    TransactionManager::EnableLockAssertions();
    FreeTCrit(criteria);
  }
  const Util::TString& bank = data.GetSelectedFIName();
  // The list is already fresh by now, so the flag is lowered on this failure as well; the open
  // list is kept for the next call.
  if (bank.GetLength() >= kCentreBankNameSize) {
    rebuildFlag = 0;
    return kCentreBankNameTooLong;
  }
  ForEachCentreRowAtBank(list, bank.c_str(), [&](TargType& target) {
    // The criteria ask for any online state, so the sent ones are picked here, from the
    // transaction as it was just read. The type is tested again for the same reason: a row may
    // have changed since the list was made.
    if (target.GetOnlineState() != kOnlineStateSent) return;
    if (target.GetType() != kViewBillPayment && target.GetType() != kViewOnlineBillPayment) return;
    auto item = std::make_unique<BillPaymentOutboxListItem>(target);
    auto line = std::make_unique<COLBSentTransactionItem>();
    line->ItemID = item->GetID();
    line->PayeeName = PayeeOf(target);
    line->DeliveryDate = item->GetTarget().GetDate();
    // Shown without sign: a payment held as -45.00 appears as 45.00.
    line->Amount = BalAbs(item->GetTarget().GetAmount());
    OnlinePayment payment(&target);
    line->HaveInquired = status(payment);
    // The line takes over the item here, so the ID, date and amount have to be read from it before
    // this.
    line->ListItem.reset(std::move(item));
    store(std::move(line));
  });
  rebuildFlag = 0;
  return 0;
}

long COLBCenterDataProvider::BuildTransactionHistoryForPICreation(COLBCenterData& data) {
  // Cleared before the build, so a failure leaves this history empty and not showing the rows of
  // an earlier bank.
  data.ClearSentTransactions();
  return BuildHistory(
      data, inquiryHistoryList, GetHooks().historyListProc, inquiryHistoryRebuildFlag,
      [](const OnlinePayment& payment) -> Util::TString {
        // A payment already inquired about stays in the list and is only labelled; the others have
        // an empty status.
        return payment.IsPaymentInquiry() ? Label(kStatusInquired) : "";
      },
      [&](std::unique_ptr<COLBSentTransactionItem> line) {
        data.AddOrUpdateSentTransaction(std::move(line));
      });
}

long COLBCenterDataProvider::BuildTransactionHistoryForPCCreation(COLBCenterData& data) {
  // This history has its own collection, list and rebuild flag, so rebuilding it leaves the
  // inquiry history alone.
  data.ClearSentNotDeliveredTransactions();
  return BuildHistory(
      data, cancellationHistoryList, GetHooks().notDeliveredListProc,
      cancellationHistoryRebuildFlag,
      [](const OnlinePayment& payment) -> Util::TString {
        // A pending stop is tested first, so a payment that answers yes to both questions reads as
        // cancellation created.
        if (payment.IsStopPaymentPending()) return Label(kStatusCancellationCreated);
        if (payment.IsCanceledPayment()) return Label(kStatusCancelled);
        return "";
      },
      [&](std::unique_ptr<COLBSentTransactionItem> line) {
        data.AddOrUpdateSentNotDeliveredTransaction(std::move(line));
      });
}
