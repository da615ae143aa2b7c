// The register's transaction lists: the set of open lists, what each kind finds, and how a list
// follows the register. After each write of the register every following list is read again
// and compared with what it held; its owner hears of each target that came, went or changed.
// An owner may record, delete or close lists, its own among them, from inside a call: a closed
// list is freed only once no call is under way, and a list written while it is being read is
// read once more.
#include "trancore/tx_lists.h"

#include <sqlite3.h>

#include <algorithm>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"
#include "hostenv/door_hooks.h"
#include "trancore/targ_access.h"

namespace {

// Writes made by the owners while a list is read again, before it is given up as unsettled.
constexpr int kMaxRereads = 8;

std::list<std::unique_ptr<TxListTag>>& Lists() {
  static std::list<std::unique_ptr<TxListTag>> lists;
  return lists;
}

int g_calls = 0;  // calls into owners under way

bool Known(const TxListTag* list) {
  for (const auto& l : Lists())
    if (l.get() == list) return true;
  return false;
}

int64_t CallProc(TxListTag* list, int32_t code, void* data, int64_t extra) {
  if (!list->open || !list->proc) return 0;
  TxLists::CallScope call;
  return list->proc(list, code, data, extra);
}

// A live list holds a transaction by its first target.
bool Matches(const TCritType& criteria, const TargType& head) {
  const TargCriteria& search = criteria.search;
  if (search.account != 0 && head.GetAccnt() != search.account) return false;
  if (!search.views.empty() &&
      std::find(search.views.begin(), search.views.end(), head.GetType()) == search.views.end())
    return false;
  if (search.onlineState >= 0 && head.GetOnlineState() != search.onlineState) return false;
  if (criteria.flags & kTCritOnlineAny) return head.GetOnlineState() != kOnlineStateNone;
  if (criteria.flags & kTCritOnlineToSend) return head.GetOnlineState() == kOnlineStateToSend;
  return true;
}

bool Wanted(const TargCriteria& search, const TargType& target) {
  if (!search.views.empty()) {
    bool wanted = false;
    for (int32_t v : search.views) wanted = wanted || v == target.GetType();
    if (!wanted) return false;
  }
  return search.onlineState < 0 || target.GetOnlineState() == search.onlineState;
}

// The first target as its transaction reads it (with its place in the chain and the
// transaction's state), which is what a live list's procedure is handed.
TargType HeadOf(const TargType& row) {
  TransTag trans;
  if (trans.ReadTrans(row.GetTransNum(), 0, 0))
    if (const TargType* head = trans.GetTargetByIndex(0)) return *head;
  return row;
}

bool StillRecorded(int32_t number) {
  Company::Stmt q("SELECT 1 FROM reg_trans WHERE number = ?");
  q.Bind(1, number);
  return q.Step() == SQLITE_ROW;
}

// Rows read ahead with the shapes of their transactions (ReadTransShapes), while the company
// file is unchanged since: the lists opened next on the same search inside those dates take
// their rows from them rather than from another read of the register (the bank-feeds workflow
// opens a register and then the match window inside it). Each row keeps its stored date, which
// the search compares.
struct KeptRows {
  bool kept = false;
  int uses = 0;  // the lists they still serve
  int64_t mark = 0;
  TargCriteria search;
  bool dateOrder = false;
  int64_t low = 0;
  int64_t high = 0;
  std::vector<TxLists::Found> rows;
  std::vector<int64_t> dates;
};
KeptRows g_keptRows;

// The rows the last find of an account's targets found, by account.
size_t& FoundHint(int32_t account) {
  static std::unordered_map<int32_t, size_t> hints;
  if (hints.size() > 64 && !hints.count(account)) hints.clear();
  return hints[account];
}

void ForgetKeptRows() { g_keptRows = KeptRows(); }

bool SameSearch(const TargCriteria& a, const TargCriteria& b) {
  return a.account == b.account && a.views == b.views && a.onlineState == b.onlineState;
}

bool Differs(const TargType& a, const TargType& b) {
  return a.GetAccnt() != b.GetAccnt() || a.GetName() != b.GetName() ||
         a.GetAmount().ToCents() != b.GetAmount().ToCents() ||
         a.GetDate().GetValue() != b.GetDate().GetValue() ||
         a.GetOnlineState() != b.GetOnlineState() || a.GetOnlineFlags() != b.GetOnlineFlags() ||
         a.GetDocument() != b.GetDocument() || a.GetStrMemo() != b.GetStrMemo() ||
         a.GetClearedState() != b.GetClearedState() || a.GetType() != b.GetType();
}

// Reads the list again and tells its owner what came, went and changed: first the targets
// that left, then those that came or changed, in the list's order.
void ReadAgain(TxListTag* list) {
  std::vector<TxLists::Found> now = TxLists::Find(*list);
  std::vector<TargType> oldSeen = std::move(list->seen);
  std::vector<int32_t> oldWrites = std::move(list->seenWrites);
  std::vector<TxListEntry> oldEntries = std::move(list->entries);
  std::unordered_map<uint32_t, size_t> before;
  for (size_t i = 0; i < oldSeen.size(); ++i) before.emplace(oldSeen[i].GetThisTarg(), i);
  std::unordered_map<uint32_t, size_t> after;
  for (size_t i = 0; i < now.size(); ++i) after.emplace(now[i].target.GetThisTarg(), i);

  enum class Kind { kSame, kAdded, kChanged };
  std::vector<Kind> kinds(now.size(), Kind::kSame);
  list->seen.clear();
  list->seenWrites.clear();
  list->entries.clear();
  for (size_t i = 0; i < now.size(); ++i) {
    auto old = before.find(now[i].target.GetThisTarg());
    if (old == before.end())
      kinds[i] = Kind::kAdded;
    else if (oldWrites[old->second] != now[i].writeCount ||
             Differs(oldSeen[old->second], now[i].target))
      kinds[i] = Kind::kChanged;
    bool same = kinds[i] == Kind::kSame;
    if (list->live) {
      list->seen.push_back(same ? oldSeen[old->second] : HeadOf(now[i].target));
    } else {
      list->seen.push_back(now[i].target);
      // An entry that did not change keeps what its owner filled in.
      list->entries.push_back(same && old->second < oldEntries.size() ? oldEntries[old->second]
                                                                      : TxLists::EntryOf(now[i]));
    }
    list->seenWrites.push_back(now[i].writeCount);
  }

  for (size_t i = 0; i < oldSeen.size() && list->open; ++i) {
    if (after.count(oldSeen[i].GetThisTarg())) continue;
    if (list->live) {
      TargType gone = oldSeen[i];
      int32_t code = StillRecorded(gone.GetTransNum()) ? kTxListLeft : kTxListDeleted;
      CallProc(list, code, &gone, gone.GetThisTarg());
    } else {
      TxListChangeData change{-1, nullptr, &oldSeen[i], nullptr};
      TxLists::Ask(list, kTxListEventDeleted, &change);
    }
  }
  for (size_t i = 0; i < now.size() && list->open; ++i) {
    if (kinds[i] == Kind::kSame) continue;
    bool added = kinds[i] == Kind::kAdded;
    if (list->live) {
      TargType target = list->seen[i];
      CallProc(list, added ? kTxListAdded : kTxListChanged, &target, target.GetThisTarg());
    } else {
      const TargType* was = added ? nullptr : &oldSeen[before.at(now[i].target.GetThisTarg())];
      TxListChangeData change{static_cast<int32_t>(i), &list->entries[i], was, &list->seen[i]};
      TxLists::Ask(list, added ? kTxListEventAdded : kTxListEventChanged, &change);
    }
  }
}

void Follow(TxListTag* list) {
  if (list->busy) {
    list->stale = true;  // the pass under way reads it again when it is done
    return;
  }
  list->busy = true;
  TxLists::CallScope call;
  for (int pass = 0; pass < kMaxRereads && list->open && list->follows; ++pass) {
    list->stale = false;
    ReadAgain(list);
    if (!list->stale) break;
  }
  list->busy = false;
}

}  // namespace

