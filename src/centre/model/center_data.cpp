// The centre's state: records replaced by their keys in the order of first arrival, send flags
// set by item id, and the download choices over the app's subscribed accounts.
#include "centre/model/center_data.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/genprefstore.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"

namespace {

// Holds the centre's records in memory and answers questions about them. Adding a record
// overwrites the one with the same key in its place or else appends it, and queued requests keep
// the send flag already held. Lookups fill a copy or lend a raw pointer to a record the collection
// still owns; such a pointer is good until that record is replaced or cleared. Download choices
// live in a separate map, which takes over from the subscribed-accounts preference as soon as it
// has an entry.
constexpr char kSubscribedAccountsPreference[] = "AccIdsSubscribedToApp";
// Characters skipped at the head of an entry before its number is read; they are not compared with
// anything.
constexpr size_t kSubscribedPrefixLength = 3;

// The field every queued request carries; others have none to keep.
template <class Record>
void KeepToBeSent(Record& fresh, const Record& held) {
  fresh.ToBeSent = held.ToBeSent;
}

// Overwriting in place keeps the record's position among the rows. With keepToBeSent, a held item
// 7 whose flag is 0 stays at 0 though the incoming item 7 carries 1; its other fields come from
// the new item. A new key keeps the flag it arrives with.
template <class Record, class SameKey>
int32_t ReplaceOrAppend(std::vector<Record>& records, const Record& item, SameKey same,
                        bool keepToBeSent) {
  for (Record& held : records) {
    if (!same(held, item)) continue;
    Record fresh = item;
    // Decided at compile time, so the template also accepts record types that have no ToBeSent
    // member.
    if constexpr (requires { fresh.ToBeSent; })
      if (keepToBeSent) KeepToBeSent(fresh, held);
    held = std::move(fresh);
    return 0;
  }
  records.push_back(item);
  return 0;
}

template <class Record, class SameKey>
int32_t ReplaceOrAppend(std::vector<std::unique_ptr<Record>>& records, std::unique_ptr<Record> item,
                        SameKey same, bool keepToBeSent) {
  // A null item changes nothing and still answers 0. This keeps nulls out of the vector, which the
  // walks below and the row builder rely on.
  if (!item) return 0;
  for (auto& held : records) {
    if (!same(*held, *item)) continue;
    // The held flag must be read before the assignment below destroys the held record.
    if constexpr (requires { item->ToBeSent; })
      if (keepToBeSent) KeepToBeSent(*item, *held);
    held = std::move(item);  // the replaced record goes, and its list item with it
    return 0;
  }
  records.push_back(std::move(item));
  return 0;
}

const auto kSameItemID = [](const auto& a, const auto& b) { return a.ItemID == b.ItemID; };

// The const_cast lets one finder serve const and changeable vectors; SetToBeSent writes through
// the result. The pointer leads into the vector's storage, so it must be used before the vector
// grows.
template <class Record>
Record* ByItemID(const std::vector<Record>& records, uint32_t itemId) {
  for (const Record& r : records)
    if (r.ItemID == itemId) return const_cast<Record*>(&r);
  return nullptr;
}

// A const vector of unique_ptr still gives a changeable record, so no cast is needed. The record
// stays where it is while the vector grows.
template <class Record>
Record* ByItemID(const std::vector<std::unique_ptr<Record>>& records, uint32_t itemId) {
  for (const auto& r : records)
    if (r->ItemID == itemId) return r.get();
  return nullptr;
}

// The vector's type picks the ByItemID overload, so both ways of holding records work. The byte is
// stored as given; an unknown id changes nothing.
template <class Records>
int32_t SetToBeSent(Records& records, uint8_t flag, uint32_t itemId) {
  auto* record = ByItemID(records, itemId);
  if (!record) return kCenterItemNotFound;
  record->ToBeSent = flag;
  return 0;
}

// The caller names the code for a miss, because the public finders use two. On a miss out keeps
// its former value, so the code must be checked before out is used.
template <class Records, class Record>
int32_t FindPointer(const Records& records, uint32_t itemId, Record*& out, int32_t notFound) {
  Record* found = ByItemID(records, itemId);
  if (!found) return notFound;
  out = found;
  return 0;
}

template <class Record>
int32_t CopyOut(const std::vector<Record>& records, std::vector<Record>& out) {
  if (&records != &out) out = records;
  return 0;
}

// Lends pointers without passing ownership: the caller must not delete them, and must fetch the
// list again after a clear or a replacement.
template <class Record>
int32_t CopyOut(const std::vector<std::unique_ptr<Record>>& records, std::vector<Record*>& out) {
  out.clear();
  for (const auto& r : records) out.push_back(r.get());
  return 0;
}

// Record numbers are compared as unsigned, the form the parsed ids are stored in, so -1 matches an
// entry parsed as -1, both being 4294967295.
bool Contains(const std::vector<uint32_t>& ids, int32_t recNum) {
  return std::find(ids.begin(), ids.end(), static_cast<uint32_t>(recNum)) != ids.end();
}

}  // namespace

