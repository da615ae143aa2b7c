// Target write locks, the writes they allow and the change units the register applies under
// them. A target's lock is its transaction's edit lock (kind 2, scope "transaction/1", keyed
// by the transaction's first target), so a link to a target and another user's edit window on
// its transaction keep each other out.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/toollib/records.h"
#include "host/trancore.h"

#include "company/company_file.h"
#include "company/sessions.h"
#include "toollib/transaction_locks.h"
#include "trancore/targ_access.h"

namespace {

struct TargetHome {
  int32_t trans = 0;
  uint32_t first = 0;  // the transaction's first target
  int32_t writeCount = 0;
};

bool HomeOf(uint32_t target, TargetHome& home) {
  if (target == 0 || !Company::Db()) return false;
  Company::Stmt q(
      "SELECT t.trans, r.write_count, (SELECT f.id FROM reg_targets f WHERE f.trans = t.trans "
      "ORDER BY f.idx LIMIT 1) FROM reg_targets t JOIN reg_trans r ON r.number = t.trans "
      "WHERE t.id = ?");
  q.Bind(1, static_cast<int64_t>(target));
  if (q.Step() != SQLITE_ROW) return false;
  home.trans = static_cast<int32_t>(q.Int(0));
  home.writeCount = static_cast<int32_t>(q.Int(1));
  home.first = static_cast<uint32_t>(q.Int(2));
  return true;
}

}  // namespace

bool TargLock::AcquireLocks(const std::vector<Request>& requests,
                            std::vector<std::unique_ptr<TargLock>>& locks,
                            std::vector<LockReturnInfoType>& results) {
  const size_t n = requests.size();
  locks.clear();
  locks.resize(n);
  results.assign(n, LockReturnInfoType{});
  if (n == 0) return true;
  if (!Company::Db()) return false;
  CompanyWriteScope write;  // the targets found are still there when their locks are taken
  if (!write.Began()) return false;
  // Each target's transaction and that transaction's first target, which keys its lock, by
  // the request's place in the list (lines are numbered from 0, so a line numbered 0 is its
  // own first). The list leads, and each target is one look-up by its id.
  std::vector<std::pair<int32_t, int64_t>> homes(n, {0, 0});  // key 0: the target is gone
  {
    std::vector<int64_t> ids;
    ids.reserve(n);
    for (const Request& request : requests) ids.push_back(request.target);
    Company::Stmt q(
        "SELECT j.key, t.trans, CASE WHEN t.idx = 0 THEN t.id ELSE (SELECT f.id FROM reg_targets f "
        "WHERE f.trans = t.trans ORDER BY f.idx LIMIT 1) END FROM json_each(?) j JOIN "
        "reg_targets t ON t.id = j.value");
    q.Bind(1, Company::JsonArray(ids));
    while (q.Step() == SQLITE_ROW) {
      int64_t at = q.Int(0);
      if (at >= 0 && static_cast<size_t>(at) < n)
        homes[static_cast<size_t>(at)] = {static_cast<int32_t>(q.Int(1)), q.Int(2)};
    }
  }
  std::vector<size_t> asked;  // the requests whose target was found
  std::vector<CLockBase*> objects;
  std::vector<int64_t> keys;
  asked.reserve(n);
  objects.reserve(n);
  keys.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Request& request = requests[i];
    if (request.target == 0 || homes[i].second == 0) {
      results[i].lockState = kLockStateDeleted;
      continue;
    }
    locks[i].reset(new TargLock());
    locks[i]->m_target = request.target;
    locks[i]->m_writeCount = -2;
    locks[i]->m_view = request.view;
    locks[i]->m_master = request.master ? request.master : homes[i].first;
    asked.push_back(i);
    objects.push_back(locks[i].get());
    keys.push_back(homes[i].second);
  }
  std::vector<LockReturnInfoType> taken;
  bool ok = CLockBase::TakeAll(kKindTransaction, kTransactionScope, objects, keys,
                               std::vector<int32_t>(keys.size(), kLockStateGranted), taken);
  if (!write.End(ok) || !ok) {
    // A lock object that took nothing gives nothing back when it goes.
    for (auto& lock : locks) lock.reset();
    results.assign(n, LockReturnInfoType{});
    return false;
  }
  for (size_t k = 0; k < asked.size(); ++k) {
    size_t i = asked[k];
    results[i] = taken[k];
    if (taken[k].lockState != kLockStateGranted) locks[i].reset();
  }
  return true;
}

