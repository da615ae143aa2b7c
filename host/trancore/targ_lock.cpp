// Target write locks, the writes they allow and the change units the register applies under
// them. A target's lock is its transaction's edit lock (kind 2, scope "transaction/1", keyed
// by the transaction's first target), so a link to a target and another user's edit window on
// its transaction keep each other out.
#include <sqlite3.h>

#include <memory>

#include "host/toollib/records.h"
#include "host/trancore.h"

#include "company/company_file.h"
#include "company/sessions.h"
#include "trancore/targ_access.h"

namespace {

constexpr int32_t kKindTransaction = 2;  // the lock kinds of toollib's locks
constexpr char kTransactionScope[] = "transaction/1";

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

short TargAccess::WriteHeld(const TargType& t) {
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  Company::Stmt w(
      "UPDATE reg_targets SET account = ?, name = ?, amount_cents = ?, date = ?, online_state = "
      "?, online_flags = ?, document = ?, memo = ?, cleared = ? WHERE id = ?");
  w.Bind(1, t.m_account).Bind(2, t.m_name).Bind(3, t.m_amount.ToCents());
  w.Bind(4, t.m_date.GetValue()).Bind(5, t.m_onlineState).Bind(6, t.m_onlineFlags);
  w.Bind(7, t.m_document).Bind(8, t.m_memo).Bind(9, t.m_cleared);
  w.Bind(10, static_cast<int64_t>(t.m_id));
  bool ok = w.Run() && Company::Changes() == 1;
  if (ok) {
    Company::Stmt count("UPDATE reg_trans SET write_count = write_count + 1 WHERE number = ?");
    ok = count.Bind(1, t.m_transNum).Run() && Company::Changes() == 1;
  }
  return write.End(ok) && ok ? 1 : 0;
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
