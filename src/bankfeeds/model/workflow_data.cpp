// The workflow data's operations: keeping the records, buckets and pairs consistent.
#include "bankfeeds/model/workflow_data.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/partial_match.h"
#include "bankfeeds/model/row_text.h"
#include "base/log.h"

namespace {

constexpr int32_t kAdvancedBankFeeds = 2;

// With no preferences handle the answer is false, so a missing handle reads the same as any mode
// other than advanced.
bool InAdvancedMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds;
}

// Scans from the front, so when an id occurs twice the earlier row wins. The pointer goes into the
// vector's own storage and dies with the next insertion or removal.
template <class Item>
Item* FindById(std::vector<Item>& items, int32_t id) {
  auto found = std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
  return found == items.end() ? nullptr : &*found;
}

template <class Item>
const Item* FindById(const std::vector<Item>& items, int32_t id) {
  auto found = std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
  return found == items.end() ? nullptr : &*found;
}

template <class Item>
void AddOrUpdate(std::vector<Item>& items, Item&& item) {
  // A held row is overwritten where it stands, so an update never changes the order of the list; a
  // new id goes to the end.
  if (Item* held = FindById(items, item.id))
    *held = std::move(item);
  else
    items.push_back(std::move(item));
}

// The first place of each id among the first count rows (all of them by default).
template <class Item>
void Reindex(const std::vector<Item>& items, std::unordered_map<int32_t, size_t>& first,
             size_t count = SIZE_MAX) {
  first.clear();
  count = std::min(count, items.size());
  // try_emplace leaves an existing entry alone, so a repeated id keeps its earliest place, the
  // same row FindById would give.
  for (size_t i = 0; i < count; ++i) first.try_emplace(items[i].id, i);
}

// Whether every id is above the one before it.
template <class Item>
bool IdsRise(const std::vector<Item>& items, size_t count) {
  // Equal neighbours count as not rising, so a true result also proves that no id repeats. Lists
  // of no rows or one row pass.
  for (size_t i = 1; i < count; ++i)
    if (items[i - 1].id >= items[i].id) return false;
  return true;
}

// The index of a bulk read over the rows there are.
template <class Item, class Index>
void StartIndex(const std::vector<Item>& items, Index& index) {
  index.first.clear();
  index.rising = IdsRise(items, items.size());
  // While the ids rise the map stays empty, because comparing with the last id is enough to show
  // that a new, higher id is absent. The map is paid for when that shortcut no longer holds.
  if (!index.rising) Reindex(items, index.first);
}

// Where the first row of the id is among the first count rows, count when none.
template <class Item, class Index>
size_t IndexedPlace(const std::vector<Item>& items, size_t count, int32_t id, Index& index) {
  if (index.rising) {
    // In a rising list an id above the last one cannot be held. With rows 3, 5, 9, asking for 12
    // returns 3, the count, without a lookup; asking for 5 falls through, builds the map and
    // returns place 1.
    if (count == 0 || items[count - 1].id < id) return count;
    // Out of order from here on: the map takes over.
    index.rising = false;
    // Limited to count rows, so a row already appended behind them is not taken for an earlier
    // holder of its own id.
    Reindex(items, index.first, count);
  }
  auto found = index.first.find(id);
  return found == index.first.end() ? count : found->second;
}

// AddOrUpdate through the index when it is on.
template <class Item, class Index>
void AddOrUpdateIndexed(std::vector<Item>& items, Item&& item, Index& index) {
  if (!index.on) return AddOrUpdate(items, std::move(item));
  // The id is read here, before the item is moved from. This call may also switch the index from
  // rising to the map, which the test of rising further down depends on.
  size_t held = IndexedPlace(items, items.size(), item.id, index);
  if (held < items.size()) {
    items[held] = std::move(item);
    return;
  }
  // Must come before the push_back: the current size is the place the new row is about to take,
  // and the item still has its id. In rising mode nothing is recorded, since the map would be
  // built from the rows themselves.
  if (!index.rising) index.first.emplace(item.id, items.size());
  items.push_back(std::move(item));
}

