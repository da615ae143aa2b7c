// The records of the online banking centre's tables: banks, online accounts, the outbox and
// inbox summaries, queued requests by kind, replies by kind and sent payments. Plain values;
// the records of queued payments, transfers, sent payments and alerts own the send queue's
// list item they were built from.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/idx_accounts.h"
#include "payments/inbox_item.h"
#include "payments/outbox_items.h"

// Kinds of queued requests (OutboxItemType).
enum COLBOutboxItemType : uint32_t {
  kOutboxOnlinePayment = 1,
  kOutboxTransfer = 2,
  kOutboxBillPayment = 3,
  kOutboxMessage = 4,
  kOutboxPaymentInquiry = 5,
  kOutboxPaymentCancellation = 6,
};

// Kinds of inbox summary lines (InboxItemType).
enum COLBInboxItemType : uint32_t {
  kInboxAccountStatement = 1,
  kInboxMessagesReceived = 2,
  kInboxPIResponses = 3,
  kInboxAlerts = 4,
};

// A send-queue list item owned by a record. A copy of the record holds none: records held by
// value never keep one, and records held through pointers are never copied.
template <class Item>
class COLBOwnedListItem {
 public:
  COLBOwnedListItem() = default;
  explicit COLBOwnedListItem(std::unique_ptr<Item> item) : m_item(std::move(item)) {}
  COLBOwnedListItem(const COLBOwnedListItem&) {}
  COLBOwnedListItem& operator=(const COLBOwnedListItem&) {
    m_item.reset();
    return *this;
  }
  COLBOwnedListItem(COLBOwnedListItem&&) noexcept = default;
  COLBOwnedListItem& operator=(COLBOwnedListItem&&) noexcept = default;
  ~COLBOwnedListItem() = default;

  Item* get() const { return m_item.get(); }
  Item* operator->() const { return m_item.get(); }
  explicit operator bool() const { return m_item != nullptr; }
  void reset(std::unique_ptr<Item> item = nullptr) { m_item = std::move(item); }
  std::unique_ptr<Item> release() { return std::move(m_item); }

 private:
  std::unique_ptr<Item> m_item;
};

// One financial institution with online accounts; keyed by BankName, letter case ignored.
struct COLBOnlineBankItem {
  int32_t BID = -1;
  Util::TString BankName;
  Util::TString LogoPath;
  uint8_t IsSelected = 0;
  Util::TString ServiceType;  // "WC", "EWC", "M", "BM", "PM" or "BPM"
};

// One online account of the selected institution; keyed by RecNum.
struct COLBOnlineAccountItem {
  uint8_t Download = 1;
  int32_t RecNum = -1;
  Util::TString AccountName;
  BalType OnlineBalance = BalType::FromCents(0);
  DateType32 LastUpdatedDate;
  uint8_t BillPaymentEnabled = 0;
  Util::TString BankName;
  Util::TString AccountType;
  Util::TString OnlineAccountNum;
  BalType LXAccountBalance;
  uint32_t ToReviewCount = 0;
  int32_t TypeOrder = -1;  // Bank 1, Credit Card 3, Other Current Liabilities 5; orders records
  uint32_t BankID = 0;
};

// One summary line of the outbox, at most one per kind; keyed by OutboxItemType.
struct COLBOutboxSummaryItem {
  uint32_t OutboxItemType = kOutboxOnlinePayment;
  Util::TString TransactionTypeName;
  uint32_t NoToSend = 0;
  BalType TotalAmount;  // the absolute amounts of the kind's items marked to be sent
  uint32_t TotalCount = 0;
};

// One summary line of the inbox; keyed by InboxItemType and RecNum.
struct COLBInboxSummaryItem {
  uint32_t InboxItemType = kInboxAccountStatement;
  int32_t RecNum = 0;
  Util::TString AccountName;  // the account's name, or the label of a line of replies
  uint32_t NoOfUnmatchedTxns = 0;
  BalType LXBalance;
  BalType OnlineBalance;
  Util::TString PaymentInfo;
  CAccnt Account;  // the host account of an account line
};

// A queued online payment (kind 1) or bill payment (kind 3); keyed by ItemID.
struct COLBPaymentOutboxItem {
  explicit COLBPaymentOutboxItem(uint32_t kind = kOutboxOnlinePayment) : OutboxItemType(kind) {}
  static COLBPaymentOutboxItem OnlinePayment() {
    return COLBPaymentOutboxItem(kOutboxOnlinePayment);
  }
  static COLBPaymentOutboxItem BillPayment() { return COLBPaymentOutboxItem(kOutboxBillPayment); }

