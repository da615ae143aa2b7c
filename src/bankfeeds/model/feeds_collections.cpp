// Rows of the transaction tables, each value in the column order of its schema.
#include "bankfeeds/model/feeds_collections.h"

#include <algorithm>
#include <cstddef>
#include <utility>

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

std::vector<CLXTxnItem>& OLBAmountBuckets::operator[](const BalType& amount) {
  int64_t cents = OLBAmountLess::Cents(amount);
  auto [place, added] = m_index.try_emplace(cents, m_buckets.size());
  if (!added) return m_buckets[*place].second;
  bool inOrder = m_sorted == m_buckets.size() &&
                 (m_buckets.empty() || OLBAmountLess::Cents(m_buckets.back().first) < cents);
  m_buckets.emplace_back(amount, std::vector<CLXTxnItem>());
  if (inOrder) m_sorted = m_buckets.size();
  return m_buckets.back().second;
}

void OLBAmountBuckets::Prefetch(const BalType& amount) const {
  m_index.Prefetch(OLBAmountLess::Cents(amount));
}

void OLBAmountBuckets::reserve(size_t buckets) {
  m_buckets.reserve(buckets);
  m_index.reserve(buckets);
}

OLBAmountBuckets::iterator OLBAmountBuckets::find(const BalType& amount) {
  return m_buckets.begin() + static_cast<std::ptrdiff_t>(IndexOf(OLBAmountLess::Cents(amount)));
}

OLBAmountBuckets::const_iterator OLBAmountBuckets::find(const BalType& amount) const {
  return m_buckets.cbegin() + static_cast<std::ptrdiff_t>(IndexOf(OLBAmountLess::Cents(amount)));
}

void OLBAmountBuckets::erase(const_iterator at) {
  size_t gone = static_cast<size_t>(at - m_buckets.cbegin());
  m_index.erase(OLBAmountLess::Cents(at->first));
  m_buckets.erase(at);
  m_index.ForEachPlace([gone](uint32_t& place) {
    if (place > gone) --place;
  });
  if (gone < m_sorted) --m_sorted;
}

void OLBAmountBuckets::clear() {
  m_buckets.clear();
  m_index.clear();
  m_sorted = 0;
}

void OLBAmountBuckets::Order() const {
  if (m_sorted == m_buckets.size()) return;
  auto less = [](const Bucket& a, const Bucket& b) {
    return OLBAmountLess::Cents(a.first) < OLBAmountLess::Cents(b.first);
  };
  auto middle = m_buckets.begin() + static_cast<std::ptrdiff_t>(m_sorted);
  std::sort(middle, m_buckets.end(), less);
  std::inplace_merge(m_buckets.begin(), middle, m_buckets.end(), less);
  m_sorted = m_buckets.size();
  for (size_t i = 0; i < m_buckets.size(); ++i)
    *m_index.try_emplace(OLBAmountLess::Cents(m_buckets[i].first), i).first =
        static_cast<uint32_t>(i);
}

size_t OLBAmountBuckets::IndexOf(int64_t cents) const {
  const uint32_t* found = m_index.find(cents);
  return found ? *found : m_buckets.size();
}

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
  for (const auto& [amount, items] : GetBuckets()) {
    for (const CLXTxnItem& item : items) {
      OLBRow row;
      BuildRow(item, row);
      rows.push_back(std::move(row));
    }
  }
  return 0;
}

int32_t COLBDataCollectionLXTxns::AddItem(CLXTxnItem&& item) {
  if (m_bulkAdd) {
    if (m_waiting.size() >= kWaitingBatch) Settle();
    m_waiting.push_back(std::move(item));
    return 0;
  }
  Settle();
  m_buckets[item.amount].push_back(std::move(item));
  return 0;
}

void COLBDataCollectionLXTxns::SetBulkAdd(bool on) {
  m_bulkAdd = on;
  if (!on) Settle();
}

void COLBDataCollectionLXTxns::ReserveBulkAdd(size_t items) {
  if (m_bulkAdd) m_waiting.reserve(std::min(m_waiting.size() + items, kWaitingBatch));
}

CLXTxnItem* COLBDataCollectionLXTxns::StartBulkItem() {
  if (!m_bulkAdd) return nullptr;
  if (m_waiting.size() >= kWaitingBatch) Settle();
  return &m_waiting.emplace_back();
}

void COLBDataCollectionLXTxns::Settle() const {
  if (m_waiting.empty()) return;
  // Thousands of amounts scattered over the index: each one's place is asked for a few items
  // before it is needed, so that the reads overlap.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < m_waiting.size(); ++i) {
    if (i + kAhead < m_waiting.size()) m_buckets.Prefetch(m_waiting[i + kAhead].amount);
    CLXTxnItem& item = m_waiting[i];
    m_buckets[item.amount].push_back(std::move(item));
  }
  m_waiting.clear();
  if (!m_bulkAdd) m_waiting.shrink_to_fit();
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