// Removes the first item of the id, keeping the others' order; missing when there is none.
template <class Item>
int32_t EraseById(std::vector<Item>& items, int32_t id, int32_t missing) {
  // The missing argument lets each list report its own result code for an absent id.
  Item* held = FindById(items, id);
  if (!held) return missing;
  items.erase(items.begin() + (held - items.data()));
  return 0;
}

// Copies the first item of the id; -117 when there is none.
template <class Item>
int32_t CopyById(const std::vector<Item>& items, int32_t id, Item& out) {
  const Item* held = FindById(items, id);
  // On a miss the caller's record is left as it was.
  if (!held) return kWorkflowDownloadedNotFound;
  out = *held;
  return 0;
}

}  // namespace

COLBWorkflowData::COLBWorkflowData()
    : m_downloadedTxns(std::make_unique<COLBDataCollectionDownloadedTxns>()),
      m_lxTxns(std::make_unique<COLBDataCollectionLXTxns>()),
      m_registerTxns(std::make_unique<COLBDataCollectionLXRegisterTxns>()),
      m_endDate(GetSystemDate()) {
  m_accounts.SetRoot();
}

// ---- the current account -------------------------------------------------------------------

int32_t COLBWorkflowData::SetCurrentAccountRecNum(int32_t recNum) {
  m_currentAccountRecNum = recNum;
  return 0;
}

int32_t COLBWorkflowData::GetCurrentAccountTypeName(Util::TString& out) const {
  out = m_currentAccountTypeName;
  return 0;
}

int32_t COLBWorkflowData::SetCurrentAccountTypeName(const Util::TString& name) {
  m_currentAccountTypeName = name;
  return 0;
}

int32_t COLBWorkflowData::SetCurrentAccountName(Util::TString name) {
  m_currentAccountName = std::move(name);
  return 0;
}

int32_t COLBWorkflowData::GetRetainedEarningsAccountName(Util::TString& out) const {
  out = m_retainedEarningsAccountName;
  return 0;
}

int32_t COLBWorkflowData::SetRetainedEarningsAccountName(const Util::TString& name) {
  m_retainedEarningsAccountName = name;
  return 0;
}

// ---- settings ------------------------------------------------------------------------------

COLBDatePair COLBWorkflowData::GetMatchDateRange() const {
  // The end date starts as the system date from the constructor and stands until it is set. The
  // start date is handed out whether or not one was set; m_hasStartDate is not consulted here.
  return COLBDatePair(m_startDate.GetValue(), m_endDate.GetValue());
}

COLBDatePair COLBWorkflowData::GetMatchDateMargins() const {
  return COLBDatePair(m_daysBefore, m_daysAfter);
}

int32_t COLBWorkflowData::SetConstraint(const Util::TString& name, const Util::TString& value) {
  m_constraints.SetConstraint(name, value);
  return 0;
}

int32_t COLBWorkflowData::SetMatchStartDate(DateType32 date) {
  m_startDate = date;
  m_hasStartDate = true;
  return 0;
}

int32_t COLBWorkflowData::SetMatchEndDate(DateType32 date) {
  m_endDate = date;
  return 0;
}

int32_t COLBWorkflowData::SetMatchDaysBefore(uint32_t days) {
  m_daysBefore = days;
  return 0;
}

int32_t COLBWorkflowData::SetMatchDaysAfter(uint32_t days) {
  m_daysAfter = days;
  return 0;
}

// ---- downloaded transactions ---------------------------------------------------------------

int32_t COLBWorkflowData::AddOrUpdateDownloadedTxn(CDownloadedTxnItem item) {
  AddOrUpdateIndexed(m_downloadedTxns->GetItems(), std::move(item), m_downloadedIndex);
  return 0;
}

// Switching on indexes the rows already held, so a bulk read can add to a filled list. Rows must
// then change through the methods that keep the index in step, as the map stores places, not
// pointers. Switching off drops the map, and the next switch on starts afresh.
void COLBWorkflowData::SetDownloadedBulkRead(bool on) {
  m_downloadedIndex.on = on;
  if (on)
    StartIndex(m_downloadedTxns->GetItems(), m_downloadedIndex);
  else
    m_downloadedIndex.first.clear();
}

void COLBWorkflowData::SetRegisterBulkRead(bool on) {
  m_registerIndex.on = on;
  if (on)
    StartIndex(m_registerTxns->GetItems(), m_registerIndex);
  else
    m_registerIndex.first.clear();
}

