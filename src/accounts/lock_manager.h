// Exclusive use of online banking: each online activity (context) takes the lock before it
// starts and releases its context when it ends.
#pragma once

#include <cstdint>

class OLBLockMgr {
 public:
  virtual ~OLBLockMgr() = default;
  // Takes exclusive use for the activity; false when it cannot be had.
  static bool LockForContext(int32_t context, bool ask);
  static void UnlockContext(int32_t context);
  // True when another user holds exclusive use.
  static bool IsInUse(int32_t context);
  // True when this user holds exclusive use.
  static bool IsLocked();
};
