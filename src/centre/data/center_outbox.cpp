// The centre's outbox for the selected institution, by its service type: checks and bill
// payments waiting to be sent, transfers, queued messages, payments that carry an inquiry or a
// pending stop, and queued inquiry messages, each kind followed by its summary line. The three
// register lists stay open between loads and are made again after a change of institution.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "centre/data/center_data_provider.h"
#include "centre/data/centre_rows.h"
#include "payments/mail_records.h"
#include "payments/online_payee.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"

namespace {

bool Is(const Util::TString& type, const char* code) {
  return Util::CompareStrings(type.c_str(), code, 0) == 0;
}

bool TooLong(const Util::TString& bank) { return bank.GetLength() >= kCentreBankNameSize; }

// The payee record starts zeroed, so a read that fills nothing in gives an empty name.
Util::TString PayeeOf(const TargType& target) {
  PayeeTag payee = {};
  ReadPayee(CName(target.GetName()), &payee);
  return payee.name;
}

// A payment record of the target: its own outbox list item, payee, date and absolute amount.
template <class Record>
std::unique_ptr<Record> PaymentRecord(const TargType& target, uint32_t kind) {
  // The kind is fixed at construction and lets one record class serve several collections, such as
  // online payments and bill payments.
  auto record = std::make_unique<Record>(kind);
  auto item = std::make_unique<BillPaymentOutboxListItem>(target);
  record->ItemID = item->GetID();
  record->PayeeName = PayeeOf(target);
  record->DeliveryDate = target.GetDate();
  record->Amount = BalAbs(item->GetTarget().GetAmount());
  // The item is handed over last, because the id and the amount above are read through it and the
  // local pointer is empty after the move.
  record->ListItem.reset(std::move(item));
  return record;
}

// One list covers both payment views; LoadOutboxPayments separates them again by the type of each
// row. The flag admits rows in various online states, so the loader also has to pick those waiting
// to be sent.
void PaymentsCriteria(TCritType& criteria) {
  criteria.search.views = {kViewBillPayment, kViewOnlineBillPayment};
  criteria.flags |= kTCritOnlineAny;
}

void TransfersCriteria(TCritType& criteria) {
  criteria.search.views = {kViewTransfer};
  criteria.flags |= kTCritOnlineAny;
}

// Used both to set up the list and to work out the range for InRange, so the two follow the same
// rule. No view is set here, as the loader decides by the marks on the payment.
void InquiriesCriteria(TCritType& criteria) {
  DateType32 today = GetSystemDate();
  criteria.lowDate = SameDayLastYear(today);
  criteria.highDate = SameDayNextMonth(today);
  criteria.flags |= kTCritOnlineAny;
}

// The live lists do not narrow by date: the inquiry list's rows are taken within its range.
bool InRange(const TCritType& criteria, DateType32 date) {
  // Both ends belong to the range and a null date leaves its side open. With bounds of 15 March
  // 2023 and 15 April 2024, a row dated 15 April 2024 is taken and one dated 16 April is not.
  return (criteria.lowDate.IsNull() || !(date < criteria.lowDate)) &&
         (criteria.highDate.IsNull() || !(criteria.highDate < date));
}

}  // namespace

// Keeps an open list unless a rebuild is asked for; otherwise closes it and makes a new one from
// fresh criteria. The list belongs to the provider's field passed in, and the loaders must not
// close it after use.
long COLBCenterDataProvider::PrepareList(TxListTag*& list, bool rebuild, void (*setUp)(TCritType&),
                                         TxListProcPtr proc) {
  if (!rebuild && list) return 0;
  if (list) CloseTxList(list);
  // Cleared at once, so that a failure below leaves no pointer to the closed list and the next
  // load tries again even without a rebuild.
  list = nullptr;
  TCritType* criteria = GetTCrit();
  if (!criteria) return kCentreNoTransactionList;
  setUp(*criteria);
  // The lock assertions are off only while the list is being created. Nothing may return between
  // the two calls, or they would stay off.
  TransactionManager::DisableLockAssertions();
  list = CreateTxList(criteria, proc, this, 1);
  TransactionManager::EnableLockAssertions();
  // The criteria are freed whether or not the list was made, so the result is tested only
  // afterwards.
  FreeTCrit(criteria);
  return list ? 0 : kCentreNoTransactionList;
}