void COLBWorkflowData::ReserveLXRegisterTxns(size_t rows) {
  std::vector<CLXRegisterTxnItem>& items = m_registerTxns->GetItems();
  // Here rows is the number still to come, so it is added to those held.
  items.reserve(items.size() + rows);
  if (m_registerIndex.on && !m_registerIndex.rising)
    m_registerIndex.first.reserve(items.size() + rows);
}

void COLBWorkflowData::ReserveLXTxns(size_t rows) {
  // Candidates are bucketed by amount, so rows is the upper bound for the buckets they need,
  // reached when no two share an amount.
  m_lxTxns->GetBuckets().reserve(rows);
  m_lxTxns->ReserveBulkAdd(rows);
}

void COLBWorkflowData::SetCandidatesBulkRead(bool on) { m_lxTxns->SetBulkAdd(on); }

CLXTxnItem* COLBWorkflowData::StartLXTxnItem() { return m_lxTxns->StartBulkItem(); }

void COLBWorkflowData::EndLXTxnItem(bool keep) { m_lxTxns->EndBulkItem(keep); }

int32_t COLBWorkflowData::ServiceTxnItemId(const std::string& serviceId) {
  auto [it, added] = m_serviceTxnIds.emplace(serviceId, 0);
  // The size already counts the entry just added, so the first service id gets 2, the second 3,
  // and so on. A service id seen before gets its earlier number back.
  if (added) it->second = static_cast<int32_t>(m_serviceTxnIds.size()) + 1;
  return it->second;
}

int32_t COLBWorkflowData::DeleteDownloadedTxn(int32_t id) {
  int32_t result = EraseById(m_downloadedTxns->GetItems(), id, kWorkflowDownloadedNotFound);
  // Erasing moves each later row one place forward, which makes the stored places wrong, so the
  // index is built again. That costs a pass over the list for each deletion during a bulk read.
  if (result == 0 && m_downloadedIndex.on)
    StartIndex(m_downloadedTxns->GetItems(), m_downloadedIndex);
  return result;
}

int32_t COLBWorkflowData::ClearDownloadedTxns() {
  m_downloadedTxns->GetItems().clear();
  // Places left in the map would point past the end of the emptied list. The rising flag can stay
  // either way: with no rows, both paths of IndexedPlace report the id as absent.
  m_downloadedIndex.first.clear();
  return 0;
}

int32_t COLBWorkflowData::GetDownloadedTxnList(std::vector<CDownloadedTxnItem>& out) const {
  out = m_downloadedTxns->GetItems();
  return 0;
}

int32_t COLBWorkflowData::GetDownloadedTxnByID(int32_t id, CDownloadedTxnItem& out) const {
  return CopyById(m_downloadedTxns->GetItems(), id, out);
}

int32_t COLBWorkflowData::SetDownloadedTxnStatus(int32_t id, uint16_t status) {
  CDownloadedTxnItem* held = FindById(m_downloadedTxns->GetItems(), id);
  if (!held) return kWorkflowDownloadedNotFound;
  held->status = status;
  return 0;
}

// One temporary map serves the whole batch instead of a scan for each id. Ids without a row are
// passed over silently, unlike in SetDownloadedTxnStatus, and when an id is listed twice its last
// status stands. The bulk index needs no update, since neither ids nor places change.
void COLBWorkflowData::SetDownloadedTxnStatuses(
    const std::vector<std::pair<int32_t, uint16_t>>& statuses) {
  std::vector<CDownloadedTxnItem>& items = m_downloadedTxns->GetItems();
  std::unordered_map<int32_t, size_t> first;
  Reindex(items, first);
  for (const auto& [id, status] : statuses) {
    auto held = first.find(id);
    if (held != first.end()) items[held->second].status = status;
  }
}

int32_t COLBWorkflowData::GetDownloadedTxnAddFlag(const CDownloadedTxnItem& /*item*/,
                                                  int& out) const {
  // The item plays no part: the flag is 1 for any transaction.
  out = 1;
  return 0;
}

// ---- the register list of the manual match -----------------------------------------------