// The collections are all made here, and the methods below use them without a null test. Making
// them installs their schemas, the IDX accounts excepted, so the schema registry must be able to
// answer by now.
COLBCenterData::COLBCenterData()
    : m_onlineBanks(std::make_unique<COLBDataCollectionOnlineBanks>()),
      m_onlineAccounts(std::make_unique<COLBDataCollectionOnlineAccounts>()),
      m_idxAccounts(std::make_unique<COLBDataCollectionIDXOnlineAccounts>()),
      m_outboxSummary(std::make_unique<COLBDataCollectionOutboxSummaryItems>()),
      m_inboxSummary(std::make_unique<COLBDataCollectionInboxSummaryItems>()),
      m_onlinePayments(std::make_unique<COLBDataCollectionPaymentOutboxItems>()),
      m_transfers(std::make_unique<COLBDataCollectionTransferOutboxItems>()),
      m_billPayments(std::make_unique<COLBDataCollectionBillPaymentOutboxItems>()),
      m_outboxMessages(std::make_unique<COLBDataCollectionMessageOutboxItems>()),
      m_paymentInquiries(std::make_unique<COLBDataCollectionPaymentInquiryOutboxItems>()),
      m_piTransactions(std::make_unique<COLBDataCollectionPITransactionOutboxItems>()),
      m_paymentCancellations(std::make_unique<COLBDataCollectionPaymentCancellationOutboxItems>()),
      m_downloadedStatements(std::make_unique<COLBDataCollectionDownloadedStmtInboxItems>()),
      m_inboxMessages(std::make_unique<COLBDataCollectionMessageInboxItems>()),
      m_piResponses(std::make_unique<COLBDataCollectionPaymentInquiryResponseInboxItems>()),
      m_alerts(std::make_unique<COLBDataCollectionAlertInboxItems>()),
      m_sentTransactions(std::make_unique<COLBDataCollectionSentTransactionItems>()),
      m_sentNotDelivered(std::make_unique<COLBDataCollectionSentNotDeliveredTransactionItems>()) {}

COLBCenterData::~COLBCenterData() = default;

// ---- selected institution and download selection -------------------------------------------

int32_t COLBCenterData::SetSelectedFIName(const Util::TString& name) {
  m_selectedFIName = name;
  return 0;
}

// While the map is empty, a subscribed account answers 0 and any other 1, and the default flag
// plays no part. Once the map has entries they decide, and an account without one gets the
// default: with 12 set to true and a default of 0, account 30 answers 0.
uint8_t COLBCenterData::IsAccountDownloadEnabled(int32_t recNum) const {
  if (!m_downloadMap.empty()) {
    auto found = m_downloadMap.find(recNum);
    return found == m_downloadMap.end() ? m_defaultDownloadFlag : (found->second ? 1 : 0);
  }
  return Contains(GetAccountIdsSubscribedToApp(), recNum) ? 0 : 1;
}

