// The matching window: one account's register above its downloaded rows, the actions that
// match, unmatch and add a row, what the window does when the register changes, and closing
// with the rows written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/trancore.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

constexpr int32_t kMatchingForm = 300;
constexpr int32_t kMatchObjRestore = 11903;
constexpr int32_t kMatchObjTitle = 11913;
constexpr int32_t kMatchObjShowRegister = 325;
constexpr int32_t kMatchObjShowMatched = 319;
constexpr int32_t kMatchObjSort = 11921;
constexpr int32_t kMatchObjStatementDate = 306;
constexpr int32_t kMatchObjStatementBalance = 305;
constexpr int32_t kMatchObjDone = 51;

// Opens the matching window of the account (modal in the headless host: it runs until closed).
// A window already open for the account is brought to the front instead.
void OpenMatchingWindow(int64_t context, CAccnt& account);
// Told when Done has written a window's rows back, so that the open classic centre rebuilds its
// inbox: the centre sets it from its start to its stop; while unset, nobody is told.
void SetMatchingDoneSink(void (*sink)());
long MatchingFormProc(HWND form, short event, int32_t object, intptr_t param);
// 1: the window may close; 2: it stays open.
long MatchingQueryClose(HWND form, DownloadDataTag* data);

// The automatic match of the window's rows against its register and its report.
void MatchingShowStatus(HWND form, DownloadDataTag* data);
// Appends the account's Unmatched rows that the window does not hold yet (by Fitid).
void MatchingReloadRows(HWND form, DownloadDataTag* data);
// Writes every changed row back with its links and raises the account's last matched date from
// the rows written; answers how many rows could not be written (all of them when the account
// could not be written), and lists them in unsaved in the rows' order.
int32_t MatchingWriteBack(DownloadDataTag* data, std::vector<OnlineStmtTxTag*>* unsaved);

// What is kept of the marks the company file would not take back, said to the user.
std::string MarksLeftText(const CAccnt& account);

// The three actions on the selected row.
void MatchingMatch(HWND form, DownloadDataTag* data);
void MatchingUndoMatch(HWND form, DownloadDataTag* data);
void MatchingAdd(HWND form, DownloadDataTag* data);
// The register pane's callback (refCon: the window).
long MatchingRegisterCallback(FormObjHandle regObj, int32_t event, intptr_t data1, intptr_t data2,
                              void* refCon);
void MatchRecordedTarget(HWND form, DownloadDataTag* data, const TargType& target);
void RecheckChangedTarget(HWND form, DownloadDataTag* data, const TargType& target,
                          const TargType* before);
// Every Not Recorded row becomes Unmatched and the not-recorded flag goes; true when a row
// changed.
bool ResetNotRecordedRows(DownloadDataTag* data);
// The window's register list, made again from the register as it is now.
TxListTag* MatchingRegisterList(DownloadDataTag* data);

// Run after the handler that posted them returns.
class DelayTargMsg : public AppMsg {
 public:
  DelayTargMsg(HWND form, int32_t event, const TargType* target, const TargType* before,
               uint32_t targetNumber);
  void ProcessMsg() override;

 private:
  HWND m_form;
  int32_t m_event;
  bool m_hasTarget;
  TargType m_target;
  bool m_hasBefore;
  TargType m_before;
  uint32_t m_targetNumber;
};

class DelayedMatchingItemLockedMsg : public AppMsg {
 public:
  DelayedMatchingItemLockedMsg(int32_t outcome, TxListTag* list, uint32_t targetNumber);
  void ProcessMsg() override;

 private:
  int32_t m_outcome;
  [[maybe_unused]] TxListTag* m_list;  // not read: the register reads the target again itself
  uint32_t m_targetNumber;
};

class DelayedResetNotRecordedMsg : public AppMsg {
 public:
  explicit DelayedResetNotRecordedMsg(HWND form) : m_form(form) {}
  void ProcessMsg() override;

 private:
  HWND m_form;  // the state is looked up from the window, which may have gone
};
