// The register's transaction lists, both kinds behind the host's one list handle: a live list
// (made with a list procedure) finds transactions by their first target and follows the
// register while it is open; a register list (made with a callback) holds entries of the
// targets its criteria found when it was made. What the register tells the live lists: a
// transaction was recorded or deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "host/trancore.h"

struct TxListTag {
  TCritType criteria;
  void* refCon = nullptr;
  // A live list.
  bool live = false;
  TxListProcPtr proc = nullptr;
  int64_t extra = 0;
  std::vector<TargType> targets;  // the first targets of the transactions listed
  bool open = true;
  // A register list.
  TxListCallback callback = nullptr;
  void* callbackExtra = nullptr;
  std::vector<TxListEntry> entries;
};

namespace TxLists {

void TransactionRecorded(int32_t number);
void TransactionDeleted(int32_t number);
// The company file closes: every live list is closed.
void CloseAll();

}  // namespace TxLists