TargLock* TargLock::AcquireLock(LockReturnInfoType* result, uint32_t target, int32_t writeCount,
                                int32_t view, int32_t master) {
  LockReturnInfoType local;
  LockReturnInfoType& r = result ? *result : local;
  TargetHome home;
  if (!HomeOf(target, home)) {
    r.lockState = kLockStateDeleted;
    r.holderSession = -1;
    return nullptr;
  }
  std::unique_ptr<TargLock> lock(new TargLock());
  lock->m_target = target;
  lock->m_writeCount = writeCount;
  lock->m_view = view;
  lock->m_master = master ? master : home.trans;
  if (!lock->Take(kKindTransaction, kTransactionScope, home.first, &r)) return nullptr;
  return lock.release();  // the caller owns it; deleting it releases the lock
}

int32_t TargLock::TargetState() const {
  if (m_writeCount < 0) {
    Company::Stmt q("SELECT 1 FROM reg_targets WHERE id = ?");
    q.Bind(1, static_cast<int64_t>(m_target));
    return q.Step() == SQLITE_ROW ? kLockStateGranted : kLockStateDeleted;
  }
  TargetHome home;
  if (!HomeOf(m_target, home)) return kLockStateDeleted;
  return home.writeCount == m_writeCount ? kLockStateGranted : kLockStateChanged;
}

void TargLock::ApplyTo(TargType& target) const {
  if (target.GetThisTarg() == m_target) TargAccess::SetLockApplied(target);
}

bool TargType::IsReallyWriteLocked() const {
  if (!m_lockApplied || m_id == 0 || !Company::Db()) return false;
  Company::BookStmt q(
      "SELECT 1 FROM mu_locks JOIN mu_sessions ON mu_sessions.number = mu_locks.session "
      "WHERE kind = ? AND scope = ? AND mu_sessions.id = ? AND key = (SELECT f.id FROM "
      "reg_targets f WHERE f.trans = (SELECT t.trans FROM reg_targets t WHERE t.id = ?) "
      "ORDER BY f.idx LIMIT 1)");
  q.Bind(1, kKindTransaction).Bind(2, std::string(kTransactionScope));
  q.Bind(3, Company::ActingSession().id).Bind(4, static_cast<int64_t>(m_id));
  return q.Step() == SQLITE_ROW;
}

short TargType::Write(short /*flags*/, short /*mode*/) {
  if (m_id == 0 || !IsReallyWriteLocked() || !Company::Db()) return 0;
  return TargAccess::WriteHeld(*this);
}

// An electronic payment is a bill payment that goes online: one with an online state.
void TargAccess::NoteEPmtWritten(const TargType& t) {
  if ((t.m_view != kViewBillPayment && t.m_view != kViewOnlineBillPayment) ||
      t.m_onlineState == kOnlineStateNone)
    return;
  CNotifyDataEPmt data(kEPmtChanged, t.m_id);
  CNotify<CNotifyDataEPmt>::NotifyAll(&data);
}

bool TargAccess::UpdateLine(const TargType& t) {
  Company::Stmt w(
      "UPDATE reg_targets SET account = ?, name = ?, amount_cents = ?, date = ?, online_state = "
      "?, online_flags = ?, document = ?, memo = ?, cleared = ? WHERE id = ?");
  w.Bind(1, t.m_account).Bind(2, t.m_name).Bind(3, t.m_amount.ToCents());
  w.Bind(4, t.m_date.GetValue()).Bind(5, t.m_onlineState).Bind(6, t.m_onlineFlags);
  w.BindUncopied(7, t.m_document).BindUncopied(8, t.m_memo).Bind(9, t.m_cleared);
  w.Bind(10, static_cast<int64_t>(t.m_id));
  return w.Run() && Company::Changes() == 1;
}

