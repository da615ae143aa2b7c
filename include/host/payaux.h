// payaux: the payroll library's lock of the payroll feature and the kind of the company's
// payroll service, as the online module calls them.
#pragma once

#include <memory>

#include "host/toollib/locks.h"
#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

// One user of the company file at a time works with payroll data: the lock is a multi-user
// lock of the company file, which a session holding it may take again. It is held until the
// object is destroyed.
class LXPLock {
 public:
  LXPLock();
  ~LXPLock();
  LXPLock(const LXPLock&) = delete;
  LXPLock& operator=(const LXPLock&) = delete;
  // True when the lock is taken; with showMessage a refusal names the user who holds it
  // (info unused).
  bool LockFeature(void* info, bool showMessage);
  bool IsLocked() const;

 private:
  std::unique_ptr<CFeatureLock> m_lock;
};

// The payroll feature's number among the host's program features.
constexpr int32_t kPayrollFeatureLock = 38;

// The kind of the company's payroll service: "DIY" (the company keeps its payroll and files
// its taxes itself), "Assisted", or "" when it has none.
Util::TString GetPayrollServiceKind();

#pragma GCC visibility pop
