// The matching window's actions on the selected downloaded row (match it to the register's
// selected transaction, unmatch it, add it) and what the window does when the register pane
// reports a transaction recorded, changed or deleted. Work that must not run inside the
// register's callback is posted and runs once the callback has returned.
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "matching/add_from_download.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"
#include "matching/matching_window.h"
#include "matching/statement_lists.h"
#include "matching/txn_match.h"

namespace {

// The window's buttons and the register's events both end in the same two calls,
// DownloadLinkTarget to make a link and DownloadUndoOneLink to remove one. A button handler checks
// the selected row, then the register target, and only then asks for the lock and the writes.
// Register events take a longer path: MatchingRegisterCallback copies what it was given into a
// posted message, whose ProcessMsg finds the window's data again and searches for a match or
// undoes a link. All of them share one DownloadDataTag, whose rows, links and counters must stay
// in step.
constexpr short kNoRegisterTransaction = 24;
constexpr short kNotMatched = 25;
constexpr short kNothingToMatch = 28;
constexpr short kAlreadyMatched = 29;
constexpr short kOnlyUncleared = 30;
constexpr short kNothingToUnmatch = 31;
constexpr short kNothingToAdd = 32;
constexpr short kAddedAlready = 33;
constexpr short kPending = 34;
constexpr short kNumbersDiffer = 21;  // of the online texts
// Titles and messages are entries of the multi-user string list and go in pairs: 1 with 62, 2 with
// 63, 3 with 64.
constexpr short kInUseTitle = 1;
constexpr short kChangedTitle = 2;
constexpr short kDeletedTitle = 3;
constexpr short kInUse = 62;
constexpr short kChanged = 63;
constexpr short kDeleted = 64;
// The host's question of an entry left in the register (its own string list).
constexpr short kHostQuestions = 4900;
constexpr short kRecordEntryTitle = 1;
constexpr short kRecordEntryText = 80;

void Warn(short list, short entry) { WarnMsgO(GetOnlineInstance(), list, entry); }

// When a holder is known, the text is loaded here as well, so that %1 can be replaced by the name;
// without one the message goes by its resource number alone.
void MultiUser(int32_t icon, short title, short entry, const std::string& holder = "") {
  MU_Message message;
  message.SetInstance(GetOnlineInstance());
  message.SetIconType(icon);
  message.SetResGroup(StringList::kMultiUserMessages);
  message.SetTitleRes(title);
  message.SetMessageRes(entry);
  if (!holder.empty()) {
    std::string text =
        GetIndString(GetOnlineInstance(), StringList::kMultiUserMessages, entry).c_str();
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, holder);
    message.SetMessageString(text.c_str());
  }
  message.ShowMessage();
}

// Posted messages can run after the window has closed, so the window is tested before its data is
// fetched, and callers must expect null.
DownloadDataTag* DataOf(HWND form) {
  return FormWinIsOpen(form) ? static_cast<DownloadDataTag*>(FormWinGetRefCon(form)) : nullptr;
}

FormObjHandle RegObj(HWND form) { return FormWinGetObjHandle(form, kMatchObjRegister); }

// The list's selected position is used directly as an index into data->rows, so both must keep the
// same order. The index is set even when null is returned, and is -1 when there is no list. The
// pointer is good only while the rows are not reallocated.
OnlineStmtTxTag* SelectedRow(DownloadDataTag* data, int32_t& index) {
  index = data->statementList ? data->statementList->GetSelRow() : -1;
  if (index < 0 || static_cast<size_t>(index) >= data->rows.size()) return nullptr;
  return &data->rows[static_cast<size_t>(index)];
}

bool AddedOrDeleted(const OnlineStmtTxTag& row) {
  return row.MatchedStateType == kMatchStateAdded || row.MatchedStateType == kMatchStateDeleted;
}

// The downloaded row as the register target shows it, for the engine's comparisons.
OnlineStmtTxTag RegisterSide(const TargType& target, bool withMemoAndPayee) {
  // The register has one date, so it fills both the transaction date and the posting date. Fields
  // not set here stay zero or empty, which is how a comparison without memo and payee gets blank
  // texts.
  OnlineStmtTxTag row{};
  row.Amount = target.GetAmount();
  row.TransDate = target.GetDate();
  row.PostDate = target.GetDate();
  Util::CopyToField(row.CheckNum, target.GetDocument().c_str());
  if (withMemoAndPayee) {
    Util::CopyToField(row.Memo, target.GetStrMemo().c_str());
    // Name number 0 means the target has no name, and the payee then stays empty.
    if (target.GetName() > 0)
      Util::CopyToField(row.Payee, CName(target.GetName()).GetName().c_str());
  }
  // A flag of 0 is what MatchingUndoMatch sets to keep a row out of automatic matching, so the
  // register's side carries 1.
  row.MatchFlag = 1;
  row.MatchedStateType =
      target.GetClearedState() == kClearedDownloaded ? kMatchStateMatched : kMatchStateNotRecorded;
  return row;
}

