// Sessions of the company file and the liveness rule: a session of this machine is live while
// its process runs with the start time it was recorded with (a pid taken by a later process
// does not keep it). A session of another machine cannot be checked and counts as live.
#include "company/sessions.h"

#include <sqlite3.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"

#include "company/company_file.h"
#include "hostenv/door_hooks.h"

namespace Company {
namespace {

struct SessionState {
  SessionRef own;
  std::string acting;               // the session locks are taken for; "" is our own
  std::set<std::string> simulated;  // sessions recorded for other processes by this one
  bool blocked = false;             // the last open was refused because of another session
  Host::SessionInfo blocker;
};

SessionState& State() {
  static SessionState state;
  return state;
}

struct SessionRow {
  int64_t number = 0;
  std::string id;
  std::string user;
  std::string host;
  int64_t pid = 0;
  int64_t startTime = 0;
  bool multiUser = false;
};

const std::string& ThisHost() {
  static const std::string host = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return std::string("localhost");
    return std::string(name);
  }();
  return host;
}

int64_t OwnStartTime() {
  static const int64_t start = ProcessStartTime(::getpid());
  return start;
}

bool IsLive(const SessionRow& row) {
  // Without /proc nothing can be checked, and every session counts as live.
  if (row.host != ThisHost() || OwnStartTime() < 0) return true;
  int64_t start = ProcessStartTime(row.pid);
  return start >= 0 && start == row.startTime;
}

// A session of this very process other than the open one: left behind by a close that could
// not remove it. Sessions a test recorded for other processes are not ours.
bool IsOwnLeftover(const SessionRow& row) {
  const SessionState& s = State();
  return row.host == ThisHost() && row.pid == ::getpid() && row.startTime == OwnStartTime() &&
         row.id != s.own.id && s.simulated.count(row.id) == 0;
}

std::vector<SessionRow> ReadSessions(const char* where = "", int64_t number = 0) {
  std::string sql =
      std::string("SELECT number, id, user, host, pid, start_time, multi_user FROM mu_sessions") +
      where + " ORDER BY number";
  BookStmt q(sql.c_str());
  if (number) q.Bind(1, number);
  std::vector<SessionRow> rows;
  while (q.Step() == SQLITE_ROW) {
    SessionRow r;
    r.number = q.Int(0);
    r.id = q.Text(1);
    r.user = q.Text(2);
    r.host = q.Text(3);
    r.pid = q.Int(4);
    r.startTime = q.Int(5);
    r.multiUser = q.Int(6) != 0;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string Describe(const SessionRow& row) {
  return Util::Cp1252ToUtf8(row.user) + " (process " + std::to_string(row.pid) + " on " + row.host +
         ")";
}

}  // namespace

// The start time of the process now running under pid (clock ticks after boot, field 22 of
// /proc/PID/stat); -1 when no process runs under it. A zombie has ended already.
int64_t ProcessStartTime(int64_t pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The command name (field 2) may hold spaces and parentheses; the fields after it do not.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int n = 3; rest >> field; ++n) {
    if (n == 3 && (field == "Z" || field == "X")) return -1;
    if (n == 22) {
      try {
        return std::stoll(field);
      } catch (const std::exception&) {
        return -1;
      }
    }
  }
  return -1;
}

std::string RandomId() {
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    urandom.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  }
  std::string id;
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  return id;
}

bool DeleteSession(int64_t number) {
  BookStmt locks("DELETE FROM mu_locks WHERE session = ?");
  BookStmt session("DELETE FROM mu_sessions WHERE number = ?");
  return locks.Bind(1, number).Run() && session.Bind(1, number).Run();
}

bool InsertSession(const std::string& id, const std::string& user, int64_t pid, int64_t startTime,
                   bool multiUser, int64_t* number) {
  BookStmt w(
      "INSERT INTO mu_sessions(id, user, host, pid, start_time, multi_user, opened) "
      "VALUES(?, ?, ?, ?, ?, ?, ?)");
  w.Bind(1, id).Bind(2, user).Bind(3, ThisHost()).Bind(4, pid).Bind(5, startTime);
  w.Bind(6, multiUser ? 1 : 0).Bind(7, Host::Now());
  if (!w.Run()) return false;
  *number = LastInsertRowId();
  return true;
}

