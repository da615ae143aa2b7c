// The console host's hold of exclusive use of online banking: taken for one activity as going
// online takes it, kept while the console's work runs, then given back.
#include "host/listlib.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

int32_t Hold(int32_t context, void (*whileHeld)(void*), void* data) {
  if (context < 0 || context >= LxEnumerations::kOLBContextCount) return kLXBHoldNotGranted;
  if (!OLBLockMgr::LockForContext(context, 0)) return kLXBHoldNotGranted;
  if (whileHeld) whileHeld(data);
  OLBLockMgr::UnlockContext(context);  // the activity is over
  bool refused = OLBLockMgr::ReleaseExclusiveUse(1, CAccnt()) != 0;
  return refused ? kLXBHoldStillNeeded : kLXBHoldReleased;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBHoldExclusiveUse(int32_t context, void (*whileHeld)(void* data),
                                                 void* data) {
  return Guarded(LX_HERE, "OLB::LXBHoldExclusiveUse", static_cast<int32_t>(kLXBHoldNotGranted),
                 [&] { return Hold(context, whileHeld, data); });
}
