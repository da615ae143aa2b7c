// Rows of the transaction tables, each value in the column order of its schema.
#include "bankfeeds/model/feeds_collections.h"

#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/schema_registry.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// Entries of StringList::kCategorization: the status texts of downloaded transactions.
constexpr short kStatusMatched = 1;
constexpr short kStatusUnmatched = 2;
constexpr short kStatusRenamed = 3;
constexpr short kStatusPartiallyMatched = 14;

constexpr short kNameTypeVendor = 1;
constexpr int32_t kAdvancedBankFeeds = 2;

// Each class keeps one copy of its schema's columns for the process, filled when empty.
template <class Collection>
const COLBColumnMap& CachedColumns(int schemaId) {
  static COLBColumnMap columns;
  if (columns.empty()) columns = COLBDataCollectionSchema::GetInstance()->GetColumns(schemaId);
  return columns;
}

template <class Collection>
void LoadCached(Util::TString& tableName, COLBColumnMap& columns, int schemaId) {
  tableName = COLBDataCollectionSchema::GetInstance()->GetTableName(schemaId);
  columns = CachedColumns<Collection>(schemaId);
}

int32_t BankFeedsMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs ? prefs->GetBankFeedsMode() : 0;
}

bool IsVendor(const Util::TString& name) {
  CName element;
  return element.StringToItem(name, 0, 0) && element.GetType() == kNameTypeVendor;
}

short StatusIndex(const CDownloadedTxnItem& item) {
  if (item.status == kDownloadedStatusMatched) return kStatusMatched;
  if (item.status == kDownloadedStatusPartiallyMatched) return kStatusPartiallyMatched;
  if (OLBEqualNoCase(item.recognition, "Unknown")) return kStatusUnmatched;
  // A recognized deposit from a vendor is not taken as renamed outside the advanced mode.
  if (!item.amount.IsNegative() && BankFeedsMode() != kAdvancedBankFeeds &&
      IsVendor(item.lxLongName))
    return kStatusUnmatched;
  return kStatusRenamed;
}

}  // namespace

void OLBAmountCells(const BalType& amount, Util::TString& deposit, Util::TString& payment) {
  if (!amount.IsNegative()) {
    deposit = OLBFormatMoney(amount, false);
    payment = "";
  } else {
    deposit = "";
    payment = OLBFormatMoney(BalAbs(amount), false);
  }
}

// ---- downloaded transactions ------------------------------------------------------------------

void COLBDataCollectionDownloadedTxns::LoadSchema() {
  LoadCached<COLBDataCollectionDownloadedTxns>(m_tableName, m_columns, kSchemaDownloadedTxns);
}

int32_t COLBDataCollectionDownloadedTxns::GetRows(OLBRows& rows) {
  for (const CDownloadedTxnItem& item : m_items) {
    Util::TString status;
    status.LoadStringA(GetOnlineInstance(), StringList::kCategorization, StatusIndex(item));
    Util::TString deposit;
    Util::TString payment;
    OLBAmountCells(item.amount, deposit, payment);
    rows.push_back({OLBFormatDate(item.date), deposit, item.description, OLBFormatLong(item.id),
                    item.memo, item.number, item.payee, payment, item.lxLongName, status,
                    item.matchingAccount, item.matchingClass, item.matchingCustomerJob,
                    item.matchingRuleName,
                    OLBFormatShort(static_cast<int16_t>(item.transactionType))});
  }
  return 0;
}

// ---- register transactions offered for matching ------------------------------------------

void COLBDataCollectionLXTxns::LoadSchema() {
  LoadCached<COLBDataCollectionLXTxns>(m_tableName, m_columns, kSchemaLXTxns);
}

const COLBColumnMap& COLBDataCollectionLXTxns::GetCachedColumns() {
  return CachedColumns<COLBDataCollectionLXTxns>(kSchemaLXTxns);
}

void COLBDataCollectionLXTxns::BuildRow(const CLXTxnItem& item, OLBRow& row) {
  Util::TString deposit;
  Util::TString payment;
  OLBAmountCells(item.amount, deposit, payment);
  row = {item.account,
         item.accountLongName,
         item.number,
         deposit,
         item.longName,
         OLBFormatBool(item.matchState == kLXMatchStateMatched),
         item.memo,
         item.payee,
         payment,
         OLBFormatLong(item.id),
         OLBFormatDate(item.date),
         item.type};
}

int32_t COLBDataCollectionLXTxns::GetRows(OLBRows& rows) {
  for (const auto& [amount, items] : m_buckets) {
    for (const CLXTxnItem& item : items) {
      OLBRow row;
      BuildRow(item, row);
      rows.push_back(std::move(row));
    }
  }
  return 0;
}

int32_t COLBDataCollectionLXTxns::AddItem(const CLXTxnItem& item) {
  m_buckets[item.amount].push_back(item);
  return 0;
}

// ---- the manual match's register list ----------------------------------------------------

void COLBDataCollectionLXRegisterTxns::LoadSchema() {
  LoadCached<COLBDataCollectionLXRegisterTxns>(m_tableName, m_columns, kSchemaRegisterTxns);
}

int32_t COLBDataCollectionLXRegisterTxns::GetRows(OLBRows& rows) {
  for (const CLXRegisterTxnItem& item : m_items) {
    Util::TString deposit;
    Util::TString payment;
    OLBAmountCells(item.amount, deposit, payment);
    rows.push_back({item.account, OLBFormatDate(item.date), deposit, item.hide,
                    OLBFormatLong(item.id), item.linked, item.matched, item.memo, item.number,
                    item.payee, payment, item.split, item.type});
  }
  return 0;
}

// ---- open items ------------------------------------------------------------------------------

void CLXOpenInvoicesCollection::LoadSchema() {
  LoadCached<CLXOpenInvoicesCollection>(m_tableName, m_columns, kSchemaOpenInvoices);
}

int32_t CLXOpenInvoicesCollection::GetRows(OLBRows& rows) {
  for (const COpenInvoiceItem& i : m_items)
    rows.push_back(
        {i.amount, i.className, i.date, i.memo, i.name, i.number, i.paymentOrType, i.recordNumber});
  return 0;
}

void CLXUndepositedFundsCollection::LoadSchema() {
  LoadCached<CLXUndepositedFundsCollection>(m_tableName, m_columns, kSchemaUndepositedFunds);
}

int32_t CLXUndepositedFundsCollection::GetRows(OLBRows& rows) {
  for (const COpenInvoiceItem& i : m_items)
    rows.push_back(
        {i.amount, i.className, i.date, i.memo, i.name, i.number, i.recordNumber, i.paymentOrType});
  return 0;
}

void CLXOpenBillsCollection::LoadSchema() {
  LoadCached<CLXOpenBillsCollection>(m_tableName, m_columns, kSchemaOpenBills);
}

int32_t CLXOpenBillsCollection::GetRows(OLBRows& rows) {
  for (const COpenBillItem& b : m_items)
    rows.push_back({b.amountDue, b.apAccount, b.dueDate, b.vendor, b.number, b.recordNumber});
  return 0;
}
