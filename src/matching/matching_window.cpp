// The matching window (form 300): opening with the automatic match and its report, the form
// procedure, and closing with Done, which writes the changed rows back. The actions on a row
// and the register's events are in matching_actions.cpp.
//
// The headless host runs the window as a modal form: each round shows the register pane and
// the statement list, and the user clicks a row of each and presses a button.
#include "matching/matching_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/txnlib.h"
#include "host/utilcore/ini.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/download_notifications.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "matching/download_xml.h"
#include "matching/match_links.h"
#include "matching/matching_state.h"
#include "matching/multi_add_form.h"
#include "matching/statement_lists.h"
#include "matching/txn_match.h"
#include "matching/window_marks.h"

namespace {

void (*g_doneSink)() = nullptr;
constexpr int32_t kAllMatchedMessage = 2151;
// The reconcile lock of an account is a feature lock of the module, one per account.
constexpr int32_t kReconcileFeatureBase = 0x52000000;

constexpr short kEntryMatchedSome = 8;
constexpr short kEntryMatchedAll = 103;
constexpr short kEntryMatchReportTitle = 23;
constexpr short kEntryNotFinishedTitle = 3;
constexpr short kEntryNotFinished = 4;
constexpr short kEntryNotFinishedCardDeposits = 40;
constexpr short kEntryNotFinishedDeposits = 41;
constexpr short kEntryInUseTitle = 1;
constexpr short kEntryMatchesInUse = 61;

std::string Text(short list, short entry) {
  return GetIndString(GetOnlineInstance(), list, entry).c_str();
}

std::string Formatted(short list, short entry, int32_t a, int32_t b = 0) {
  std::string format = Text(list, entry);
  std::vector<char> out(format.size() + 64);
  std::snprintf(out.data(), out.size(), format.c_str(), a, b);
  return out.data();
}

DownloadDataTag* DataOf(HWND form) {
  return FormWinIsOpen(form) ? static_cast<DownloadDataTag*>(FormWinGetRefCon(form)) : nullptr;
}

FormObjHandle RegObj(HWND form) { return FormWinGetObjHandle(form, kMatchObjRegister); }

void SetCheck(HWND form, int32_t object, bool on) {
  FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgSetValue, on ? 1 : 0);
}

void RefreshRows(HWND form, DownloadDataTag* data) {
  if (!data->statementList) return;
  data->statementList->SetRowCount(data->showMatched ? data->rowCount : data->unmatchedCount);
  FormMgrRefreshObj(form, kMatchObjStatementList);
}

// The window's rows: the account's Unmatched rows, their window-only fields reset and a check
// number that reads as zero cleared.
std::unique_ptr<DownloadDataTag> MakeWindowData(const CAccnt& account) {
  std::unique_ptr<DownloadDataTag> data = MakeDownloadData(account);
  std::vector<OnlineStmtTxTag> kept;
  for (OnlineStmtTxTag& row : data->rows) {
    if (row.MatchedStateType != kMatchStateUnmatched) continue;
    if (std::atol(row.CheckNum) == 0) row.CheckNum[0] = '\0';
    kept.push_back(row);
  }
  data->rows = std::move(kept);
  data->rowCount = static_cast<int32_t>(data->rows.size());
  data->unmatchedCount = data->rowCount;
  data->linkedTargets = RecNumList::Make(data->rowCount);
  if (account.GetLastMatchedTx().IsNull()) data->excludedTargets = RecNumList::Make(data->rowCount);
  SortDownloadRows(data.get());
  return data;
}

bool TakeReconcileLock(DownloadDataTag* data) {
  if (data->reconcileLock) return true;
  auto lock = std::make_unique<CFeatureLock>();
  LockReturnInfoType result;
  if (!lock->AcquireLock(&result, GetOnlineInstance(),
                         kReconcileFeatureBase + data->reg.account.GetRecNum(), 0))
    return false;
  data->reconcileLock = std::move(lock);
  return true;
}

// The register pane on: its state made over the account and the reconcile lock held.
bool MatchingShowRegister(HWND form, DownloadDataTag* data) {
  if (!TakeReconcileLock(data)) {
    data->showRegister = 0;
    if (CDynamicPrefs* prefs = GetPDynPrefs()) prefs->SetMatchingView(false);
    return false;
  }
  FormObjHandle regObj = RegObj(form);
  if (!RegObjGetEdit(regObj) && RegObjTargets(regObj).empty())
    RegObjMakeState(regObj, data->reg.account, MatchingRegisterCallback, form);
  data->showRegister = 1;
  for (int32_t object : {kMatchObjRegister, kMatchObjRecord, kMatchObjRestore})
    FormMgrShowObj(form, object);
  return true;
}

