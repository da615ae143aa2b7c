// Register lists: the targets that a criteria finds, read in one pass over the register (in
// date order through the index on account and date) and handed to the list's callback to
// fill each entry; a list that follows the register is read again after each write of it.
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"
#include "trancore/targ_access.h"

struct TxListTag {
  TxListCallback callback = nullptr;
  void* refCon = nullptr;
  void* extra = nullptr;
  TCritType criteria;
  bool dateOrder = false;
  std::vector<TxListEntry> entries;
  // The targets of the entries as last read, for a list that follows the register.
  std::vector<TargType> seen;
};

namespace {

// The open lists that follow the register.
std::vector<TxListTag*>& Following() {
  static std::vector<TxListTag*> lists;
  return lists;
}

long Ask(TxListTag* list, unsigned event, void* data) {
  return list->callback ? list->callback(list, event, data) : 1;
}

bool Wanted(const TargCriteria& search, const TargType& target) {
  if (!search.views.empty()) {
    bool wanted = false;
    for (int32_t v : search.views) wanted = wanted || v == target.GetType();
    if (!wanted) return false;
  }
  return search.onlineState < 0 || target.GetOnlineState() == search.onlineState;
}

struct Found {
  TargType target;
  int32_t writeCount = 0;
};

// The targets the list's criteria find now, in the list's order.
std::vector<Found> Query(const TxListTag& list) {
  std::vector<Found> found;
  const TargCriteria& search = list.criteria.search;
  int64_t low = list.criteria.lowDate.GetValue();
  int64_t high = list.criteria.highDate.IsNull() ? INT64_MAX : list.criteria.highDate.GetValue();
  // Both orders come from an index: (account, date, id) or the targets' own ids.
  const char* byDate =
      "SELECT " LX_TARGET_COLUMNS
      ", r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE "
      "t.account = ? AND t.date >= ? AND t.date <= ? ORDER BY t.date, t.id";
  const char* anyByDate =
      "SELECT " LX_TARGET_COLUMNS
      ", r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE ? = 0 "
      "AND t.date >= ? AND t.date <= ? ORDER BY t.date, t.id";
  const char* byId =
      "SELECT " LX_TARGET_COLUMNS
      ", r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE (? = 0 "
      "OR t.account = ?) AND t.date >= ? AND t.date <= ? ORDER BY t.id";
  Company::Stmt q(list.dateOrder ? (search.account ? byDate : anyByDate) : byId);
  int at = 1;
  q.Bind(at++, search.account);
  if (!list.dateOrder) q.Bind(at++, search.account);
  q.Bind(at, low);
  q.Bind(at + 1, high);
  while (q.Step() == SQLITE_ROW) {
    Found f;
    TargAccess::Fill(f.target, q);
    if (!Wanted(search, f.target)) continue;
    f.writeCount = static_cast<int32_t>(q.Int(14));
    found.push_back(std::move(f));
  }
  return found;
}

TxListEntry EntryOf(const Found& f) {
  TxListEntry entry;
  entry.targNum = f.target.GetThisTarg();
  entry.view = f.target.GetType();
  entry.account = f.target.GetAccnt();
  entry.masterNum = static_cast<uint32_t>(f.target.GetMasterNum());
  entry.writeCount = f.writeCount;
  return entry;
}

bool Differs(const TargType& a, const TargType& b) {
  return a.GetAccnt() != b.GetAccnt() || a.GetName() != b.GetName() ||
         a.GetAmount().ToCents() != b.GetAmount().ToCents() ||
         a.GetDate().GetValue() != b.GetDate().GetValue() ||
         a.GetOnlineState() != b.GetOnlineState() || a.GetOnlineFlags() != b.GetOnlineFlags() ||
         a.GetDocument() != b.GetDocument() || a.GetStrMemo() != b.GetStrMemo() ||
         a.GetClearedState() != b.GetClearedState() || a.GetType() != b.GetType();
}

// Reads the list again and tells its callback what came, went and changed.
void Follow(TxListTag* list) {
  std::vector<Found> now = Query(*list);
  std::vector<TxListEntry> oldEntries = std::move(list->entries);
  std::vector<TargType> oldSeen = std::move(list->seen);
  std::unordered_map<uint32_t, size_t> before;
  for (size_t i = 0; i < oldEntries.size(); ++i) before.emplace(oldEntries[i].targNum, i);
  std::unordered_map<uint32_t, size_t> after;
  for (size_t i = 0; i < now.size(); ++i) after.emplace(now[i].target.GetThisTarg(), i);
  list->entries.clear();
  list->seen.clear();
  for (const Found& f : now) {
    list->entries.push_back(EntryOf(f));
    list->seen.push_back(f.target);
  }
  // Targets that left first, then those that came or changed, in the list's order.
  for (size_t i = 0; i < oldEntries.size(); ++i) {
    if (after.count(oldEntries[i].targNum)) continue;
    TxListChangeData change{-1, nullptr, &oldSeen[i], nullptr};
    Ask(list, kTxListEventDeleted, &change);
  }
  for (size_t i = 0; i < now.size(); ++i) {
    auto old = before.find(now[i].target.GetThisTarg());
    auto index = static_cast<int32_t>(i);
    if (old == before.end()) {
      TxListChangeData change{index, &list->entries[i], nullptr, &list->seen[i]};
      Ask(list, kTxListEventAdded, &change);
    } else if (oldEntries[old->second].writeCount != now[i].writeCount ||
               Differs(oldSeen[old->second], now[i].target)) {
      TxListChangeData change{index, &list->entries[i], &oldSeen[old->second], &list->seen[i]};
      Ask(list, kTxListEventChanged, &change);
    }
  }
}

}  // namespace