namespace TxLists {

CallScope::CallScope() { ++g_calls; }
CallScope::~CallScope() { --g_calls; }

TxListTag* Adopt(std::unique_ptr<TxListTag> list) {
  // Lists belong to the open company file: they close with it.
  static const bool closesWithFile = [] {
    Company::OnClose([] { CloseAll(); });
    return true;
  }();
  (void)closesWithFile;
  TxListTag* adopted = list.get();
  adopted->busy = true;  // being filled: a write meanwhile is followed once it is
  // A list of the search that rows were kept for is about to take them: room for them at once
  // rather than growing row by row (room that a list does not use is never touched).
  const KeptRows& kept = g_keptRows;
  if (kept.kept && !adopted->live && SameSearch(kept.search, adopted->criteria.search)) {
    adopted->entries.reserve(kept.rows.size());
    adopted->seen.reserve(kept.rows.size());
    adopted->seenWrites.reserve(kept.rows.size());
  }
  Lists().push_back(std::move(list));
  return adopted;
}

std::vector<Found> Find(const TxListTag& list) {
  std::vector<Found> found;
  const TargCriteria& search = list.criteria.search;
  if (list.live) {
    Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                    ", r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans "
                    "WHERE t.idx = 0 AND (? = 0 OR t.account = ?) ORDER BY t.id");
    q.Bind(1, search.account).Bind(2, search.account);
    while (q.Step() == SQLITE_ROW) {
      Found f;
      TargAccess::Fill(f.target, q);
      if (!Matches(list.criteria, f.target)) continue;
      f.writeCount = static_cast<int32_t>(q.Int(14));
      found.push_back(std::move(f));
    }
    return found;
  }
  int64_t low = list.criteria.lowDate.GetValue();
  int64_t high = list.criteria.highDate.IsNull() ? INT64_MAX : list.criteria.highDate.GetValue();
  int64_t mark = CompanyChangeMark();
  KeptRows& kept = g_keptRows;
  if (kept.kept && kept.mark == mark && kept.dateOrder == list.dateOrder &&
      SameSearch(kept.search, search) && kept.low <= low && high <= kept.high) {
    // A subset keeps the order of the rows it comes from. The last list they serve takes
    // them over rather than a copy.
    bool last = --kept.uses <= 0;
    found.reserve(kept.rows.size());
    for (size_t i = 0; i < kept.rows.size(); ++i) {
      if (kept.dates[i] < low || kept.dates[i] > high) continue;
      if (last)
        found.push_back(std::move(kept.rows[i]));
      else
        found.push_back(kept.rows[i]);
    }
    if (last) ForgetKeptRows();
    return found;
  }
  // Both orders come from an index: (account, date, id) or the targets' own ids. A search of
  // one account in date order has the account of every row it finds.
  const char* byDate = "SELECT " LX_LISTED_COLUMNS
                       " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE "
                       "t.account = ? AND t.date >= ? AND t.date <= ? ORDER BY t.date, t.id";
  const char* anyByDate =
      "SELECT " LX_LISTED_COLUMNS
      ", t.account FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE ? = 0 "
      "AND t.date >= ? AND t.date <= ? ORDER BY t.date, t.id";
  const char* byId =
      "SELECT " LX_LISTED_COLUMNS
      ", t.account FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE (? = 0 "
      "OR t.account = ?) AND t.date >= ? AND t.date <= ? ORDER BY t.id";
  const bool accountKnown = list.dateOrder && search.account != 0;
  Company::Stmt q(list.dateOrder ? (search.account ? byDate : anyByDate) : byId);
  int at = 1;
  q.Bind(at++, search.account);
  if (!list.dateOrder) q.Bind(at++, search.account);
  q.Bind(at, low);
  q.Bind(at + 1, high);
  // Room for as many rows as the search found the last time, rather than growing row by row
  // (room a smaller find leaves is never touched).
  size_t& hint = FoundHint(search.account);
  found.reserve(hint);
  // Each row is read into its place; one the search does not want gives it up.
  while (q.Step() == SQLITE_ROW) {
    Found& f = found.emplace_back();
    f.writeCount = TargAccess::FillListed(f.target, q, accountKnown ? search.account : 0);
    if (!Wanted(search, f.target)) found.pop_back();
  }
  hint = found.size();
  return found;
}