void MatchingHideRegister(HWND form, DownloadDataTag* data) {
  for (int32_t object : {kMatchObjMatch, kMatchObjUnmatch, kMatchObjAddMultiple, kMatchObjAddOne})
    FormMgrDisableObj(form, object);
  for (int32_t object : {kMatchObjRegister, kMatchObjRecord, kMatchObjRestore})
    FormMgrHideObj(form, object);
  data->reconcileLock.reset();
  data->showRegister = 0;
  if (CDynamicPrefs* prefs = GetPDynPrefs()) prefs->SetMatchingView(false);
}

// The account's name as the window's title ('&' shown as itself).
void SetTitle(HWND form, const CAccnt& account) {
  std::string title;
  for (char c : std::string(account.GetName().c_str()))
    title += c == '&' ? "&&" : std::string(1, c);
  FormMgrSetObjTitle(form, kMatchObjTitle, title.c_str());
}

// The host's notices that reach an open window: rows downloaded for its account, its account
// saved (renamed) or deleted, and its account's colour changed. One set of sinks per window,
// from its creation to its destruction.
class OlMatchTranxDownloadedHandler : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  explicit OlMatchTranxDownloadedHandler(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataTranxDownloaded* notice) override {
    GuardedVoid(LX_HERE, "OLB::OlMatchTranxDownloadedHandler", [&] {
      DownloadDataTag* data = DataOf(m_form);
      if (!data || !notice || notice->GetAccountRecNum() != data->reg.account.GetRecNum()) return;
      MatchingReloadRows(m_form, data);
      if (data->showRegister) MatchingShowStatus(m_form, data);
    });
  }

 private:
  HWND m_form;
};

class OlMatchEdListChanged : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  explicit OlMatchEdListChanged(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataEdListElementForUI* notice) override {
    GuardedVoid(LX_HERE, "OLB::OlMatchEdListChanged", [&] {
      DownloadDataTag* data = DataOf(m_form);
      if (!data || !notice || !notice->element || !notice->listKind ||
          *notice->listKind != kEdListKindAccounts ||
          notice->element->GetRecNum() != data->reg.account.GetRecNum())
        return;
      CAccnt now(data->reg.account.GetRecNum());
      if (notice->kind == kEdListNoticeDeleted || !now.IsValid() || now.GetDeleted()) {
        FormWinAbort(m_form);  // nothing is written back for an account that is gone
        return;
      }
      data->reg.account.SetName(now.GetName().c_str());
      SetTitle(m_form, now);
    });
  }

 private:
  HWND m_form;
};

// The objects whose background is the account's colour, the register's besides: the two panes
// and the statement's date, balance and sort labels (those this form has).
constexpr int32_t kColoredObjects[] = {
    3812, 318, 304, kMatchObjStatementDate, 345, kMatchObjStatementBalance, 324};

void ColorRegister(HWND form, uint32_t color) {
  FormWinSetObjBackColor(form, kMatchObjRegister,
                         color == kNoAccntColor ? kFormDefaultBackColor : color);
}

void ApplyAccountColor(HWND form, const CAccnt& account) {
  uint32_t color = account.GetColor();
  ColorRegister(form, color);
  for (int32_t object : kColoredObjects)
    FormWinSetObjBackColor(form, object, color == kNoAccntColor ? kFormDefaultBackColor : color);
}

class OlMatchAccntColorChanged : public CNotify<CNotifyDataAccntColorChanged> {
 public:
  explicit OlMatchAccntColorChanged(HWND form) : m_form(form) {}
  void OnNotify(const CNotifyDataAccntColorChanged* notice) override {
    GuardedVoid(LX_HERE, "OLB::OlMatchAccntColorChanged", [&] {
      DownloadDataTag* data = DataOf(m_form);
      if (!data || !notice || !notice->account ||
          notice->account->GetRecNum() != data->reg.account.GetRecNum())
        return;
      data->reg.account.SetColor(notice->account->GetColor());
      ColorRegister(m_form, notice->account->GetColor());
      FormMgrRefreshObj(m_form, kMatchObjRegister);
    });
  }

 private:
  HWND m_form;
};

