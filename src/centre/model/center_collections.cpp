// The centre's collections: for each, the table of its cells (column key and how the record
// gives the cell's text), and the row builder that lays the cells under the installed columns.
// The tables are the vocabulary the front end reads; keep each in key order.
#include "centre/model/center_collections.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/data_collection.h"
#include "bankfeeds/model/schema_registry.h"

namespace {

// Turns typed records into rows of text whose cells line up with the columns a schema declares.
// Making a collection installs its table name and sorted columns; GetRows then matches those
// columns with a static table of keys and functions and calls the matched functions on record
// after record. Sorted columns come from a cache filled on first request per schema id, so a
// changed registry shows after the cache is reset and LoadSchema runs again. The IDX accounts
// differ: their rows have a fixed shape that ignores the installed columns.
template <class Record>
struct Cell {
  const char* key;
  Util::TString (*value)(const Record&);
};

// The field's own type picks the overload. An unsigned value above 2147483647 wraps on the way:
// 4294967295 is formatted as -1.
Util::TString Number(uint32_t value) { return OLBFormatLong(static_cast<int32_t>(value)); }
Util::TString Number(int32_t value) { return OLBFormatLong(value); }
Util::TString Amount(const BalType& amount) { return OLBFormatMoney(amount, true); }
Util::TString PlainAmount(const BalType& amount) { return OLBFormatMoney(amount, false); }
Util::TString Flag(uint8_t flag) { return OLBFormatBool(flag != 0); }

// Outbox summary lines of messages, inquiries and cancellations have no total; inbox lines of
// replies no balances.
bool HasTotal(uint32_t outboxKind) { return outboxKind < 4 || outboxKind > 6; }
// Kinds 2, 3 and 4 have no balances, while HasTotal leaves out 4, 5 and 6. Inbox and outbox kinds
// are numbered separately, so the two tests cannot stand in for each other.
bool HasBalances(uint32_t inboxKind) { return inboxKind < 2 || inboxKind > 4; }

using Bank = COLBOnlineBankItem;
// A cell's place in the table does not decide its place in the row. Layout looks cells up by key,
// so a new entry shows once the schema has a column of that key.
const Cell<Bank> kBankCells[] = {
    {"BankName", [](const Bank& r) { return r.BankName; }},
    {"BID", [](const Bank& r) { return Number(r.BID); }},
    {"IsSelected", [](const Bank& r) { return Flag(r.IsSelected); }},
    {"LogoPath", [](const Bank& r) { return r.LogoPath; }},
    {"ServiceType", [](const Bank& r) { return r.ServiceType; }},
};

using Account = COLBOnlineAccountItem;
// Key order ignores letter case: LastUpdatedDate precedes LXAccountBalance because a sorts before
// x, though in plain byte order the capital X would come first.
const Cell<Account> kAccountCells[] = {
    {"AccountName", [](const Account& r) { return r.AccountName; }},
    {"AccountType", [](const Account& r) { return r.AccountType; }},
    {"BankID", [](const Account& r) { return Number(r.BankID); }},
    {"BankName", [](const Account& r) { return r.BankName; }},
    {"BillPaymentEnabled", [](const Account& r) { return Flag(r.BillPaymentEnabled); }},
    {"Download", [](const Account& r) { return Flag(r.Download); }},
    {"LastUpdatedDate", [](const Account& r) { return OLBFormatDate(r.LastUpdatedDate); }},
    {"LXAccountBalance", [](const Account& r) { return Amount(r.LXAccountBalance); }},
    {"OnlineAccountNum", [](const Account& r) { return r.OnlineAccountNum; }},
    {"OnlineBalance", [](const Account& r) { return Amount(r.OnlineBalance); }},
    {"RecNum", [](const Account& r) { return Number(r.RecNum); }},
    {"ToReviewCount", [](const Account& r) { return Number(r.ToReviewCount); }},
};

using OutboxLine = COLBOutboxSummaryItem;
const Cell<OutboxLine> kOutboxSummaryCells[] = {
    {"NoToSend", [](const OutboxLine& r) { return Number(r.NoToSend); }},
    {"OutboxItemType", [](const OutboxLine& r) { return Number(r.OutboxItemType); }},
    {"TotalAmount",
     [](const OutboxLine& r) {
       // Kind 5 gives an empty text, while a kind 3 line whose total is zero still gives a
       // formatted amount.
       return HasTotal(r.OutboxItemType) ? Amount(r.TotalAmount) : Util::TString();
     }},
    {"TotalCount", [](const OutboxLine& r) { return Number(r.TotalCount); }},
    {"TransactionTypeName", [](const OutboxLine& r) { return r.TransactionTypeName; }},
};

using InboxLine = COLBInboxSummaryItem;
const Cell<InboxLine> kInboxSummaryCells[] = {
    {"AccountName", [](const InboxLine& r) { return r.AccountName; }},
    {"InboxItemType", [](const InboxLine& r) { return Number(r.InboxItemType); }},
    {"LXBalance",
     [](const InboxLine& r) {
       return HasBalances(r.InboxItemType) ? Amount(r.LXBalance) : Util::TString();
     }},
    {"NoOfUnmatchedTxns", [](const InboxLine& r) { return Number(r.NoOfUnmatchedTxns); }},
    {"OnlineBalance",
     [](const InboxLine& r) {
       return HasBalances(r.InboxItemType) ? Amount(r.OnlineBalance) : Util::TString();
     }},
    {"PaymentInfo", [](const InboxLine& r) { return r.PaymentInfo; }},
    {"RecNum", [](const InboxLine& r) { return Number(r.RecNum); }},
};

using Statement = COLBDownloadedStmtInboxItem;
// The keys match the inbox summary table, since both collections install the same schema. Here the
// balances are given whatever the InboxItemType.
const Cell<Statement> kStatementCells[] = {
    {"AccountName", [](const Statement& r) { return r.AccountName; }},
    {"InboxItemType", [](const Statement& r) { return Number(r.InboxItemType); }},
    {"LXBalance", [](const Statement& r) { return Amount(r.LXBalance); }},
    {"NoOfUnmatchedTxns", [](const Statement& r) { return Number(r.NoOfUnmatchedTxns); }},
    {"OnlineBalance", [](const Statement& r) { return Amount(r.OnlineBalance); }},
    {"PaymentInfo", [](const Statement& r) { return r.PaymentInfo; }},
    {"RecNum", [](const Statement& r) { return Number(r.RecNum); }},
};

using Payment = COLBPaymentOutboxItem;
// Serves both online payments and bill payments, which hold the same record type under different
// schema ids; a change here reaches both.
const Cell<Payment> kPaymentCells[] = {
    {"Amount", [](const Payment& r) { return Amount(r.Amount); }},
    {"DeliveryDate", [](const Payment& r) { return OLBFormatDate(r.DeliveryDate); }},
    {"ItemID", [](const Payment& r) { return Number(r.ItemID); }},
    {"OutboxItemType", [](const Payment& r) { return Number(r.OutboxItemType); }},
    {"PayeeName", [](const Payment& r) { return r.PayeeName; }},
    {"ToBeSent", [](const Payment& r) { return Flag(r.ToBeSent); }},
};

using Transfer = COLBTransferOutboxItem;
const Cell<Transfer> kTransferCells[] = {
    {"Amount", [](const Transfer& r) { return Amount(r.Amount); }},
    {"FromAccntName", [](const Transfer& r) { return r.FromAccntName; }},
    {"ItemID", [](const Transfer& r) { return Number(r.ItemID); }},
    {"OutboxItemType", [](const Transfer& r) { return Number(r.OutboxItemType); }},
    {"ToAccntName", [](const Transfer& r) { return r.ToAccntName; }},
    {"ToBeSent", [](const Transfer& r) { return Flag(r.ToBeSent); }},
    {"TransferDate", [](const Transfer& r) { return OLBFormatDate(r.TransferDate); }},
};

using OutMessage = COLBMessageOutboxItem;
const Cell<OutMessage> kOutboxMessageCells[] = {
    {"DeliveryDate", [](const OutMessage& r) { return OLBFormatDate(r.DeliveryDate); }},
    {"ItemID", [](const OutMessage& r) { return Number(r.ItemID); }},
    {"OutboxItemType", [](const OutMessage& r) { return Number(r.OutboxItemType); }},
    {"Subject", [](const OutMessage& r) { return r.Subject; }},
    {"ToBeSent", [](const OutMessage& r) { return Flag(r.ToBeSent); }},
};

// Inquiries and cancellations show their amounts in the plain money text.
using Inquiry = COLBInquiryOutboxItem;
// Three collections share this table: payment inquiries, held by value, and PI transactions and
// payment cancellations, held through pointers. The cells take a record reference, so the
// AppendRows overloads deal with the difference.
const Cell<Inquiry> kInquiryCells[] = {
    {"Amount", [](const Inquiry& r) { return PlainAmount(r.Amount); }},
    {"DeliveryDate", [](const Inquiry& r) { return OLBFormatDate(r.DeliveryDate); }},
    {"ItemID", [](const Inquiry& r) { return Number(r.ItemID); }},
    {"OutboxItemType", [](const Inquiry& r) { return Number(r.OutboxItemType); }},
    {"PayeeName", [](const Inquiry& r) { return r.PayeeName; }},
    {"ToBeSent", [](const Inquiry& r) { return Flag(r.ToBeSent); }},
};

using Sent = COLBSentTransactionItem;
const Cell<Sent> kHistoryCells[] = {
    {"Amount", [](const Sent& r) { return Amount(r.Amount); }},
    {"DeliveryDate", [](const Sent& r) { return OLBFormatDate(r.DeliveryDate); }},
    {"HaveInquired", [](const Sent& r) { return r.HaveInquired; }},
    {"ItemID", [](const Sent& r) { return Number(r.ItemID); }},
    {"PayeeName", [](const Sent& r) { return r.PayeeName; }},
};
// Uses the same record type as the history table. The HaveCancelled column takes its text from the
// HaveInquired field, so both tables depend on that one field.
const Cell<Sent> kNotDeliveredCells[] = {
    {"Amount", [](const Sent& r) { return Amount(r.Amount); }},
    {"DeliveryDate", [](const Sent& r) { return OLBFormatDate(r.DeliveryDate); }},
    {"HaveCancelled", [](const Sent& r) { return r.HaveInquired; }},
    {"ItemID", [](const Sent& r) { return Number(r.ItemID); }},
    {"PayeeName", [](const Sent& r) { return r.PayeeName; }},
};

using InMessage = COLBMessageInboxItem;
const Cell<InMessage> kInboxMessageCells[] = {
    {"Date", [](const InMessage& r) { return OLBFormatDate(r.Date); }},
    {"ItemID", [](const InMessage& r) { return Number(r.ItemID); }},
    {"Subject", [](const InMessage& r) { return r.Subject; }},
};

using Response = COLBPIResponseInboxItem;
const Cell<Response> kResponseCells[] = {
    {"Date", [](const Response& r) { return OLBFormatDate(r.Date); }},
    {"ItemID", [](const Response& r) { return Number(r.ItemID); }},
    {"Subject", [](const Response& r) { return r.Subject; }},
};

using Alert = COLBAlertInboxItem;
const Cell<Alert> kAlertCells[] = {
    {"CreationDate", [](const Alert& r) { return OLBFormatDate(r.CreationDate); }},
    {"ItemID", [](const Alert& r) { return Number(r.ItemID); }},
    {"Subject", [](const Alert& r) { return r.Subject; }},
    {"Type", [](const Alert& r) { return Number(r.Type); }},
};

// The cell of each installed column, by key; a column the table has no cell for stays empty.
template <class Record, size_t N>
std::vector<const Cell<Record>*> Layout(const COLBColumnMap& columns,
                                        const Cell<Record> (&cells)[N]) {
  std::vector<const Cell<Record>*> layout;
  layout.reserve(columns.size());
  for (const auto& [key, definition] : columns) {
    const Cell<Record>* found = nullptr;
    // The walk does not stop at a match, so of two cells with equal keys the later would win. Keys
    // must stay unique within a table, letter case ignored.
    for (const Cell<Record>& cell : cells)
      if (OLBEqualNoCase(cell.key, key)) found = &cell;
    // A null is pushed too, so that entry i of the layout stands for column i. Leaving it out
    // would shift later texts under the wrong columns.
    layout.push_back(found);
  }
  return layout;
}

// With columns AccountName, Extra and RecNum and a table that lacks Extra, the layout is cell,
// null, cell, and the row is the name, an empty text and the number.
template <class Record>
OLBRow RowOf(const std::vector<const Cell<Record>*>& layout, const Record& record) {
  OLBRow row;
  row.reserve(layout.size());
  for (const Cell<Record>* cell : layout)
    row.push_back(cell ? cell->value(record) : Util::TString());
  return row;
}

// Matches keys once per call, not once per record, since that means comparing every column with
// every cell. Rows already in the list stay, so a caller wanting a fresh list empties it first.
template <class Record, size_t N>
int32_t AppendRows(const COLBColumnMap& columns, const Cell<Record> (&cells)[N],
                   const std::vector<Record>& records, OLBRows& rows) {
  auto layout = Layout(columns, cells);
  for (const Record& record : records) rows.push_back(RowOf(layout, record));
  return 0;
}

// Dereferences the records without a test, so the vector must hold no null; ReplaceOrAppend in the
// centre's data drops null items.
template <class Record, size_t N>
int32_t AppendRows(const COLBColumnMap& columns, const Cell<Record> (&cells)[N],
                   const std::vector<std::unique_ptr<Record>>& records, OLBRows& rows) {
  auto layout = Layout(columns, cells);
  for (const auto& record : records) rows.push_back(RowOf(layout, *record));
  return 0;
}

// OLBCenterColumns hands out references into this map. They stay good while more ids are added,
// because std::map does not move its elements on insertion.
std::map<int, COLBColumnMap>& ColumnCache() {
  static std::map<int, COLBColumnMap> cache;
  return cache;
}

// The table name is asked from the registry at each call, while the columns come through the
// cache. The collection fills its own map, so resetting the cache does not disturb it.
void Install(int schemaId, COLBColumnMap& columns, Util::TString& tableName) {
  tableName = COLBDataCollectionSchema::GetInstance()->GetTableName(schemaId);
  columns = OLBCenterColumns(schemaId);
}

}  // namespace