// Puts the steps together from four groups according to the service type and runs them until one
// fails. BPM takes all four, 3 + 2 + 2 + 4 = 11 steps, and PM leaves out the transfers and runs 9.
// An unknown service type only clears the outbox.
long COLBCenterDataProvider::LoadOutbox(COLBCenterData& data) {
  data.ClearOutboxSummary();
  long r = data.ClearOutbox();
  using Step = long (COLBCenterDataProvider::*)(COLBCenterData&);
  using P = COLBCenterDataProvider;
  std::vector<Step> steps;
  const std::vector<Step> messages = {&P::LoadOutboxMessages, &P::UpdateOutboxSummaryForMessages};
  // One loader fills both payment collections, so two summary steps follow it.
  const std::vector<Step> payments = {&P::LoadOutboxPayments,
                                      &P::UpdateOutboxSummaryForOnlinePayments,
                                      &P::UpdateOutboxSummaryForBillPayments};
  const std::vector<Step> transfers = {&P::LoadOutboxTransfers,
                                       &P::UpdateOutboxSummaryForTransfers};
  // Both loaders run before either summary step, so the summaries find the payments with marks and
  // the queued inquiry messages already in place.
  const std::vector<Step> inquiries = {
      &P::LoadOutboxInquiriesAndCancellations, &P::LoadOutboxInquiryMessages,
      &P::UpdateOutboxSummaryForPaymentInquiries, &P::UpdateOutboxSummaryForPaymentCancellations};
  auto append = [&steps](const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
  };
  if (Is(serviceType, kServiceTypeWebConnect) || Is(serviceType, kServiceTypeMessages)) {
    append(messages);
  } else if (Is(serviceType, kServiceTypeBankingMessages)) {
    append(transfers);
    append(messages);
  } else if (Is(serviceType, kServiceTypePaymentsMessages)) {
    append(payments);
    append(messages);
    append(inquiries);
  } else if (Is(serviceType, kServiceTypeAll)) {
    append(payments);
    append(transfers);
    append(messages);
    append(inquiries);
  }
  for (Step step : steps) {
    if (r != 0) break;
    r = (this->*step)(data);
  }
  return r;
}

// Reads the shared payment list once and sorts its rows into online payments and bill payments by
// their type. Both collections are emptied first, so an early return leaves them empty and not
// filled with another bank's rows.
long COLBCenterDataProvider::LoadOutboxPayments(COLBCenterData& data) {
  data.ClearOnlinePayments();
  data.ClearBillPayments();
  long r = PrepareList(paymentList, loadingFlag != 0, PaymentsCriteria, GetHooks().paymentListProc);
  if (r != 0) return r;
  const Util::TString& bank = data.GetSelectedFIName();
  if (TooLong(bank)) return kCentreBankNameTooLong;
  ForEachCentreRowAtBank(paymentList, bank.c_str(), [&](TargType& target) {
    // The callback cannot end the walk over the rows, so after a failure it skips the remaining
    // ones and keeps the first error code in r.
    if (r != 0 || target.GetOnlineState() != kOnlineStateToSend) return;
    if (target.GetType() == kViewBillPayment) {
      r = data.AddOrUpdateOnlinePayment(
          PaymentRecord<COLBPaymentOutboxItem>(target, kOutboxOnlinePayment));
    } else if (target.GetType() == kViewOnlineBillPayment) {
      r = data.AddOrUpdateBillPayment(
          PaymentRecord<COLBPaymentOutboxItem>(target, kOutboxBillPayment));
    }
  });
  return r;
}

long COLBCenterDataProvider::LoadOutboxTransfers(COLBCenterData& data) {
  data.ClearTransfers();
  long r =
      PrepareList(transferList, loadingFlag != 0, TransfersCriteria, GetHooks().transferListProc);
  if (r != 0) return r;
  const Util::TString& bank = data.GetSelectedFIName();
  if (TooLong(bank)) return kCentreBankNameTooLong;
  ForEachCentreRowAtBank(transferList, bank.c_str(), [&](TargType& target) {
    // The list can hold transfers in other online states, so each row is tested again before a
    // record is made.
    if (r != 0 || target.GetOnlineState() != kOnlineStateToSend ||
        target.GetType() != kViewTransfer)
      return;
    auto record = std::make_unique<COLBTransferOutboxItem>();
    auto item = std::make_unique<XferOutboxListItem>(target);
    record->ItemID = item->GetID();
    record->FromAccntName = CAccnt(item->GetTarget().GetAccnt()).GetName();
    record->ToAccntName = CAccnt(item->GetTarget().GetOtherAccnt()).GetName();
    record->TransferDate = target.GetDate();
    // The two account names already give the direction, so the amount is stored without its sign:
    // -200.00 becomes 200.00.
    record->Amount = BalAbs(item->GetTarget().GetAmount());
    record->ListItem.reset(std::move(item));
    r = data.AddOrUpdateTransfer(std::move(record));
  });
  return r;
}

