// Register lists: the targets that a criteria finds, read in one pass over the register (in
// date order through the index on account and date) and handed to the list's callback to
// fill each entry; a list whose criteria ask for it follows the register (tx_lists.cpp).
#include <memory>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"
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
    for (const TxLists::Found& f : found) {
      if (!list->open) break;
      list->entries.push_back(TxLists::EntryOf(f));
      if (list->follows) {
        list->seen.push_back(f.target);
        list->seenWrites.push_back(f.writeCount);
      }
      TxListFillData fill{static_cast<int32_t>(list->entries.size() - 1), &f.target,
                          &list->entries.back()};
      TxLists::Ask(list, kTxListEventFill, &fill);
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