const COLBColumnMap& OLBCenterColumns(int schemaId) {
  COLBColumnMap& cached = ColumnCache()[schemaId];
  // Empty stands for not yet filled. A schema that declares no columns therefore never counts as
  // cached, and the registry is asked again each time.
  if (!cached.empty()) return cached;
  const COLBColumnMap& declared = COLBDataCollectionSchema::GetInstance()->GetColumns(schemaId);
  std::vector<COLBColumnMap::Entry> entries(declared.begin(), declared.end());
  // Stable, so keys that differ in letter case alone keep their declared order. The comparison
  // answers true for kLess alone, because the sort requires equal keys to answer false.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return Util::CompareStrings(a.first.c_str(), b.first.c_str(), 0) == Util::kLess;
  });
  // Relies on COLBColumnMap giving entries back in the order of insertion; that becomes the order
  // of the cells in a row.
  for (const auto& [key, definition] : entries) cached.Insert(key, definition);
  return cached;
}

// References got earlier from OLBCenterColumns must not be used after this. Collections already
// made need LoadSchema to take up the new columns.
void OLBResetCenterColumnsForTest() { ColumnCache().clear(); }

// ---- the collections ---------------------------------------------------------------------

#define LX_CENTER_COLLECTION_BODY(Name, Schema, Cells)                                           \
  Name::Name() { Name::LoadSchema(); }                                                           \
  int32_t Name::GetRows(OLBRows& rows) { return AppendRows(m_columns, Cells, m_records, rows); } \
  void Name::LoadSchema() { Install(Schema, m_columns, m_tableName); }