struct WindowSinks {
  explicit WindowSinks(HWND form) : downloaded(form), edList(form), color(form) {}
  OlMatchTranxDownloadedHandler downloaded;
  OlMatchEdListChanged edList;
  OlMatchAccntColorChanged color;
};

std::map<HWND, std::unique_ptr<WindowSinks>>& Sinks() {
  static std::map<HWND, std::unique_ptr<WindowSinks>> sinks;
  return sinks;
}

// The sort drop-down offers the sort columns by their numbers; the object owns the list.
void InitSortChoices(HWND form, const DownloadDataTag& data) {
  PickListHandle list = PickListNew();
  if (!list) return;
  for (int16_t column = kSortDate; column <= kSortStatus; ++column)
    PickListAddItem(list, column, Text(StringList::kStatementSort, column).c_str());
  FormMgrSetObjPickListHandle(form, kMatchObjSort, list);
  FormObjSendMessage(FormWinGetObjHandle(form, kMatchObjSort), kObjMsgSetValue, data.sortColumn);
}

void SortChosen(HWND form, DownloadDataTag* data) {
  auto column = static_cast<int16_t>(
      FormObjSendMessage(FormWinGetObjHandle(form, kMatchObjSort), kObjMsgGetValue, 0));
  if (column < kSortDate || column > kSortStatus) return;
  data->sortColumn = column;
  Matching().sortColumn = column;
  SortDownloadRows(data);
  RefreshRows(form, data);
}

void MatchingInitForm(HWND form, DownloadDataTag* data) {
  data->reg.form = form;
  const CAccnt& account = data->reg.account;
  data->statementList = std::make_unique<OnlineStmtTabList>();
  data->statementList->SetRefCon(data);
  if (data->statementList->SetFormObj(form, kMatchObjStatementList, GetOnlineInstance(),
                                      kStatementListColumns)) {
    std::string negative;
    std::string positive;
    AmountColumnTitles(account.GetType(), negative, positive);
    data->statementList->SetColTitle(4, negative.c_str());
    data->statementList->SetColTitle(5, positive.c_str());
  }
  SetTitle(form, account);
  ApplyAccountColor(form, account);
  Sinks()[form] = std::make_unique<WindowSinks>(form);
  char date[32] = {};
  char money[kMoneyTextSize] = {};
  FormMgrSetObjTitle(form, kMatchObjStatementDate,
                     (std::string("As of ") + DateToString(date, data->statementDate, 2)).c_str());
  FormMgrSetObjTitle(
      form, kMatchObjStatementBalance,
      (std::string("Balance = ") + Money2Str(money, data->statementBalance, 0)).c_str());
  SetCheck(form, kMatchObjShowMatched, data->showMatched != 0);
  SetCheck(form, kMatchObjShowRegister, data->showRegister != 0);
  InitSortChoices(form, *data);
  data->notRecorded = 0;
  if (data->showRegister)
    MatchingShowRegister(form, data);
  else
    MatchingHideRegister(form, data);
  RefreshRows(form, data);
  MatchingUpdateButtons(data, -1);
}

// The snapshots carry payees and amounts: they reach the log only when the debug settings ask
// for them.
void Snapshot(const char* name) {
  if (_UtilGetPrivateProfileInt("debugging", "OLBLogTransactionSnapshots", 0,
                                GetLXDebugIniFileName()) != 1)
    return;
  DownloadedTxnToXML snapshot;
  snapshot.Serialize(name, kSnapshotStylesheet, nullptr);
}

void AddMultiple(HWND form, DownloadDataTag* data) {
  {
    CMultiTxnAddForm add(form, data, MatchingRegisterList(data), data->reg.account);
    add.DisplayForm();
    data->saved += add.Recorded();
    data->refused += add.Failed();
  }
  RefreshRows(form, data);
  FormMgrRefreshObj(form, kMatchObjSummary);
  MatchingUpdateButtons(data, -1);
  Snapshot(kSnapshotAfterBatch);
}

// "12/05/2026 -63.18 Green Basket Market": a row as the user knows it.
std::string RowText(const OnlineStmtTxTag& row) {
  char date[32] = {};
  char money[kMoneyTextSize] = {};
  return std::string(DateToString(date, row.TransDate, 2)) + " " + Money2Str(money, row.Amount, 0) +
         (row.Payee[0] ? std::string(" ") + row.Payee : std::string());
}

