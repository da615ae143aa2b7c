// The online banking centre's state while it runs: the selected institution, which accounts
// are chosen for download, and the eighteen collections with their records. The loading fills
// it, the commands and the going-online run read and mark it, the XML converter writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/idx_accounts.h"
#include "centre/model/center_collections.h"
#include "centre/model/center_records.h"

// The centre's item-not-found code (its text is the controller's), and the record-not-found
// code most find operations answer.
constexpr int32_t kCenterItemNotFound = -311;
constexpr int32_t kCenterRecordNotFound = -117;

// Names of institutions handed to online items and host calls are C strings of 64 bytes: a
// name of more characters than this is refused where it leaves the centre.
constexpr size_t kCenterMaxFINameLength = 63;
inline bool FitsCenterFIName(const Util::TString& name) {
  return name.GetLength() <= kCenterMaxFINameLength;
}

class COLBCenterData : public IOLBIdxAccountSink {
 public:
  COLBCenterData();
  ~COLBCenterData() override;
  COLBCenterData(const COLBCenterData&) = delete;
  COLBCenterData& operator=(const COLBCenterData&) = delete;

  // ---- selected institution and download selection ----
  int32_t SetSelectedFIName(const Util::TString& name);
  const Util::TString& GetSelectedFIName() const { return m_selectedFIName; }
  // The account's entry of the download map, else the default flag; with an empty map, 1 for an
  // account that is not subscribed to the app (preference "AccIdsSubscribedToApp"), else 0.
  uint8_t IsAccountDownloadEnabled(int32_t recNum) const;
  // Stores the default flag; every map entry becomes 1 when its account is not subscribed to
  // the app, else 0 (the flag itself does not enter the entries).
  void SetDefaultDownloadFlag(uint8_t flag);
  uint8_t GetDefaultDownloadFlag() const { return m_defaultDownloadFlag; }
  // Selects one account: its record's Download and map entry become the flag, every other
  // account record's and map entry's 0; 0.
  int32_t SelectAccountForDownload(int32_t recNum, uint8_t flag);
  // The record numbers of the preference "AccIdsSubscribedToApp": entries split at ';', each
  // with its first three characters dropped and the rest read as atoi does; an entry of fewer
  // than three characters is skipped. Empty when the preference cannot be read.
  std::vector<uint32_t> GetAccountIdsSubscribedToApp() const;
  const std::map<int32_t, bool>& GetDownloadMap() const { return m_downloadMap; }

  // Set by the going-online collectors when an outbox item cannot be locked.
  void SetLockFailed(bool failed) { m_lockFailed = failed ? 1 : 0; }
  bool GetLockFailed() const { return m_lockFailed != 0; }

  // ---- adding and replacing records: the record of the same key is replaced in place, else
  // the record is appended; queued requests keep the replaced record's ToBeSent. Pointer forms
  // take ownership (not null). Each answers 0. ----
  int32_t AddOrUpdateOnlineBank(const COLBOnlineBankItem& item);           // BankName, case ignored
  int32_t AddOrUpdateOnlineAccount(const COLBOnlineAccountItem& item);     // RecNum
  int32_t AddOrUpdateIdxAccount(const COLBIdxAccountItem& item) override;  // coaRecNum
  int32_t AddOrUpdateOutboxSummary(const COLBOutboxSummaryItem& item);     // OutboxItemType
  int32_t AddOrUpdateInboxSummary(const COLBInboxSummaryItem& item);       // InboxItemType, RecNum
  int32_t AddOrUpdateOnlinePayment(std::unique_ptr<COLBPaymentOutboxItem> item);
  int32_t AddOrUpdateBillPayment(std::unique_ptr<COLBPaymentOutboxItem> item);
  int32_t AddOrUpdateTransfer(std::unique_ptr<COLBTransferOutboxItem> item);
  int32_t AddOrUpdateOutboxMessage(const COLBMessageOutboxItem& item);
  int32_t AddOrUpdatePaymentInquiry(const COLBInquiryOutboxItem& item);
  int32_t AddOrUpdatePITransaction(std::unique_ptr<COLBInquiryOutboxItem> item);
  int32_t AddOrUpdatePaymentCancellation(std::unique_ptr<COLBInquiryOutboxItem> item);
  int32_t AddOrUpdateInboxMessage(const COLBMessageInboxItem& item);
  int32_t AddOrUpdatePIResponse(const COLBPIResponseInboxItem& item);
  int32_t AddOrUpdateAlert(std::unique_ptr<COLBAlertInboxItem> item);
  int32_t AddOrUpdateSentTransaction(std::unique_ptr<COLBSentTransactionItem> item);
  int32_t AddOrUpdateSentNotDeliveredTransaction(std::unique_ptr<COLBSentTransactionItem> item);

