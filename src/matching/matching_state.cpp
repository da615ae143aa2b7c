// The matching window's state and the small window operations around it.
#include "matching/matching_state.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "host/formlib.h"
#include "host/trancore.h"

#include "base/log.h"
#include "matching/match_links.h"
#include "matching/statement_lists.h"

namespace {

// The largest value an int16_t holds: RecNumList keeps its capacity and count in that type, so
// Make cuts the row count to this before narrowing it.
constexpr int32_t kMaxListCapacity = 32767;

}  // namespace

OnlineStmtLinkList* RowLinks(const OnlineStmtTxTag& row) {
  return static_cast<OnlineStmtLinkList*>(row.MatchedTargets);
}

// ---- target lists -----------------------------------------------------------------------------

std::unique_ptr<RecNumList> RecNumList::Make(int32_t rowCount) {
  auto list = std::make_unique<RecNumList>();
  int32_t capacity = std::clamp(rowCount, 0, kMaxListCapacity);
  // At least one element is allocated, so zero rows give a real array with capacity 0. When the
  // allocation fails, numbers stays null and the capacity is 0; Append then drops what it is given
  // and Contains answers false. A row count of 40,000 gives a capacity of 32,767.
  list->numbers.reset(new (std::nothrow) uint32_t[static_cast<size_t>(std::max(capacity, 1))]);
  list->capacity = list->numbers ? static_cast<int16_t>(capacity) : 0;
  return list;
}

// Goes through Append so that held is rebuilt with the array and numbers past the new capacity are
// dropped: ten numbers moved to a list for four rows keep the first four. A null old list gives an
// empty one.
std::unique_ptr<RecNumList> RecNumList::Replace(std::unique_ptr<RecNumList> old, int32_t rowCount) {
  auto list = Make(rowCount);
  if (old && old->numbers)
    for (int16_t i = 0; i < old->count; ++i) list->Append(old->numbers[i]);
  return list;
}

void RecNumList::Append(uint32_t number) {
  if (!numbers || count >= capacity) return;
  numbers[count++] = number;
  // Duplicates are kept and counted: appending 7 twice takes two places and leaves held[7] at 2.
  ++held[number];
}

bool RecNumList::Contains(uint32_t number) const {
  return numbers && held.find(number) != held.end();
}

// Takes out the first occurrence only and closes the gap, keeping the order. Removing 5 from 5, 7,
// 5, 9 leaves 7, 5, 9 with held[5] at 1, so Contains(5) is still true.
void RemoveRecNumFromList(RecNumList* list, uint32_t number) {
  if (!list || !list->numbers || list->count <= 0) return;
  int16_t at = 0;
  while (at < list->count && list->numbers[at] != number) ++at;
  if (at == list->count) return;
  for (int16_t i = at; i + 1 < list->count; ++i) list->numbers[i] = list->numbers[i + 1];
  --list->count;
  auto it = list->held.find(number);
  // The entry has to go at zero, because Contains looks for the key and not at its count.
  if (it != list->held.end() && --it->second == 0) list->held.erase(it);
}

// ---- the state ----------------------------------------------------------------------------------

DownloadDataTag::~DownloadDataTag() {
  if (regList) CloseTxList(regList);
  for (OnlineStmtTxTag& row : rows) {
    // Only the entries of rows delete their link lists. The write back copies whole rows into
    // storedRows, pointer included, so deleting through those copies as well would free a list
    // twice.
    delete RowLinks(row);  // each link's lock goes with it
    row.MatchedTargets = nullptr;
  }
}

MatchingGlobals& Matching() {
  static MatchingGlobals globals;
  return globals;
}