// Done: the rows written back, the centre's inbox rebuilt, and the user told when nothing is
// left to match.
void MatchingAccepted(DownloadDataTag* data) {
  size_t changed = 0;
  for (const OnlineStmtTxTag& row : data->rows) changed += row.Changed ? 1 : 0;
  // A row whose state did not reach the file is matched to nothing: its register transactions
  // lose the link's marks (the cleared state, the bank's memo), so that a Done that saved
  // nothing changed nothing and the rows can be matched again.
  std::vector<OnlineStmtTxTag*> unsaved;
  MatchingWriteBack(data, &unsaved);
  data->writtenBack = true;
  data->saved += static_cast<int32_t>(changed - unsaved.size());
  bool takenBack = TakeBackWindowMarks(data, unsaved, false);
  if (!unsaved.empty()) {
    data->refused += static_cast<int32_t>(unsaved.size());
    std::string text = "Lorvanix could not save the matches of " + std::to_string(unsaved.size()) +
                       " downloaded transactions:";
    for (const OnlineStmtTxTag* row : unsaved) text += "\n  " + RowText(*row);
    text += "\nMatch them again.";
    if (!takenBack) text += " " + MarksLeftText(data->reg.account);
    LXWarnMsgO(nullptr, LX_HERE, text.c_str(), false);
  } else if (!takenBack) {
    ++data->refused;
    LXWarnMsgO(nullptr, LX_HERE,
               ("Lorvanix saved the matches. " + MarksLeftText(data->reg.account)).c_str(), false);
  }
  if (g_doneSink) g_doneSink();
  if (!UnmatchedTxExist(data->reg.account)) OneTimeMessage(nullptr, kAllMatchedMessage);
}

// A window closed without Done writes no row back, and every mark its links made (a register
// line cleared as downloaded, the bank's memo) is taken back in one write, whatever failed
// before; marks the file will not take back now are taken back at the account's next open.
void MatchingDestroyed(HWND form, DownloadDataTag* data) {
  Sinks().erase(form);
  if (!data->writtenBack) {
    std::vector<OnlineStmtTxTag*> rows;
    for (OnlineStmtTxTag& row : data->rows) rows.push_back(&row);
    if (!TakeBackWindowMarks(data, rows, true)) {
      ++data->refused;
      LXWarnMsgO(nullptr, LX_HERE,
                 ("Lorvanix could not take back the matches of this window. " +
                  MarksLeftText(data->reg.account))
                     .c_str(),
                 false);
    }
  }
  Matching().lastOutcome = {data->saved, data->refused, false};
  RegObjFreeState(RegObj(form));
  data->reconcileLock.reset();
  data->statementList.reset();
  if (Matching().current && Matching().current->data == data) Matching().current.reset();
  FormWinSetRefCon(form, nullptr);
  MatchingFreeDownloadData(data);
}