// The constructor calls LoadSchema by its class name, so no virtual dispatch happens during
// construction. GetRows gets its AppendRows overload from whether m_records holds values or
// pointers, and the cell table must be for the same record type or the call does not compile.
LX_CENTER_COLLECTION_BODY(COLBDataCollectionOnlineBanks, kSchemaCenterFIData, kBankCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionOnlineAccounts, kSchemaCenterFIAccounts, kAccountCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionOutboxSummaryItems, kSchemaCenterOutboxSummary,
                          kOutboxSummaryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionInboxSummaryItems, kSchemaCenterInboxSummary,
                          kInboxSummaryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionPaymentOutboxItems, kSchemaCenterOnlinePayments,
                          kPaymentCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionBillPaymentOutboxItems, kSchemaCenterBillPayments,
                          kPaymentCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionTransferOutboxItems, kSchemaCenterTransfers,
                          kTransferCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionMessageOutboxItems, kSchemaCenterOutboxMessages,
                          kOutboxMessageCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionPaymentInquiryOutboxItems,
                          kSchemaCenterPaymentInquiries, kInquiryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionPITransactionOutboxItems, kSchemaCenterPaymentInquiries,
                          kInquiryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionPaymentCancellationOutboxItems,
                          kSchemaCenterPaymentCancellations, kInquiryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionSentTransactionItems, kSchemaCenterTransactionHistory,
                          kHistoryCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionSentNotDeliveredTransactionItems,
                          kSchemaCenterSentNotDelivered, kNotDeliveredCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionDownloadedStmtInboxItems, kSchemaCenterInboxSummary,
                          kStatementCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionMessageInboxItems, kSchemaCenterInboxMessages,
                          kInboxMessageCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionPaymentInquiryResponseInboxItems,
                          kSchemaCenterPIResponses, kResponseCells)
LX_CENTER_COLLECTION_BODY(COLBDataCollectionAlertInboxItems, kSchemaCenterAlerts, kAlertCells)

#undef LX_CENTER_COLLECTION_BODY

// The IDX accounts start without a schema and give their cells in the service's order.
COLBDataCollectionIDXOnlineAccounts::COLBDataCollectionIDXOnlineAccounts() = default;

// The braces fix the order of the cells, so moving one changes what a reader by position gets.
// Rows come out the same before and after LoadSchema.
int32_t COLBDataCollectionIDXOnlineAccounts::GetRows(OLBRows& rows) {
  for (const COLBIdxAccountItem& r : m_records)
    rows.push_back({r.accountType, Number(r.bankId), r.bankName,
                    OLBFormatDate(r.lastTransactionDate), r.maskedAccountNum, Amount(r.balance),
                    Number(r.coaRecNum), Number(r.numTxnsToReview), r.providerId, r.fdpAccountId});
  return 0;
}

void COLBDataCollectionIDXOnlineAccounts::LoadSchema() {
  Install(kSchemaCenterFIAccounts, m_columns, m_tableName);
}