void KeepRows(const TargCriteria& search, int64_t low, int64_t high, std::vector<Found> rows,
              std::vector<int64_t> dates, int uses) {
  KeptRows& kept = g_keptRows;
  kept.kept = uses > 0 && rows.size() == dates.size();
  kept.uses = uses;
  kept.mark = CompanyChangeMark();
  kept.search = search;
  kept.dateOrder = false;
  kept.low = low;
  kept.high = high;
  kept.rows = std::move(rows);
  kept.dates = std::move(dates);
}

TxListEntry EntryOf(const Found& found) {
  TxListEntry entry;
  entry.targNum = found.target.GetThisTarg();
  entry.view = found.target.GetType();
  entry.account = found.target.GetAccnt();
  entry.masterNum = static_cast<uint32_t>(found.target.GetMasterNum());
  entry.writeCount = found.writeCount;
  return entry;
}

void Filled(TxListTag* list) {
  list->busy = false;
  if (list->stale && list->open && list->follows) Follow(list);
  list->stale = false;
}

long Ask(TxListTag* list, unsigned event, void* data) {
  if (!list->open) return 0;
  CallScope call;
  return list->callback ? list->callback(list, event, data) : 1;
}

void FreeReleased() {
  if (g_calls == 0)
    Lists().remove_if([](const std::unique_ptr<TxListTag>& l) { return l->released; });
}