long ObjectClicked(HWND form, DownloadDataTag* data, int32_t object) {
  switch (object) {
    case kMatchObjAddOne:
      MatchingAdd(form, data);
      return 0;
    case kMatchObjMatch:
      MatchingMatch(form, data);
      return 0;
    case kMatchObjUnmatch:
      MatchingUndoMatch(form, data);
      return 0;
    case kMatchObjAddMultiple:
      AddMultiple(form, data);
      return 0;
    case kMatchObjRecord:
      if (RegObjEditInProgress(RegObj(form)) && RegObjRecord(RegObj(form)) != 1)
        LXWarnMsgO(nullptr, LX_HERE, "The register transaction could not be recorded.", false);
      return 0;
    case kMatchObjRestore:
      FormMgrEnableObj(form, kMatchObjAddMultiple);
      if (ResetNotRecordedRows(data)) RefreshRows(form, data);
      RegObjRestore(RegObj(form));
      MatchingUpdateButtons(data, -1);
      return 0;
    case kMatchObjShowMatched: {
      bool on = FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgGetValue, 0) != 0;
      data->showMatched = on ? 1 : 0;
      Matching().showMatched = data->showMatched;
      if (PrefsTag* prefs = PrefGetPrefHandle()) prefs->SetOlbShowMatched(on);
      SortDownloadRows(data);
      RefreshRows(form, data);
      return 0;
    }
    case kMatchObjShowRegister: {
      bool on = FormObjSendMessage(FormWinGetObjHandle(form, object), kObjMsgGetValue, 0) != 0;
      if (!on) {
        MatchingHideRegister(form, data);
        return 0;
      }
      if (!MatchingShowRegister(form, data)) {
        SetCheck(form, object, false);
        return 0;
      }
      if (CDynamicPrefs* prefs = GetPDynPrefs()) prefs->SetMatchingView(true);
      MatchingShowStatus(form, data);
      MatchingUpdateButtons(data, -1);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

TxListTag* MatchingRegisterList(DownloadDataTag* data) {
  if (data->regList) CloseTxList(data->regList);
  TCritType criteria;
  criteria.search.account = data->reg.account.GetRecNum();
  SetTargetFetchNeedsForMatchableItemType(&criteria);
  data->regList = CreateTxList(&criteria, MatchRegListCallback, data, nullptr);
  return data->regList;
}

void MatchingShowStatus(HWND form, DownloadDataTag* data) {
  TxListTag* list = MatchingRegisterList(data);
  if (!list) return;
  data->autoMatchedCount = 0;
  bool problem = false;
  const uint32_t refusedBefore = CompanyWritesRefused();
  {
    CTxnMatch match(form, data, list);
    problem = match.autoMatch();
  }
  if (CompanyWritesRefused() != refusedBefore) {
    // The file refused, not another user: a link not written is said as that.
    ++data->refused;
    LXWarnMsgO(nullptr, LX_HERE,
               "Lorvanix could not mark some matching register transactions: the company file "
               "refused the write. Their downloaded transactions stay unmatched; match them "
               "again later.",
               false);
  } else if (problem) {
    MU_Message note;
    note.SetInstance(GetOnlineInstance());
    note.SetIconType(8);
    note.SetResGroup(StringList::kMultiUserMessages);
    note.SetTitleRes(kEntryInUseTitle);
    note.SetMessageRes(kEntryMatchesInUse);
    note.ShowMessage();
  }
  RefreshRows(form, data);
  if (data->autoMatchedCount == 0) return;
  int32_t unmatched = data->linkedTargets ? data->rowCount - data->linkedTargets->count
                                          : data->rowCount - data->autoMatchedCount;
  std::string text = unmatched != 0 ? Formatted(StringList::kOnlineTexts, kEntryMatchedSome,
                                                data->autoMatchedCount, unmatched)
                                    : Formatted(StringList::kOnlineTexts, kEntryMatchedAll,
                                                data->autoMatchedCount);
  MessageContextContainer::InfoMsgTextO(
      Text(StringList::kOnlineTexts, kEntryMatchReportTitle).c_str(), text.c_str());
}

void MatchingReloadRows(HWND form, DownloadDataTag* data) {
  int32_t added = 0;
  OnlineStmtTxTag row{};
  OLStmtIterator rows(data->reg.account, nullptr, true, kMatchStateUnmatched);
  for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
    bool known = false;
    for (const OnlineStmtTxTag& held : data->rows)
      known = known || std::string(held.Fitid) == row.Fitid;
    if (!known && row.MatchedStateType == kMatchStateUnmatched) {
      row.MatchAmount = BalType();
      row.MatchedTargets = nullptr;
      row.Changed = 0;
      row.MatchTime = 0;
      row.MatchFlag = 1;
      if (std::atol(row.CheckNum) == 0) row.CheckNum[0] = '\0';
      data->rows.push_back(row);
      ++added;
    }
    row = OnlineStmtTxTag{};
  }
  if (added == 0) return;
  SortDownloadRows(data);
  data->rowCount = static_cast<int32_t>(data->rows.size());
  data->unmatchedCount += added;
  data->reg.form = form;
  data->linkedTargets = RecNumList::Replace(std::move(data->linkedTargets), data->rowCount);
  if (data->reg.account.GetLastMatchedTx().IsNull())
    data->excludedTargets = RecNumList::Replace(std::move(data->excludedTargets), data->rowCount);
  RefreshRows(form, data);
}

namespace {

bool SameText(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) == 0; }

// Whether the row differs from the file's copy in its match state alone, which matching changes.
bool OnlyStateChanged(const OnlineStmtTxTag& row, const OnlineStmtTxTag& stored) {
  return row.PostDate == stored.PostDate && row.TransDate == stored.TransDate &&
         row.Amount == stored.Amount && row.NpcSeqNum == stored.NpcSeqNum &&
         row.TransactionType == stored.TransactionType && row.SicCode == stored.SicCode &&
         row.TransactionSrc == stored.TransactionSrc && row.StatementId == stored.StatementId &&
         SameText(row.Memo, stored.Memo, sizeof row.Memo) &&
         SameText(row.CheckNum, stored.CheckNum, sizeof row.CheckNum) &&
         SameText(row.Payee, stored.Payee, sizeof row.Payee) &&
         SameText(row.Fitid, stored.Fitid, sizeof row.Fitid);
}

// One changed row written: its match state alone when nothing else differs from the file,
// else the whole row; latest gets the date of a row that counts as matched.
bool WriteRowBack(DownloadDataTag* data, OnlineStmtTxTag& row, const CAccnt& account,
                  DateType32* latest) {
  auto stored = data->storedRows.find(row.TxnId);
  if (stored == data->storedRows.end() || row.MatchedStateType == kMatchStateDeleted ||
      !OnlyStateChanged(row, stored->second)) {
    if (!UpdateOnlineStmtTx(&row, account, latest)) return false;
    if (row.MatchedStateType == kMatchStateDeleted)
      data->storedRows.erase(row.TxnId);
    else
      data->storedRows[row.TxnId] = row;
    return true;
  }
  uint16_t state = row.MatchedStateType;
  if ((state == kMatchStateAdded || state == kMatchStateMatched) && row.PostDate > *latest)
    *latest = row.PostDate;
  DMOnlineBanking::IDBOnlineBankingTxn record;
  record.SetTxnId(row.TxnId);
  if (state != stored->second.MatchedStateType)
    record.SetMatchedStateType(static_cast<int16_t>(state));
  Util::Status status = record.Update();
  // A row gone from the file is stored again whole, as the full write does.
  if (status.GetCode() == DBMgr::kDMRecordNotFound)
    return UpdateOnlineStmtTx(&row, account, latest);
  row.Changed = 0;  // a failed write too, as the full write leaves it
  if (!status.Succeeded()) return false;
  stored->second = row;
  return true;
}

}  // namespace