  // ---- the send flag of one queued request: 0, or -311 (nothing changed) when no record of
  // the collection has the item id ----
  int32_t SetOnlinePaymentToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetBillPaymentToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetTransferToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetOutboxMessageToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetPaymentInquiryToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetPITransactionToBeSent(uint8_t flag, uint32_t itemId);
  int32_t SetPaymentCancellationToBeSent(uint8_t flag, uint32_t itemId);
  // Marks every online payment to be sent.
  void SendAllOnlinePayments();

  // ---- finding a record: 0, else the code named (out left as it was). Pointers are the
  // collection's, valid until the record is replaced or cleared. ----
  int32_t FindOnlineBank(const Util::TString& name, COLBOnlineBankItem& out) const;     // -117
  int32_t FindOnlinePayment(uint32_t itemId, COLBPaymentOutboxItem*& out) const;        // -117
  int32_t FindBillPayment(uint32_t itemId, COLBPaymentOutboxItem*& out) const;          // -117
  int32_t FindTransfer(uint32_t itemId, COLBTransferOutboxItem*& out) const;            // -117
  int32_t FindPITransaction(uint32_t itemId, COLBInquiryOutboxItem*& out) const;        // -311
  int32_t FindPaymentCancellation(uint32_t itemId, COLBInquiryOutboxItem*& out) const;  // -311
  int32_t FindAlert(uint32_t itemId, COLBAlertInboxItem*& out) const;                   // -117
  int32_t FindSentTransaction(uint32_t itemId, COLBSentTransactionItem*& out) const;    // -117
  int32_t FindSentNotDeliveredTransaction(uint32_t itemId,
                                          COLBSentTransactionItem*& out) const;  // -117
  // By account record number, then kind; -117.
  int32_t FindInboxSummary(int32_t recNum, uint32_t kind, COLBInboxSummaryItem& out) const;

  // ---- copying records out: the vector's content is replaced by the collection's records
  // (copies, or the collection's pointers in order); 0 ----
  int32_t GetOnlineAccounts(std::vector<COLBOnlineAccountItem>& out) const;
  int32_t GetIdxAccounts(std::vector<COLBIdxAccountItem>& out) const;
  int32_t GetOnlinePaymentItems(std::vector<COLBPaymentOutboxItem*>& out) const;
  int32_t GetBillPaymentItems(std::vector<COLBPaymentOutboxItem*>& out) const;
  int32_t GetTransferItems(std::vector<COLBTransferOutboxItem*>& out) const;
  int32_t GetOutboxMessageItems(std::vector<COLBMessageOutboxItem>& out) const;
  int32_t GetPaymentInquiryItems(std::vector<COLBInquiryOutboxItem>& out) const;
  int32_t GetPITransactionItems(std::vector<COLBInquiryOutboxItem*>& out) const;
  int32_t GetPaymentCancellationItems(std::vector<COLBInquiryOutboxItem*>& out) const;
  int32_t GetInboxMessageItems(std::vector<COLBMessageInboxItem>& out) const;
  int32_t GetPIResponseItems(std::vector<COLBPIResponseInboxItem>& out) const;
  int32_t GetAlertItems(std::vector<COLBAlertInboxItem*>& out) const;

  // ---- clearing (pointer collections destroy their records and list items); each 0 ----
  int32_t ClearOnlineBanks();
  int32_t ClearOnlineAccounts();
  int32_t ClearIdxAccounts();
  int32_t ClearOutboxSummary();
  // The outbox summary and every queued request collection.
  int32_t ClearOutbox();
  int32_t ClearOnlinePayments();
  int32_t ClearBillPayments();
  int32_t ClearTransfers();
  int32_t ClearOutboxMessages();
  int32_t ClearPaymentInquiries();
  int32_t ClearPITransactions();
  int32_t ClearPaymentCancellations();
  int32_t ClearInboxSummary();
  // Inbox messages, inquiry responses and alerts (not the inbox summary).
  int32_t ClearInboxItems();
  int32_t ClearInboxMessages();
  int32_t ClearPIResponses();
  int32_t ClearAlerts();
  int32_t ClearSentTransactions();
  int32_t ClearSentNotDeliveredTransactions();