int32_t COLBWorkflowData::AddOrUpdateLXRegisterTxn(CLXRegisterTxnItem item) {
  AddOrUpdateIndexed(m_registerTxns->GetItems(), std::move(item), m_registerIndex);
  return 0;
}

// Makes the row at the end of the list for the caller to fill in place. The reference holds until
// the list grows, so EndLXRegisterTxn must follow before another row is started or added; until
// then the row is neither indexed nor checked for a duplicate id.
CLXRegisterTxnItem& COLBWorkflowData::StartLXRegisterTxn() {
  return m_registerTxns->GetItems().emplace_back();
}

// Settles the row begun by StartLXRegisterTxn, taking the last row to be that one. When keep is
// false it is simply dropped.
void COLBWorkflowData::EndLXRegisterTxn(bool keep) {
  std::vector<CLXRegisterTxnItem>& items = m_registerTxns->GetItems();
  if (items.empty()) return;
  size_t made = items.size() - 1;
  if (!keep) {
    items.pop_back();
    return;
  }
  // The id can be read only now, because the caller fills it in after the row is made.
  int32_t id = items[made].id;
  size_t held = made;
  if (m_registerIndex.on) {
    // The search covers the rows before the new one. With rows 3, 5, 9 and a new 5, made is 3 and
    // held becomes 1: row 1 takes the new values and the tail is removed, leaving three rows.
    held = IndexedPlace(items, made, id, m_registerIndex);
  } else {
    auto found = std::find_if(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(made),
                              [id](const CLXRegisterTxnItem& i) { return i.id == id; });
    // When nothing is found the search ends at the new row itself, so held equals made and the row
    // stays.
    held = static_cast<size_t>(found - items.begin());
  }
  if (held < made) {
    // An earlier row of the id takes the new one's values.
    items[held] = std::move(items[made]);
    items.pop_back();
    return;
  }
  // In rising mode the new id is above the last one and needs no entry.
  if (m_registerIndex.on && !m_registerIndex.rising) m_registerIndex.first.emplace(id, made);
}

int32_t COLBWorkflowData::DeleteLXRegisterTxn(int32_t id) {
  int32_t result = EraseById(m_registerTxns->GetItems(), id, kWorkflowDeleteNotFound);
  if (result == 0 && m_registerIndex.on) StartIndex(m_registerTxns->GetItems(), m_registerIndex);
  return result;
}

int32_t COLBWorkflowData::ClearLXRegisterTxns() {
  m_registerTxns->GetItems().clear();
  m_registerIndex.first.clear();
  return 0;
}

int32_t COLBWorkflowData::GetLXRegisterTxnByID(int32_t id, CLXRegisterTxnItem& out) const {
  return CopyById(m_registerTxns->GetItems(), id, out);
}

// The first row with the second id wins, and id is untouched when there is none.
int32_t COLBWorkflowData::FindLXRegisterTxnIDBySecondID(int32_t secondId, int32_t& id) const {
  for (const CLXRegisterTxnItem& item : m_registerTxns->GetItems()) {
    if (item.secondId == secondId) {
      id = item.id;
      return 0;
    }
  }
  return kWorkflowDownloadedNotFound;
}

int32_t COLBWorkflowData::GetLXRegisterTxnSecondIDByID(int32_t id, int32_t& secondId) const {
  CLXRegisterTxnItem item;
  int32_t result = GetLXRegisterTxnByID(id, item);
  if (result == 0) secondId = item.secondId;
  return result;
}

int32_t COLBWorkflowData::GetLXRegisterTxnTextByID(int32_t id, Util::TString& text) const {
  CLXRegisterTxnItem item;
  int32_t result = GetLXRegisterTxnByID(id, item);
  // The text handed out is the row's type field.
  if (result == 0) text = item.type;
  return result;
}

// The flags are a snapshot: later changes to the pairs do not reach the rows until this runs
// again. Each row is written, so an old TRUE turns back to FALSE.
void COLBWorkflowData::MarkMatchedRegisterTxns() {
  // Every row shares one copy of each text.
  OLBRowText kTrue(Util::TString("TRUE"));
  OLBRowText kFalse(Util::TString("FALSE"));
  for (CLXRegisterTxnItem& item : m_registerTxns->GetItems())
    item.matched = IsMatchedLXTxn(item.id) ? kTrue.Share() : kFalse.Share();
}