void AfterLink(HWND form, DownloadDataTag* data) {
  if (data->statementList) data->statementList->Click(-1, false);
  FormMgrRefreshObj(form, kMatchObjStatementList);
  MatchingUpdateButtons(data, -1);
}

// Links the row the register target matches best (hint: a row to try first, -1 none).
void SearchAndLink(HWND form, DownloadDataTag* data, TargType target, OnlineStmtTxTag& registerRow,
                   int32_t hint) {
  // The target comes by value because the search and the link both take a pointer they may write
  // through, and the caller's copy must not change.
  TxListTag* list = MatchingRegisterList(data);
  CTxnMatch match(form, data, list);
  OnlineStmtTxTag* found = match.searchForMatch(&registerRow, &target, list, -1, hint);
  if (!found) return;
  // The search returns a pointer into data->rows, so subtracting the start gives the row's
  // position: the fourth row gives 3.
  int16_t index = static_cast<int16_t>(found - data->rows.data());
  LockReturnInfoType info;
  // A refused lock or write shows no message here, since this runs on register events and not on a
  // request of the user.
  if (DownloadLinkTarget(form, data, found, &target, index, &info, true)) AfterLink(form, data);
}

}  // namespace

// The checks run from cheap to costly: the row's state, the register target read afresh by its
// number, the comparison of both, and last the lock. Until DownloadLinkTarget is called nothing
// has been written, so each early return leaves the row and the register as they were.
void MatchingMatch(HWND form, DownloadDataTag* data) {
  if (!Verify(data != nullptr, LX_HERE, "pBankTx")) return;
  int32_t index = -1;
  OnlineStmtTxTag* row = SelectedRow(data, index);
  if (!row) return Warn(StringList::kWarnings, kNothingToMatch);
  if (row->MatchedStateType == kMatchStateMatched)
    return Warn(StringList::kWarnings, kAlreadyMatched);
  if (AddedOrDeleted(*row)) return;
  FormObjHandle regObj = RegObj(form);
  if (!Verify(regObj != nullptr, LX_HERE, "hRegObj")) return;
  uint32_t current = RegObjGetCurTarget(regObj);
  TargType target;
  if (current == 0 || !target.ReadThis(current))
    return Warn(StringList::kWarnings, kNoRegisterTransaction);
  // A target already cleared as downloaded belongs to a link, and one in the excluded set must not
  // get one; both are refused before any comparison.
  if (target.GetClearedState() == kClearedDownloaded ||
      (data->excludedTargets && data->excludedTargets->Contains(target.GetThisTarg())))
    return Warn(StringList::kWarnings, kOnlyUncleared);
  OnlineStmtTxTag registerRow = RegisterSide(target, false);
  TxListTag* list = MatchingRegisterList(data);
  CTxnMatch match(form, data, list);
  // The pane gives a target number and not a position in the register list, so -1 is passed where
  // Session::Link passes an index.
  if (match.singleMatch(row, &registerRow, &target, list, -1, MATCH_MODE_AMOUNT_AND_NUMBER) !=
      MATCH_YES)
    return Warn(StringList::kOnlineTexts, kNumbersDiffer);
  // An uncleared target may be linked and a pending one gets its own message. A target already
  // cleared passes only when the window has an excluded set, and the test above has then shown
  // that it is not in that set.
  switch (target.GetClearedState()) {
    case kClearedNot:
      break;
    case kClearedPending:
      return Warn(StringList::kWarnings, kPending);
    case kClearedCleared:
      if (data->excludedTargets) break;
      return Warn(StringList::kWarnings, kOnlyUncleared);
    default:
      return Warn(StringList::kWarnings, kOnlyUncleared);
  }
  LockReturnInfoType info;
  // The count is taken before the attempt because a false result alone does not tell a refused
  // lock from a refused write. If it was 2 before and is 3 after, the company file refused, and
  // the lock states below would not explain the failure.
  const uint32_t refusedBefore = CompanyWritesRefused();
  bool linked =
      DownloadLinkTarget(form, data, row, &target, static_cast<int16_t>(index), &info, true);
  if (!linked && CompanyWritesRefused() != refusedBefore) {
    ++data->refused;
    LXWarnMsgO(nullptr, LX_HERE,
               "The transactions could not be matched: the company file refused the write.", false);
    return;
  }
  // With the lock granted, other users are told of the change only if the link was really made. An
  // in-use target is reported at once with its holder, while changed and deleted targets are
  // reported by a posted message.
  switch (info.lockState) {
    case kLockStateGranted:
      if (linked) PostMUTargChanged(target.GetThisTarg(), target.GetType());
      break;
    case kLockStateChanged:
    case kLockStateDeleted:
      new DelayedMatchingItemLockedMsg(info.lockState, list, target.GetThisTarg());  // posted
      break;
    case kLockStateInUse:
      MultiUser(9, kInUseTitle, kInUse, WhoHasTheLock(info).c_str());
      break;
    default:
      break;
  }
  if (linked) AfterLink(form, data);
}

