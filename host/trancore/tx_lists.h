// The register's transaction lists, both kinds behind the host's one list handle: a live list
// (made with a list procedure) holds transactions by their first target; a register list (made
// with a callback) holds entries of the targets its criteria find. Every live list, and a
// register list whose criteria ask for it, follows the register while it is open: after each
// write of the register it is read again and its owner hears what came, went and changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/trancore.h"

namespace TxLists {

struct Found {
  TargType target;
  int32_t writeCount = 0;
};

}  // namespace TxLists

struct TxListTag {
  TCritType criteria;
  void* refCon = nullptr;
  // A live list.
  bool live = false;
  TxListProcPtr proc = nullptr;
  int64_t extra = 0;
  // A register list.
  TxListCallback callback = nullptr;
  void* callbackExtra = nullptr;
  bool dateOrder = false;
  std::vector<TxListEntry> entries;
  // Open: its owner hears of it; released: its maker closed it (it is freed once no call into
  // an owner is under way).
  bool open = true;
  bool released = false;
  // Following the register: the targets as last read (a live list's first targets), with the
  // write counts of their transactions.
  bool follows = false;
  std::vector<TargType> seen;
  std::vector<int32_t> seenWrites;
  // A register list that does not follow: the targets its fill read, entry by entry, and the
  // company file's change mark from before that read. While the mark stands nothing was written
  // since, and a read of the entries' targets takes them from here.
  std::vector<TxLists::Found> fillRead;
  int64_t fillMark = 0;
  // Being read again, and written meanwhile so that it is read once more.
  bool busy = false;
  bool stale = false;
};

namespace TxLists {

// Takes a new list into the register's set of lists, which owns it until its maker closes it;
// it is being filled until Filled.
TxListTag* Adopt(std::unique_ptr<TxListTag> list);
// What the list's criteria find now, in the list's order.
std::vector<Found> Find(const TxListTag& list);
TxListEntry EntryOf(const Found& found);
// Rows read ahead for the lists of a search: the targets it finds with stored dates from low to
// high, in id order, each with its stored date. While the company file is unchanged they serve
// the next lists opened on the search inside those dates, as many as uses, the last one taking
// them over.
void KeepRows(const TargCriteria& search, int64_t low, int64_t high, std::vector<Found> rows,
              std::vector<int64_t> dates, int uses);
// The list is filled: from here on it follows the register, when it does, starting with a
// write made while it was filled.
void Filled(TxListTag* list);
// A call into a list's owner, during which no closed list is freed.
struct CallScope {
  CallScope();
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
};
// Asks a register list's callback (1 without one); 0 once the list is closed.
long Ask(TxListTag* list, unsigned event, void* data);
// Frees the lists their makers closed, unless a call into an owner is under way.
void FreeReleased();
// The company file closes: every list is closed; its maker still releases it.
void CloseAll();

}  // namespace TxLists