// ---- match candidates --------------------------------------------------------------------------

int32_t COLBWorkflowData::AddLXTxnItem(const CLXTxnItem& item) {
  return m_lxTxns->AddItem(CLXTxnItem(item));
}

int32_t COLBWorkflowData::AddLXTxnItem(CLXTxnItem&& item) {
  return m_lxTxns->AddItem(std::move(item));
}

// The item's amount picks the bucket and its id the entry, so the amount must equal the one the
// candidate was filed under. An amount without a bucket counts as success, while a bucket lacking
// the id gives kWorkflowDeleteNotFound.
int32_t COLBWorkflowData::DeleteLXTxnItem(const CLXTxnItem& item) {
  auto& buckets = m_lxTxns->GetBuckets();
  auto bucket = buckets.find(item.amount);
  if (bucket == buckets.end()) return 0;
  auto& items = bucket->second;
  auto found = std::find_if(items.begin(), items.end(),
                            [&](const CLXTxnItem& i) { return i.id == item.id; });
  if (found == items.end()) return kWorkflowDeleteNotFound;
  items.erase(found);
  // An emptied bucket is removed, so that LXTxnItemsOfAmount then gives null for the amount and
  // not an empty list.
  if (items.empty()) buckets.erase(bucket);
  return 0;
}

int32_t COLBWorkflowData::ClearLXTxns() {
  m_lxTxns->GetBuckets().clear();
  return 0;
}

int32_t COLBWorkflowData::FindLXTxnItemsByAmount(const BalType& amount,
                                                 std::vector<CLXTxnItem>& out) const {
  const auto& buckets = m_lxTxns->GetBuckets();
  auto bucket = buckets.find(amount);
  // Without a bucket out keeps its former contents and the result is still 0, so a caller has to
  // pass an empty vector to recognise no candidates.
  if (bucket != buckets.end()) out = bucket->second;
  return 0;
}

// Gives the bucket itself without copying. The pointer is good only while that bucket stands, so
// it must not be kept across deletions or ClearLXTxns.
const std::vector<CLXTxnItem>* COLBWorkflowData::LXTxnItemsOfAmount(const BalType& amount) const {
  const auto& buckets = m_lxTxns->GetBuckets();
  auto bucket = buckets.find(amount);
  return bucket == buckets.end() ? nullptr : &bucket->second;
}

// Buckets are keyed by amount, so an id lookup walks through them all. There is no early exit: if
// the id is held more than once, the last in the container's order is returned.
int32_t COLBWorkflowData::GetLXTxnItemByID(int32_t id, CLXTxnItem& out) const {
  const CLXTxnItem* last = nullptr;
  for (const auto& [amount, items] : m_lxTxns->GetBuckets())
    for (const CLXTxnItem& item : items)
      if (item.id == id) last = &item;
  if (!last) return kWorkflowLXTxnNotFound;
  out = *last;
  return 0;
}

int32_t COLBWorkflowData::FindLXTxnIDBySecondID(int32_t secondId, int32_t& id) const {
  const CLXTxnItem* last = nullptr;
  for (const auto& [amount, items] : m_lxTxns->GetBuckets())
    for (const CLXTxnItem& item : items)
      if (item.secondId == secondId) last = &item;
  if (!last) return kWorkflowLXTxnNotFound;
  id = last->id;
  return 0;
}

int32_t COLBWorkflowData::GetLXTxnSecondIDByID(int32_t id, int32_t& secondId) const {
  CLXTxnItem item;
  int32_t result = GetLXTxnItemByID(id, item);
  if (result == 0) secondId = item.secondId;
  return result;
}

int32_t COLBWorkflowData::GetLXTxnTextByID(int32_t id, Util::TString& text) const {
  CLXTxnItem item;
  int32_t result = GetLXTxnItemByID(id, item);
  if (result == 0) text = item.type;
  return result;
}

// ---- pairs ---------------------------------------------------------------------------------

int32_t COLBWorkflowData::SetMatchedPair(int32_t downloadedId, int32_t lxId) {
  // emplace refuses a downloaded id that is already paired, so the first pair stays, the count is
  // not raised and the result is still 0. To pair it anew, DeleteMatchedPair must come first.
  // m_matchedLX counts the downloaded ids on each lxId: 10 and 11 both paired with 500 give 500 a
  // count of 2.
  if (m_matchedPairs.emplace(downloadedId, lxId).second) ++m_matchedLX[lxId];
  return 0;
}

