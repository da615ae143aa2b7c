// Test doors into the open company file: what a test sees of the company data besides the
// host's contract, to compare the data before and after, read one table, damage the file as
// another program or an older release could, refuse its writes, or record the sessions of other
// users. The module never includes this header, and the shipped liblxhost.so has none of these:
// they are in the tests' variant of it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostenv/company.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- failed writes ------------------------------------------------------------------------
enum class WriteFailure { kIoError, kDiskFull };
// The Nth company-file write from now fails (1 = the next one), as an I/O error or as a
// full disk; 0 turns it off.
void FailNthWrite(int n, WriteFailure kind = WriteFailure::kIoError);
// Whether the write set to fail has been refused since FailNthWrite: a sweep over n ends at the
// first n that the work no longer reaches.
bool InjectedWriteFailed();
// Every write to the table from its Nth on (1 = the next one) is refused as an I/O error, as a
// trigger of the file that refuses them does, until RefuseWritesTo("") turns it off; the
// writes of FailNthWrite are counted apart. Answers how many were refused since it was set.
void RefuseWritesTo(const std::string& table, int fromNth = 1);
int RefusedTableWrites();

// Waits for the company file's checkpoint under way, if one is.
void WaitForCompanyCheckpoint();

// ---- the data ------------------------------------------------------------------------------
// Every row of every table as text, tables by name and rows in the order stored: two equal
// digests mean the same company data. "" when no company file is open.
std::string CompanyDigest();
// The rows of one table in the order stored, each its columns as SQL quotes them joined by '|'
// ("5|'Checking'|NULL"); empty for a table the file does not have.
std::vector<std::string> CompanyTableRows(const std::string& table);

// Sets the column to the text in the rows whose keyColumn holds key (every row when keyColumn
// is empty), as a damaged file holds it; the column's type converts the text as SQL does. False
// when the table or a column is not the file's or the write is refused.
bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn = "", int64_t key = 0);
// The same in the rows whose keyColumn holds the text key.
bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn, const std::string& key);
// Deletes every row of the table; false when the file has no such table or refuses.
bool ClearCompanyTable(const std::string& table);
// Grants or refuses the user an action of a program feature, as the administrator of the company
// file would.
bool SetUserRight(const std::string& user, int32_t feature, int32_t action, bool allowed);
// The features (comma-separated, "MU_MakeDeposit") that the running edition lets users of a
// shared company file do at the same time, as another edition would have them.
bool SetEditionMultiUserFeatures(const std::string& features);

// ---- other users' sessions -----------------------------------------------------------------
// These record sessions of other processes in the open file, as a second user would have.
// pid names the process: this one's pid (with startTime -1, its own start time) keeps the
// session alive, UnusedPid() or a startTime of another process makes it one whose process
// has died. Answers the session's id, "" when no company file is open.
std::string SimulateOtherSession(const std::string& userName, int64_t pid,
                                 OpenMode mode = OpenMode::kMultiUser, int64_t startTime = -1);
// Locks taken from now on are taken for that session; "" goes back to this process's own.
void ActAsSession(const std::string& sessionId);
// Ends a session as its process would on closing the file: its locks are released.
void EndSession(const std::string& sessionId);
// A process id that no process has.
int64_t UnusedPid();

}  // namespace Host

#pragma GCC visibility pop