  uint32_t OutboxItemType;
  uint32_t ItemID = 0;
  Util::TString PayeeName;
  DateType32 DeliveryDate;
  BalType Amount;  // absolute
  uint8_t ToBeSent = 1;
  COLBOwnedListItem<OutboxListItem> ListItem;  // a BillPaymentOutboxListItem
};

// A queued funds transfer (kind 2); keyed by ItemID.
struct COLBTransferOutboxItem {
  uint32_t OutboxItemType = kOutboxTransfer;
  uint32_t ItemID = 0;
  Util::TString FromAccntName;
  Util::TString ToAccntName;
  DateType32 TransferDate;
  BalType Amount;
  uint8_t ToBeSent = 1;
  COLBOwnedListItem<OutboxListItem> ListItem;  // an XferOutboxListItem
};

// A queued message to the bank (kind 4); keyed by ItemID, the message's record reference.
struct COLBMessageOutboxItem {
  Util::TString Text;  // not filled
  uint32_t OutboxItemType = kOutboxMessage;
  uint32_t ItemID = 0;
  Util::TString Subject;
  uint8_t ToBeSent = 1;
  DateType32 DeliveryDate;
};

// A payment inquiry (kind 5) or payment cancellation (kind 6): a queued inquiry message, a
// payment that carries an inquiry, or a payment with a pending stop; keyed by ItemID.
struct COLBInquiryOutboxItem {
  explicit COLBInquiryOutboxItem(uint32_t kind = kOutboxPaymentInquiry) : OutboxItemType(kind) {}
  static COLBInquiryOutboxItem Inquiry() { return COLBInquiryOutboxItem(kOutboxPaymentInquiry); }
  static COLBInquiryOutboxItem Cancellation() {
    return COLBInquiryOutboxItem(kOutboxPaymentCancellation);
  }

  uint32_t OutboxItemType;
  uint32_t ItemID = 0;
  uint8_t ToBeSent = 1;
  DateType32 DeliveryDate;
  Util::TString PayeeName;  // of a queued inquiry message: the payee it names (42 at most)
  BalType Amount;
  COLBOwnedListItem<OutboxListItem> ListItem;  // payments only: a BillPaymentOutboxListItem
};

// A bill payment sent to the selected institution: in the payment history (HaveInquired) or
// sent and not yet delivered (HaveCancelled); keyed by ItemID.
struct COLBSentTransactionItem {
  uint32_t ItemID = 0;
  Util::TString HaveInquired;  // HaveCancelled in the not-delivered list: whether one exists
  DateType32 DeliveryDate;
  Util::TString PayeeName;
  BalType Amount;
  COLBOwnedListItem<OutboxListItem> ListItem;  // a BillPaymentOutboxListItem
};

// A message received from the bank (kind 2); keyed by ItemID.
struct COLBMessageInboxItem {
  uint32_t InboxItemType = kInboxMessagesReceived;
  uint32_t ItemID = 0;
  DateType32 Date;
  Util::TString Subject;
  uint64_t Value = 0;  // not filled
};

// A payment-inquiry response (kind 3); keyed by ItemID.
struct COLBPIResponseInboxItem {
  uint32_t InboxItemType = kInboxPIResponses;
  uint32_t ItemID = 0;
  Util::TString Subject;
  DateType32 Date;
  Util::TString Text;  // not filled
  BalType Amount;      // not filled
  uint64_t Value = 0;  // not filled
};

// An alert from the bank; keyed by ItemID.
struct COLBAlertInboxItem {
  uint32_t Type = 0;
  uint32_t ItemID = 0;
  Util::TString Subject;
  DateType32 CreationDate;
  COLBOwnedListItem<InboxListItem> ListItem;  // an OLBAlertInboxListItem
};

// The fields of an inbox summary line and one further value; nothing of the centre makes one.
struct COLBDownloadedStmtInboxItem {
  uint32_t InboxItemType = kInboxAccountStatement;
  int32_t RecNum = 0;
  Util::TString AccountName;
  uint32_t NoOfUnmatchedTxns = 0;
  BalType LXBalance;
  BalType OnlineBalance;
  Util::TString PaymentInfo;
  uint64_t Value = 0;
};
