// Opening, creating and upgrading the company file, and the statement layer over it.
// A new file gets the whole schema in one transaction; an older file is upgraded step by
// step; a newer one, or a file that is not a company file, is refused untouched.
#include "company/company_file.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/appbase.h"

#include "company/schema.h"
#include "company/sessions.h"
#include "hostenv/internal.h"
#include "preflib/prefs_store.h"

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
  int failCountdown = 0;
  bool failFired = false;  // the write set to fail has been refused
  Host::OpenMode mode = Host::OpenMode::kSingleUser;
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
  if (c.db) sqlite3_close_v2(c.db);
  c.db = nullptr;
  c.path.clear();
  c.depth = 0;
}

bool WriteRefused() {
  Connection& c = Conn();
  if (c.failCountdown <= 0 || --c.failCountdown != 0) return false;
  c.failFired = true;
  return true;
}

int64_t QueryInt(sqlite3* db, const char* sql, bool* ok) {
  sqlite3_stmt* stmt = nullptr;
  int64_t value = 0;
  *ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
  if (*ok) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      value = sqlite3_column_int64(stmt, 0);
    } else if (rc != SQLITE_DONE) {
      *ok = false;
    }
  }
  sqlite3_finalize(stmt);
  return value;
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
  if (!sqlite3_stmt_readonly(m_stmt) && WriteRefused()) return SQLITE_IOERR;
  return sqlite3_step(m_stmt);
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
  return Db() && sqlite3_exec(Db(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

const char* LastError() { return Db() ? sqlite3_errmsg(Db()) : "no company file is open"; }

namespace {

// A statement of transaction control, prepared once: a nested write begins and ends with a
// savepoint, which many small writes take in turn. It is not a data write, so the tests'
// failure injection does not count it.
bool Control(const std::string& sql) {
  Connection& c = Conn();
  if (!c.db) return false;
  auto it = c.cache.find(std::string_view(sql));
  sqlite3_stmt* stmt = nullptr;
  if (it != c.cache.end()) {
    stmt = it->second;
  } else {
    if (sqlite3_prepare_v3(c.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
      return false;
    c.cache.emplace(sql, stmt);
  }
  int rc = sqlite3_step(stmt);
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

}  // namespace Company

namespace Host {

Util::Status OpenCompany(const std::string& rawPath, bool createIfMissing, OpenMode mode) {
  using Util::Status;
  CloseCompany();
  std::string path = NormalizePath(rawPath);
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && !createIfMissing)
    return Status::Failure(-1, "The company file " + path + " does not exist.");
  if (exists && !S_ISREG(st.st_mode))
    return Status::Failure(-1, "The company file " + path + " is not a file.");
  if (!exists) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
  }

  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return Status::Failure(-1, "The company file " + path + " cannot be opened: " + why + ".");
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);

  if (exists) {
    // Read only, before anything is written: is this a company file, and of which schema?
    bool ok = false;
    int64_t appId = Company::QueryInt(db, "PRAGMA application_id", &ok);
    if (!ok || appId != Company::kApplicationId) {
      sqlite3_close_v2(db);
      return Status::Failure(-1, "The file " + path + " is not a Lorvanix company file.");
    }
    int64_t version =
        Company::QueryInt(db, "SELECT value FROM meta WHERE key = 'schema_version'", &ok);
    if (!ok) {
      sqlite3_close_v2(db);
      return Status::Failure(-1, "The file " + path + " is not a Lorvanix company file.");
    }
    if (version > Company::SchemaVersion()) {
      sqlite3_close_v2(db);
      return Status::Failure(-1, "The company file " + path +
                                     " was made by a newer version of "
                                     "Lorvanix (schema " +
                                     std::to_string(version) + ").");
    }
  }

  Company::Connection& c = Company::Conn();
  c.db = db;
  c.path = path;
  c.mode = mode;
  Company::Exec("PRAGMA foreign_keys = ON");
  Company::Exec("PRAGMA journal_mode = WAL");
  Company::Exec("PRAGMA synchronous = NORMAL");
  // Room for a long statement's rows in one transaction: a smaller cache spills pages
  // mid-transaction and the cost per row grows with the statement.
  Company::Exec("PRAGMA cache_size = -32768");
  // A nested write scope is a savepoint, whose journal of the pages it changed stays in memory:
  // on disk, every page a batch inside a transaction first touches is written once more.
  Company::Exec("PRAGMA temp_store = MEMORY");
  std::string error;
  if (!Company::UpgradeSchema(!exists, error)) {
    Company::CloseConnection();
    if (!exists) ::unlink(path.c_str());
    return Status::Failure(-1, "The company file " + path + " cannot be prepared: " + error);
  }
  // Who has the file open: a single-user open is refused while anyone else has it, and
  // nobody joins a live single-user session.
  if (!Company::RegisterSession(mode, path, error)) {
    Company::CloseConnection();
    return Status::Failure(-1, error);
  }
  return Status::GetSucceeded();
}

void CloseCompany() {
  Prefs::ForgetDataAccessKeys();  // the keys belong to the file being closed
  Company::EndOwnSession();       // this session's locks go with it
  Company::CloseConnection();
}

bool CompanyIsOpen() { return Company::Db() != nullptr; }

OpenMode CompanyOpenMode() { return Company::Conn().mode; }

const std::string& CompanyPath() { return Company::Conn().path; }

void FailNthWrite(int n) {
  Company::Conn().failCountdown = n;
  Company::Conn().failFired = false;
}

bool InjectedWriteFailed() { return Company::Conn().failFired; }

}  // namespace Host

bool MultiUserMode() {
  return Host::CompanyIsOpen() && Company::Conn().mode == Host::OpenMode::kMultiUser;
}