// Works for rows with links and for rows marked Matched without any. The loop takes index 0 each
// time, which relies on DownloadUndoOneLink removing that entry from the list; the 1 it passes
// also puts the target back to not cleared.
void MatchingUndoMatch(HWND form, DownloadDataTag* data) {
  if (!Verify(data != nullptr, LX_HERE, "pBankTx")) return;
  int32_t index = -1;
  OnlineStmtTxTag* row = SelectedRow(data, index);
  if (!row) return Warn(StringList::kWarnings, kNothingToUnmatch);
  if (row->MatchedStateType == kMatchStateUnmatched)
    return Warn(StringList::kWarnings, kNotMatched);
  row->MatchFlag = 0;  // automatic matching does not pick it again
  OnlineStmtLinkList* links = RowLinks(*row);
  while (links && !links->links.empty()) DownloadUndoOneLink(form, data, row, 0, 1);
  // The row holds its list by a plain pointer, so the pointer is cleared right after the delete;
  // otherwise RowLinks would hand out freed memory later.
  delete links;
  row->MatchedTargets = nullptr;
  // Undoing a link already leaves the row Unmatched, so this branch serves rows that had no links.
  // Without the test a linked row would be counted twice in unmatchedCount.
  if (row->MatchedStateType != kMatchStateUnmatched) {
    row->MatchedStateType = kMatchStateUnmatched;
    row->Changed = 1;
    ++data->unmatchedCount;
  }
  if (data->statementList) data->statementList->RowChanged(index);
  FormMgrRefreshObj(form, kMatchObjSummary);
  MatchingUpdateButtons(data, index);
}

// An entry still being typed in the register is settled first, because adding the row uses the
// same pane. After that the row is checked again, and then either added directly or sent to a
// question about the kind of activity.
void MatchingAdd(HWND form, DownloadDataTag* data) {
  if (!Verify(data != nullptr, LX_HERE, "pBankTx")) return;
  int32_t index = -1;
  OnlineStmtTxTag* row = SelectedRow(data, index);
  if (!row) return Warn(StringList::kWarnings, kNothingToAdd);
  if (row->MatchedStateType == kMatchStateMatched)
    return Warn(StringList::kWarnings, kAddedAlready);
  if (AddedOrDeleted(*row)) return;
  FormObjHandle regObj = RegObj(form);
  if (RegObjEditInProgress(regObj)) {
    // The entry being typed is compared with the row first: when it is the row's own
    // transaction, recording it links the row through the register events and adds nothing.
    MatchCode code = NO_MATCH;
    if (TEditTag* edit = RegObjGetEdit(regObj); edit && edit->GetTarget(0)) {
      TargType entry = *edit->GetTarget(0);
      // The date is taken from the transaction being edited and put on the copy, so that
      // RegisterSide compares the date as it stands in the entry.
      entry.SetDate(edit->GetTrans()->GetDate());
      OnlineStmtTxTag registerRow = RegisterSide(entry, true);
      TxListTag* list = MatchingRegisterList(data);
      CTxnMatch match(form, data, list);
      code = match.singleMatch(row, &registerRow, nullptr, list, -1, MATCH_MODE_NO_PAYEE);
    }
    short answer = MessageContextContainer::YesNoCancelMsgO(GetLXWinInstance(), kHostQuestions,
                                                            kRecordEntryTitle, kRecordEntryText, 1);
    // Cancel leaves both the typed entry and the rows as they are.
    if (answer == MessageContextContainer::kAnswerCancel) return;
    if (answer == MessageContextContainer::kAnswerYes) {
      // A failed recording ends the action. A recorded entry that equals the row also ends it,
      // since its event will link the row; going on would add the same transaction twice. An entry
      // that could not be compared keeps NO_MATCH and the adding goes on.
      if (RegObjRecord(regObj) != 1 || code == MATCH_YES) return;
    } else {
      // On No, rows waiting for that entry to be recorded go back to Unmatched before the entry
      // itself is restored.
      ResetNotRecordedRows(data);
      RegObjRestore(regObj);
    }
  }
  // The question and the recording can change the selection or the row's state, so the row is
  // fetched again and the earlier checks are repeated.
  row = SelectedRow(data, index);
  if (!row) return Warn(StringList::kWarnings, kNothingToAdd);
  if (row->MatchedStateType == kMatchStateMatched)
    return Warn(StringList::kWarnings, kAddedAlready);
  if (AddedOrDeleted(*row)) return;
  PrefsTag* prefs = PrefGetPrefHandle();
  short type = data->reg.account.GetType();
  // The user is asked only for bank and credit card accounts, and only while the preference to
  // always use the register is off; missing preferences count as off.
  bool ask = !(prefs && prefs->GetOlbAlwaysUseRegister()) &&
             (type == kAccntTypeBank || type == kAccntTypeCreditCard);
  if (!ask) return DownloadAddNewTrans(form, data, row, regObj);
  // An empty amount has no sign to choose a question by, so nothing is added.
  if (row->Amount.IsEmpty()) return;
  // The sign picks the question: on a bank account 25.00 leads to AskForDebitActivity and -25.00
  // to AskForCreditActivity. An amount that is not above zero takes the second way.
  bool positive = row->Amount > BalType();
  if (type == kAccntTypeBank)
    positive ? AskForDebitActivity(form, data, row, regObj)
             : AskForCreditActivity(form, data, row, regObj);
  else
    positive ? AskForCardPaymentActivity(form, data, row, regObj)
             : AskForCardChargeActivity(form, data, row, regObj);
}