void CloseAll() {
  ForgetKeptRows();
  for (const auto& l : Lists()) {
    l->open = false;
    l->follows = false;
  }
}

}  // namespace TxLists

void TargAccess::NoteRegisterWrite() {
  if (!Company::Db()) return;
  std::vector<TxListTag*> following;
  for (const auto& l : Lists())
    if (l->open && l->follows) following.push_back(l.get());
  {
    TxLists::CallScope call;  // no list is freed while these are followed
    for (TxListTag* list : following)
      if (list->open && list->follows) Follow(list);
  }
  TxLists::FreeReleased();
}

// A criteria record is host memory: none while the host's memory refuses.
TCritType* GetTCrit() {
  if (DoorHooks::allocationGate && DoorHooks::allocationGate()) return nullptr;
  return new TCritType();
}

void FreeTCrit(TCritType* criteria) { delete criteria; }

TxListTag* CreateTxList(const TCritType* criteria, TxListProcPtr proc, void* refCon,
                        int64_t extra) {
  if (!criteria || !Company::Db()) return nullptr;
  auto made = std::make_unique<TxListTag>();
  made->criteria = *criteria;
  made->live = true;
  made->follows = true;
  made->proc = proc;
  made->refCon = refCon;
  made->extra = extra;
  TxListTag* list = TxLists::Adopt(std::move(made));
  {
    TxLists::CallScope call;
    CallProc(list, kTxListSetUp, &list->criteria, 0);
    CallProc(list, kTxListSetUpMore, &list->criteria, 0);
    for (const TxLists::Found& f : TxLists::Find(*list)) {
      if (!list->open) break;
      TargType head = HeadOf(f.target);
      list->seen.push_back(head);
      list->seenWrites.push_back(f.writeCount);
      CallProc(list, kTxListFill, &head, head.GetThisTarg());
    }
    TxLists::Filled(list);
  }
  bool open = list->open;
  TxLists::FreeReleased();
  return open ? list : nullptr;
}

void* TxListGetRefCon(const TxListTag* list) { return list ? list->refCon : nullptr; }

int32_t TxListGetCount(const TxListTag* list) {
  if (!list) return 0;
  return static_cast<int32_t>(list->live ? list->seen.size() : list->entries.size());
}

uint32_t TxListGetTarg(const TxListTag* list, int32_t index) {
  if (!list || index < 0) return 0;
  auto at = static_cast<size_t>(index);
  if (!list->live) return at < list->entries.size() ? list->entries[at].targNum : 0;
  return at < list->seen.size() ? list->seen[at].GetThisTarg() : 0;
}

void CloseTxList(TxListTag* list) {
  if (!list || !Known(list)) return;
  list->open = false;
  list->follows = false;
  list->released = true;
  TxLists::FreeReleased();
}

short TxListRefresh(TxListTag* list) {
  if (!list || !Company::Db() || !Known(list) || !list->open || !list->follows) return 0;
  Follow(list);
  TxLists::FreeReleased();
  return 1;
}

int64_t CompanyChangeMark() {
  sqlite3* db = Company::Db();
  if (!db) return 0;
  // Another process's commits move the data version, this connection's writes its count of
  // changed rows; the mark moves when either did, and once a file was closed.
  static int64_t mark = 0;
  static bool closed = true;
  static const bool hooked = [] {
    Company::OnClose([] { closed = true; });
    return true;
  }();
  (void)hooked;
  static int64_t lastVersion = -1;
  static int64_t lastChanges = -1;
  Company::Stmt q("PRAGMA data_version");
  int64_t version = q.Step() == SQLITE_ROW ? q.Int(0) : -1;
  int64_t changes = sqlite3_total_changes64(db);
  if (closed || version != lastVersion || changes != lastChanges || version < 0) ++mark;
  closed = false;
  lastVersion = version;
  lastChanges = changes;
  return mark;
}

int32_t OpenTxListCount() {
  int32_t open = 0;
  for (const auto& l : Lists())
    if (l->open) ++open;
  return open;
}