int32_t COLBWorkflowData::GetMatchedLXTxnID(int32_t downloadedId, int32_t& lxId) const {
  auto found = m_matchedPairs.find(downloadedId);
  if (found == m_matchedPairs.end()) return kWorkflowMatchNotFound;
  lxId = found->second;
  return 0;
}

int32_t COLBWorkflowData::DeleteMatchedPair(int32_t downloadedId) {
  try {
    // Outside advanced mode the pair stays and the caller gets an error, even if there was no such
    // pair.
    if (!InAdvancedMode()) return kWorkflowUnexpected;
    auto found = m_matchedPairs.find(downloadedId);
    if (found == m_matchedPairs.end()) return 0;
    auto held = m_matchedLX.find(found->second);
    // The count drops before the pair is erased, because the lxId is read from the pair. With two
    // downloaded ids on 500, deleting one leaves a count of 1 and 500 still matched; deleting the
    // other removes the entry, which IsMatchedLXTxn needs since it tests presence, not the number.
    if (held != m_matchedLX.end() && --held->second == 0) m_matchedLX.erase(held);
    m_matchedPairs.erase(found);
    return 0;
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in DeteMatchedPair: %s", e.what());
    return kWorkflowUnexpected;
  }
}

int32_t COLBWorkflowData::SetPartiallyMatchedPair(int32_t downloadedId, int32_t lxId) {
  try {
    // Caps the partial pairs under one downloaded id: with a limit of 3, the fourth is refused.
    // Repeats are not filtered, so the same lxId added twice uses two places.
    if (m_partialPairs.count(downloadedId) >= GetNumberOFPartialTxnToShow())
      return kWorkflowUnexpected;
    m_partialPairs.emplace(downloadedId, lxId);  // after the pairs already under the key
    return 0;
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in SetPartiallyMatchedPair: %s", e.what());
    return kWorkflowUnexpected;
  }
}

COLBWorkflowData::PartialRange COLBWorkflowData::GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(
    int32_t downloadedId) const {
  try {
    // An id without partial pairs gives an empty range. The iterators point into m_partialPairs
    // and must not be used after ClearMatchState.
    return m_partialPairs.equal_range(downloadedId);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID: %s",
             e.what());
    // Both ends come from the same container, so a caller's loop runs zero times after an error.
    return PartialRange(m_noPairs.end(), m_noPairs.end());
  }
}

int32_t COLBWorkflowData::AddUnmatchedPair(int32_t downloadedId, int32_t lxId) {
  // The list for a new downloaded id is created on first use. Repeats are kept and do no harm to
  // IsUnmatchedPair, which asks only for presence.
  m_unmatchedPairs[downloadedId].push_back(lxId);
  return 0;
}

bool COLBWorkflowData::IsUnmatchedPair(int32_t downloadedId, int32_t lxId) const {
  auto found = m_unmatchedPairs.find(downloadedId);
  return found != m_unmatchedPairs.end() &&
         std::find(found->second.begin(), found->second.end(), lxId) != found->second.end();
}

bool COLBWorkflowData::IsMatchedLXTxn(int32_t lxId) const {
  if (m_matchedLX.count(lxId)) return true;
  // The mode is a read of the preferences: without partial pairs the answer is no in any.
  if (m_partialPairs.empty() || !InAdvancedMode()) return false;
  // The pairs are keyed by downloaded id, so finding one by its lxId takes a scan of them.
  for (const auto& [downloadedId, paired] : m_partialPairs)
    if (paired == lxId) return true;
  return false;
}

// m_matchedPairs and m_matchedLX must be emptied together, or leftover counts would keep reporting
// ids as matched. The pairs from AddUnmatchedPair survive this, and so do the matched flags on the
// register rows until MarkMatchedRegisterTxns runs.
int32_t COLBWorkflowData::ClearMatchState() {
  m_matchedPairs.clear();
  m_matchedLX.clear();
  m_partialPairs.clear();
  m_pairScores.clear();
  return 0;
}
