// Links of downloaded rows to register targets, the change units of a target's cleared state,
// and marking every unmatched row of an account matched.
#include "matching/match_links.h"

#include <memory>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/trancore.h"

#include "base/log.h"
#include "matching/matching_state.h"
#include "matching/matching_window.h"
#include "matching/statement_lists.h"
#include "matching/window_marks.h"

namespace {

void SetListRowCount(DownloadDataTag* data) {
  if (!data->showMatched && data->statementList)
    data->statementList->SetRowCount(data->unmatchedCount);
}

// Takes the target back from cleared as downloaded under the link's lock.
void DownloadUnclearTarget(OnlineStmtLinkTag& link) {
  if (!Verify(link.pTargLock != nullptr, LX_HERE, "pLinkInfo->pTargLock != NULL")) return;
  CTargChange::ExecuteChangeUnit(link.pTargLock.get(), new SetTargetAsUncleared());
}

struct FreeEdit {
  void operator()(TEditTag* edit) const { FreeTEdit(edit); }
};

// With the window's register pane showing the linked target, the target is taken back through
// an edit of its transaction, as the pane's own edit would, so the pane shows it uncleared.
// False when the pane shows another target (the link's lock does it then).
bool UnclearThroughPane(HWND form, OnlineStmtLinkTag& link) {
  FormObjHandle regObj = form ? FormWinGetObjHandle(form, kMatchObjRegister) : nullptr;
  if (!regObj || !RegObjHasState(regObj) || RegObjGetCurTarget(regObj) != link.targNum)
    return false;
  TargType shown;
  if (!shown.ReadThis(link.targNum)) return false;
  std::unique_ptr<TEditTag, FreeEdit> edit(AllocTEdit(1));
  if (!edit || FillTEditBuffer(edit.get(), shown.GetTransNum(), 1, 0) != 1) return false;
  TargType* line = edit->GetTrans()->FindTarg(link.targNum);
  if (!line) return false;
  LockReturnInfoType info;
  if (line->GetClearedState() == kClearedDownloaded && LockTEditForEditing(edit.get(), &info)) {
    line->SetClearedState(kClearedNot);
    if (TransTag::Record(edit->GetTrans(), edit.get(), 0, nullptr) != 1)
      LogError(LX_HERE, "OLB::the unmatched register transaction could not be written");
  }
  TEditReleaseAllLocks(edit.get());
  return true;
}

}  // namespace

// The target is marked before the row: a target that cannot be marked leaves no link behind,
// so the row and the register never disagree about the match.
bool DownloadLinkTarget(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row, TargType* target,
                        int16_t rowIndex, LockReturnInfoType* lockInfo, bool updateWindow) {
  if (!data || !row || !target) return false;
  std::unique_ptr<TargLock> lock(TargLock::AcquireLock(lockInfo, target->GetThisTarg(), -2,
                                                       target->GetType(), target->GetMasterNum()));
  if (!lock) return false;
  if (target->GetClearedState() == kClearedNot) {
    // The mark is kept with it, so that a window closed without Done takes it back.
    CompanyWriteScope marking;
    bool marked = marking.Began() &&
                  KeepLineMarks(data->reg.account.GetRecNum(), {{target->GetThisTarg()}, {}}) &&
                  CTargChange::ExecuteChangeUnit(lock.get(), new SetTargetAsDownloaded());
    if (!marking.End(marked) || !marked) return false;
  }
  LinkLockedTarget(form, data, row, *target, std::move(lock), rowIndex, updateWindow);
  return true;
}