namespace {

// The columns a line can change, in the order they are set.
enum ChangedColumn : unsigned {
  kSetAccount,
  kSetName,
  kSetAmount,
  kSetDate,
  kSetOnlineState,
  kSetOnlineFlags,
  kSetDocument,
  kSetMemo,
  kSetCleared,
  kChangedColumns
};

// The UPDATE of each set of changed columns, built once: a batch sets the same few sets on many
// lines, and a statement is found in the cache by its text.
const std::string& UpdateSqlOf(unsigned set) {
  static const std::vector<std::string> sqls = [] {
    static const char* const kNames[kChangedColumns] = {"account",  "name",         "amount_cents",
                                                        "date",     "online_state", "online_flags",
                                                        "document", "memo",         "cleared"};
    std::vector<std::string> all(1u << kChangedColumns);
    for (unsigned s = 1; s < all.size(); ++s) {
      std::string sql;
      for (unsigned c = 0; c < kChangedColumns; ++c) {
        if (!(s & (1u << c))) continue;
        sql += sql.empty() ? "UPDATE reg_targets SET " : ", ";
        sql += kNames[c];
        sql += " = ?";
      }
      all[s] = sql + " WHERE id = ?";
    }
    return all;
  }();
  return sqls[set];
}

}  // namespace

bool TargAccess::UpdateChanged(const TargType& before, const TargType& after) {
  // The columns that differ, so that indexes over the others are left alone.
  const int64_t cents = after.m_amount.ToCents();
  const int64_t date = after.m_date.GetValue();
  unsigned set = 0;
  auto differs = [&set](bool d, ChangedColumn c) { set |= d ? 1u << c : 0u; };
  differs(before.m_account != after.m_account, kSetAccount);
  differs(before.m_name != after.m_name, kSetName);
  differs(before.m_amount.ToCents() != cents, kSetAmount);
  differs(before.m_date.GetValue() != date, kSetDate);
  differs(before.m_onlineState != after.m_onlineState, kSetOnlineState);
  differs(before.m_onlineFlags != after.m_onlineFlags, kSetOnlineFlags);
  differs(before.m_document != after.m_document, kSetDocument);
  differs(before.m_memo != after.m_memo, kSetMemo);
  differs(before.m_cleared != after.m_cleared, kSetCleared);
  if (set == 0) return true;  // written as it stands
  Company::Stmt w(UpdateSqlOf(set).c_str());
  int at = 1;
  auto has = [set](ChangedColumn c) { return (set & (1u << c)) != 0; };
  if (has(kSetAccount)) w.Bind(at++, after.m_account);
  if (has(kSetName)) w.Bind(at++, after.m_name);
  if (has(kSetAmount)) w.Bind(at++, cents);
  if (has(kSetDate)) w.Bind(at++, date);
  if (has(kSetOnlineState)) w.Bind(at++, after.m_onlineState);
  if (has(kSetOnlineFlags)) w.Bind(at++, after.m_onlineFlags);
  if (has(kSetDocument)) w.BindUncopied(at++, after.m_document);
  if (has(kSetMemo)) w.BindUncopied(at++, after.m_memo);
  if (has(kSetCleared)) w.Bind(at++, after.m_cleared);
  w.Bind(at, static_cast<int64_t>(after.m_id));
  return w.Run() && Company::Changes() == 1;
}

short TargAccess::WriteHeld(const TargType& t) {
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  bool ok = UpdateLine(t);
  if (ok) {
    Company::Stmt count("UPDATE reg_trans SET write_count = write_count + 1 WHERE number = ?");
    ok = count.Bind(1, t.m_transNum).Run() && Company::Changes() == 1;
  }
  if (!write.End(ok) || !ok) return 0;
  NoteRegisterWrite();
  NoteEPmtWritten(t);
  return 1;
}

CTargChange::TargChangeUnit::~TargChangeUnit() = default;

bool CTargChange::ExecuteChangeUnit(TargLock* lock, TargChangeUnit* unit) {
  std::unique_ptr<TargChangeUnit> owned(unit);
  if (!lock || !owned) return false;  // the write checks that the lock still holds
  TargType target;
  if (!TargAccess::ReadLine(lock->GetTargNum(), target)) return false;
  lock->ApplyTo(target);
  // The lock is this caller's (a TargLock exists only while it holds): no need to ask the
  // lock table again.
  return owned->Apply(target) && TargAccess::WriteHeld(target) == 1;
}

