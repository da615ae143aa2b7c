// The centre's eighteen data collections: each owns the records of one kind and gives them as
// rows of host strings under the columns its schema declares. The centre's columns are kept in
// the order of their keys compared with letter case ignored; a row has one cell per installed
// column, found by its key, so a schema declared with fewer columns (schema 15 while the host
// imports a Web Connect file) still pairs every cell with its column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"
#include "centre/model/center_records.h"

// The schema ids of the centre's tables.
enum COLBCenterSchemaId : int {
  kSchemaCenterFIAccounts = 15,
  kSchemaCenterOutboxSummary = 16,
  kSchemaCenterInboxSummary = 17,
  kSchemaCenterFIData = 18,
  kSchemaCenterTransactionHistory = 21,
  kSchemaCenterSentNotDelivered = 22,
  kSchemaCenterOnlinePayments = 23,
  kSchemaCenterBillPayments = 24,
  kSchemaCenterTransfers = 25,
  kSchemaCenterOutboxMessages = 26,
  kSchemaCenterPaymentInquiries = 27,
  kSchemaCenterPaymentCancellations = 28,
  kSchemaCenterInboxMessages = 29,
  kSchemaCenterPIResponses = 30,
  kSchemaCenterAlerts = 31,
};

// The registry's columns of a centre schema in the order of their keys, letter case ignored;
// fetched from the registry once per schema id.
const COLBColumnMap& OLBCenterColumns(int schemaId);
// Tests build the registry again (the Web Connect form of schema 15): the cached columns go.
void OLBResetCenterColumnsForTest();

// A collection of records held by value.
template <class Record>
class COLBValueCollection : public IOLBDataCollection {
 public:
  using RecordType = Record;
  std::vector<Record>& Records() { return m_records; }
  const std::vector<Record>& Records() const { return m_records; }

 protected:
  std::vector<Record> m_records;
};

// A collection of records it owns through pointers; destroying a record destroys its list item.
template <class Record>
class COLBPointerCollection : public IOLBDataCollection {
 public:
  using RecordType = Record;
  std::vector<std::unique_ptr<Record>>& Records() { return m_records; }
  const std::vector<std::unique_ptr<Record>>& Records() const { return m_records; }

 protected:
  std::vector<std::unique_ptr<Record>> m_records;
};

// Each class below: made with its schema installed (the IDX accounts without one); GetRows
// appends one row per record in record order and answers 0; LoadSchema installs the table name
// and the sorted columns of the class's schema id.
class COLBDataCollectionOnlineBanks : public COLBValueCollection<COLBOnlineBankItem> {
 public:
  COLBDataCollectionOnlineBanks();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionOnlineAccounts : public COLBValueCollection<COLBOnlineAccountItem> {
 public:
  COLBDataCollectionOnlineAccounts();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

// Ten cells per record in the service's order (accountType, bankId, bankName,
// lastTransactionDate, maskedAccountNum, balance, coaRecNum, numTxnsToReview, providerId,
// fdpAccountId), whatever columns are installed; nothing hands it to the XML converter.
class COLBDataCollectionIDXOnlineAccounts : public COLBValueCollection<COLBIdxAccountItem> {
 public:
  COLBDataCollectionIDXOnlineAccounts();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionOutboxSummaryItems : public COLBValueCollection<COLBOutboxSummaryItem> {
 public:
  COLBDataCollectionOutboxSummaryItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionInboxSummaryItems : public COLBValueCollection<COLBInboxSummaryItem> {
 public:
  COLBDataCollectionInboxSummaryItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionPaymentOutboxItems : public COLBPointerCollection<COLBPaymentOutboxItem> {
 public:
  COLBDataCollectionPaymentOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionBillPaymentOutboxItems
    : public COLBPointerCollection<COLBPaymentOutboxItem> {
 public:
  COLBDataCollectionBillPaymentOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionTransferOutboxItems : public COLBPointerCollection<COLBTransferOutboxItem> {
 public:
  COLBDataCollectionTransferOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionMessageOutboxItems : public COLBValueCollection<COLBMessageOutboxItem> {
 public:
  COLBDataCollectionMessageOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionPaymentInquiryOutboxItems
    : public COLBValueCollection<COLBInquiryOutboxItem> {
 public:
  COLBDataCollectionPaymentInquiryOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionPITransactionOutboxItems
    : public COLBPointerCollection<COLBInquiryOutboxItem> {
 public:
  COLBDataCollectionPITransactionOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionPaymentCancellationOutboxItems
    : public COLBPointerCollection<COLBInquiryOutboxItem> {
 public:
  COLBDataCollectionPaymentCancellationOutboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionSentTransactionItems
    : public COLBPointerCollection<COLBSentTransactionItem> {
 public:
  COLBDataCollectionSentTransactionItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionSentNotDeliveredTransactionItems
    : public COLBPointerCollection<COLBSentTransactionItem> {
 public:
  COLBDataCollectionSentNotDeliveredTransactionItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionDownloadedStmtInboxItems
    : public COLBValueCollection<COLBDownloadedStmtInboxItem> {
 public:
  COLBDataCollectionDownloadedStmtInboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionMessageInboxItems : public COLBValueCollection<COLBMessageInboxItem> {
 public:
  COLBDataCollectionMessageInboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionPaymentInquiryResponseInboxItems
    : public COLBValueCollection<COLBPIResponseInboxItem> {
 public:
  COLBDataCollectionPaymentInquiryResponseInboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class COLBDataCollectionAlertInboxItems : public COLBPointerCollection<COLBAlertInboxItem> {
 public:
  COLBDataCollectionAlertInboxItems();
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};