namespace {

// Kept bookkeeping statements of the open file, by their text, with whether one is in use.
struct KeptStmt {
  sqlite3_stmt* stmt = nullptr;
  bool inUse = false;
};

std::map<std::string, KeptStmt>& KeptStmts() {
  static std::map<std::string, KeptStmt> kept;
  static const bool hooked = [] {
    OnClose([] {
      for (auto& [text, k] : KeptStmts()) sqlite3_finalize(k.stmt);
      KeptStmts().clear();
    });
    return true;
  }();
  (void)hooked;
  return kept;
}

}  // namespace

BookStmt::BookStmt(const char* sql) {
  if (!Db()) return;
  KeptStmt& k = KeptStmts()[sql];
  if (!k.inUse) {
    if (!k.stmt && sqlite3_prepare_v3(Db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &k.stmt, nullptr) !=
                       SQLITE_OK) {
      sqlite3_finalize(k.stmt);
      k.stmt = nullptr;
    }
    if (k.stmt) {
      k.inUse = true;
      m_stmt = k.stmt;
      m_kept = true;
      return;
    }
  }
  if (sqlite3_prepare_v2(Db(), sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
  }
}

BookStmt::~BookStmt() {
  if (!m_kept) {
    sqlite3_finalize(m_stmt);
    return;
  }
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  for (auto& [text, k] : KeptStmts())
    if (k.stmt == m_stmt) k.inUse = false;
}

BookStmt& BookStmt::Bind(int index, int64_t value) {
  if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

BookStmt& BookStmt::Bind(int index, const std::string& text) {
  if (m_stmt)
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

BookStmt& BookStmt::Reset() {
  if (m_stmt) sqlite3_reset(m_stmt);
  return *this;
}

int BookStmt::Step() {
  if (!m_stmt) return SQLITE_MISUSE;
  if (DoorHooks::bookWriteGate && !sqlite3_stmt_readonly(m_stmt)) {
    int refused = DoorHooks::bookWriteGate(sqlite3_sql(m_stmt));
    if (refused != SQLITE_OK) {
      NoteFailedWrite(refused);
      return refused;
    }
  }
  int rc = sqlite3_step(m_stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE && (rc & 0xFF) != SQLITE_CONSTRAINT)
    NoteFailedWrite(rc);
  else if ((rc & 0xFF) == SQLITE_CONSTRAINT)
    NoteConstraintRefusal(Db());
  return rc;
}

bool BookStmt::Run() { return Step() == SQLITE_DONE; }

int64_t BookStmt::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string BookStmt::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : "";
}

namespace {

// A session left by a process that is gone, or by this one's earlier open.
bool IsLeftover(const SessionRow& row) { return !IsLive(row) || IsOwnLeftover(row); }

// The live session that keeps an open of the mode out: any other for a single-user open, a
// single-user one for a multi-user open. Null for none.
const SessionRow* BlockerOf(const std::vector<SessionRow>& rows, Host::OpenMode mode) {
  bool single = mode == Host::OpenMode::kSingleUser;
  for (const SessionRow& row : rows)
    if (!IsLeftover(row) && (single || !row.multiUser)) return &row;
  return nullptr;
}

// Notes the session that refused the open and says why.
std::string Refused(const SessionRow& blocker, const std::string& path) {
  State().blocked = true;
  State().blocker = Host::SessionInfo{
      blocker.user, blocker.pid, blocker.host, blocker.multiUser, blocker.host == ThisHost(), 0};
  return blocker.multiUser
             ? "The company file " + path + " is open by " + Describe(blocker) +
                   "; it can be opened in single-user mode only when nobody else has it open."
             : "The company file " + path + " is in use by " + Describe(blocker) +
                   " in single-user mode; nobody else can open it until it is closed there.";
}

}  // namespace

bool CheckSessions(Host::OpenMode mode, const std::string& path, std::string& error) {
  SessionState& s = State();
  s.own = SessionRef{};
  s.acting.clear();
  s.blocked = false;
  std::vector<SessionRow> rows = ReadSessions();
  const SessionRow* blocker = BlockerOf(rows, mode);
  if (blocker) error = Refused(*blocker, path);
  return blocker == nullptr;
}

bool RegisterSession(Host::OpenMode mode, const std::string& path, std::string& error) {
  SessionState& s = State();
  s.own = SessionRef{};
  s.acting.clear();
  s.blocked = false;
  // One write transaction: two processes opening at once see each other.
  CompanyWriteScope write;
  if (!write.Began()) {
    error = "The company file " + path + " is busy: " + LastError() + ".";
    return false;
  }
  bool single = mode == Host::OpenMode::kSingleUser;
  bool ok = true;
  std::vector<SessionRow> rows = ReadSessions();
  for (const SessionRow& row : rows)
    if (IsLeftover(row)) ok = DeleteSession(row.number) && ok;
  if (const SessionRow* blocker = BlockerOf(rows, mode)) {
    error = Refused(*blocker, path);
    write.End(ok);  // the sessions found dead stay removed
    return false;
  }
  SessionRef me{0, RandomId()};
  ok =
      ok && InsertSession(me.id, Host::UserName(), ::getpid(), OwnStartTime(), !single, &me.number);
  if (!write.End(ok) || !ok) {
    error = "The company file " + path + " cannot be opened: it cannot record who has it open (" +
            WriteFailureCause() + ").";
    return false;
  }
  s.own = me;
  return true;
}

void EndOwnSession() {
  SessionState& s = State();
  if (Db() && !s.own.id.empty()) {
    // What was left unfinished is undone by the close anyway; the session must go with it.
    while (Depth() > 0) End(false);
    CompanyWriteScope write;
    if (write.Began()) write.End(DeleteSession(s.own.number));
  }
  s.own = SessionRef{};
  s.acting.clear();
}

SessionRef ActingSession() {
  SessionState& s = State();
  if (s.acting.empty()) return s.own;
  BookStmt q("SELECT number FROM mu_sessions WHERE id = ?");
  q.Bind(1, s.acting);
  return SessionRef{q.Step() == SQLITE_ROW ? q.Int(0) : 0, s.acting};
}

std::string SessionUser(int64_t number) {
  BookStmt q("SELECT user FROM mu_sessions WHERE number = ?");
  q.Bind(1, number);
  return q.Step() == SQLITE_ROW ? q.Text(0) : "";
}

void MarkForeignSession(const std::string& id) { State().simulated.insert(id); }

void SetActingSession(const std::string& id) { State().acting = id; }

const std::string& OwnSessionId() { return State().own.id; }

bool RemoveIfDead(int64_t number) {
  std::vector<SessionRow> rows = ReadSessions(" WHERE number = ?", number);
  // Locks left by a session that is no longer recorded go too: nobody gives them back.
  if (rows.empty()) return DeleteSession(number);
  if (IsLive(rows[0]) && !IsOwnLeftover(rows[0])) return false;
  return DeleteSession(number);
}

}  // namespace Company

namespace Host {

std::string CurrentSessionId() { return Company::OwnSessionId(); }

std::vector<SessionInfo> OtherSessions() {
  std::vector<SessionInfo> others;
  if (!Company::Db()) return others;
  const Company::SessionState& s = Company::State();
  for (const Company::SessionRow& row : Company::ReadSessions()) {
    if (row.id == s.own.id || !Company::IsLive(row)) continue;
    Company::BookStmt locks("SELECT count(*) FROM mu_locks WHERE session = ?");
    locks.Bind(1, row.number);
    int64_t held = locks.Step() == SQLITE_ROW ? locks.Int(0) : 0;
    others.push_back(SessionInfo{row.user, row.pid, row.host, row.multiUser,
                                 row.host == Company::ThisHost(), held});
  }
  return others;
}

bool LastOpenBlocker(SessionInfo& session) {
  const Company::SessionState& s = Company::State();
  if (s.blocked) session = s.blocker;
  return s.blocked;
}

}  // namespace Host
