// Sessions of the company file: every open of the file is one session, recorded in the file
// with its user and the process that holds it, so that a single-user open stays exclusive and
// what a process that died left behind can be taken back.
#pragma once

#include <cstdint>
#include <string>

#include "hostenv/company.h"

struct sqlite3_stmt;

namespace Company {

struct SessionRef {
  int64_t number = 0;  // what lock results carry to name the holder; 0 names none
  std::string id;      // random, unique across files and opens
};

// Records this process's session in the newly opened file. Refuses (false, with the reason)
// a single-user open while any other live session has the file, and a multi-user open while
// a live single-user session has it. Sessions whose process is gone are removed first.
bool RegisterSession(Host::OpenMode mode, const std::string& path, std::string& error);
// For an open that only reads: refuses (false, with the reason) as RegisterSession would, but
// records nothing and leaves the sessions of processes that are gone in place.
bool CheckSessions(Host::OpenMode mode, const std::string& path, std::string& error);
// Removes this process's session and every lock it holds (the file is closing).
void EndOwnSession();
// The session locks are taken for: this process's own, or the one a test acts as.
SessionRef ActingSession();
// The user of a session ("" when the file holds no such session).
std::string SessionUser(int64_t number);
// Removes the session when its process is gone (with its locks); true when no live session
// of that number is left.
bool RemoveIfDead(int64_t number);
// This process's session in the open file ("" when none is open).
const std::string& OwnSessionId();

// The parts of the bookkeeping that record sessions, which the tests' doors (host/doors/) also
// use to record sessions of other processes. The start time of the process now running under
// pid (clock ticks after boot); -1 when none runs under it.
int64_t ProcessStartTime(int64_t pid);
// A new session id: 32 hexadecimal digits of random bytes.
std::string RandomId();
// Records a session on this machine; its number into *number.
bool InsertSession(const std::string& id, const std::string& user, int64_t pid, int64_t startTime,
                   bool multiUser, int64_t* number);
// Removes the session of that number with its locks.
bool DeleteSession(int64_t number);
// A session recorded for another process under this process's pid: never taken for a leftover
// of this one.
void MarkForeignSession(const std::string& id);
// The session locks are taken for from now on; "" is this process's own.
void SetActingSession(const std::string& id);

// A statement of the session and lock bookkeeping, on the company connection. Unlike
// Company::Stmt it is not counted by the tests' write-failure injection, which is about the
// file's data, not about who has it open. Statements are prepared once and kept (a statement
// taken while the same text is still in use elsewhere gets one of its own).
class BookStmt {
 public:
  explicit BookStmt(const char* sql);
  ~BookStmt();
  BookStmt(const BookStmt&) = delete;
  BookStmt& operator=(const BookStmt&) = delete;
  BookStmt& Bind(int index, int64_t value);
  BookStmt& Bind(int index, const std::string& text);
  // Ready to step again with the bindings kept: one statement stepped for many keys.
  BookStmt& Reset();
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  bool Run();
  int64_t Int(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3_stmt* m_stmt = nullptr;
  bool m_kept = false;  // from the kept statements, given back when done
};

}  // namespace Company
