// The bank-feeds centre's transaction tables (downloaded transactions, candidates, the manual
// match's register list, open invoices, undeposited payments, open bills): row records that
// become rows of cell texts when a document is written.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/amount_index.h"
#include "bankfeeds/model/data_collection.h"

// Match states of a downloaded transaction the centre tells apart.
constexpr uint16_t kDownloadedStatusMatched = 2;
constexpr uint16_t kDownloadedStatusPartiallyMatched = 4;
// A register transaction already paired with a downloaded one.
constexpr uint16_t kLXMatchStateMatched = 2;
// The account cell of a transaction with several lines.
constexpr const char* kSplitAccountText = "-split-";

struct CDownloadedTxnItem {
  DateType32 date;         // the bank's transaction date
  DateType32 postingDate;  // not shown
  Util::TString memo;
  uint16_t transactionType = 0;
  Util::TString number;
  Util::TString payee;
  int32_t id = -1;
  uint16_t status = 0;       // 2 matched, 4 partially matched, others not matched
  Util::TString lxLongName;  // the host name a renaming rule, alias or advanced rule gave
  Util::TString description;
  Util::TString recognition{"Unknown"};  // "Renamed" once a rule applied
  BalType amount;
  int32_t addFlag = 0;  // not shown
  Util::TString matchingAccount;
  Util::TString matchingClass;
  Util::TString matchingCustomerJob;
  Util::TString matchingRuleName;
  Util::TString serviceTransactionId;  // the bank-feeds service's id; not shown
  Util::TString namedBy;  // what gave the new name: an alias, a rule, the name list; not shown
};

struct CLXTxnItem {
  int32_t id = -1;        // the register target
  int32_t secondId = -1;  // the target's transaction; not shown
  DateType32 date;
  BalType amount;
  Util::TString payee;
  Util::TString longName;
  Util::TString number;
  Util::TString memo;
  uint16_t matchState = 0;
  Util::TString account;  // or "-split-"
  Util::TString accountLongName;
  uint8_t readFlag = 0;   // not shown
  Util::TString type;     // abbreviation of the transaction type
  uint32_t typeCode = 0;  // not shown
};

struct CLXRegisterTxnItem {
  int32_t id = -1;
  int32_t secondId = -1;
  DateType32 date;
  BalType amount;
  Util::TString payee;
  Util::TString transactionName;  // not shown
  Util::TString number;
  Util::TString memo;
  Util::TString matched;  // "TRUE" when paired with a downloaded transaction
  Util::TString account;  // qualified name, or "-split-"
  Util::TString type;
  uint32_t typeCode = 0;  // not shown
  Util::TString split;
  Util::TString linked;
  Util::TString hide;
};

// An open invoice, or a payment waiting in Undeposited Funds (then the last field is its type).
struct COpenInvoiceItem {
  Util::TString recordNumber;
  Util::TString date;
  Util::TString name;
  Util::TString amount;
  Util::TString number;
  Util::TString memo;
  Util::TString className;
  Util::TString paymentOrType;
};

struct COpenBillItem {
  Util::TString recordNumber;
  Util::TString dueDate;
  Util::TString vendor;
  Util::TString amountDue;
  Util::TString number;
  Util::TString apAccount;
};

// Amounts ordered by their exact value.
// By signed value as BalType compares (an empty amount is zero), read inline: a register of
// thousands of candidates is bucketed through millions of comparisons.
struct OLBAmountLess {
  static int64_t Cents(const BalType& a) {
    if (a.IsEmpty()) return 0;
    constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX);
    auto size = static_cast<int64_t>(a.GetMagnitude() > kLimit ? kLimit : a.GetMagnitude());
    return (a.GetFlags() & kBalNegative) ? -size : size;
  }
  bool operator()(const BalType& a, const BalType& b) const { return Cents(a) < Cents(b); }
};

// Candidates by amount as OLBAmountLess tells amounts apart: found through a hash, walked in
// ascending amount order. A register's candidates come in date order with their amounts in
// any: those added out of order are sorted in when the buckets are next walked, not placed
// one by one. The first amount given for a bucket is its key. Adding a bucket or erasing one
// may move the others.
class OLBAmountBuckets {
 public:
  using Bucket = std::pair<BalType, std::vector<CLXTxnItem>>;
  using iterator = std::vector<Bucket>::iterator;
  using const_iterator = std::vector<Bucket>::const_iterator;