bool CTargChange::ExecuteChangeUnits(std::vector<LockedUnit>& units) {
  for (LockedUnit& u : units) u.landed = false;
  std::vector<int64_t> ids;
  size_t count = 0;
  for (const LockedUnit& u : units) {
    if (!u.lock || !u.unit) continue;
    ++count;
    if (!u.asRead || u.asRead->GetThisTarg() != u.lock->GetTargNum())
      ids.push_back(u.lock->GetTargNum());
  }
  if (count == 0) return true;
  if (!Company::Db()) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  // Each line as read (the caller's copy, else the one read here) and as the units change it.
  struct Line {
    TargType read;  // when read here
    const TargType* before = nullptr;
    TargType after;
    bool changed = false;
  };
  std::unordered_map<uint32_t, Line> lines;
  lines.reserve(count);
  for (const LockedUnit& u : units) {
    if (!u.lock || !u.unit || !u.asRead || u.asRead->GetThisTarg() != u.lock->GetTargNum())
      continue;
    auto [at, added] = lines.try_emplace(u.asRead->GetThisTarg());
    if (!added) continue;
    at->second.before = u.asRead;
    at->second.after = *u.asRead;
  }
  if (!ids.empty()) {
    Company::Stmt q("SELECT " LX_TARGET_COLUMNS
                    " FROM reg_targets t JOIN reg_trans r ON r.number = t.trans WHERE t.id IN "
                    "(SELECT value FROM json_each(?))");
    q.Bind(1, Company::JsonArray(ids));
    while (q.Step() == SQLITE_ROW) {
      auto id = static_cast<uint32_t>(q.Int(0));
      auto [at, added] = lines.try_emplace(id);
      if (!added) continue;  // a unit's caller read it already
      TargAccess::Fill(at->second.read, q);
      at->second.before = &at->second.read;
      at->second.after = at->second.read;
    }
  }
  std::vector<Line*> changed;  // in the order of their first change
  changed.reserve(lines.size());
  std::unordered_map<int32_t, int64_t> writes;  // by transaction
  writes.reserve(lines.size());
  for (LockedUnit& u : units) {
    if (!u.lock || !u.unit) continue;
    auto line = lines.find(u.lock->GetTargNum());
    if (line == lines.end()) continue;  // gone: the unit changes nothing
    Line& l = line->second;
    u.lock->ApplyTo(l.after);
    if (!u.unit->Apply(l.after)) continue;
    u.landed = true;
    ++writes[l.after.GetMasterNum()];
    if (!l.changed) changed.push_back(&l);
    l.changed = true;
  }
  bool ok = true;
  // Lines whose cleared state alone changes (a batch of matches marks many) are set in one
  // statement for each new state; the others each in their own.
  std::map<int64_t, std::vector<int64_t>> clearedTo;
  for (size_t i = 0; ok && i < changed.size(); ++i) {
    const Line& l = *changed[i];
    if (TargAccess::OnlyClearedDiffers(*l.before, l.after))
      clearedTo[l.after.GetClearedState()].push_back(l.after.GetThisTarg());
    else
      ok = TargAccess::UpdateChanged(*l.before, l.after);
  }
  // Keys in order: the statement's list of them is then built by appending.
  for (auto& [state, targets] : clearedTo) {
    if (!ok) break;
    std::sort(targets.begin(), targets.end());
    Company::Stmt clear(
        "UPDATE reg_targets SET cleared = ? WHERE id IN (SELECT value FROM json_each(?))");
    clear.Bind(1, state).Bind(2, Company::JsonArray(targets));
    ok = clear.Run() && Company::Changes() == static_cast<int>(targets.size());
  }
  // The write counts, one statement for the transactions written the same number of times.
  std::map<int64_t, std::vector<int64_t>> byCount;
  for (const auto& [trans, times] : writes) byCount[times].push_back(trans);
  for (auto& [times, numbers] : byCount) {
    if (!ok) break;
    std::sort(numbers.begin(), numbers.end());
    Company::Stmt raise(
        "UPDATE reg_trans SET write_count = write_count + ? WHERE number IN (SELECT value FROM "
        "json_each(?))");
    raise.Bind(1, times).Bind(2, Company::JsonArray(numbers));
    ok = raise.Run() && Company::Changes() == static_cast<int>(numbers.size());
  }
  if (!write.End(ok) || !ok) {
    for (LockedUnit& u : units) u.landed = false;
    return false;
  }
  if (!changed.empty()) TargAccess::NoteRegisterWrite();
  for (const Line* l : changed) TargAccess::NoteEPmtWritten(l->after);
  return true;
}