// Picks rows by the marks on the payment instead of its online state or type, as the other list
// loaders do.
long COLBCenterDataProvider::LoadOutboxInquiriesAndCancellations(COLBCenterData& data) {
  data.ClearPaymentCancellations();
  data.ClearPITransactions();
  // The second flag remakes this list alone, without a change of institution, while the payment
  // and transfer lists stay as they are.
  long r = PrepareList(inquiryList, loadingFlag != 0 || inquiryRebuildFlag != 0, InquiriesCriteria,
                       GetHooks().inquiryListProc);
  if (r != 0) return r;
  const Util::TString& bank = data.GetSelectedFIName();
  if (TooLong(bank)) return kCentreBankNameTooLong;
  TCritType range;
  // The range is worked out at each load, so a list left open since an earlier day is still
  // filtered by today's dates.
  InquiriesCriteria(range);
  ForEachCentreRowAtBank(inquiryList, bank.c_str(), [&](TargType& target) {
    if (r != 0 || !InRange(range, target.GetDate())) return;
    OnlinePayment payment(&target);
    // A payment with both marks is in both collections, each record with its own item.
    if (payment.IsStopPaymentPending())
      r = data.AddOrUpdatePaymentCancellation(
          PaymentRecord<COLBInquiryOutboxItem>(target, kOutboxPaymentCancellation));
    // The first store may have failed, and its code must not be overwritten by the result of this
    // one.
    if (r == 0 && payment.IsPaymentInquiry())
      r = data.AddOrUpdatePITransaction(
          PaymentRecord<COLBInquiryOutboxItem>(target, kOutboxPaymentInquiry));
  });
  return r;
}

// Needs no register list: the saved mail of the selected bank is read straight from the store with
// a cursor, until the reader returns 0 or a record cannot be stored.
long COLBCenterDataProvider::LoadOutboxMessages(COLBCenterData& data) {
  if (data.ClearOutboxMessages() != 0) return kCentreBankNameTooLong;
  const Util::TString& bank = data.GetSelectedFIName();
  if (TooLong(bank)) return kCentreBankNameTooLong;
  long r = 0;
  StoreCursor cursor;
  HBMailOutboxListItem message;
  for (uint32_t id = ReadFirstHBMailForBank(cursor, bank.c_str(), kMailSaved, &message);
       id != 0 && r == 0; id = ReadNextHBMailForBank(cursor, bank.c_str(), kMailSaved, &message)) {
    COLBMessageOutboxItem record;
    record.ItemID = id;
    record.Subject = message.m_subject;
    record.DeliveryDate = message.m_time1.date;
    r = data.AddOrUpdateOutboxMessage(record);
  }
  return r;
}

long COLBCenterDataProvider::LoadOutboxInquiryMessages(COLBCenterData& data) {
  if (data.ClearPaymentInquiries() != 0) return kCentreBankNameTooLong;
  const Util::TString& bank = data.GetSelectedFIName();
  if (TooLong(bank)) return kCentreBankNameTooLong;
  long r = 0;
  StoreCursor cursor;
  PIMailOutboxListItem message;
  for (uint32_t id = ReadFirstPIMailForBank(cursor, bank.c_str(), kMailSaved, &message);
       id != 0 && r == 0; id = ReadNextPIMailForBank(cursor, bank.c_str(), kMailSaved, &message)) {
    // The kind is the same as for payments that carry an inquiry, but these records come from
    // queued mail, go into a collection of their own and get no list item.
    COLBInquiryOutboxItem record(kOutboxPaymentInquiry);
    record.ItemID = id;
    record.DeliveryDate = message.m_time1.date;
    record.PayeeName = message.m_payee;
    // The amount is taken as the message holds it, without the change to an absolute value that
    // PaymentRecord makes.
    record.Amount = message.m_amount;
    r = data.AddOrUpdatePaymentInquiry(record);
  }
  return r;
}