// What is kept of the marks the company file would not take back.
std::string MarksLeftText(const CAccnt& account) {
  return "The company file refused to take back the marks of their register transactions; they "
         "are taken back when the matching window of " +
         std::string(account.GetName().c_str()) + " opens again.";
}

// Every changed row is written, a failure does not stop the others (their register targets
// are already marked), and the last matched date comes from the rows written.
int32_t MatchingWriteBack(DownloadDataTag* data, std::vector<OnlineStmtTxTag*>* unsaved) {
  unsaved->clear();
  if (!data) return 0;
  CAccnt& account = data->reg.account;
  DateType32 last = CAccnt(account.GetRecNum()).GetLastMatchedTx();
  const DateType32 before = last;
  int32_t failed = 0;
  int32_t changed = 0;
  CompanyWriteScope write;
  // Rows whose new match state alone differs from the file (what a matching run leaves) are
  // written one statement for each state. A statement the file refuses fails its rows; rows
  // gone from the file are stored again whole, one by one, as the others.
  std::map<int16_t, std::vector<OnlineStmtTxTag*>> byState;
  std::vector<OnlineStmtTxTag*> single;
  std::vector<OnlineStmtTxTag*> all;  // every changed row, which fails whole with the account
  std::vector<uint32_t> settled;      // the lines of the links written
  auto settle = [&settled](const OnlineStmtTxTag& row) {
    if (OnlineStmtLinkList* links = RowLinks(row))
      for (const OnlineStmtLinkTag& link : links->links) settled.push_back(link.targNum);
  };
  for (OnlineStmtTxTag& row : data->rows) {
    if (!row.Changed) continue;
    ++changed;
    all.push_back(&row);
    auto stored = data->storedRows.find(row.TxnId);
    if (stored != data->storedRows.end() && row.MatchedStateType != kMatchStateDeleted &&
        row.MatchedStateType != stored->second.MatchedStateType &&
        OnlyStateChanged(row, stored->second))
      byState[static_cast<int16_t>(row.MatchedStateType)].push_back(&row);
    else
      single.push_back(&row);
  }
  for (auto& [state, rows] : byState) {
    std::vector<uint32_t> ids;
    ids.reserve(rows.size());
    for (const OnlineStmtTxTag* row : rows) ids.push_back(row->TxnId);
    CompanyWriteScope group;
    Util::Status status = DMOnlineBanking::IDBOnlineBankingTxn::SetMatchedStates(ids, state);
    if (status.GetCode() == DBMgr::kDMRecordNotFound) {
      group.End(false);
      single.insert(single.end(), rows.begin(), rows.end());
      continue;
    }
    if (!status.Succeeded()) {
      failed += static_cast<int32_t>(rows.size());
      for (OnlineStmtTxTag* row : rows) row->Changed = 0;  // as a failed write of one leaves it
      unsaved->insert(unsaved->end(), rows.begin(), rows.end());
      continue;
    }
    // A row is written with its links or not at all: one whose links the file refused gets
    // its stored state back (all the group's rows fail when even that is refused).
    std::vector<bool> linksWritten = WriteKeptLinks(rows);
    std::map<int16_t, std::vector<uint32_t>> revert;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!linksWritten[i])
        revert[static_cast<int16_t>(data->storedRows[rows[i]->TxnId].MatchedStateType)].push_back(
            rows[i]->TxnId);
    bool reverted = true;
    for (const auto& [was, back] : revert)
      reverted =
          reverted && DMOnlineBanking::IDBOnlineBankingTxn::SetMatchedStates(back, was).Succeeded();
    if (!reverted) {
      group.End(false);
      failed += static_cast<int32_t>(rows.size());
      for (OnlineStmtTxTag* row : rows) row->Changed = 0;
      unsaved->insert(unsaved->end(), rows.begin(), rows.end());
      continue;
    }
    group.End(true);
    for (size_t i = 0; i < rows.size(); ++i) {
      OnlineStmtTxTag* row = rows[i];
      row->Changed = 0;
      if (!linksWritten[i]) {
        ++failed;
        unsaved->push_back(row);
        continue;
      }
      data->storedRows[row->TxnId] = *row;
      settle(*row);
      if ((state == kMatchStateAdded || state == kMatchStateMatched) && row->PostDate > last)
        last = row->PostDate;
    }
  }
  // The others in the rows' order, as before.
  std::sort(single.begin(), single.end());
  for (OnlineStmtTxTag* row : single) {
    DateType32 rowLast = last;
    // The row and its links in one write; the file's copy as the window knew it when refused.
    auto stored = data->storedRows.find(row->TxnId);
    const bool known = stored != data->storedRows.end();
    const OnlineStmtTxTag asStored = known ? stored->second : OnlineStmtTxTag{};
    CompanyWriteScope one;
    bool written = WriteRowBack(data, *row, account, &rowLast) && WriteKeptLinks(*row);
    if (!one.End(written) || !written) {
      if (known)
        data->storedRows[row->TxnId] = asStored;
      else
        data->storedRows.erase(row->TxnId);
      ++failed;
      unsaved->push_back(row);
      continue;
    }
    row->Changed = 0;
    last = rowLast;
    settle(*row);
  }
  // The marks of the rows written are settled with them.
  bool ok = write.Began() && ForgetLineMarks(account.GetRecNum(), settled);
  if (ok && !(last == before)) {
    CAccnt stored(account.GetRecNum());
    stored.InternalSetLastMatchedTx(last);
    ok = stored.WriteToDisk(2);
  }
  ok = write.End(ok) && ok;
  if (!ok) *unsaved = std::move(all);
  std::sort(unsaved->begin(), unsaved->end());  // the rows' order
  return ok ? failed : changed;
}

