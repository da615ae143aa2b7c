// Links between downloaded rows and register targets: making a link marks the row Matched and
// the target cleared as downloaded, undoing it puts both back; the change units that set the
// target's cleared state; and the unit that marks every unmatched row of an account matched.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/trancore.h"

#include "accounts/statement_rows.h"

struct DownloadDataTag;

// Links the row to the target: takes the target's write lock (its outcome in lockInfo), marks
// the target cleared as downloaded when it was not cleared, and the row Matched. False with
// nothing changed when the lock is refused or the target cannot be marked.
bool DownloadLinkTarget(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row, TargType* target,
                        int16_t rowIndex, LockReturnInfoType* lockInfo, bool updateWindow);
// The rest of a link once the target's lock is taken and the target marked: the link appended
// to the row with the lock, which it holds from here on, the row Matched and the window's
// lists and counters updated, as DownloadLinkTarget does after its writes.
void LinkLockedTarget(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row,
                      const TargType& target, std::unique_ptr<TargLock> lock, int16_t rowIndex,
                      bool updateWindow);
// Removes the row's link at the index: the row becomes Unmatched and, with unclear set, the
// target goes back from cleared as downloaded to not cleared.
void DownloadUndoOneLink(HWND form, DownloadDataTag* data, OnlineStmtTxTag* row, uint32_t linkIndex,
                         unsigned char unclear);

class SetTargetAsDownloaded : public CTargChange::TargChangeUnit {
 public:
  bool Apply(TargType& target) override;
  ~SetTargetAsDownloaded() override;
};

class SetTargetAsUncleared : public CTargChange::TargChangeUnit {
 public:
  // Only a target cleared as downloaded goes back to not cleared.
  bool Apply(TargType& target) override;
  ~SetTargetAsUncleared() override;
};

// Marks every unmatched downloaded row of the account Matched and raises the account's last
// matched date, as one unit of the host's transaction manager.
class MarkAllMatchedUnit : public TransactionManager::AtomicUnit {
 public:
  explicit MarkAllMatchedUnit(CAccnt* account) : m_account(account) {}
  ~MarkAllMatchedUnit() override;
  bool Run() override;
  bool RefreshData() override;

 private:
  CAccnt* m_account;  // borrowed from the caller
};

// Keeps the row's links in the company file (the module's own records), so that a later
// window or session takes them back; false when they could not be written.
// A row the user unlinked, with no link since, is kept as a record of no links: automatic
// matching passes it over until the user links it again.
bool WriteKeptLinks(const OnlineStmtTxTag& row);
// The links of many rows, those with links written together; written[i] tells of rows[i].
std::vector<bool> WriteKeptLinks(const std::vector<OnlineStmtTxTag*>& rows);
// The rows the user unlinked, read together.
std::unordered_set<uint32_t> UserUnlinkedRows();

// Runs the unit for the account, only while this user holds the account's write lock; true
// when it landed.
bool MarkAllMatched(CAccnt& account);