// Existing entries are set from the subscription list, not from the flag: subscribed accounts
// become false, others true. No entry is added, so with an empty map the flag has no effect until
// SelectAccountForDownload adds one.
void COLBCenterData::SetDefaultDownloadFlag(uint8_t flag) {
  m_defaultDownloadFlag = flag;
  std::vector<uint32_t> subscribed = GetAccountIdsSubscribedToApp();
  for (auto& [recNum, download] : m_downloadMap) download = !Contains(subscribed, recNum);
}

// Leaves at most one account selected. Choosing 12 and then 15, both with flag 1, ends with 12 off
// and 15 on, in the records and in the map.
int32_t COLBCenterData::SelectAccountForDownload(int32_t recNum, uint8_t flag) {
  for (COLBOnlineAccountItem& account : m_onlineAccounts->Records())
    account.Download = account.RecNum == recNum ? flag : 0;
  // Earlier entries are turned off, not erased, because an account without an entry would fall
  // back to the default flag, which may be 1.
  for (auto& [held, download] : m_downloadMap) download = false;
  // The map now has an entry, so IsAccountDownloadEnabled stops asking the preference. The number
  // is entered even when no held account has it.
  m_downloadMap[recNum] = flag != 0;
  return 0;
}

std::vector<uint32_t> COLBCenterData::GetAccountIdsSubscribedToApp() const {
  std::vector<uint32_t> ids;
  Util::TString text;
  // A failed read looks the same as having no subscriptions.
  if (!DBPreferences::GetCompanyDBPreference(kSubscribedAccountsPreference, text).Succeeded())
    return ids;
  std::string all = text.c_str();
  size_t start = 0;
  // For abc12;abc7 the passes take characters 0 to 4 and 6 to 9, giving 12 and 7; start is then
  // 11, past the size of 10, and the loop ends. An empty text makes one pass, whose empty entry is
  // skipped.
  while (start <= all.size()) {
    size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string entry = all.substr(start, end - start);
    // Moved on before the length test, since its continue would otherwise repeat the same entry
    // for ever.
    start = end + 1;
    // An entry too short for its prefix names no account.
    if (entry.size() < kSubscribedPrefixLength) continue;
    // atoi gives 0 when no number follows, so an entry that is just its three-character prefix
    // adds the id 0.
    ids.push_back(static_cast<uint32_t>(std::atoi(entry.c_str() + kSubscribedPrefixLength)));
  }
  return ids;
}

// ---- adding and replacing ------------------------------------------------------------------

int32_t COLBCenterData::AddOrUpdateOnlineBank(const COLBOnlineBankItem& item) {
  // Names that differ in letter case alone count as one bank, and the later spelling replaces the
  // earlier. FindOnlineBank must match by the same rule.
  return ReplaceOrAppend(
      m_onlineBanks->Records(), item,
      [](const auto& a, const auto& b) { return OLBEqualNoCase(a.BankName, b.BankName); }, false);
}

// The whole record is replaced, Download included, so a choice made by SelectAccountForDownload
// stays in the map while the record takes the incoming value.
int32_t COLBCenterData::AddOrUpdateOnlineAccount(const COLBOnlineAccountItem& item) {
  return ReplaceOrAppend(
      m_onlineAccounts->Records(), item,
      [](const auto& a, const auto& b) { return a.RecNum == b.RecNum; }, false);
}

int32_t COLBCenterData::AddOrUpdateIdxAccount(const COLBIdxAccountItem& item) {
  std::vector<COLBIdxAccountItem>& records = m_idxAccounts->Records();
  // The size before the push is the index the new record will get: numbers 40, 41, 40 give places
  // 0 and 1, and the third call overwrites place 0. This holds as long as records are neither
  // reordered nor removed singly.
  auto [place, added] = m_idxAccountPlaces.try_emplace(item.coaRecNum, records.size());
  if (added)
    records.push_back(item);
  else
    records[place->second] = item;
  return 0;
}

int32_t COLBCenterData::AddOrUpdateOutboxSummary(const COLBOutboxSummaryItem& item) {
  return ReplaceOrAppend(
      m_outboxSummary->Records(), item,
      [](const auto& a, const auto& b) { return a.OutboxItemType == b.OutboxItemType; }, false);
}