  std::vector<CLXTxnItem>& operator[](const BalType& amount);
  iterator find(const BalType& amount);
  const_iterator find(const BalType& amount) const;
  void erase(const_iterator at);
  void clear();
  // Room for that many buckets in all.
  void reserve(size_t buckets);
  // Starts reading the index where the amount's bucket is looked for.
  void Prefetch(const BalType& amount) const;
  size_t size() const { return m_buckets.size(); }
  bool empty() const { return m_buckets.empty(); }
  iterator begin() {
    Order();
    return m_buckets.begin();
  }
  iterator end() { return m_buckets.end(); }
  const_iterator begin() const {
    Order();
    return m_buckets.begin();
  }
  const_iterator end() const { return m_buckets.end(); }

 private:
  void Order() const;
  size_t IndexOf(int64_t cents) const;  // size() when none
  // Sorting on a walk of a const table moves buckets, never their contents.
  mutable std::vector<Bucket> m_buckets;
  mutable OLBAmountIndex m_index;  // each bucket's place
  mutable size_t m_sorted = 0;     // the leading buckets in order
};

// The deposit and payment cells of a signed amount: a deposit when it is not negative.
void OLBAmountCells(const BalType& amount, Util::TString& deposit, Util::TString& payment);

class COLBDataCollectionDownloadedTxns : public IOLBDataCollection {
 public:
  COLBDataCollectionDownloadedTxns() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  std::vector<CDownloadedTxnItem>& GetItems() { return m_items; }
  const std::vector<CDownloadedTxnItem>& GetItems() const { return m_items; }

 private:
  std::vector<CDownloadedTxnItem> m_items;
};

class COLBDataCollectionLXTxns : public IOLBDataCollection {
 public:
  using Buckets = OLBAmountBuckets;
  COLBDataCollectionLXTxns() { LoadSchema(); }
  // In ascending amount order, and inside an amount in the order added.
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  static const COLBColumnMap& GetCachedColumns();
  static void BuildRow(const CLXTxnItem& item, OLBRow& row);
  int32_t AddItem(CLXTxnItem&& item);
  int32_t AddItem(const CLXTxnItem& item) { return AddItem(CLXTxnItem(item)); }
  // While on, added items wait in the order added and go into their buckets together, when it
  // goes off or the buckets are next looked at: the buckets' index is then read ahead of them.
  void SetBulkAdd(bool on);
  void ReserveBulkAdd(size_t items);
  // During a bulk add, an item made in place among those waiting (null otherwise), then kept
  // or dropped; the buckets are not looked at in between.
  CLXTxnItem* StartBulkItem();
  void EndBulkItem(bool keep) {
    if (!keep && m_bulkAdd && !m_waiting.empty()) m_waiting.pop_back();
  }
  Buckets& GetBuckets() {
    Settle();
    return m_buckets;
  }
  const Buckets& GetBuckets() const {
    Settle();
    return m_buckets;
  }

 private:
  // Items wait in batches of this many: a batch is still in the cache when it goes into the
  // buckets, and a read of any size needs no more room than that.
  static constexpr size_t kWaitingBatch = 4096;
  void Settle() const;
  mutable Buckets m_buckets;
  bool m_bulkAdd = false;
  mutable std::vector<CLXTxnItem> m_waiting;
};

class COLBDataCollectionLXRegisterTxns : public IOLBDataCollection {
 public:
  COLBDataCollectionLXRegisterTxns() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  std::vector<CLXRegisterTxnItem>& GetItems() { return m_items; }
  const std::vector<CLXRegisterTxnItem>& GetItems() const { return m_items; }

 private:
  std::vector<CLXRegisterTxnItem> m_items;
};

// An open-items table: its items in the order added, each a row of its ready-made texts.
template <class Item>
class CLXOpenItemsCollection : public IOLBDataCollection {
 public:
  int32_t AddItem(const Item& item) {
    m_items.push_back(item);
    return 0;
  }
  const std::vector<Item>& GetItems() const { return m_items; }

 protected:
  std::vector<Item> m_items;
};

class CLXOpenInvoicesCollection : public CLXOpenItemsCollection<COpenInvoiceItem> {
 public:
  CLXOpenInvoicesCollection() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class CLXUndepositedFundsCollection : public CLXOpenItemsCollection<COpenInvoiceItem> {
 public:
  CLXUndepositedFundsCollection() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

class CLXOpenBillsCollection : public CLXOpenItemsCollection<COpenBillItem> {
 public:
  CLXOpenBillsCollection() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};
