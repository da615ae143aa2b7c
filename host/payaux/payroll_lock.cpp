// The payroll feature lock (a multi-user lock of the company file) and the kind of the
// company's payroll service.
#include "host/appbase.h"
#include "host/formlib.h"
#include "host/payaux.h"

#include "paysvc/payroll_record.h"

LXPLock::LXPLock() = default;

LXPLock::~LXPLock() = default;  // the lock object gives back what it holds

bool LXPLock::LockFeature(void* /*info*/, bool showMessage) {
  if (m_lock && m_lock->HoldsLock()) return true;
  auto lock = std::make_unique<CFeatureLock>();
  LockReturnInfoType result;
  if (!lock->AcquireLock(&result, GetLXWinInstance(), kPayrollFeatureLock, 0)) {
    if (showMessage) MU_FeatureLockMsg(result, kPayrollFeatureLock).ShowMessage();
    return false;
  }
  m_lock = std::move(lock);
  return true;
}

bool LXPLock::IsLocked() const { return m_lock && m_lock->HoldsLock(); }

Util::TString GetPayrollServiceKind() {
  return Util::TString(PaySvc::Value(PaySvc::kKeyServiceKind).c_str());
}