int32_t COLBCenterData::AddOrUpdateInboxSummary(const COLBInboxSummaryItem& item) {
  return ReplaceOrAppend(
      m_inboxSummary->Records(), item,
      [](const auto& a, const auto& b) {
        // An account may have lines of several kinds, and a kind may have lines for several
        // accounts, so both parts must match.
        return a.InboxItemType == b.InboxItemType && a.RecNum == b.RecNum;
      },
      false);
}

// Takes ownership of the item. The true keeps the held send flag when a payment arrives again, as
// for the other queued requests below; inbox, alert and sent items pass false.
int32_t COLBCenterData::AddOrUpdateOnlinePayment(std::unique_ptr<COLBPaymentOutboxItem> item) {
  return ReplaceOrAppend(m_onlinePayments->Records(), std::move(item), kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdateBillPayment(std::unique_ptr<COLBPaymentOutboxItem> item) {
  return ReplaceOrAppend(m_billPayments->Records(), std::move(item), kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdateTransfer(std::unique_ptr<COLBTransferOutboxItem> item) {
  return ReplaceOrAppend(m_transfers->Records(), std::move(item), kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdateOutboxMessage(const COLBMessageOutboxItem& item) {
  return ReplaceOrAppend(m_outboxMessages->Records(), item, kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdatePaymentInquiry(const COLBInquiryOutboxItem& item) {
  return ReplaceOrAppend(m_paymentInquiries->Records(), item, kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdatePITransaction(std::unique_ptr<COLBInquiryOutboxItem> item) {
  return ReplaceOrAppend(m_piTransactions->Records(), std::move(item), kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdatePaymentCancellation(
    std::unique_ptr<COLBInquiryOutboxItem> item) {
  return ReplaceOrAppend(m_paymentCancellations->Records(), std::move(item), kSameItemID, true);
}

int32_t COLBCenterData::AddOrUpdateInboxMessage(const COLBMessageInboxItem& item) {
  return ReplaceOrAppend(m_inboxMessages->Records(), item, kSameItemID, false);
}

int32_t COLBCenterData::AddOrUpdatePIResponse(const COLBPIResponseInboxItem& item) {
  return ReplaceOrAppend(m_piResponses->Records(), item, kSameItemID, false);
}

// Replacing an alert destroys the old one, so a pointer got earlier from FindAlert or
// GetAlertItems must be fetched again.
int32_t COLBCenterData::AddOrUpdateAlert(std::unique_ptr<COLBAlertInboxItem> item) {
  return ReplaceOrAppend(m_alerts->Records(), std::move(item), kSameItemID, false);
}

int32_t COLBCenterData::AddOrUpdateSentTransaction(std::unique_ptr<COLBSentTransactionItem> item) {
  return ReplaceOrAppend(m_sentTransactions->Records(), std::move(item), kSameItemID, false);
}

int32_t COLBCenterData::AddOrUpdateSentNotDeliveredTransaction(
    std::unique_ptr<COLBSentTransactionItem> item) {
  return ReplaceOrAppend(m_sentNotDelivered->Records(), std::move(item), kSameItemID, false);
}

// ---- send flags ----------------------------------------------------------------------------

int32_t COLBCenterData::SetOnlinePaymentToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_onlinePayments->Records(), flag, itemId);
}
int32_t COLBCenterData::SetBillPaymentToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_billPayments->Records(), flag, itemId);
}
int32_t COLBCenterData::SetTransferToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_transfers->Records(), flag, itemId);
}
int32_t COLBCenterData::SetOutboxMessageToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_outboxMessages->Records(), flag, itemId);
}
int32_t COLBCenterData::SetPaymentInquiryToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_paymentInquiries->Records(), flag, itemId);
}
int32_t COLBCenterData::SetPITransactionToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_piTransactions->Records(), flag, itemId);
}
int32_t COLBCenterData::SetPaymentCancellationToBeSent(uint8_t flag, uint32_t itemId) {
  return SetToBeSent(m_paymentCancellations->Records(), flag, itemId);
}

