// Opening, creating and upgrading the company file, and the statement layer over it.
// A new file gets the whole schema in one transaction; an older file is upgraded step by
// step; a newer one, or a file that is not a company file, is refused untouched.
#include "company/company_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/appbase.h"
#include "hostenv/company.h"

#include "company/checkpoints.h"
#include "company/schema.h"
#include "company/sessions.h"
#include "hostenv/door_hooks.h"
#include "hostenv/internal.h"
#include "preflib/prefs_store.h"

int (*DoorHooks::writeGate)(const char* sql) = nullptr;
int (*DoorHooks::bookWriteGate)(const char* sql) = nullptr;

namespace {

// SQLite keeps no count of the memory it takes: nothing here reads the count, and keeping it
// takes a lock around every allocation, of which each statement step makes several (the
// library is built without its own small-allocation pool). It must be said before SQLite
// starts, so it is said as the library loads.
struct SqliteSetup {
  SqliteSetup() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); }
} g_sqliteSetup;

}  // namespace

namespace Company {
namespace {

// Statements by their text, looked up without copying it: some run once per stored row.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

struct Connection {
  sqlite3* db = nullptr;
  std::string path;
  std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> cache;
  int depth = 0;
  Host::OpenMode mode = Host::OpenMode::kSingleUser;
  std::string readOnly;  // why the file is open for reading only; empty when it is not
  Host::StoreCause readOnlyCause = Host::StoreCause::kNone;
  bool reading = false;  // opened for a command that only reads: every write is refused
  // The last failed write: SQLite's result and the system's errno.
  int writeRc = SQLITE_OK;
  int writeErrno = 0;
  std::string writeMessage;
};

Connection& Conn() {
  static Connection c;
  return c;
}

std::vector<std::function<void()>>& CloseHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

void CloseConnection() {
  Connection& c = Conn();
  // Statements kept elsewhere go first, so the connection really closes.
  if (c.db)
    for (const auto& hook : CloseHooks()) hook();
  for (auto& [sql, stmt] : c.cache) sqlite3_finalize(stmt);
  c.cache.clear();
  Checkpoints::Stop();  // the last connection's close copies what is left
  if (c.db) sqlite3_close_v2(c.db);
  c.db = nullptr;
  c.path.clear();
  c.depth = 0;
  c.readOnly.clear();
  c.readOnlyCause = Host::StoreCause::kNone;
  c.reading = false;
  c.writeRc = SQLITE_OK;
}

// The first failure since the last clear is the cause: the rollback after a failed commit
// fails too, and says nothing of why.
uint32_t g_refusedWrites = 0;

void NoteWriteFailure(int rc, int systemErrno) {
  ++g_refusedWrites;
  Connection& c = Conn();
  if (c.writeRc != SQLITE_OK) return;
  c.writeRc = rc;
  c.writeErrno = systemErrno;
  c.writeMessage = c.db ? sqlite3_errmsg(c.db) : "";
}

// The first column of the first row; rc receives SQLite's result (SQLITE_ROW, SQLITE_DONE or
// the error).
int64_t QueryInt(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  int64_t value = 0;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (*rc == SQLITE_OK) {
    *rc = sqlite3_step(stmt);
    if (*rc == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return value;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why this process cannot write the file, kNone when it can. SQLite writes beside the file
// too (its -wal and -shm files), so a folder that cannot be written makes the file read-only
// unless those exist and can be written.
Host::StoreCause WhyReadOnly(const std::string& path) {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
    return Host::StoreCause::kReadOnlyFileSystem;
  if (::access(path.c_str(), W_OK) != 0) return Host::StoreCause::kFileNotWritable;
  bool lockFilesWritable =
      ::access((path + "-wal").c_str(), W_OK) == 0 && ::access((path + "-shm").c_str(), W_OK) == 0;
  if (!lockFilesWritable && ::access(FolderOf(path).c_str(), W_OK) != 0)
    return Host::StoreCause::kFolderNotWritable;
  return Host::StoreCause::kNone;
}

// The words for a file opened for reading only, after "it is open for reading only: ".
std::string ReadOnlyText(Host::StoreCause cause) {
  switch (cause) {
    case Host::StoreCause::kReadOnlyFileSystem:
      return "it is on a read-only file system";
    case Host::StoreCause::kFileNotWritable:
      return "its permissions do not let you change it";
    case Host::StoreCause::kFolderNotWritable:
      return "its folder does not let you write the files SQLite keeps beside it";
    default:
      return {};
  }
}

// What a failed SQLite call says of the file. A refused write without a finer cause (EACCES
// may be the file's or its folder's) is kNone.
Host::StoreCause KindOf(int rc, int systemErrno) {
  int primary = rc & 0xFF;
  if (primary == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT)
    return Host::StoreCause::kDiskFull;
  if (systemErrno == EROFS) return Host::StoreCause::kReadOnlyFileSystem;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Host::StoreCause::kLocked;
  return Host::StoreCause::kNone;
}

// A path as an SQLite URI: every byte but unreserved ones percent-encoded.
std::string Uri(const std::string& path, const char* query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?" + query;
}

}  // namespace

std::string CauseOf(int rc, int systemErrno, const char* sqliteMessage) {
  int primary = rc & 0xFF;
  switch (KindOf(rc, systemErrno)) {
    case Host::StoreCause::kDiskFull:
      return primary == SQLITE_FULL || systemErrno == ENOSPC
                 ? "the disk that holds it is full"
                 : "your disk quota where it lies is used up";
    case Host::StoreCause::kReadOnlyFileSystem:
      return ReadOnlyText(Host::StoreCause::kReadOnlyFileSystem);
    case Host::StoreCause::kLocked:
      return "another program has it locked";
    default:
      break;
  }
  if (primary == SQLITE_READONLY || systemErrno == EACCES || systemErrno == EPERM)
    return "it cannot be written (its permissions or its folder's)";
  if (primary == SQLITE_NOTADB) return "it is not a Lorvanix company file";
  if (primary == SQLITE_CORRUPT) return "it is damaged";
  if (systemErrno != 0) return std::strerror(systemErrno);
  return sqliteMessage && *sqliteMessage ? sqliteMessage : sqlite3_errstr(rc);
}

std::string WriteFailureText() {
  Connection& c = Conn();
  if (c.writeRc == SQLITE_OK) return {};
  if (!c.readOnly.empty())
    return "the company file " + c.path + " is open for reading only: " + c.readOnly;
  std::string cause = CauseOf(c.writeRc, c.writeErrno, c.writeMessage.c_str());
  if ((c.writeRc & 0xFF) == SQLITE_FULL || c.writeErrno == ENOSPC)
    return "the disk that holds the company file " + c.path + " is full";
  return "the company file " + c.path + " could not be written: " + cause;
}

void ClearWriteFailure() { Conn().writeRc = SQLITE_OK; }

void NoteFailedWrite(int rc) { NoteWriteFailure(rc, Db() ? sqlite3_system_errno(Db()) : 0); }

void CountRefusedWrite() { ++g_refusedWrites; }

void NoteConstraintRefusal(sqlite3* db) {
  // A key already taken is the writer's own to handle; a check or trigger is the file's.
  int code = db ? sqlite3_extended_errcode(db) : 0;
  if (code == SQLITE_CONSTRAINT_TRIGGER || code == SQLITE_CONSTRAINT_CHECK) CountRefusedWrite();
}

uint32_t RefusedWrites() { return g_refusedWrites; }

std::string WriteFailureCause() {
  Connection& c = Conn();
  if (c.writeRc == SQLITE_OK) return LastError();
  return CauseOf(c.writeRc, c.writeErrno, c.writeMessage.c_str());
}

namespace {

// Removes the lock files SQLite made beside a file it did not open after all: those that were
// not there before, and only while the -wal holds nothing (one with data is left alone).
void RemoveNewLockFiles(const std::string& path, bool walBefore, bool shmBefore) {
  struct stat wal {};
  bool walEmpty = ::stat((path + "-wal").c_str(), &wal) != 0 || wal.st_size == 0;
  if (!walEmpty) return;
  if (!walBefore) ::unlink((path + "-wal").c_str());
  if (!shmBefore) ::unlink((path + "-shm").c_str());
}

}  // namespace

sqlite3* Db() { return Conn().db; }

void OnClose(std::function<void()> hook) { CloseHooks().push_back(std::move(hook)); }

Stmt::Stmt(const char* sql) : m_stmt(nullptr) {
  Connection& c = Conn();
  if (!c.db) return;
  auto it = c.cache.find(std::string_view(sql));
  if (it != c.cache.end()) {
    m_stmt = it->second;
    return;
  }
  if (sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK) {
    m_stmt = nullptr;
    return;
  }
  c.cache.emplace(sql, m_stmt);
}

Stmt::~Stmt() {
  if (m_stmt) {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
}

Stmt& Stmt::Bind(int index, int64_t value) {
  if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

Stmt& Stmt::Bind(int index, const std::string& text) {
  if (m_stmt)
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Stmt& Stmt::BindUncopied(int index, const std::string& text) {
  if (m_stmt)
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return *this;
}

Stmt& Stmt::BindText(int index, const char* text) {
  return Bind(index, std::string(text ? text : ""));
}

Stmt& Stmt::BindBlob(int index, const void* data, size_t size) {
  if (m_stmt) sqlite3_bind_blob64(m_stmt, index, size ? data : "", size, SQLITE_TRANSIENT);
  return *this;
}

Stmt& Stmt::BindNull(int index) {
  if (m_stmt) sqlite3_bind_null(m_stmt, index);
  return *this;
}

int Stmt::Step() {
  if (!m_stmt) return SQLITE_MISUSE;
  bool write = !sqlite3_stmt_readonly(m_stmt);
  if (write && DoorHooks::writeGate) {
    int refused = DoorHooks::writeGate(sqlite3_sql(m_stmt));
    if (refused != SQLITE_OK) {
      NoteWriteFailure(refused, refused == SQLITE_FULL ? ENOSPC : EIO);
      return refused;
    }
  }
  int rc = sqlite3_step(m_stmt);
  if (write && rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_CONSTRAINT &&
      (rc & 0xFF) != SQLITE_CONSTRAINT)
    NoteWriteFailure(rc, sqlite3_system_errno(Conn().db));
  else if (write && (rc & 0xFF) == SQLITE_CONSTRAINT)
    NoteConstraintRefusal(Conn().db);
  return rc;
}

bool Stmt::Run() { return Step() == SQLITE_DONE; }

int64_t Stmt::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Stmt::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : "";
}

const char* Stmt::TextAt(int column) const {
  return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
}

const void* Stmt::Blob(int column) const { return sqlite3_column_blob(m_stmt, column); }

int Stmt::BlobSize(int column) const { return sqlite3_column_bytes(m_stmt, column); }

bool Stmt::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

std::string JsonArray(const std::vector<int64_t>& numbers) {
  std::string text = "[";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(numbers[i]);
  }
  return text + "]";
}

int64_t LastInsertRowId() { return Db() ? sqlite3_last_insert_rowid(Db()) : 0; }

int Changes() { return Db() ? sqlite3_changes(Db()) : 0; }

bool Exec(const char* sql) {
  if (!Db()) return false;
  int rc = sqlite3_exec(Db(), sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) NoteWriteFailure(rc, sqlite3_system_errno(Db()));
  return rc == SQLITE_OK;
}

namespace {

// The page cache of a company file, in KiB: room for a long batch of rows in one transaction,
// since a smaller cache spills pages mid-transaction and the cost per row grows with it.
constexpr int kCacheKiB = 32768;

void SetCacheKiB(sqlite3* db, int kib) {
  std::string sql = "PRAGMA cache_size = -" + std::to_string(kib);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);  // a hint: nothing to fail
}

}  // namespace

CacheBound::CacheBound(int kib) : m_db(Db()) {
  if (m_db) SetCacheKiB(m_db, kib);
}

CacheBound::~CacheBound() {
  if (m_db && m_db == Db()) SetCacheKiB(m_db, kCacheKiB);  // not a file opened since
}

const char* LastError() { return Db() ? sqlite3_errmsg(Db()) : "no company file is open"; }

namespace {

// A statement of transaction control, prepared once: a nested write begins and ends with a
// savepoint, which many small writes take in turn. It is not a data write, so the tests'
// failure injection does not count it; a failure (a commit on a full disk) is the file's cause
// all the same.
bool Control(const std::string& sql) {
  Connection& c = Conn();
  if (!c.db) return false;
  auto it = c.cache.find(std::string_view(sql));
  sqlite3_stmt* stmt = nullptr;
  if (it != c.cache.end()) {
    stmt = it->second;
  } else {
    int prepared =
        sqlite3_prepare_v3(c.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (prepared != SQLITE_OK) {
      NoteWriteFailure(prepared, sqlite3_system_errno(c.db));
      return false;
    }
    c.cache.emplace(sql, stmt);
  }
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) NoteWriteFailure(rc, sqlite3_system_errno(c.db));
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

bool Begin() {
  Connection& c = Conn();
  if (!c.db) return false;
  bool ok =
      c.depth == 0 ? Control("BEGIN IMMEDIATE") : Control("SAVEPOINT lx" + std::to_string(c.depth));
  if (ok) ++c.depth;
  return ok;
}

bool End(bool commit) {
  Connection& c = Conn();
  if (!c.db || c.depth == 0) return false;
  --c.depth;
  if (c.depth == 0) {
    if (commit && Control("COMMIT")) return true;
    Control("ROLLBACK");
    return false;
  }
  std::string name = "lx" + std::to_string(c.depth);
  if (!commit) {
    Control("ROLLBACK TO " + name);
    Control("RELEASE " + name);
    return false;
  }
  return Control("RELEASE " + name);
}

int Depth() { return Conn().depth; }

bool OpenToRead() { return Conn().reading; }

namespace {

// The open of either kind. One to read only writes nothing in the file or beside it: no
// session is recorded (one that would block the mode still blocks it) and the connection
// refuses writes. A file that must be written before it can be used (an older schema, a data
// access key to be made or named) is opened to be written instead.
Util::Status Open(const std::string& rawPath, bool createIfMissing, Host::OpenMode mode,
                  bool reading) {
  using Util::Status;
  Host::CloseCompany();
  std::string path = Host::NormalizePath(rawPath);
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && !createIfMissing)
    return Status::Failure(-1, "The company file " + path + " does not exist.");
  if (exists && !S_ISREG(st.st_mode))
    return Status::Failure(-1, "The company file " + path + " is not a file.");
  // A file this process may not read is told as that, not as one it cannot write.
  if (exists && ::access(path.c_str(), R_OK) != 0)
    return Status::Failure(-1, "The company file " + path +
                                   " cannot be opened: its permissions do not let you read it.");
  if (!exists) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) Host::MakeDirectories(path.substr(0, slash));
  }
  bool walBefore = Company::Exists(path + "-wal");
  bool shmBefore = Company::Exists(path + "-shm");
  // A file this process cannot write is opened for reading only, without locks when no one
  // has it open (no -wal beside it): an archive on a read-only medium leaves nothing behind.
  Host::StoreCause readOnlyCause = exists ? Company::WhyReadOnly(path) : Host::StoreCause::kNone;
  std::string readOnly = Company::ReadOnlyText(readOnlyCause);

  sqlite3* db = nullptr;
  auto fail = [&](const std::string& text) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    if (exists) {
      Company::RemoveNewLockFiles(path, walBefore, shmBefore);
    } else {
      // A file made here goes with its journal, even one a full disk left half written: a
      // journal without its file holds nothing anyone can use.
      ::unlink(path.c_str());
      if (!walBefore) ::unlink((path + "-wal").c_str());
      if (!shmBefore) ::unlink((path + "-shm").c_str());
    }
    return Status::Failure(-1, text);
  };
  auto cause = [&](int rc) {
    return Company::CauseOf(rc, db ? sqlite3_system_errno(db) : errno,
                            db ? sqlite3_errmsg(db) : nullptr);
  };
  int rc;
  if (readOnly.empty()) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  } else {
    std::string uri = Company::Uri(path, walBefore ? "mode=ro" : "immutable=1");
    rc = sqlite3_open_v2(uri.c_str(), &db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) {
    if (!db) return fail("The company file " + path + " cannot be opened: out of memory.");
    return fail("The company file " + path +
                (exists ? " cannot be opened: " : " cannot be made: ") + cause(rc) + ".");
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);

  if (exists) {
    // Read only, before anything is written: is this a company file, and of which schema?
    int64_t appId = Company::QueryInt(db, "PRAGMA application_id", &rc);
    if (rc != SQLITE_ROW && (rc & 0xFF) != SQLITE_NOTADB)
      return fail("The company file " + path + " cannot be opened: " + cause(rc) + ".");
    if (rc != SQLITE_ROW || appId != Company::kApplicationId)
      return fail("The file " + path + " is not a Lorvanix company file.");
    int64_t version =
        Company::QueryInt(db, "SELECT value FROM meta WHERE key = 'schema_version'", &rc);
    if (rc != SQLITE_ROW) {
      if ((rc & 0xFF) == SQLITE_ERROR || rc == SQLITE_DONE)
        return fail("The file " + path + " is not a Lorvanix company file.");
      return fail("The company file " + path + " cannot be opened: " + cause(rc) + ".");
    }
    // An upgrade writes: a file that needs one is opened to be written.
    if (version < Company::SchemaVersion()) reading = false;
    if (version > Company::SchemaVersion()) {
      return fail("The company file " + path +
                  " was made by a newer version of "
                  "Lorvanix (schema " +
                  std::to_string(version) + ").");
    }
    if (!readOnly.empty() && version < Company::SchemaVersion()) {
      return fail("The company file " + path +
                  " was made by an older version of Lorvanix and must be upgraded before it "
                  "is used, which it cannot be: " +
                  readOnly + ".");
    }
  }

  Company::Connection& c = Company::Conn();
  c.db = db;
  c.path = path;
  c.mode = mode;
  c.readOnly = readOnly;
  c.readOnlyCause = readOnlyCause;
  c.reading = reading && exists && readOnly.empty();
  Company::Exec("PRAGMA foreign_keys = ON");
  // What is deleted or overwritten (a value in the clear, cipher text of a key since changed) is
  // overwritten on disk too, so the file keeps no copy of it.
  Company::Exec("PRAGMA secure_delete = ON");
  Company::SetCacheKiB(db, Company::kCacheKiB);
  // A nested write scope is a savepoint, whose journal of the pages it changed stays in memory:
  // on disk, every page a batch inside a transaction first touches is written once more.
  Company::Exec("PRAGMA temp_store = MEMORY");
  Company::ClearWriteFailure();
  if (!readOnly.empty()) return Status::GetSucceeded();  // nobody is recorded as its reader

  std::string error;
  if (c.reading) {
    // Taken as it is: its journal mode is in its header, its schema is current, and from here
    // no write gets through.
    if (!Company::CheckSessions(mode, path, error)) {
      Company::CloseConnection();
      db = nullptr;
      return fail(error);
    }
    Company::Exec("PRAGMA query_only = ON");
    // A journal found beside the file (another process's, or one a crash left) is left as found:
    // the last connection to close would otherwise copy it into the file. One this open made is
    // empty and goes at the close.
    if (walBefore) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (Prefs::PrepareDataAccessKey()) return Status::GetSucceeded();
    Prefs::ForgetDataAccessKeys();
    Company::CloseConnection();
    return Open(rawPath, false, mode, false);
  }
  if (!Company::Exec("PRAGMA journal_mode = WAL") ||
      !Company::Exec("PRAGMA synchronous = NORMAL")) {
    std::string why = Company::CauseOf(c.writeRc, c.writeErrno, c.writeMessage.c_str());
    c.db = nullptr;
    c.path.clear();
    return fail("The company file " + path + " cannot be opened: " + why + ".");
  }
  Company::Checkpoints::Watch(db, path);
  if (!Company::UpgradeSchema(!exists, error)) {
    std::string why = Company::CauseOf(c.writeRc, c.writeErrno, error.c_str());
    Company::CloseConnection();
    db = nullptr;
    return fail("The company file " + path + " cannot be prepared: " + why + ".");
  }
  // Who has the file open: a single-user open is refused while anyone else has it, and
  // nobody joins a live single-user session.
  if (!Company::RegisterSession(mode, path, error)) {
    Company::CloseConnection();
    db = nullptr;
    return fail(error);
  }
  // The key travels with the file: found beside it (or moved there) before anything is read.
  Prefs::PrepareDataAccessKey();
  return Status::GetSucceeded();
}

}  // namespace
}  // namespace Company

namespace Host {

Util::Status OpenCompany(const std::string& path, bool createIfMissing, OpenMode mode) {
  return Company::Open(path, createIfMissing, mode, false);
}

Util::Status OpenCompanyToRead(const std::string& path, OpenMode mode) {
  return Company::Open(path, false, mode, true);
}

void CloseCompany() {
  if (Company::Db()) {
    CNotifyDataCloseSystem closing;  // the modules let go of what belongs to the file
    CNotify<CNotifyDataCloseSystem>::NotifyAll(&closing);
  }
  Prefs::ForgetDataAccessKeys();  // the keys belong to the file being closed
  Company::EndOwnSession();       // this session's locks go with it
  Company::CloseConnection();
}

bool CompanyIsOpen() { return Company::Db() != nullptr; }

OpenMode CompanyOpenMode() { return Company::Conn().mode; }

const std::string& CompanyPath() { return Company::Conn().path; }

const std::string& CompanyReadOnly() { return Company::Conn().readOnly; }

StoreCause CompanyStoreCause() {
  const Company::Connection& c = Company::Conn();
  if (c.readOnlyCause != StoreCause::kNone) return c.readOnlyCause;
  return c.writeRc == SQLITE_OK ? StoreCause::kNone : Company::KindOf(c.writeRc, c.writeErrno);
}

}  // namespace Host

bool MultiUserMode() {
  return Host::CompanyIsOpen() && Company::Conn().mode == Host::OpenMode::kMultiUser;
}
