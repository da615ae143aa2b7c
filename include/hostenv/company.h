// The company file: opening it, its write causes, its user and the other sessions in it.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/utilcore/status.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- company file -------------------------------------------------------------------------
enum class OpenMode { kSingleUser, kMultiUser };
// Opens the company file, or creates it with its schema when createIfMissing is set. A file
// this process cannot write (its permissions, its folder, a read-only file system) is opened
// for reading only: CompanyReadOnly() then says why, and every write is refused. Refuses,
// naming the cause, a file that is not a company file, is of a newer schema, is held by
// another, lies on a full disk or cannot be read; a refused open leaves no lock files beside
// the file.
Util::Status OpenCompany(const std::string& path, bool createIfMissing,
                         OpenMode mode = OpenMode::kSingleUser);
// Opens an existing company file for a command that only reads it, with the checks and
// refusals of OpenCompany (a session that would keep the mode out keeps it out), but nothing is
// written to the file or beside it: no session of this process is recorded, nothing of it is
// moved or made, and every write is refused. A file that needs writing before it can be read
// (an older schema, a data access key still to be made or named) is opened as OpenCompany
// opens it.
Util::Status OpenCompanyToRead(const std::string& path, OpenMode mode = OpenMode::kSingleUser);
void CloseCompany();
OpenMode CompanyOpenMode();
bool CompanyIsOpen();
// A switch of the company file that work on the open one asked for (CloseSystem, then the
// user's choice in OpenSystem): true once, with the file to open, for the frame to close the
// open file and open that one after the work has ended; false when none was chosen.
bool TakeCompanySwitch(std::string& path);
const std::string& CompanyPath();
// Why the open company file is open for reading only ("it is on a read-only file system");
// empty when it can be written.
const std::string& CompanyReadOnly();
// Why the open company file takes no writes, as far as the host knows: why it was opened for
// reading only, else the cause of the last write it refused.
enum class StoreCause {
  kNone,                // none known: it is writable, or the refusal gave no finer cause
  kReadOnlyFileSystem,  // it lies on a read-only file system
  kFileNotWritable,     // its permissions (or an immutable flag) do not let this process write it
  kFolderNotWritable,   // its folder takes none of the files SQLite writes beside it
  kDiskFull,            // its disk, or the user's quota there, is full
  kLocked,              // another program holds a lock on it
};
StoreCause CompanyStoreCause();

// ---- the user at the host ------------------------------------------------------------------
// The current user's name (multi-user locks name their holder by it).
void SetUserName(const std::string& name);
const std::string& UserName();

// ---- who else has the company file open ----------------------------------------------------
// Every open of a company file is a session, recorded in the file with its user and process.
// This process's session in the open company file ("" when none is open).
std::string CurrentSessionId();
struct SessionInfo {
  std::string user;  // Windows-1252, as the session recorded it
  int64_t pid = 0;
  std::string host;
  bool multiUser = false;
  bool thisHost = false;  // the session's process runs on this machine
  int64_t locks = 0;      // locks the session holds
};
// The live sessions of the open company file other than this process's own, oldest first.
std::vector<SessionInfo> OtherSessions();
// The session that made the last OpenCompany refuse the file, when one did (false otherwise).
bool LastOpenBlocker(SessionInfo& session);

}  // namespace Host

#pragma GCC visibility pop
