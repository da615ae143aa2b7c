// Exclusive use of online banking in a shared company file: the file's feature lock for online
// banking, held for this user while online activities (contexts) rely on it, asked for in
// multi-user mode, taken silently in single-user mode and kept while an activity is open.
#pragma once

#include <array>
#include <cstdint>

#include "host/listlib.h"
#include "host/toollib/locks.h"
#include "host/win.h"

#include "lxonline/entry_points.h"

// The online activities that rely on exclusive use (LxEnumerations::OLBContextType) are
// declared in lxonline/entry_points.h.

using LxEnumerations::OLBContextType;

// One byte flag per context: 1 while that activity relies on exclusive use.
class COnlineContextMgr {
 public:
  bool IsSet(int32_t context) const;
  void Set(int32_t context, uint8_t value);
  // Clears the flags of the contexts first to last.
  void Clear(int32_t first, int32_t last);

 private:
  std::array<uint8_t, LxEnumerations::kOLBContextCount> m_flags{};
};

class LX_EXPORT OLBLockMgr {
 public:
  enum OLBLockStatus : int32_t { kLockNotHeld = 0, kLockAcquiring = 1, kLockHeld = 2 };
  enum OLBLockRequestType : int32_t { kRequestAcquireCommand = 0, kRequestContext = 1 };

  OLBLockMgr() = default;
  virtual ~OLBLockMgr();
  OLBLockMgr(const OLBLockMgr&) = default;
  OLBLockMgr& operator=(const OLBLockMgr&) = default;

  // True when this user holds exclusive use (in single-user mode it is taken here).
  static unsigned char IsLocked();
  static unsigned char NotLocked();
  // Takes exclusive use for the activity, asking the user in multi-user mode; with delayed,
  // the refresh of host data runs from a posted message. Answers IsLocked().
  static unsigned char LockForContext(OLBContextType context, unsigned char delayed);
  // The host's "acquire exclusive use" command; answers IsLocked().
  static unsigned char AcquireExclusiveUse(unsigned char interactive, unsigned char refresh);
  // Gives up exclusive use. True when it refused because an activity is still open.
  static unsigned char ReleaseExclusiveUse(unsigned char showMessages, CAccnt account);
  // True when another user holds exclusive use; with showMessage the user is told who.
  static unsigned char IsInUse(unsigned char showMessage);
  static unsigned char IsLockedForContext(OLBContextType context);
  static void LockContext(OLBContextType context);
  static void UnlockContext(OLBContextType context);
  static unsigned char AcquireOnlineLockInProgress();
  static OLBLockStatus GetLockStatus();
  static void SetLockStatus(OLBLockStatus status);
  static void ReleaseFeatureLock();
  // Module stop: exclusive use is given up and the lock object destroyed, held or not.
  static void ReleaseAtModuleStop();

  // Contexts as the callers number them.
  static unsigned char LockForContext(int32_t context, unsigned char delayed) {
    return LockForContext(static_cast<OLBContextType>(context), delayed);
  }
  static unsigned char IsLockedForContext(int32_t context) {
    return IsLockedForContext(static_cast<OLBContextType>(context));
  }
  static void LockContext(int32_t context) { LockContext(static_cast<OLBContextType>(context)); }
  static void UnlockContext(int32_t context) {
    UnlockContext(static_cast<OLBContextType>(context));
  }

 private:
  static unsigned char GetFeatureLock();
  static unsigned char QueryLockFeature(OLBLockRequestType request, OLBContextType context);
  static void ShowBadDateMessage();
  static void ClearShowBadDateMessage();

  static CFeatureLock* mpLock;  // owned here: made on the first attempt, destroyed on release
  static OLBLockStatus sLockStatus;
  static unsigned char sShowBadDateMessage;
  static COnlineContextMgr* mpContextMgr;
};

// What taking exclusive use runs that the rooms above own: the module's alerts read again from
// their records when host data is refreshed (payments), and an interrupted connection completed
// once the lock is held (connect). The shell sets them at module start and clears them at stop;
// while one is unset, its step is left out.
struct ExclusiveUseHooks {
  void (*reloadAlerts)() = nullptr;
  void (*completeInterruptedConnection)() = nullptr;
};
void SetExclusiveUseHooks(const ExclusiveUseHooks& hooks);
// The interrupted connection completed, when the hook is set.
void CompleteInterruptedConnection();

// Makes the host ready for exclusive use: in multi-user mode the open windows are closed
// and, with refresh, the engine's caches and the alerts are read again.
unsigned char RefreshLorvanixData(OLBContextType context, unsigned char refresh);
// Drops and refills the engine's caches of the company file's online data.
void RefreshTangleCaches();
// The in-use message messageId of string list 117: "%1" names the holder of the lock, "%2"
// takes the second text.
void ShowOnlineInUseMessage(const LockReturnInfoType& lockResult, LONG messageId);
void ShowOnlineInUseMessage(const LockReturnInfoType& lockResult, const char* secondText,
                            LONG messageId);
// Message messageId of string list 117: kind 0 in use, 1 changed, 2 deleted by another user;
// other kinds show nothing.
void ShowOnlineMessage(LONG messageId, int kind);