  // ---- the collections, for the XML converter (the IDX accounts, the payments with inquiry
  // and the downloaded statements have none of their own) ----
  COLBDataCollectionOnlineBanks* GetOnlineBankCollection() const { return m_onlineBanks.get(); }
  COLBDataCollectionOnlineAccounts* GetOnlineAccountCollection() const {
    return m_onlineAccounts.get();
  }
  COLBDataCollectionOutboxSummaryItems* GetOutboxSummaryCollection() const {
    return m_outboxSummary.get();
  }
  COLBDataCollectionInboxSummaryItems* GetInboxSummaryCollection() const {
    return m_inboxSummary.get();
  }
  COLBDataCollectionPaymentOutboxItems* GetOnlinePaymentCollection() const {
    return m_onlinePayments.get();
  }
  COLBDataCollectionBillPaymentOutboxItems* GetBillPaymentCollection() const {
    return m_billPayments.get();
  }
  COLBDataCollectionTransferOutboxItems* GetTransferCollection() const { return m_transfers.get(); }
  COLBDataCollectionMessageOutboxItems* GetOutboxMessageCollection() const {
    return m_outboxMessages.get();
  }
  COLBDataCollectionPaymentInquiryOutboxItems* GetPaymentInquiryCollection() const {
    return m_paymentInquiries.get();
  }
  COLBDataCollectionPaymentCancellationOutboxItems* GetPaymentCancellationCollection() const {
    return m_paymentCancellations.get();
  }
  COLBDataCollectionMessageInboxItems* GetInboxMessageCollection() const {
    return m_inboxMessages.get();
  }
  COLBDataCollectionPaymentInquiryResponseInboxItems* GetPIResponseCollection() const {
    return m_piResponses.get();
  }
  COLBDataCollectionAlertInboxItems* GetAlertCollection() const { return m_alerts.get(); }
  COLBDataCollectionSentTransactionItems* GetSentTransactionCollection() const {
    return m_sentTransactions.get();
  }
  COLBDataCollectionSentNotDeliveredTransactionItems* GetSentNotDeliveredCollection() const {
    return m_sentNotDelivered.get();
  }
  // The payment-inquiry document writes these rows after the queued inquiries'.
  COLBDataCollectionPITransactionOutboxItems* GetPITransactionCollection() const {
    return m_piTransactions.get();
  }

 private:
  uint8_t m_lockFailed = 0;
  uint8_t m_defaultDownloadFlag = 0;
  Util::TString m_selectedFIName;
  std::map<int32_t, bool> m_downloadMap;
  std::unique_ptr<COLBDataCollectionOnlineBanks> m_onlineBanks;
  std::unique_ptr<COLBDataCollectionOnlineAccounts> m_onlineAccounts;
  std::unique_ptr<COLBDataCollectionIDXOnlineAccounts> m_idxAccounts;
  // Where each coaRecNum's record stands, so that a reply of many accounts is linear.
  std::unordered_map<int32_t, size_t> m_idxAccountPlaces;
  std::unique_ptr<COLBDataCollectionOutboxSummaryItems> m_outboxSummary;
  std::unique_ptr<COLBDataCollectionInboxSummaryItems> m_inboxSummary;
  std::unique_ptr<COLBDataCollectionPaymentOutboxItems> m_onlinePayments;
  std::unique_ptr<COLBDataCollectionTransferOutboxItems> m_transfers;
  std::unique_ptr<COLBDataCollectionBillPaymentOutboxItems> m_billPayments;
  std::unique_ptr<COLBDataCollectionMessageOutboxItems> m_outboxMessages;
  std::unique_ptr<COLBDataCollectionPaymentInquiryOutboxItems> m_paymentInquiries;
  std::unique_ptr<COLBDataCollectionPITransactionOutboxItems> m_piTransactions;
  std::unique_ptr<COLBDataCollectionPaymentCancellationOutboxItems> m_paymentCancellations;
  std::unique_ptr<COLBDataCollectionDownloadedStmtInboxItems> m_downloadedStatements;
  std::unique_ptr<COLBDataCollectionMessageInboxItems> m_inboxMessages;
  std::unique_ptr<COLBDataCollectionPaymentInquiryResponseInboxItems> m_piResponses;
  std::unique_ptr<COLBDataCollectionAlertInboxItems> m_alerts;
  std::unique_ptr<COLBDataCollectionSentTransactionItems> m_sentTransactions;
  std::unique_ptr<COLBDataCollectionSentNotDeliveredTransactionItems> m_sentNotDelivered;
};