void LinkLockedTarget(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                      const TargType& target, std::unique_ptr<TargLock> lock, int16_t rowIndex,
                      bool updateWindow) {
  auto* links = RowLinks(*row);
  if (!links) {
    links = new OnlineStmtLinkList();  // the window state frees it with the row
    links->links.reserve(10);
    row->MatchedTargets = links;
  }
  OnlineStmtLinkTag link;
  link.targNum = target.GetThisTarg();
  link.masterNum = static_cast<uint32_t>(target.GetMasterNum());
  link.amount = target.GetAmount();
  link.pTargLock = std::move(lock);
  links->links.push_back(std::move(link));

  if (row->MatchedStateType == kMatchStateNotRecorded) data->notRecorded = 0;
  row->MatchedStateType = kMatchStateMatched;
  row->MatchTime = GetLXSystemTime();
  row->Changed = 1;
  if (data->linkedTargets) data->linkedTargets->Append(target.GetThisTarg());
  if (data->excludedTargets) data->excludedTargets->Append(target.GetThisTarg());
  --data->unmatchedCount;

  if (updateWindow) {
    if (data->deferSort)
      data->sortPending = true;
    else
      SortDownloadRows(data);
    if (data->statementList) data->statementList->RowChanged(rowIndex);
    if (form) {
      if (data->unmatchedCount != 0) FormMgrEnableObj(form, kMatchObjAddMultiple);
      FormMgrRefreshObj(form, kMatchObjSummary);
    }
  }
  SetListRowCount(data);
  if (updateWindow && form) FormMgrRefreshObj(form, kMatchObjStatementList);
}

void DownloadUndoOneLink(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row, uint32_t linkIndex,
                         unsigned char unclear) {
  OnlineStmtLinkList* links = row ? RowLinks(*row) : nullptr;
  if (!Verify(data && links && linkIndex < links->links.size(), LX_HERE, "pStmtLink")) return;
  OnlineStmtLinkTag link = std::move(links->links[linkIndex]);
  links->links.erase(links->links.begin() + static_cast<std::ptrdiff_t>(linkIndex));

  row->MatchedStateType = kMatchStateUnmatched;
  row->Changed = 1;
  ++data->unmatchedCount;
  SetListRowCount(data);
  if (form) FormMgrRefreshObj(form, kMatchObjStatementList);

  if (unclear && link.targNum != 0) {
    if (!UnclearThroughPane(form, link)) DownloadUnclearTarget(link);
    // A line taken back has no mark left to take back later (a mark left over takes nothing
    // back from a line that is not cleared as downloaded).
    TargType now;
    if (now.ReadThis(link.targNum) && now.GetClearedState() != kClearedDownloaded)
      ForgetClearedMark(data->reg.account.GetRecNum(), link.targNum);
  }
  RemoveRecNumFromList(data->linkedTargets.get(), link.targNum);
  RemoveRecNumFromList(data->excludedTargets.get(), link.targNum);
  link.pTargLock.reset();  // releases the target's write lock
}

SetTargetAsDownloaded::~SetTargetAsDownloaded() = default;

bool SetTargetAsDownloaded::Apply(TargType& target) {
  target.SetClearedState(kClearedDownloaded);
  return true;
}

SetTargetAsUncleared::~SetTargetAsUncleared() = default;

bool SetTargetAsUncleared::Apply(TargType& target) {
  if (target.GetClearedState() != kClearedDownloaded) return false;
  target.SetClearedState(kClearedNot);
  return true;
}

MarkAllMatchedUnit::~MarkAllMatchedUnit() = default;

// A row that cannot be written fails the unit, so the transaction manager undoes the rows
// written before it: every unmatched row is marked, or none.
bool MarkAllMatchedUnit::Run() {
  if (!m_account || !m_account->IsValid()) return false;
  DateType32 last = m_account->GetLastMatchedTx();
  const DateType32 before = last;
  // The rows first: the table is not changed under the running query.
  std::vector<OnlineStmtTxTag> unmatched;
  {
    OLStmtIterator rows(*m_account, nullptr, false, kMatchStateUnmatched);
    OnlineStmtTxTag row{};
    for (bool more = rows.First(&row); more; more = rows.Next(&row))
      if (row.MatchedStateType == kMatchStateUnmatched) unmatched.push_back(row);
  }
  for (OnlineStmtTxTag& row : unmatched) {
    row.MatchedStateType = kMatchStateMatched;
    if (!UpdateOnlineStmtTx(&row, *m_account, &last)) return false;
  }
  if (!(last == before)) {
    m_account->InternalSetLastMatchedTx(last);
    if (!m_account->WriteToDisk(2)) return false;
  }
  return true;
}

bool MarkAllMatchedUnit::RefreshData() { return m_account && m_account->InternalDataRefresh(); }

bool MarkAllMatched(CAccnt& account) {
  if (!account.IsWriteLocked()) return false;
  MarkAllMatchedUnit unit(&account);
  return TransactionManager::DoAtomicUnit(unit);
}
