// Register lists: the targets that a criteria finds, read in one pass over the register (in
// date order through the index on account and date) and handed to the list's callback to
// fill each entry.
#include <sqlite3.h>

#include <memory>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"
#include "trancore/targ_access.h"

struct TxListTag {
  TxListCallback callback = nullptr;
  void* refCon = nullptr;
  void* extra = nullptr;
  TCritType criteria;
  std::vector<TxListEntry> entries;
};

namespace {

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

}  // namespace

// Not built yet: refilling entries (event 261) when the register changes while the list is
// open; a list shows the register as it was when it was made.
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
  bool dateOrder = Ask(list.get(), kTxListEventDateOrder, nullptr) != 0;
  Ask(list.get(), kTxListEventFillAtOnce, nullptr);
  Ask(list.get(), kTxListEventKeepCurrent, nullptr);

  const TargCriteria& search = list->criteria.search;
  int64_t low = list->criteria.lowDate.GetValue();
  int64_t high = list->criteria.highDate.IsNull() ? INT64_MAX : list->criteria.highDate.GetValue();
  // Both orders come from an index: (account, date, id) or the targets' own ids.
  const char* byDate =
      "SELECT " LX_TARGET_COLUMNS
      " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE t.account = ? AND "
      "t.date >= ? AND t.date <= ? ORDER BY t.date, t.id";
  const char* anyByDate =
      "SELECT " LX_TARGET_COLUMNS
      " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE ? = 0 AND t.date >= ? "
      "AND t.date <= ? ORDER BY t.date, t.id";
  const char* byId =
      "SELECT " LX_TARGET_COLUMNS
      " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE (? = 0 OR t.account = "
      "?) AND t.date >= ? AND t.date <= ? ORDER BY t.id";
  Company::Stmt q(dateOrder ? (search.account ? byDate : anyByDate) : byId);
  int at = 1;
  q.Bind(at++, search.account);
  if (!dateOrder) q.Bind(at++, search.account);
  q.Bind(at, low);
  q.Bind(at + 1, high);
  TargType target;
  while (q.Step() == SQLITE_ROW) {
    TargAccess::Fill(target, q);
    if (!Wanted(search, target)) continue;
    TxListEntry entry;
    entry.targNum = target.GetThisTarg();
    entry.view = target.GetType();
    entry.account = target.GetAccnt();
    list->entries.push_back(entry);
    TxListFillData fill{static_cast<int32_t>(list->entries.size() - 1), &target,
                        &list->entries.back()};
    Ask(list.get(), kTxListEventFill, &fill);
  }
  return list.release();  // the caller closes it with CloseTxList
}

void CloseTxList(TxListTag* list) { delete list; }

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