long MatchingQueryClose(HWND /*form*/, DownloadDataTag* data) {
  if (!data || !data->showRegister || data->rows.empty()) return 1;
  bool unmatched = false;
  bool deposit = false;
  for (const OnlineStmtTxTag& row : data->rows) {
    if (row.MatchedStateType != kMatchStateUnmatched) continue;
    unmatched = true;
    deposit = deposit || row.Amount > BalType();
  }
  if (!unmatched) return 1;
  // An unmatched deposit may be one of the payments waiting in Undeposited Funds: the text
  // points to Make Deposits, and to card deposits when the company takes cards.
  short entry = kEntryNotFinished;
  PrefsTag* prefs = PrefGetPrefHandle();
  if (deposit && prefs && prefs->GetAcceptsCreditCards() &&
      DepositFormShowsSomeUndepositedFunds(1, 1))
    entry = kEntryNotFinishedCardDeposits;
  else if (deposit && DepositFormShowsSomeUndepositedFunds(1, 0))
    entry = kEntryNotFinishedDeposits;
  short answer = MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                                    kEntryNotFinishedTitle, entry, 2, false);
  return answer == 1 ? 1 : 2;
}

long MatchingFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::MatchingFormProc", 0L, [&]() -> long {
    DownloadDataTag* data = static_cast<DownloadDataTag*>(FormWinGetRefCon(form));
    if (!data) return 0;
    switch (event) {
      case kFormEventInit:
        MatchingInitForm(form, data);
        return 0;
      case kFormEventFirstIdle:
        if (data->showRegister) MatchingShowStatus(form, data);
        MatchingUpdateButtons(data, -1);
        Matching().current = std::make_unique<MatchingGlobals::CurrentWindow>();
        Matching().current->data = data;
        Matching().current->account = data->reg.account.GetRecNum();
        Snapshot(kSnapshotOnOpen);
        return 0;
      case kFormEventButton:
        return ObjectClicked(form, data, object);
      case kFormEventValueChanged:
        if (object == kMatchObjSort) SortChosen(form, data);
        return 0;
      case kFormEventOK:
        // Done: a pending register entry is recorded first and the window stays.
        if (RegObjEditInProgress(RegObj(form))) {
          RegObjRecord(RegObj(form));
          return 1;
        }
        return MatchingQueryClose(form, data) == 1 ? 0 : 1;
      case kFormEventClosedOK:
        MatchingAccepted(data);
        return 0;
      case kFormEventDestroy:
        MatchingDestroyed(form, data);
        return 0;
      default:
        return 0;
    }
  });
}