std::unique_ptr<DownloadDataTag> MakeDownloadData(const CAccnt& account) {
  auto data = std::make_unique<DownloadDataTag>();
  data->reg.account = account;
  OLStmtIterator iterator(account, nullptr, false, kMatchStateUnmatched);
  iterator.SetAnyOrder();  // put in the order of their ids below, for less than the file's sort
  const std::unordered_set<uint32_t> unlinked = UserUnlinkedRows();
  // Each row is read in its place in the list, from a cleared one.
  for (bool more = iterator.First(&data->rows.emplace_back()); more;
       more = iterator.Next(&data->rows.emplace_back())) {
    // Taken anew on each pass, since the emplace_back in the loop's step may move the vector's
    // storage.
    OnlineStmtTxTag& row = data->rows.back();
    row.MatchAmount = BalType();
    row.MatchedTargets = nullptr;
    row.Changed = 0;
    row.MatchTime = 0;
    row.MatchFlag = unlinked.count(row.TxnId) ? 0 : 1;
    // Copied before MakeWindowData clears a check number that reads as zero. A row stored with "0"
    // therefore differs from its copy in more than the match state, and the write back writes it
    // whole.
    data->storedRows.emplace(row.TxnId, row);
    if (row.MatchedStateType == kMatchStateUnmatched) ++data->unmatchedCount;
  }
  // One place is added before each read, so three rows leave four places and an account without
  // rows leaves one. The row count and the target lists' capacities are taken after this.
  data->rows.pop_back();  // the place the read past the last row was given
  // The window's sort keeps rows alike in the order of their ids.
  PutInOrder(data->rows,
             [](const OnlineStmtTxTag& a, const OnlineStmtTxTag& b) { return a.TxnId < b.TxnId; });
  data->rowCount = static_cast<int32_t>(data->rows.size());
  data->sortColumn = Matching().sortColumn;
  data->showMatched = Matching().showMatched;
  data->linkedTargets = RecNumList::Make(data->rowCount);
  if (account.GetLastMatchedTx().IsNull()) data->excludedTargets = RecNumList::Make(data->rowCount);
  SortDownloadRows(data.get());
  return data;
}

void SortDownloadRows(DownloadDataTag* data) {
  if (!data) return;
  SortRows(data->rows);
  ++data->rowsGeneration;
}

// The links' locks go in one write transaction and a few statements: a window that matched
// many rows gives them all back at once.
void MatchingFreeDownloadData(DownloadDataTag* data) {
  if (!data) return;
  CompanyWriteScope write;
  if (data->reg.account.IsWriteLocked()) data->reg.account.ReleaseWriteLock();
  std::vector<CLockBase*> locks;
  for (const OnlineStmtTxTag& row : data->rows)
    if (OnlineStmtLinkList* links = RowLinks(row))
      for (const OnlineStmtLinkTag& link : links->links) locks.push_back(link.pTargLock.get());
  // The pointers are borrowed from the links, so this has to come before the delete, which
  // destroys the lock objects.
  CLockBase::UnlockAll(locks);
  delete data;
  write.End(true);
}

// ---- announcing a changed target -----------------------------------------------------------

void NotifyTargetChanged(const TargType& target) {
  NotifyLinkedList* listeners = CNotify<CNotifyDataTransChanged>::List();
  if (!listeners || listeners->m_count == 0) return;  // nobody to tell: no buffer to fill
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  // The buffer is filled by the target's master number; any result but 1 ends the call with no
  // listener told.
  if (!edit || FillTEditBuffer(edit.get(), target.GetMasterNum(), 1, target.GetType()) != 1) return;
  TransTag* trans = edit->GetTrans();
  TargType* line = trans->FindTarg(target.GetThisTarg());
  if (!line) return;
  *line = target;
  // The notice points into the edit buffer, where the caller's target has replaced the line just
  // read. The buffer is freed on return, after the listeners have run.
  CNotifyDataTransChanged changed(2, edit.get(), trans);
  CNotify<CNotifyDataTransChanged>::NotifyAll(&changed);
}

// ---- buttons and the register pane -------------------------------------------------------

