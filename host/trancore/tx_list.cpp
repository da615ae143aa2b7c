// Register lists: the targets that a criteria finds, read in one pass over the register (in
// date order through the index on account and date) and handed to the list's callback to
// fill each entry; a list whose criteria ask for it follows the register (tx_lists.cpp). The
// targets of many entries can be read again in one statement, for a caller that compares many.
#include <sqlite3.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"
#include "trancore/targ_access.h"
#include "trancore/tx_lists.h"

TxListTag* CreateTxList(TCritType* criteria, TxListCallback callback, void* refCon, void* extra) {
  if (!Company::Db()) return nullptr;
  auto made = std::make_unique<TxListTag>();
  made->callback = callback;
  made->refCon = refCon;
  made->callbackExtra = extra;
  if (criteria) made->criteria = *criteria;
  TxListTag* list = TxLists::Adopt(std::move(made));
  {
    TxLists::CallScope call;
    SetTargetFetchNeedsForItemInTxListType(&list->criteria);
    TxLists::Ask(list, kTxListEventFetchNeeds, &list->criteria);
    if (criteria) criteria->fetch = list->criteria.fetch;
    list->dateOrder = TxLists::Ask(list, kTxListEventDateOrder, nullptr) != 0;
    TxLists::Ask(list, kTxListEventFillAtOnce, nullptr);
    TxLists::Ask(list, kTxListEventKeepCurrent, nullptr);
    list->follows = (list->criteria.flags & kCritFollowChanges) != 0;
    std::vector<TxLists::Found> found = TxLists::Find(*list);
    list->entries.reserve(found.size());
    if (list->follows) {
      list->seen.reserve(found.size());
      list->seenWrites.reserve(found.size());
    }
    for (TxLists::Found& f : found) {
      if (!list->open) break;
      list->entries.push_back(TxLists::EntryOf(f));
      TxListFillData fill{static_cast<int32_t>(list->entries.size() - 1), &f.target,
                          &list->entries.back()};
      TxLists::Ask(list, kTxListEventFill, &fill);
      // What a following list compares its next reading with: the target as read, moved, as
      // nothing else needs it.
      if (list->follows) {
        list->seen.push_back(std::move(f.target));
        list->seenWrites.push_back(f.writeCount);
      }
    }
    TxLists::Filled(list);
  }
  bool open = list->open;
  TxLists::FreeReleased();
  return open ? list : nullptr;  // the caller closes it with CloseTxList
}

void* TxListGetRefCon(TxListTag* list) { return list ? list->refCon : nullptr; }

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

bool TxListTargReadMany(TxListTag* list, const std::vector<int32_t>& indexes,
                        std::vector<TargType>& targets, std::vector<bool>& found) {
  targets.assign(indexes.size(), TargType());
  found.assign(indexes.size(), false);
  if (!Company::Db()) return false;
  std::vector<int64_t> ids;
  for (int32_t index : indexes)
    if (const TxListEntry* entry = TxListGetEntry(list, index)) ids.push_back(entry->targNum);
  if (ids.empty()) return true;
  // Every line of the targets' transactions, as a read of one target takes its place in the
  // chain from them.
  Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                  " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE t.trans IN "
                  "(SELECT trans FROM reg_targets WHERE id IN (SELECT value FROM json_each(?))) "
                  "ORDER BY t.trans, t.idx");
  q.Bind(1, Company::JsonArray(ids));
  std::unordered_map<uint32_t, TargType> read;
  std::vector<TargType> lines;
  auto place = [&lines, &read] {
    const size_t count = lines.size();
    for (size_t i = 0; i < count; ++i) {
      int32_t otherAccount = count == 2 ? lines[1 - i].GetAccnt() : 0;
      TargAccess::Place(lines[i], count > 1 && lines[i].GetIndex() == 0,
                        count > 1 ? lines[(i + 1) % count].GetThisTarg() : 0, otherAccount);
    }
    for (TargType& line : lines) read.emplace(line.GetThisTarg(), std::move(line));
    lines.clear();
  };
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) {
    TargType line;
    TargAccess::Fill(line, q);
    if (!lines.empty() && lines.back().GetTransNum() != line.GetTransNum()) place();
    lines.push_back(std::move(line));
  }
  if (rc != SQLITE_DONE) return false;
  place();
  for (size_t i = 0; i < indexes.size(); ++i) {
    const TxListEntry* entry = TxListGetEntry(list, indexes[i]);
    if (!entry) continue;
    auto it = read.find(entry->targNum);
    if (it == read.end()) continue;
    if (entry->view != 0 && it->second.GetType() != entry->view) continue;
    targets[i] = it->second;
    found[i] = true;
  }
  return true;
}