void OpenMatchingWindow(int64_t /*context*/, CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::OpenMatchingWindow", [&] {
    for (HWND open = FindOurWindow(kWindowTypeForm, kMatchingForm, GetOnlineInstance()); open;
         open = nullptr) {
      DownloadDataTag* data = DataOf(open);
      if (data && data->reg.account.GetRecNum() == account.GetRecNum()) {
        WMSelectWindow(open);
        return;
      }
    }
    if (!account.IsValid()) return;
    if (EdListElementAcquireLock(account) != 1) {  // the host told the user who holds it
      Matching().lastOutcome.inUse = true;
      return;
    }
    // Marks an earlier window or session left (closed without Done, refused or killed on the
    // way) go back before this one reads the register.
    size_t left = 0;
    bool recovered = TakeBackLineMarks(account.GetRecNum(), nullptr, nullptr, {}, &left);
    std::unique_ptr<DownloadDataTag> data = MakeWindowData(account);
    if (!recovered) {
      ++data->refused;
      LXWarnMsgO(nullptr, LX_HERE,
                 "Lorvanix could not take back the marks an earlier matching left in the "
                 "register: the company file refused the write.",
                 false);
    }
    data->reg.account.AcquireWriteLock();  // the state's copy holds the window's lock
    account.ReleaseWriteLock();
    LXBAccntStmtTag statement;
    if (LXBGetAcctStmtByAcctRef(account, &statement)) {
      data->statementBalance = statement.onlineBalance;
      data->statementDate = statement.onlineBalanceDate;
    }
    data->selectedRow = 0;
    Matching().sortColumn = kSortDate;
    data->sortColumn = kSortDate;
    PrefsTag* prefs = PrefGetPrefHandle();
    data->showMatched = prefs && prefs->GetOlbShowMatched() ? 1 : 0;
    Matching().showMatched = data->showMatched;
    CDynamicPrefs* dynamic = GetPDynPrefs();
    data->showRegister = !dynamic || dynamic->GetMatchingView() ? 1 : 0;
    SortDownloadRows(data.get());
    short result = 0;
    DownloadDataTag* state = data.release();  // the window frees it when it is destroyed
    FormWinCreate(GetOnlineInstance(), kMatchingForm, MatchingFormProc, state, state, nullptr, true,
                  &result);
  });
}

extern "C" LX_EXPORT int32_t LXBOpenMatchingWindow(int32_t accountRecNum) {
  return Guarded(LX_HERE, "OLB::error in LXBOpenMatchingWindow", kLXBMatchNoAccount, [&] {
    CAccnt account(accountRecNum);
    if (!account.IsValid() || account.GetDeleted()) return kLXBMatchNoAccount;
    Matching().lastOutcome = {};
    OpenMatchingWindow(0, account);
    const MatchingGlobals::Outcome& outcome = Matching().lastOutcome;
    if (outcome.inUse) return kLXBMatchInUse;
    if (outcome.refused == 0) return 0;
    return outcome.saved > 0 ? kLXBMatchSavedInPart : kLXBMatchNotSaved;
  });
}

void SetMatchingDoneSink(void (*sink)()) { g_doneSink = sink; }
