// Multi-user locks as rows of the company file. A lock is taken inside a write transaction,
// so two processes never both get it; a row whose session has gone (its process died) is
// taken over. A session may take its own lock again: the row counts the takes.
#include "host/toollib/locks.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "hostenv/clock.h"
#include "hostenv/company.h"

#include "company/company_file.h"
#include "company/sessions.h"
#include "toollib/transaction_locks.h"

namespace {

constexpr int32_t kKindFeature = 1;  // kKindTransaction is the register's

// Holders named by failed results of this process, for a result read after the holder has
// closed the file. Keyed by file and session number.
std::map<std::string, std::string>& SeenHolders() {
  static std::map<std::string, std::string> holders;
  return holders;
}

std::string HolderKey(int64_t number) { return Host::CompanyPath() + "#" + std::to_string(number); }

// The module's name as every process knows it: its file name, not its path or handle.
std::string ModuleScope(HINSTANCE instance) {
  std::string path = LXModulePath(instance);
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CLockBase::~CLockBase() { Unlock(); }

CLockBase::CLockBase(const CLockBase& other)
    : m_kind(other.m_kind), m_scope(other.m_scope), m_key(other.m_key) {}

CLockBase& CLockBase::operator=(const CLockBase& other) {
  if (this == &other) return *this;
  Unlock();
  m_kind = other.m_kind;
  m_scope = other.m_scope;
  m_key = other.m_key;
  return *this;
}

CLockBase::CLockBase(CLockBase&& other) noexcept
    : m_kind(other.m_kind),
      m_scope(std::move(other.m_scope)),
      m_key(other.m_key),
      m_session(std::move(other.m_session)) {
  other.m_session.clear();
}

CLockBase& CLockBase::operator=(CLockBase&& other) noexcept {
  if (this == &other) return *this;
  Unlock();
  m_kind = other.m_kind;
  m_scope = std::move(other.m_scope);
  m_key = other.m_key;
  m_session = std::move(other.m_session);
  other.m_session.clear();
  return *this;
}

bool CLockBase::HoldsLock() const {
  if (m_session.empty() || !Company::Db()) return false;
  Company::BookStmt q(
      "SELECT 1 FROM mu_locks JOIN mu_sessions ON mu_sessions.number = mu_locks.session "
      "WHERE kind = ? AND scope = ? AND key = ? AND mu_sessions.id = ?");
  q.Bind(1, m_kind).Bind(2, m_scope).Bind(3, m_key).Bind(4, m_session);
  return q.Step() == SQLITE_ROW;
}

void CLockBase::Unlock() {
  if (m_session.empty()) return;
  std::string session = std::move(m_session);
  m_session.clear();
  CompanyWriteScope write;
  if (!write.Began()) return;  // a busy file: it goes when we close
  Company::BookStmt take(
      "UPDATE mu_locks SET holds = holds - 1 WHERE kind = ? AND scope = ? AND key = ? AND "
      "session = (SELECT number FROM mu_sessions WHERE id = ?)");
  take.Bind(1, m_kind).Bind(2, m_scope).Bind(3, m_key).Bind(4, session);
  Company::BookStmt drop(
      "DELETE FROM mu_locks WHERE kind = ? AND scope = ? AND key = ? AND holds <= 0");
  drop.Bind(1, m_kind).Bind(2, m_scope).Bind(3, m_key);
  write.End(take.Run() && drop.Run());
}

bool CLockBase::Take(int32_t kind, const std::string& scope, int64_t key,
                     LockReturnInfoType* result) {
  LockReturnInfoType local;
  LockReturnInfoType& r = result ? *result : local;
  r.lockState = 0;
  r.holderSession = -1;
  Company::SessionRef me = Company::ActingSession();
  if (!m_session.empty()) {
    if (m_kind == kind && m_scope == scope && m_key == key && m_session == me.id && HoldsLock()) {
      r.lockState = kLockStateGranted;
      r.holderSession = static_cast<int32_t>(me.number);
      return true;
    }
    Unlock();  // the object is taken for something else now
  }
  m_kind = kind;
  m_scope = scope;
  m_key = key;
  if (!Company::Db() || me.number == 0) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;

  int32_t state = kLockStateGranted;
  bool ok = true;
  int64_t holder = 0;
  {
    Company::BookStmt q("SELECT session FROM mu_locks WHERE kind = ? AND scope = ? AND key = ?");
    q.Bind(1, kind).Bind(2, scope).Bind(3, key);
    if (q.Step() == SQLITE_ROW) holder = q.Int(0);
  }
  if (holder != 0 && holder != me.number && !Company::RemoveIfDead(holder)) {
    state = kLockStateInUse;
    r.holderSession = static_cast<int32_t>(holder);
    SeenHolders()[HolderKey(holder)] = Company::SessionUser(holder);
  }
  if (state == kLockStateGranted) state = TargetState();
  if (state == kLockStateGranted) {
    Company::BookStmt w(
        "INSERT INTO mu_locks(kind, scope, key, session, holds, taken) VALUES(?, ?, ?, ?, 1, ?) "
        "ON CONFLICT(kind, scope, key) DO UPDATE SET holds = holds + 1");
    w.Bind(1, kind).Bind(2, scope).Bind(3, key).Bind(4, me.number).Bind(5, Host::Now());
    ok = w.Run();
  }
  // Sessions found dead stay removed, whether or not this lock was granted.
  if (!write.End(ok) || !ok) return false;
  r.lockState = state;
  if (state != kLockStateGranted) return false;
  r.holderSession = static_cast<int32_t>(me.number);
  m_session = me.id;
  return true;
}

bool CLockBase::TakeAll(int32_t kind, const std::string& scope,
                        const std::vector<CLockBase*>& objects, const std::vector<int64_t>& keys,
                        const std::vector<int32_t>& states,
                        std::vector<LockReturnInfoType>& results) {
  const size_t n = objects.size();
  results.assign(n, LockReturnInfoType{});
  if (keys.size() != n || states.size() != n) return false;
  Company::SessionRef me = Company::ActingSession();
  if (!Company::Db() || me.number == 0) return false;
  if (n == 0) return true;
  CompanyWriteScope write;
  if (!write.Began()) return false;

  // One statement takes every key to be taken: a free key gets its row, our own row counts a
  // second hold (also of a key that comes twice), and another session's row is left alone. In
  // key order, the rows go to the table's pages in order.
  std::vector<int64_t> wanted;
  wanted.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (states[i] == kLockStateGranted) wanted.push_back(keys[i]);
  std::sort(wanted.begin(), wanted.end());
  Company::BookStmt take(
      "INSERT INTO mu_locks(kind, scope, key, session, holds, taken) SELECT ?1, ?2, value, ?3, 1, "
      "?4 FROM json_each(?5) WHERE true ON CONFLICT(kind, scope, key) DO UPDATE SET holds = holds "
      "+ 1 WHERE session = excluded.session");
  take.Bind(1, kind).Bind(2, scope).Bind(3, me.number).Bind(4, Host::Now());
  auto takeKeys = [&take](const std::vector<int64_t>& some) {
    bool done = take.Bind(5, Company::JsonArray(some)).Step() == SQLITE_DONE;
    int changed = done ? Company::Changes() : -1;
    take.Reset();
    return changed;  // -1 when the write was refused
  };
  int changed = wanted.empty() ? 0 : takeKeys(wanted);
  bool ok = changed >= 0;
  // Nearly always every key was taken; else another session holds some. Each other holder is
  // checked once, and one found dead is taken back with its locks, as a single take does.
  std::unordered_map<int64_t, int64_t> holders;
  if (ok && (static_cast<size_t>(changed) != wanted.size() || wanted.size() != n)) {
    Company::BookStmt q(
        "SELECT key, session FROM mu_locks WHERE kind = ? AND scope = ? AND session <> ? AND key "
        "IN (SELECT value FROM json_each(?))");
    q.Bind(1, kind).Bind(2, scope).Bind(3, me.number).Bind(4, Company::JsonArray(keys));
    while (q.Step() == SQLITE_ROW) holders[q.Int(0)] = q.Int(1);
  }
  std::unordered_map<int64_t, bool> live;
  for (const auto& [key, holder] : holders) {
    if (live.count(holder)) continue;
    bool alive = !Company::RemoveIfDead(holder);
    live[holder] = alive;
    if (alive) SeenHolders()[HolderKey(holder)] = Company::SessionUser(holder);
  }
  std::vector<int64_t> retaken;  // the keys of dead holders, taken now
  for (size_t i = 0; i < n; ++i) {
    LockReturnInfoType& r = results[i];
    auto held = holders.find(keys[i]);
    if (held != holders.end() && live[held->second]) {
      r.lockState = kLockStateInUse;
      r.holderSession = static_cast<int32_t>(held->second);
      continue;
    }
    r.lockState = states[i];
    if (r.lockState == kLockStateGranted && held != holders.end()) retaken.push_back(keys[i]);
  }
  // The dead holders' rows are gone: those keys are taken as many times as they were asked for.
  if (ok && !retaken.empty()) ok = takeKeys(retaken) == static_cast<int>(retaken.size());
  if (!write.End(ok) || !ok) {
    results.assign(n, LockReturnInfoType{});
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (results[i].lockState != kLockStateGranted) continue;
    results[i].holderSession = static_cast<int32_t>(me.number);
    if (!objects[i]) continue;
    CLockBase& lock = *objects[i];
    lock.m_kind = kind;
    lock.m_scope = scope;
    lock.m_key = keys[i];
    lock.m_session = me.id;
  }
  return true;
}

void CLockBase::UnlockAll(const std::vector<CLockBase*>& locks) {
  // The keys to give back by lock kind, scope and session: nearly always one group.
  struct Group {
    int32_t kind;
    std::string scope;
    std::string session;
    std::vector<int64_t> keys;
  };
  std::vector<Group> groups;
  for (CLockBase* lock : locks) {
    if (!lock || lock->m_session.empty()) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [lock](const Group& g) {
      return g.kind == lock->m_kind && g.scope == lock->m_scope && g.session == lock->m_session;
    });
    if (group == groups.end()) {
      groups.push_back(Group{lock->m_kind, lock->m_scope, lock->m_session, {}});
      group = groups.end() - 1;
    }
    group->keys.push_back(lock->m_key);
    lock->m_session.clear();
  }
  if (groups.empty() || !Company::Db()) return;
  CompanyWriteScope write;
  if (!write.Began()) return;  // a busy file: they go when we close
  Company::BookStmt number("SELECT number FROM mu_sessions WHERE id = ?");
  Company::BookStmt drop(
      "DELETE FROM mu_locks WHERE kind = ?1 AND scope = ?2 AND key IN (SELECT value FROM "
      "json_each(?3)) AND session = ?4 AND holds <= ?5");
  Company::BookStmt take(
      "UPDATE mu_locks SET holds = holds - ?5 WHERE kind = ?1 AND scope = ?2 AND key IN (SELECT "
      "value FROM json_each(?3)) AND session = ?4");
  bool ok = true;
  for (Group& group : groups) {
    int64_t session = number.Bind(1, group.session).Step() == SQLITE_ROW ? number.Int(0) : 0;
    number.Reset();
    if (session == 0) continue;  // the session has ended, and its locks went with it
    // The keys given back the same number of times go to one statement (nearly always once).
    std::sort(group.keys.begin(), group.keys.end());
    std::map<int64_t, std::vector<int64_t>> byCount;
    for (size_t i = 0; i < group.keys.size();) {
      size_t j = i + 1;
      while (j < group.keys.size() && group.keys[j] == group.keys[i]) ++j;
      byCount[static_cast<int64_t>(j - i)].push_back(group.keys[i]);
      i = j;
    }
    // A lock given back as often as it was taken goes; one taken more often counts down.
    for (const auto& [count, some] : byCount) {
      std::string keys = Company::JsonArray(some);
      drop.Bind(1, group.kind).Bind(2, group.scope).Bind(3, keys).Bind(4, session).Bind(5, count);
      ok = drop.Step() == SQLITE_DONE;
      bool allGone = ok && Company::Changes() == static_cast<int>(some.size());
      drop.Reset();
      if (ok && !allGone) {
        take.Bind(1, group.kind).Bind(2, group.scope).Bind(3, keys).Bind(4, session);
        ok = take.Bind(5, count).Step() == SQLITE_DONE;
        take.Reset();
      }
      if (!ok) break;
    }
    if (!ok) break;
  }
  write.End(ok);
}

bool CFeatureLock::AcquireLock(LockReturnInfoType* result, HINSTANCE instance, int32_t feature,
                               int32_t /*flags*/) {
  return Take(kKindFeature, ModuleScope(instance), feature, result);
}

namespace {

// The first line of the transaction of that record number (0 when the file has none): the
// register keys a transaction's lock by it.
int64_t FirstLineOf(int32_t trans) {
  if (!Company::Db()) return 0;
  Company::Stmt q("SELECT id FROM reg_targets WHERE trans = ? ORDER BY idx LIMIT 1");
  q.Bind(1, static_cast<int64_t>(trans));
  return q.Step() == SQLITE_ROW ? q.Int(0) : 0;
}

}  // namespace

TransLock* TransLock::AcquireLock(LockReturnInfoType* result, int32_t descriptor, int32_t id,
                                  int32_t writeCount, int32_t recordNumber, int32_t view) {
  std::unique_ptr<TransLock> lock(new TransLock());
  lock->m_descriptor = descriptor;
  lock->m_id = id;
  lock->m_writeCount = writeCount;
  lock->m_recordNumber = recordNumber;
  lock->m_view = view;
  // A transaction named by its record number takes the lock its edit windows take, so that
  // neither changes it under the other. A number the file does not hold locks that number.
  std::string scope = "transaction/" + std::to_string(descriptor);
  int64_t key = id;
  if (descriptor == 0) {
    if (int64_t first = FirstLineOf(id)) {
      scope = kTransactionScope;
      key = first;
    }
  }
  if (!lock->Take(kKindTransaction, scope, key, result)) return nullptr;
  return lock.release();  // the caller owns it; deleting it releases the lock
}

int32_t TransactionWriteState(int32_t number, int32_t writeCount) {
  Company::Stmt q("SELECT write_count FROM reg_trans WHERE number = ?");
  q.Bind(1, static_cast<int64_t>(number));
  if (q.Step() != SQLITE_ROW) return kLockStateDeleted;
  return q.Int(0) == writeCount ? kLockStateGranted : kLockStateChanged;
}

int32_t TransLock::TargetState() const {
  if (m_writeCount < 0) return kLockStateGranted;
  if (m_descriptor == 0) return TransactionWriteState(m_id, m_writeCount);
  // The transaction of the line as the file holds it now, against the count its caller read.
  Company::Stmt q(
      "SELECT r.write_count FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE "
      "t.id = ?");
  q.Bind(1, static_cast<int64_t>(m_id));
  if (q.Step() != SQLITE_ROW) return kLockStateDeleted;
  return q.Int(0) == m_writeCount ? kLockStateGranted : kLockStateChanged;
}

namespace {

std::string HolderName(const LockReturnInfoType& result) {
  if (result.holderSession <= 0) return "";
  std::string user = Company::Db() ? Company::SessionUser(result.holderSession) : "";
  if (user.empty()) {
    auto it = SeenHolders().find(HolderKey(result.holderSession));
    if (it != SeenHolders().end()) user = it->second;
  }
  return user;
}

}  // namespace

void WhoHasTheLock(const LockReturnInfoType& result, Util::TString& name) {
  name = HolderName(result).c_str();
}

void WhoHasTheLock(const LockReturnInfoType& result, char* name, size_t size) {
  if (!name || size == 0) return;
  std::string user = HolderName(result);
  size_t n = std::min(user.size(), size - 1);
  std::memcpy(name, user.data(), n);
  name[n] = '\0';
}

Util::TString WhoHasTheLock(const LockReturnInfoType& result) {
  Util::TString name;
  WhoHasTheLock(result, name);
  return name;
}