TxListTag* CreateTxList(TCritType* criteria, TxListCallback callback, void* refCon, void* extra) {
  if (!Company::Db()) return nullptr;
  auto list = std::make_unique<TxListTag>();
  list->callback = callback;
  list->refCon = refCon;
  list->extra = extra;
  if (criteria) list->criteria = *criteria;
  SetTargetFetchNeedsForItemInTxListType(&list->criteria);
  Ask(list.get(), kTxListEventFetchNeeds, &list->criteria);
  if (criteria) criteria->fetch = list->criteria.fetch;
  list->dateOrder = Ask(list.get(), kTxListEventDateOrder, nullptr) != 0;
  Ask(list.get(), kTxListEventFillAtOnce, nullptr);
  Ask(list.get(), kTxListEventKeepCurrent, nullptr);
  bool follows = (list->criteria.flags & kCritFollowChanges) != 0;
  std::vector<Found> found = Query(*list);
  list->entries.reserve(found.size());
  if (follows) list->seen.reserve(found.size());
  for (const Found& f : found) {
    list->entries.push_back(EntryOf(f));
    if (follows) list->seen.push_back(f.target);
    TxListFillData fill{static_cast<int32_t>(list->entries.size() - 1), &f.target,
                        &list->entries.back()};
    Ask(list.get(), kTxListEventFill, &fill);
  }
  if (follows) Following().push_back(list.get());
  return list.release();  // the caller closes it with CloseTxList
}

void CloseTxList(TxListTag* list) {
  if (!list) return;
  auto& lists = Following();
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
  delete list;
}

short TxListRefresh(TxListTag* list) {
  if (!list || !Company::Db() || !(list->criteria.flags & kCritFollowChanges)) return 0;
  Follow(list);
  return 1;
}

void TargAccess::NoteRegisterWrite() {
  // A callback may write the register in turn: that write is seen by the next pass.
  static bool following = false;
  if (following || !Company::Db()) return;
  following = true;
  std::vector<TxListTag*> lists = Following();  // a callback may close a list
  for (TxListTag* list : lists)
    if (std::find(Following().begin(), Following().end(), list) != Following().end()) Follow(list);
  following = false;
}

void* TxListGetRefCon(TxListTag* list) { return list ? list->refCon : nullptr; }

int32_t TxListGetCount(const TxListTag* list) {
  return list ? static_cast<int32_t>(list->entries.size()) : 0;
}

TxListEntry* TxListGetEntry(TxListTag* list, int32_t index) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->entries.size()) return nullptr;
  return &list->entries[static_cast<size_t>(index)];
}

short TxListTargRead(TxListTag* list, int32_t index, TargType* target) {
  if (!target) return 0;
  *target = TargType();
  const TxListEntry* entry = TxListGetEntry(list, index);
  if (!entry || !target->ReadThis(entry->targNum)) return 0;
  if (entry->view != 0 && target->GetType() != entry->view) {
    *target = TargType();
    return 0;
  }
  return 1;
}