// Changes only row states and the counter, never links. The result tells the caller whether the
// list needs redrawing.
bool ResetNotRecordedRows(DownloadDataTag* data) {
  if (!data) return false;
  bool changed = false;
  for (OnlineStmtTxTag& row : data->rows) {
    if (row.MatchedStateType != kMatchStateNotRecorded) continue;
    row.MatchedStateType = kMatchStateUnmatched;
    changed = true;
  }
  data->notRecorded = 0;
  return changed;
}

// The meaning of data1 depends on the event: a pointer to the target when one is recorded or
// changed, but the target's number when it is deleted. The pointer made from it must therefore not
// be followed in the deleted case.
long MatchingRegisterCallback(FormObjHandle /*regObj*/, int32_t event, intptr_t data1,
                              intptr_t data2, void* refCon) {
  auto form = static_cast<HWND>(refCon);
  DownloadDataTag* data = DataOf(form);
  if (!data) return 0;
  auto* target = reinterpret_cast<const TargType*>(data1);
  switch (event) {
    case kRegEventRestored:
      if (data->notRecorded) new DelayedResetNotRecordedMsg(form);  // the host's queue owns it
      return 0;
    case kRegEventRecorded:
      new DelayTargMsg(form, event, target, nullptr, 0);
      return 0;
    case kRegEventChanged:
      // The second pointer is the target as it was before the change, which the recheck needs to
      // see whether it had been cleared as downloaded.
      new DelayTargMsg(form, event, target, reinterpret_cast<const TargType*>(data2), 0);
      return 0;
    case kRegEventDeleted:
      new DelayTargMsg(form, event, nullptr, nullptr, static_cast<uint32_t>(data1));
      return 0;
    default:
      return 0;
  }
}

void MatchRecordedTarget(HWND form, DownloadDataTag* data, const TargType& target) {
  if (data->excludedTargets && data->excludedTargets->Contains(target.GetThisTarg())) return;
  if (target.GetClearedState() == kClearedPending) return;
  OnlineStmtTxTag registerRow = RegisterSide(target, true);
  // The selected row is tried first, so among similar rows the one the user is working on is
  // preferred.
  int32_t hint = data->statementList ? data->statementList->GetSelRow() : -1;
  SearchAndLink(form, data, target, registerRow, hint);
}