void MatchingUpdateButtons(DownloadDataTag* data, int32_t selectedRow) {
  if (!data || !data->reg.form) return;
  HWND form = data->reg.form;
  auto enable = [form](int32_t object, bool on) {
    if (on)
      FormMgrEnableObj(form, object);
    else
      FormMgrDisableObj(form, object);
  };
  auto allOff = [&] {
    for (int32_t object : {kMatchObjAddMultiple, kMatchObjUnmatch, kMatchObjAddOne, kMatchObjMatch})
      enable(object, false);
    FormObjSendMessage(FormWinGetObjHandle(form, kMatchObjRecord), kObjMsgSetFont,
                       reinterpret_cast<intptr_t>(GetTollaFontBold()));
  };
  if (data->notRecorded) return allOff();
  bool shown = data->showRegister != 0;
  bool unmatchedLeft = data->unmatchedCount != 0;
  if (selectedRow < 0) {
    if (!shown) return;
    // Unmatch needs at least one row that is no longer unmatched: with 10 rows it is off at 10
    // unmatched and on at 7.
    enable(kMatchObjUnmatch, data->rowCount != data->unmatchedCount);
    for (int32_t object : {kMatchObjAddMultiple, kMatchObjAddOne, kMatchObjMatch})
      enable(object, unmatchedLeft);
    return;
  }
  // A selection past the end of the rows counts as deleted. While the register is shown, that
  // state, like others not named below, leaves the buttons as they are.
  uint16_t state = static_cast<size_t>(selectedRow) < data->rows.size()
                       ? data->rows[static_cast<size_t>(selectedRow)].MatchedStateType
                       : static_cast<uint16_t>(kMatchStateDeleted);
  if (!shown || state == kMatchStateNotRecorded) return allOff();
  if (state == kMatchStateMatched) {
    enable(kMatchObjAddMultiple, unmatchedLeft);
    enable(kMatchObjUnmatch, true);
    enable(kMatchObjAddOne, false);
    enable(kMatchObjMatch, false);
  } else if (state == kMatchStateUnmatched) {
    for (int32_t object : {kMatchObjAddMultiple, kMatchObjAddOne, kMatchObjMatch})
      enable(object, true);
    enable(kMatchObjUnmatch, false);
  }
}

void MatchingGotoMatchedTarget(HWND form) {
  auto* data = static_cast<DownloadDataTag*>(FormWinGetRefCon(form));
  if (!data || !data->showRegister || !data->showMatched || !data->linkedTargets) return;
  if (!data->statementList) return;
  int32_t selected = data->statementList->GetSelRow();
  // The negative check comes first, because -1 cast to size_t would be a huge index.
  if (selected < 0 || static_cast<size_t>(selected) >= data->rows.size()) return;
  const OnlineStmtTxTag& row = data->rows[static_cast<size_t>(selected)];
  OnlineStmtLinkList* links = RowLinks(row);
  if (row.MatchedStateType != kMatchStateMatched || !links || links->links.empty()) return;
  // A row may be linked to several targets; the register goes to the first.
  uint32_t target = links->links.front().targNum;
  if (!data->linkedTargets->Contains(target)) return;
  if (!RegObjHasState(FormWinGetObjHandle(form, kMatchObjRegister))) return;
  new DelayedRegObjGotoTargMsg(form, kMatchObjRegister, target);  // the host's queue owns it
}

DelayedRegObjGotoTargMsg::DelayedRegObjGotoTargMsg(HWND form, int32_t regObject, uint32_t target)
    : m_form(form), m_regObject(regObject), m_target(target) {}

void DelayedRegObjGotoTargMsg::ProcessMsg() {
  // The window can close between the queuing and this call, so the pane's handle is looked up only
  // now and not kept in the message.
  if (!FormWinIsOpen(m_form)) return;
  RegObjGotoTarget(FormWinGetObjHandle(m_form, m_regObject), m_target, 1, 0, 0);
}
