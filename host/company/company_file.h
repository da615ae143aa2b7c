// The company file as the host libraries reach it: one SQLite database, opened by
// Host::OpenCompany. Statements are prepared once and cached; every write goes through
// Stmt::Step, where the failure injection of the tests can refuse it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Company {

sqlite3* Db();  // null while no company file is open

class Stmt {
 public:
  explicit Stmt(const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool Ok() const { return m_stmt != nullptr; }
  Stmt& Bind(int index, int64_t value);
  Stmt& Bind(int index, const std::string& text);
  Stmt& BindText(int index, const char* text);
  // Binds the text without a copy: it must stay unchanged until the statement is done.
  Stmt& BindUncopied(int index, const std::string& text);
  Stmt& BindBlob(int index, const void* data, size_t size);
  Stmt& BindNull(int index);
  // SQLITE_ROW, SQLITE_DONE or an error code; a refused write answers SQLITE_IOERR.
  int Step();
  // Steps a statement that returns no rows; true on SQLITE_DONE.
  bool Run();
  int64_t Int(int column) const;
  std::string Text(int column) const;
  // The column's text without a copy, valid until the next step; null for a null value.
  const char* TextAt(int column) const;
  const void* Blob(int column) const;
  int BlobSize(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3_stmt* m_stmt;
};

// Numbers as a JSON array ("[1,2,3]"): a list of keys goes to one set-based statement as one
// bound text, which the statement reads with json_each.
std::string JsonArray(const std::vector<int64_t>& numbers);

int64_t LastInsertRowId();
int Changes();
// Runs statements that need no binding (schema, transaction control).
bool Exec(const char* sql);
const char* LastError();
// Nesting write transactions: the outermost is an immediate transaction, inner ones
// savepoints. End with commit false rolls back what the level wrote.
bool Begin();
bool End(bool commit);
int Depth();
// The open file's page cache held to `kib` while the scope lives, for one long write whose
// pages need not stay in memory: past the bound, changed pages go to the log before the commit,
// which a rollback ignores. The file's usual size comes back at the end, also after a failure.
class CacheBound {
 public:
  explicit CacheBound(int kib);
  ~CacheBound();
  CacheBound(const CacheBound&) = delete;
  CacheBound& operator=(const CacheBound&) = delete;

 private:
  sqlite3* m_db;
};

// Whether the open file was opened for a command that only reads it (Host::OpenCompanyToRead):
// nothing may be written to it or beside it then.
bool OpenToRead();
// Runs before the connection of the open company file is closed (statements kept elsewhere
// are finalized there).
void OnClose(std::function<void()> hook);
// Why the last write of the company file failed, in words for the user that name the file
// ("the disk that holds the company file /x/books.lxc is full"); empty when none failed
// since ClearWriteFailure.
std::string WriteFailureText();
void ClearWriteFailure();
// Notes a failed write made outside Stmt (the bookkeeping of sessions and locks).
void NoteFailedWrite(int rc);
// Every write the file refused since the process began, a check or trigger of the file's own
// among them (the first cause above leaves those out).
void CountRefusedWrite();
// Counts a failed constraint of the connection when the file's own check or trigger refused it.
void NoteConstraintRefusal(sqlite3* db);
uint32_t RefusedWrites();
// The cause alone ("the disk that holds it is full"), else SQLite's last message.
std::string WriteFailureCause();
// The cause of a failed SQLite call with its result code and the system's errno, for a user.
std::string CauseOf(int rc, int systemErrno, const char* sqliteMessage);

}  // namespace Company