// Covers the online payments held at this moment; bill payments and other queued items keep their
// flags.
void COLBCenterData::SendAllOnlinePayments() {
  for (auto& payment : m_onlinePayments->Records()) payment->ToBeSent = 1;
}

// ---- finding -------------------------------------------------------------------------------

int32_t COLBCenterData::FindOnlineBank(const Util::TString& name, COLBOnlineBankItem& out) const {
  for (const COLBOnlineBankItem& bank : m_onlineBanks->Records()) {
    if (!OLBEqualNoCase(bank.BankName, name)) continue;
    out = bank;
    return 0;
  }
  return kCenterRecordNotFound;
}

int32_t COLBCenterData::FindOnlinePayment(uint32_t itemId, COLBPaymentOutboxItem*& out) const {
  return FindPointer(m_onlinePayments->Records(), itemId, out, kCenterRecordNotFound);
}
int32_t COLBCenterData::FindBillPayment(uint32_t itemId, COLBPaymentOutboxItem*& out) const {
  return FindPointer(m_billPayments->Records(), itemId, out, kCenterRecordNotFound);
}
int32_t COLBCenterData::FindTransfer(uint32_t itemId, COLBTransferOutboxItem*& out) const {
  return FindPointer(m_transfers->Records(), itemId, out, kCenterRecordNotFound);
}
// A miss answers kCenterItemNotFound, as for payment cancellations, while the other pointer
// finders answer kCenterRecordNotFound.
int32_t COLBCenterData::FindPITransaction(uint32_t itemId, COLBInquiryOutboxItem*& out) const {
  return FindPointer(m_piTransactions->Records(), itemId, out, kCenterItemNotFound);
}
int32_t COLBCenterData::FindPaymentCancellation(uint32_t itemId,
                                                COLBInquiryOutboxItem*& out) const {
  return FindPointer(m_paymentCancellations->Records(), itemId, out, kCenterItemNotFound);
}
int32_t COLBCenterData::FindAlert(uint32_t itemId, COLBAlertInboxItem*& out) const {
  return FindPointer(m_alerts->Records(), itemId, out, kCenterRecordNotFound);
}
int32_t COLBCenterData::FindSentTransaction(uint32_t itemId, COLBSentTransactionItem*& out) const {
  return FindPointer(m_sentTransactions->Records(), itemId, out, kCenterRecordNotFound);
}
int32_t COLBCenterData::FindSentNotDeliveredTransaction(uint32_t itemId,
                                                        COLBSentTransactionItem*& out) const {
  return FindPointer(m_sentNotDelivered->Records(), itemId, out, kCenterRecordNotFound);
}

int32_t COLBCenterData::FindInboxSummary(int32_t recNum, uint32_t kind,
                                         COLBInboxSummaryItem& out) const {
  for (const COLBInboxSummaryItem& line : m_inboxSummary->Records()) {
    if (line.RecNum != recNum || line.InboxItemType != kind) continue;
    out = line;
    return 0;
  }
  return kCenterRecordNotFound;
}

// ---- copying out ---------------------------------------------------------------------------