// Works in two steps: a link the change has broken is undone, then the target is looked at as a
// possible match for another row. The first step ends at the first row linked to this target.
void RecheckChangedTarget(HWND form, DownloadDataTag* data, const TargType& target,
                          const TargType* before) {
  for (size_t i = 0; i < data->rows.size(); ++i) {
    OnlineStmtTxTag& row = data->rows[i];
    OnlineStmtLinkList* links = RowLinks(row);
    if (!links) continue;
    for (uint32_t k = 0; k < links->links.size(); ++k) {
      if (links->links[k].targNum != target.GetThisTarg()) continue;
      OnlineStmtTxTag registerRow = RegisterSide(target, false);
      TxListTag* list = MatchingRegisterList(data);
      CTxnMatch match(form, data, list);
      TargType copy = target;
      MatchCode code =
          match.singleMatch(&row, &registerRow, &copy, list, -1, MATCH_MODE_AMOUNT_AND_NUMBER);
      uint8_t cleared = target.GetClearedState();
      // A link is dropped when the target still fits but has become pending, or no longer fits and
      // is cleared as downloaded. If a linked 40.00 is edited to 45.00, the comparison fails and
      // the link goes; in the other combinations it stays.
      if ((code == MATCH_YES && cleared == kClearedPending) ||
          (code != MATCH_YES && cleared == kClearedDownloaded))
        DownloadUndoOneLink(form, data, &row, k, 1);
      i = data->rows.size();  // later rows are not examined
      break;
    }
  }
  // Undoing the link may just have changed the target in the file, so its state is read again and
  // not taken from the event's copy.
  TargType now;
  if (!now.ReadThis(target.GetThisTarg())) return;
  if (now.GetClearedState() == kClearedPending) return;
  if (data->excludedTargets && data->excludedTargets->Contains(now.GetThisTarg())) return;
  // A target that was cleared as downloaded before the edit is not matched anew, so a link broken
  // by the edit is not replaced at once by another.
  if (before && before->GetClearedState() == kClearedDownloaded) return;
  if (now.GetClearedState() == kClearedDownloaded) return;  // still linked
  if (data->unmatchedCount != 0) FormMgrEnableObj(form, kMatchObjAddMultiple);
  OnlineStmtTxTag registerRow = RegisterSide(now, true);
  // The payee is blanked and the state set to Unmatched, so this search does not depend on the
  // name in the register.
  registerRow.Payee[0] = '\0';
  registerRow.MatchedStateType = kMatchStateUnmatched;
  SearchAndLink(form, data, now, registerRow, -1);
}

// Both targets are copied, because the host's pointers need not outlive the callback. The two
// flags record whether a pointer was given, since a default TargType could not show that.
DelayTargMsg::DelayTargMsg(HWND form, int32_t event, const TargType* target, const TargType* before,
                           uint32_t targetNumber)
    : m_form(form),
      m_event(event),
      m_hasTarget(target != nullptr),
      m_target(target ? *target : TargType()),
      m_hasBefore(before != nullptr),
      m_before(before ? *before : TargType()),
      m_targetNumber(targetNumber) {}

void DelayTargMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayTargMsg", [&] {
    DownloadDataTag* data = DataOf(m_form);
    if (!data) return;
    if (m_event == kRegEventRecorded && m_hasTarget) {
      MatchRecordedTarget(m_form, data, m_target);
    } else if (m_event == kRegEventChanged && m_hasTarget) {
      RecheckChangedTarget(m_form, data, m_target, m_hasBefore ? &m_before : nullptr);
    } else if (m_event == kRegEventDeleted) {
      // The target is gone, so the undo gets 0 and does not try to unclear it. The inner loop
      // stops after one undo because the list has just changed under it; the remaining rows are
      // still examined.
      for (size_t i = 0; i < data->rows.size(); ++i) {
        OnlineStmtLinkList* links = RowLinks(data->rows[i]);
        if (!links) continue;
        for (uint32_t k = 0; k < links->links.size(); ++k) {
          if (links->links[k].targNum != m_targetNumber) continue;
          DownloadUndoOneLink(m_form, data, &data->rows[i], k, 0);
          break;
        }
      }
      MatchingUpdateButtons(data, -1);
    }
  });
}

DelayedMatchingItemLockedMsg::DelayedMatchingItemLockedMsg(int32_t outcome, TxListTag* list,
                                                           uint32_t targetNumber)
    : m_outcome(outcome), m_list(list), m_targetNumber(targetNumber) {}

// The user is told first, then the change is posted for other windows; outcomes other than changed
// and deleted do nothing.
void DelayedMatchingItemLockedMsg::ProcessMsg() {
  if (m_outcome == kLockStateChanged) {
    MultiUser(9, kChangedTitle, kChanged);
    PostMUTargChanged(m_targetNumber, 0);
  } else if (m_outcome == kLockStateDeleted) {
    MultiUser(10, kDeletedTitle, kDeleted);
    PostMUTargDeleted(m_targetNumber);
  }
}

void DelayedResetNotRecordedMsg::ProcessMsg() {
  DownloadDataTag* data = DataOf(m_form);
  if (!data) return;
  if (ResetNotRecordedRows(data)) FormMgrRefreshObj(m_form, kMatchObjStatementList);
  MatchingUpdateButtons(data, -1);
}
