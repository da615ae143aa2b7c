// The reconcile lock of an account, a lock of the company file like every other, so that each
// process that has the file open sees it.
#include <memory>
#include <string>

#include "host/listlib.h"
#include "host/toollib/locks.h"

namespace {

// The lock kind of features (toollib's locks), apart from them by its scope.
constexpr int32_t kKindFeature = 1;
constexpr const char* kReconcileScope = "reconcile";

}  // namespace

bool CReconcileLock::Acquire(int32_t accountRecNum, LockReturnInfoType* result) {
  return Take(kKindFeature, kReconcileScope, accountRecNum, result);
}

CReconcileLock* AcquireReconcileFeatureLock(const CAccnt& account, bool /*showRefusal*/) {
  if (account.GetRecNum() <= 0) return nullptr;
  auto lock = std::make_unique<CReconcileLock>();
  LockReturnInfoType result;
  if (!lock->Acquire(account.GetRecNum(), &result)) return nullptr;
  return lock.release();  // the caller owns it; deleting it gives the lock back
}

void ReleaseReconcileFeatureLock(CReconcileLock* lock) { delete lock; }