int32_t COLBCenterData::GetOnlineAccounts(std::vector<COLBOnlineAccountItem>& out) const {
  return CopyOut(m_onlineAccounts->Records(), out);
}
int32_t COLBCenterData::GetIdxAccounts(std::vector<COLBIdxAccountItem>& out) const {
  return CopyOut(m_idxAccounts->Records(), out);
}
int32_t COLBCenterData::GetOnlinePaymentItems(std::vector<COLBPaymentOutboxItem*>& out) const {
  return CopyOut(m_onlinePayments->Records(), out);
}
int32_t COLBCenterData::GetBillPaymentItems(std::vector<COLBPaymentOutboxItem*>& out) const {
  return CopyOut(m_billPayments->Records(), out);
}
int32_t COLBCenterData::GetTransferItems(std::vector<COLBTransferOutboxItem*>& out) const {
  return CopyOut(m_transfers->Records(), out);
}
int32_t COLBCenterData::GetOutboxMessageItems(std::vector<COLBMessageOutboxItem>& out) const {
  return CopyOut(m_outboxMessages->Records(), out);
}
int32_t COLBCenterData::GetPaymentInquiryItems(std::vector<COLBInquiryOutboxItem>& out) const {
  return CopyOut(m_paymentInquiries->Records(), out);
}
int32_t COLBCenterData::GetPITransactionItems(std::vector<COLBInquiryOutboxItem*>& out) const {
  return CopyOut(m_piTransactions->Records(), out);
}
int32_t COLBCenterData::GetPaymentCancellationItems(
    std::vector<COLBInquiryOutboxItem*>& out) const {
  return CopyOut(m_paymentCancellations->Records(), out);
}
int32_t COLBCenterData::GetInboxMessageItems(std::vector<COLBMessageInboxItem>& out) const {
  return CopyOut(m_inboxMessages->Records(), out);
}
int32_t COLBCenterData::GetPIResponseItems(std::vector<COLBPIResponseInboxItem>& out) const {
  return CopyOut(m_piResponses->Records(), out);
}
int32_t COLBCenterData::GetAlertItems(std::vector<COLBAlertInboxItem*>& out) const {
  return CopyOut(m_alerts->Records(), out);
}

// ---- clearing ------------------------------------------------------------------------------

int32_t COLBCenterData::ClearOnlineBanks() {
  m_onlineBanks->Records().clear();
  return 0;
}
// Leaves the download map alone, so IsAccountDownloadEnabled answers as before when the accounts
// are loaded again.
int32_t COLBCenterData::ClearOnlineAccounts() {
  m_onlineAccounts->Records().clear();
  return 0;
}
// Both must go together: a place left in the map would send the next AddOrUpdateIdxAccount for
// that number to an index outside the emptied vector.
int32_t COLBCenterData::ClearIdxAccounts() {
  m_idxAccounts->Records().clear();
  m_idxAccountPlaces.clear();
  return 0;
}
int32_t COLBCenterData::ClearOutboxSummary() {
  m_outboxSummary->Records().clear();
  return 0;
}
// Send flags go with the records, so a request loaded again takes the flag it arrives with. Sent
// transactions are not touched.
int32_t COLBCenterData::ClearOutbox() {
  ClearOutboxSummary();
  ClearOnlinePayments();
  ClearBillPayments();
  ClearOutboxMessages();
  ClearTransfers();
  ClearPaymentCancellations();
  ClearPITransactions();
  ClearPaymentInquiries();
  return 0;
}
// Destroys the payments, so pointers from FindOnlinePayment or GetOnlinePaymentItems end here; the
// same holds for the other collections of owned pointers.
int32_t COLBCenterData::ClearOnlinePayments() {
  m_onlinePayments->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearBillPayments() {
  m_billPayments->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearTransfers() {
  m_transfers->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearOutboxMessages() {
  m_outboxMessages->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearPaymentInquiries() {
  m_paymentInquiries->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearPITransactions() {
  m_piTransactions->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearPaymentCancellations() {
  m_paymentCancellations->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearInboxSummary() {
  m_inboxSummary->Records().clear();
  return 0;
}
// Summary lines are not part of this and need ClearInboxSummary.
int32_t COLBCenterData::ClearInboxItems() {
  ClearInboxMessages();
  ClearPIResponses();
  ClearAlerts();
  return 0;
}
int32_t COLBCenterData::ClearInboxMessages() {
  m_inboxMessages->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearPIResponses() {
  m_piResponses->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearAlerts() {
  m_alerts->Records().clear();
  return 0;
}
int32_t COLBCenterData::ClearSentTransactions() {
  m_sentTransactions->Records().clear();
  return 0;
}
// Separate from ClearSentTransactions: the two collections share a record type but not their
// records.
int32_t COLBCenterData::ClearSentNotDeliveredTransactions() {
  m_sentNotDelivered->Records().clear();
  return 0;
}
