// The host environment: what the console host and the tests set up around the module
// (settings folder, company file, clock, message queue, log capture). The module never
// includes it (its build refuses to); it reaches these through the host libraries. What only
// tests may do to the host is in the door headers (*_doors.h), which the shipped host lacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/utilcore/status.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- folders ------------------------------------------------------------------------------
// The settings folder holds lxw.ini, lxwdebug.ini, the registry and Logs/ (the data access
// keys lie beside their company files).
void SetSettingsDir(const std::string& dir);
const std::string& SettingsDir();
// The installation folder: binaries under bin/ and lib/, data files beside them.
void SetInstallDir(const std::string& dir);
const std::string& InstallDir();
std::string LogDir();

// ---- clock --------------------------------------------------------------------------------
// Seconds since 1970 UTC. A set clock stays fixed until it is set again; 0 lets it run again.
int64_t Now();
void SetClock(int64_t secondsSince1970);
// The running clock starts at the given time and advances with the real one; 0 makes it the
// real clock. A process starts it from LORVANIX_CLOCK (seconds since 1970) when that is set,
// so a console run can be put on another day than the machine's.
void StartClockAt(int64_t secondsSince1970);

// ---- log ----------------------------------------------------------------------------------
struct LogLine {
  int level;
  int eventType;
  std::string source;
  int line;
  std::string function;
  std::string text;
};
// Lines written since the last call (kept in memory as well as in the log file).
std::vector<LogLine> TakeLogLines();
// True when some captured line contains the text (the capture is kept).
bool LogContains(const std::string& text);

// ---- printing -----------------------------------------------------------------------------
// Print jobs become PDF files in the print folder (by default Prints/ of the settings folder).
void SetPrintDir(const std::string& dir);
std::string PrintDir();
// The PDF files printed since the last call, in the order they were written.
std::vector<std::string> TakePrintedFiles();

// ---- deferred application messages --------------------------------------------------------
// Processes the queued messages, and those they post, until none is left; answers how many.
size_t PumpMessages();
size_t PendingMessages();

// ---- window messages ------------------------------------------------------------------------
// Whether a quit was asked for (PostQuitMessage) and not yet taken; takes it, with its code.
bool TakeQuitRequest(int* exitCode = nullptr);
// Window messages waiting in the thread's queue.
size_t PendingWindowMessages();
// Empties the queue and drops a quit request.
void ClearWindowMessages();

// ---- host menu commands posted by the module ----------------------------------------------
struct PostedCommand {
  int command;
  int arg1;
  int arg2;
};
std::vector<PostedCommand> TakePostedCommands();
// Menu commands the module ran at once (DoMenuCommand), and what the host does for them.
std::vector<PostedCommand> TakeRunMenuCommands();
void SetMenuCommandHandler(std::function<void(int command)> handler);

// ---- usage tracking and the context manager ------------------------------------------------
struct TrackedEvent {
  int event;
  std::string text;
};
// The usage-tracking events collected since the last call.
std::vector<TrackedEvent> TakeTrackedEvents();
struct TrackedCounter {
  int group;
  int counter;
};
// The usage-tracking counters counted since the last call.
std::vector<TrackedCounter> TakeTrackedCounters();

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
