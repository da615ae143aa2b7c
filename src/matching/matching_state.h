// The state of one classic matching window: the account's downloaded rows with their links to
// register transactions, the counters and target lists the matching works on, the values all
// matching windows share, and the small window operations the matching calls.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/win.h"

#include "accounts/statement_rows.h"

// Objects of the matching window.
constexpr int32_t kMatchObjMatch = 254;
constexpr int32_t kMatchObjUnmatch = 255;
constexpr int32_t kMatchObjAddMultiple = 256;
constexpr int32_t kMatchObjStatementList = 303;
constexpr int32_t kMatchObjSummary = 307;
constexpr int32_t kMatchObjAddOne = 310;
constexpr int32_t kMatchObjRegister = 11901;
constexpr int32_t kMatchObjRecord = 11902;

// Sort columns of the statement list.
constexpr int16_t kSortDate = 1;
constexpr int16_t kSortCheckNum = 2;
constexpr int16_t kSortAmount = 3;
constexpr int16_t kSortPayee = 4;
constexpr int16_t kSortStatus = 5;

// One link of a downloaded row to a register target; it holds the target's write lock for as
// long as it lives.
struct OnlineStmtLinkTag {
  uint32_t targNum = 0;
  uint32_t masterNum = 0;
  BalType amount;
  std::unique_ptr<TargLock> pTargLock;
};

// A row's links (the row's MatchedTargets points at it; the window state owns it).
struct OnlineStmtLinkList {
  std::vector<OnlineStmtLinkTag> links;
};

OnlineStmtLinkList* RowLinks(const OnlineStmtTxTag& row);

// Register target numbers: as many as the capacity holds (the window's row count when made, at
// most 32,767); further numbers are dropped. Membership is answered from a count of each
// number, kept with the array, rather than by scanning it.
struct RecNumList {
  std::unique_ptr<uint32_t[]> numbers;
  int16_t capacity = 0;
  int16_t count = 0;
  std::unordered_map<uint32_t, int16_t> held;

  static std::unique_ptr<RecNumList> Make(int32_t rowCount);
  // The old list's numbers, in order and as many as fit, in a list for the new row count.
  static std::unique_ptr<RecNumList> Replace(std::unique_ptr<RecNumList> old, int32_t rowCount);
  void Append(uint32_t number);
  bool Contains(uint32_t number) const;
};
void RemoveRecNumFromList(RecNumList* list, uint32_t number);

// What the matching uses of the register pane's state, which the register service keeps.
struct RegisterObjState {
  HWND form = nullptr;
  CAccnt account;
  CName name;
};

struct DownloadDataTag {
  DownloadDataTag() = default;
  ~DownloadDataTag();
  DownloadDataTag(const DownloadDataTag&) = delete;
  DownloadDataTag& operator=(const DownloadDataTag&) = delete;

  RegisterObjState reg;
  HWND registerWindow = nullptr;
  int32_t rowCount = 0;
  int16_t sortColumn = kSortDate;
  uint8_t showMatched = 0;
  int32_t unmatchedCount = 0;
  int16_t autoMatchedCount = 0;
  BalType statementBalance;
  DateType32 statementDate;
  int16_t selectedRow = 0;
  std::vector<OnlineStmtTxTag> rows;
  std::unique_ptr<CTabList> statementList;
  HBITMAP bankLogo = nullptr;
  uint8_t showRegister = 0;
  std::unique_ptr<RecNumList> excludedTargets;
  std::unique_ptr<RecNumList> linkedTargets;
  std::unique_ptr<CNotificationBase> colorSink;
  std::unique_ptr<CNotificationBase> listSink;
  std::unique_ptr<CFeatureLock> reconcileLock;
  uint8_t notRecorded = 0;
  std::unique_ptr<CNotificationBase> downloadSink;

  // The module's own bookkeeping: the count of reorders of the row vector (a search index over
  // the rows is valid while it stays the same), and the batch in which an automatic run keeps
  // the rows in place until it ends.
  uint32_t rowsGeneration = 0;
  bool deferSort = false;
  bool sortPending = false;
  // The matching window's register list, which the engine's comparisons read; closed with
  // the state.
  TxListTag* regList = nullptr;
  // Set once Done wrote the rows back; a window closed otherwise takes its links back.
  bool writtenBack = false;
  // The rows as the file has them, by id: a row whose match state alone changed is written
  // back as that one column.
  std::unordered_map<uint32_t, OnlineStmtTxTag> storedRows;
  // What came of the window, for its caller: the rows Done wrote back and the transactions Add
  // Multiple recorded, and the writes the company file refused on the way (a link not marked,
  // a row or transaction not written, marks not taken back).
  int32_t saved = 0;
  int32_t refused = 0;
};

// Values every matching window shares.
struct MatchingGlobals {
  int16_t sortColumn = kSortDate;
  uint8_t showMatched = 0;
  // The window the downloaded-transaction snapshot reads: made when a window opens, gone when
  // any matching window is destroyed.
  struct CurrentWindow {
    DownloadDataTag* data = nullptr;
    int32_t account = 0;
  };
  std::unique_ptr<CurrentWindow> current;
  // The saved and refused counts of the last window destroyed, and whether the account was in
  // another user's hands.
  struct Outcome {
    int32_t saved = 0;
    int32_t refused = 0;
    bool inUse = false;
  } lastOutcome;
};
MatchingGlobals& Matching();

// Makes the state of a window for the account: its rows (each with no link, not changed, no
// match time, eligible), sorted; the target lists as a newly created window has them
// (excludedTargets only while the account was never matched).
std::unique_ptr<DownloadDataTag> MakeDownloadData(const CAccnt& account);
// Sorts the state's rows (SortRows) and counts the reorder.
void SortDownloadRows(DownloadDataTag* data);

// Frees the state: the account's write lock, every link with its target lock, the rows, the
// lists. Null does nothing.
void MatchingFreeDownloadData(DownloadDataTag* data);
// Tells the host's listeners that the register target changed (kind 2).
void NotifyTargetChanged(const TargType& target);
// Enables the matching window's buttons for the selected row (-1: none).
void MatchingUpdateButtons(DownloadDataTag* data, int32_t selectedRow);
// Lets the register pane select the transaction the selected row is matched to.
void MatchingGotoMatchedTarget(HWND form);

// Asks the register pane to select the target once the current handler has returned. It
// names the window and the pane's object, and does nothing when the window has gone.
class DelayedRegObjGotoTargMsg : public AppMsg {
 public:
  DelayedRegObjGotoTargMsg(HWND form, int32_t regObject, uint32_t target);
  void ProcessMsg() override;

 private:
  HWND m_form;
  int32_t m_regObject;
  uint32_t m_target;
};
