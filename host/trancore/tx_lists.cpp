// Live lists of register transactions: each finds the transactions of its criteria by their
// first target and follows the register while it is open; closing and counting serve the
// register lists of tx_list.cpp too. A list's procedure may record,
// delete or close lists, its own among them: a closed list is freed only once no procedure
// call is under way.
#include "trancore/tx_lists.h"

#include <sqlite3.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "host/trancore.h"

#include "company/company_file.h"

namespace {

std::list<std::unique_ptr<TxListTag>>& Lists() {
  static std::list<std::unique_ptr<TxListTag>> lists;
  return lists;
}

int g_calls = 0;  // procedure calls under way

void FreeClosed() {
  if (g_calls == 0) Lists().remove_if([](const std::unique_ptr<TxListTag>& l) { return !l->open; });
}

int64_t Call(TxListTag* list, int32_t code, void* data, int64_t extra) {
  if (!list->open || !list->proc) return 0;
  ++g_calls;
  int64_t answer = list->proc(list, code, data, extra);
  --g_calls;
  return answer;
}

bool Matches(const TCritType& criteria, const TransTag& trans) {
  const TargType* head = const_cast<TransTag&>(trans).GetTargetByIndex(0);
  if (!head) return false;
  const TargCriteria& search = criteria.search;
  if (search.account != 0 && head->GetAccnt() != search.account) return false;
  if (!search.views.empty() &&
      std::find(search.views.begin(), search.views.end(), trans.GetView()) == search.views.end())
    return false;
  if (search.onlineState >= 0 && head->GetOnlineState() != search.onlineState) return false;
  if (criteria.flags & kTCritOnlineAny) return head->GetOnlineState() != kOnlineStateNone;
  if (criteria.flags & kTCritOnlineToSend) return head->GetOnlineState() == kOnlineStateToSend;
  return true;
}

std::vector<int32_t> TransactionNumbers(const TCritType& criteria) {
  std::vector<int32_t> numbers;
  Company::Stmt q(
      "SELECT t.trans FROM reg_targets t WHERE t.idx = 0 AND (? = 0 OR t.account = ?) ORDER BY "
      "t.id");
  q.Bind(1, criteria.search.account).Bind(2, criteria.search.account);
  while (q.Step() == SQLITE_ROW) numbers.push_back(static_cast<int32_t>(q.Int(0)));
  return numbers;
}

std::vector<TxListTag*> OpenLists() {
  std::vector<TxListTag*> open;
  for (const auto& l : Lists())
    if (l->open) open.push_back(l.get());
  return open;
}

}  // namespace

TCritType* GetTCrit() { return new TCritType(); }

void FreeTCrit(TCritType* criteria) { delete criteria; }

TxListTag* CreateTxList(const TCritType* criteria, TxListProcPtr proc, void* refCon,
                        int64_t extra) {
  if (!criteria || !Company::Db()) return nullptr;
  // Lists belong to the open company file: they close with it.
  static const bool closesWithFile = [] {
    Company::OnClose([] { TxLists::CloseAll(); });
    return true;
  }();
  (void)closesWithFile;
  auto made = std::make_unique<TxListTag>();
  TxListTag* list = made.get();
  list->criteria = *criteria;
  list->live = true;
  list->proc = proc;
  list->refCon = refCon;
  list->extra = extra;
  Lists().push_back(std::move(made));
  Call(list, kTxListSetUp, &list->criteria, 0);
  Call(list, kTxListSetUpMore, &list->criteria, 0);
  for (int32_t number : TransactionNumbers(list->criteria)) {
    if (!list->open) break;
    TransTag trans;
    if (!trans.ReadTrans(number, 0, 0) || !Matches(list->criteria, trans)) continue;
    TargType head = *trans.GetTargetByIndex(0);
    list->targets.push_back(head);
    Call(list, kTxListFill, &head, head.GetThisTarg());
  }
  FreeClosed();
  return list->open ? list : nullptr;
}

void* TxListGetRefCon(const TxListTag* list) { return list ? list->refCon : nullptr; }

int32_t TxListGetCount(const TxListTag* list) {
  if (!list) return 0;
  return static_cast<int32_t>(list->live ? list->targets.size() : list->entries.size());
}

uint32_t TxListGetTarg(const TxListTag* list, int32_t index) {
  if (!list || index < 0 || static_cast<size_t>(index) >= list->targets.size()) return 0;
  return list->targets[static_cast<size_t>(index)].GetThisTarg();
}

void CloseTxList(TxListTag* list) {
  if (list && !list->live) {
    delete list;  // a register list is its maker's
    return;
  }
  for (const auto& l : Lists())
    if (l.get() == list) l->open = false;
  FreeClosed();
}

int32_t OpenTxListCount() { return static_cast<int32_t>(OpenLists().size()); }

namespace TxLists {

void TransactionRecorded(int32_t number) {
  if (Lists().empty()) return;
  TransTag trans;
  if (!trans.ReadTrans(number, 0, 0)) return;
  TargType head = *trans.GetTargetByIndex(0);
  for (TxListTag* list : OpenLists()) {
    if (!list->open) continue;
    auto it = std::find_if(list->targets.begin(), list->targets.end(),
                           [number](const TargType& t) { return t.GetTransNum() == number; });
    bool listed = it != list->targets.end();
    bool matches = Matches(list->criteria, trans);
    TargType copy = head;
    if (matches && listed) {
      *it = head;
      Call(list, kTxListChanged, &copy, copy.GetThisTarg());
    } else if (matches) {
      list->targets.push_back(head);
      Call(list, kTxListAdded, &copy, copy.GetThisTarg());
    } else if (listed) {
      copy = *it;
      list->targets.erase(it);
      Call(list, kTxListLeft, &copy, copy.GetThisTarg());
    }
  }
  FreeClosed();
}

void TransactionDeleted(int32_t number) {
  for (TxListTag* list : OpenLists()) {
    if (!list->open) continue;
    auto it = std::find_if(list->targets.begin(), list->targets.end(),
                           [number](const TargType& t) { return t.GetTransNum() == number; });
    if (it == list->targets.end()) continue;
    TargType gone = *it;
    list->targets.erase(it);
    Call(list, kTxListDeleted, &gone, gone.GetThisTarg());
  }
  FreeClosed();
}

void CloseAll() {
  for (const auto& l : Lists()) l->open = false;
  FreeClosed();
}

}  // namespace TxLists
