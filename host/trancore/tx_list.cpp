// Register lists: the targets that a criteria finds, read in one pass over the register (in
// date order through the index on account and date) and handed to the list's callback to
// fill each entry; a list whose criteria ask for it follows the register (tx_lists.cpp). The
// targets of many entries can be read again in one statement, for a caller that compares many.
#include <sqlite3.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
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
    // Taken before the read: a write that lands while it is under way moves the mark after it.
    const int64_t mark = CompanyChangeMark();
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
    // A list that does not follow keeps what it read, for its owner's reads of the targets
    // while the file stays as it was (a written target is moved out above and not kept).
    if (!list->follows && list->open && list->entries.size() == found.size()) {
      list->fillRead = std::move(found);
      list->fillMark = mark;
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
  // The targets the list's fill read, while nothing was written since, are taken as read: a
  // target that is its transaction's one line (the first, with no other) needs nothing more.
  std::vector<size_t> asRead;  // positions in indexes
  if (!list->fillRead.empty()) {
    if (CompanyChangeMark() != list->fillMark) {
      std::vector<TxLists::Found>().swap(list->fillRead);  // written since: never again
    } else {
      std::vector<int64_t> single;
      for (size_t i = 0; i < indexes.size(); ++i) {
        const TxListEntry* entry = TxListGetEntry(list, indexes[i]);
        if (!entry || static_cast<size_t>(indexes[i]) >= list->fillRead.size()) continue;
        const TargType& kept = list->fillRead[static_cast<size_t>(indexes[i])].target;
        if (kept.GetThisTarg() != entry->targNum || kept.GetIndex() != 0) continue;
        asRead.push_back(i);
        single.push_back(kept.GetTransNum());
      }
      std::unordered_set<int64_t> more;  // transactions of more than one line
      if (!single.empty()) {
        Company::Stmt q(
            "SELECT value FROM json_each(?) j WHERE EXISTS (SELECT 1 FROM reg_targets WHERE "
            "trans = j.value AND idx <> 0)");
        q.Bind(1, Company::JsonArray(single));
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) more.insert(q.Int(0));
        if (rc != SQLITE_DONE) return false;
      }
      size_t kept = 0;
      for (size_t i : asRead) {
        const TxListEntry* entry = TxListGetEntry(list, indexes[i]);
        TargType target = list->fillRead[static_cast<size_t>(indexes[i])].target;
        if (more.count(target.GetTransNum())) continue;
        asRead[kept++] = i;
        if (entry->view != 0 && target.GetType() != entry->view) continue;
        TargAccess::Place(target, false, 0, 0);
        targets[i] = std::move(target);
        found[i] = true;
      }
      asRead.resize(kept);
    }
  }
  std::vector<bool> done(indexes.size(), false);
  for (size_t i : asRead) done[i] = true;
  std::vector<int64_t> ids;
  for (size_t i = 0; i < indexes.size(); ++i)
    if (!done[i])
      if (const TxListEntry* entry = TxListGetEntry(list, indexes[i]))
        ids.push_back(entry->targNum);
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
    if (!entry || done[i]) continue;
    auto it = read.find(entry->targNum);
    if (it == read.end()) continue;
    if (entry->view != 0 && it->second.GetType() != entry->view) continue;
    targets[i] = it->second;
    found[i] = true;
  }
  return true;
}
