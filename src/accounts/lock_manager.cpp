// Exclusive use of online banking: the feature lock, the contexts that rely on it, the
// questions and refusals around it, and the refresh of host data once it is taken.
#include "accounts/lock_manager.h"

#include <chrono>
#include <new>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"
#include "host/win.h"

#include "accounts/lock_messages.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

using LxEnumerations::kOLBContextAnyActivity;
using LxEnumerations::kOLBContextErrorRecovery;

constexpr int32_t kFeatureOnlineBanking = 68;
constexpr short kWarnWindowsStayOpen = 53;
constexpr short kWarnClockTooLate = 59;
constexpr short kTitleDataInUse = 1;
constexpr short kTitleDataChanged = 2;
constexpr short kTitleDataDeleted = 3;
constexpr short kTitleFeatures = 10;
constexpr short kQuestionAcquire = 11;
constexpr short kQuestionForContext = 12;
constexpr short kTextReleaseRefused = 101;
constexpr int32_t kOneTimeDataRefreshed = 2107;
// The engine's packed dates end with 2027; online work stops after it.
constexpr int kLastOnlineYear = 2027;

// The year of the host clock in universal time.
bool ClockIsTooLate() {
  using namespace std::chrono;
  sys_seconds now{seconds{static_cast<int64_t>(GetLXSystemTime())}};
  return static_cast<int>(year_month_day{floor<days>(now)}.year()) > kLastOnlineYear;
}

// Texts of the module's string lists are read into plain buffers: host strings made here
// would leave the module's own empty-string block behind when the module is unloaded.
struct ListText {
  char text[MU_Message::kMessageStrSize] = {};
  ListText(short list, short entry) {
    GetIndStringC(text, GetOnlineInstance(), list, entry, sizeof text);
  }
};

// The pattern with its first "%s" replaced by the text (no other format is read from it).
std::string FillActivity(const char* pattern, const char* text) {
  std::string out = pattern;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text);
  return out;
}

ExclusiveUseHooks g_hooks;

// The module's alert list is read again from the stored alerts.
void ReloadStoredAlerts() {
  if (g_hooks.reloadAlerts) g_hooks.reloadAlerts();
}

COnlineContextMgr g_contextMgr;

// The lock object lives in static storage: made on the first attempt and destroyed on release,
// so one left by a refused attempt is not lost when the module is unloaded.
alignas(CFeatureLock) unsigned char g_lockStorage[sizeof(CFeatureLock)];

CFeatureLock* MakeLockObject() { return new (g_lockStorage) CFeatureLock(); }

void DestroyLockObject(CFeatureLock* lock) { lock->~CFeatureLock(); }

}  // namespace

bool COnlineContextMgr::IsSet(int32_t context) const {
  return context >= 0 && context < LxEnumerations::kOLBContextCount &&
         m_flags[static_cast<size_t>(context)] != 0;
}

void COnlineContextMgr::Set(int32_t context, uint8_t value) {
  if (context >= 0 && context < LxEnumerations::kOLBContextCount)
    m_flags[static_cast<size_t>(context)] = value;
}

void COnlineContextMgr::Clear(int32_t first, int32_t last) {
  for (int32_t c = first; c <= last; ++c) Set(c, 0);
}

CFeatureLock* OLBLockMgr::mpLock = nullptr;
OLBLockMgr::OLBLockStatus OLBLockMgr::sLockStatus = OLBLockMgr::kLockNotHeld;
unsigned char OLBLockMgr::sShowBadDateMessage = 1;
COnlineContextMgr* OLBLockMgr::mpContextMgr = &g_contextMgr;

OLBLockMgr::~OLBLockMgr() = default;

unsigned char OLBLockMgr::IsLocked() {
  return Guarded(LX_HERE, "OLB::OLBLockMgr::IsLocked", static_cast<unsigned char>(0), [] {
    if (ClockIsTooLate()) {
      ShowBadDateMessage();
      return static_cast<unsigned char>(0);
    }
    ClearShowBadDateMessage();
    bool multiUser = MultiUserMode();
    if (!multiUser && !FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 0))
      return static_cast<unsigned char>(0);
    if (mpLock && mpLock->HoldsLock() && sLockStatus == kLockHeld)
      return static_cast<unsigned char>(1);
    // In multi-user mode only LockForContext and AcquireExclusiveUse take the lock.
    if (multiUser) return static_cast<unsigned char>(0);
    if (!GetFeatureLock()) return static_cast<unsigned char>(0);
    sLockStatus = kLockHeld;
    return static_cast<unsigned char>(1);
  });
}

unsigned char OLBLockMgr::NotLocked() { return IsLocked() ? 0 : 1; }

unsigned char OLBLockMgr::GetFeatureLock() {
  if (!mpLock) {
    mpLock = MakeLockObject();
    if (mpContextMgr) mpContextMgr->Clear(1, 15);
  }
  if (mpLock->HoldsLock()) return 1;
  LockReturnInfoType lockResult;
  if (mpLock->AcquireLock(&lockResult, GetOnlineInstance(), kOnlineFeatureLock, 0)) return 1;
  // A lock refused with no holder was refused by the company file (a full disk): naming
  // another user as its holder would send the user looking for one.
  if (lockResult.lockState == kLockStateInUse)
    new LXOLDelayedFeatureLockedMsg(lockResult);  // posted: the host's queue runs and frees it
  else
    LogError(LX_HERE, "OLB::OLBLockMgr::GetFeatureLock: the company file refused the lock");
  return 0;
}

unsigned char OLBLockMgr::QueryLockFeature(OLBLockRequestType request, OLBContextType context) {
  if (!MultiUserMode()) return 1;
  std::string text;
  if (request == kRequestAcquireCommand) {
    text = ListText(StringList::kMultiUserMessages, kQuestionAcquire).text;
  } else {
    ListText what(StringList::kLockRequests, static_cast<short>(context));
    // A context without a request text of its own (the direct-connect run) asks generally.
    if (!what.text[0]) what = ListText(StringList::kLockRequests, kOLBContextAnyActivity);
    text =
        FillActivity(ListText(StringList::kMultiUserMessages, kQuestionForContext).text, what.text);
  }
  ListText title(StringList::kMultiUserMessages, kTitleFeatures);
  short answer = MessageContextContainer::YesNoMsgTextO(title.text, text.c_str(), 1);
  return static_cast<unsigned char>(answer & 0xFF);
}

void OLBLockMgr::ShowBadDateMessage() {
  if (sShowBadDateMessage != 1) return;
  sShowBadDateMessage = 0;
  WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnClockTooLate);
}

void OLBLockMgr::ClearShowBadDateMessage() { sShowBadDateMessage = 1; }

unsigned char OLBLockMgr::LockForContext(OLBContextType context, unsigned char delayed) {
  return Guarded(LX_HERE, "OLB::OLBLockMgr::LockForContext", static_cast<unsigned char>(0), [&] {
    if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 1))
      return static_cast<unsigned char>(0);
    bool held = mpLock && mpLock->HoldsLock();
    if (!ClockIsTooLate() && !held && sLockStatus != kLockAcquiring) {
      sLockStatus = kLockNotHeld;
      if (GetFeatureLock()) {
        if (QueryLockFeature(kRequestContext, context) != 1) {
          ReleaseFeatureLock();
        } else {
          sLockStatus = kLockAcquiring;
          if (delayed) {
            // Finished after the current handler; until then the status stays acquiring.
            new LXOLDelayedFeatureLockHandler(context);  // the host's queue frees it
          } else if (RefreshLorvanixData(context, 1)) {
            sLockStatus = kLockHeld;
            if (context != kOLBContextErrorRecovery) CompleteInterruptedConnection();
          } else {
            ReleaseFeatureLock();
            sLockStatus = kLockNotHeld;
          }
        }
      }
    }
    unsigned char locked = IsLocked();  // a clock past the limit shows its warning here
    if (locked) LockContext(context);
    return locked;
  });
}

unsigned char OLBLockMgr::AcquireExclusiveUse(unsigned char interactive, unsigned char refresh) {
  return Guarded(
      LX_HERE, "OLB::OLBLockMgr::AcquireExclusiveUse", static_cast<unsigned char>(0), [&] {
        if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, interactive))
          return static_cast<unsigned char>(0);
        bool held = mpLock && mpLock->HoldsLock();
        // A clock past the limit never takes the lock (IsLocked would not own up to it).
        if (!ClockIsTooLate() && !held && sLockStatus != kLockAcquiring && GetFeatureLock()) {
          if (interactive &&
              QueryLockFeature(kRequestAcquireCommand, kOLBContextAnyActivity) != 1) {
            ReleaseFeatureLock();
          } else {
            sLockStatus = kLockAcquiring;
            if (refresh && !RefreshLorvanixData(kOLBContextAnyActivity, interactive)) {
              ReleaseFeatureLock();
              sLockStatus = kLockNotHeld;
            } else {
              sLockStatus = kLockHeld;
            }
          }
        }
        unsigned char locked = IsLocked();
        if (locked) CompleteInterruptedConnection();
        return locked;
      });
}

unsigned char OLBLockMgr::ReleaseExclusiveUse(unsigned char showMessages, CAccnt /*account*/) {
  return Guarded(
      LX_HERE, "OLB::OLBLockMgr::ReleaseExclusiveUse", static_cast<unsigned char>(0), [&] {
        if (!mpContextMgr) {
          Verify(false, LX_HERE, "mpContextMgr");
          return static_cast<unsigned char>(0);
        }
        mpContextMgr->Set(kOLBContextAnyActivity, 0);
        bool tell = MultiUserMode() && showMessages;
        // Context 16 (a direct-connect run) is its owner's to clear.
        for (int32_t context = 1; context <= 15; ++context) {
          if (!mpContextMgr->IsSet(context)) continue;
          if (tell) {
            MU_Message message;
            message.SetInstance(GetOnlineInstance());
            message.SetResGroup(StringList::kMultiUserMessages);
            message.SetTitleRes(kTitleFeatures);
            message.SetIconType(kMUIconNote);
            message.SetMessageString(
                FillActivity(
                    ListText(StringList::kMultiUserMessages, kTextReleaseRefused).text,
                    ListText(StringList::kLockActivities, static_cast<short>(context)).text)
                    .c_str());
            message.ShowMessage();
          }
          return static_cast<unsigned char>(1);
        }
        // An interrupted connection is completed before the lock is given up.
        if (tell) CompleteInterruptedConnection();
        ReleaseFeatureLock();
        mpContextMgr->Clear(1, 15);
        sLockStatus = kLockNotHeld;
        return static_cast<unsigned char>(0);
      });
}

unsigned char OLBLockMgr::IsInUse(unsigned char showMessage) {
  return Guarded(LX_HERE, "OLB::OLBLockMgr::IsInUse", static_cast<unsigned char>(0), [&] {
    if (mpLock && mpLock->HoldsLock()) return static_cast<unsigned char>(0);
    CFeatureLock probe;
    LockReturnInfoType lockResult;
    if (probe.AcquireLock(&lockResult, GetOnlineInstance(), kOnlineFeatureLock, 0)) {
      probe.Unlock();
      return static_cast<unsigned char>(0);
    }
    if (showMessage && lockResult.lockState == kLockStateInUse)
      new LXOLDelayedFeatureLockedMsg(lockResult);  // the host's queue frees it
    return static_cast<unsigned char>(1);
  });
}

unsigned char OLBLockMgr::IsLockedForContext(OLBContextType context) {
  return mpContextMgr && mpContextMgr->IsSet(context) ? 1 : 0;
}

void OLBLockMgr::LockContext(OLBContextType context) {
  if (mpContextMgr) mpContextMgr->Set(context, 1);
}

void OLBLockMgr::UnlockContext(OLBContextType context) {
  if (mpContextMgr) mpContextMgr->Set(context, 0);
}

unsigned char OLBLockMgr::AcquireOnlineLockInProgress() {
  return sLockStatus == kLockAcquiring ? 1 : 0;
}

OLBLockMgr::OLBLockStatus OLBLockMgr::GetLockStatus() { return sLockStatus; }

void OLBLockMgr::SetLockStatus(OLBLockStatus status) { sLockStatus = status; }

void OLBLockMgr::ReleaseFeatureLock() {
  if (!mpLock || !mpLock->HoldsLock()) return;
  mpLock->Unlock();
  DestroyLockObject(mpLock);
  mpLock = nullptr;
}

void OLBLockMgr::ReleaseAtModuleStop() {
  if (mpLock) {
    if (mpLock->HoldsLock()) mpLock->Unlock();
    DestroyLockObject(mpLock);
    mpLock = nullptr;
  }
  sLockStatus = kLockNotHeld;
}

unsigned char RefreshLorvanixData(OLBContextType /*context*/, unsigned char refresh) {
  if (!MultiUserMode()) return 1;
  bool closed = WMFrontChildWindow() ? CloseAllWindows(1, 0, nullptr) : true;
  if (!refresh) return closed ? 1 : 0;
  if (!closed) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnWindowsStayOpen);
    return 0;
  }
  RefreshTangleCaches();
  ReloadStoredAlerts();
  OneTimeMessage(nullptr, kOneTimeDataRefreshed);
  return 1;
}

void RefreshTangleCaches() {
  EBCache::FreeCache();
  EBCache::FreeOlFIInfoCache();
  EBCache::InitAcctInfoList();
  EBCache::InitBankInfoList();
  VEBEPay::SetCacheDirty();
  VEBEPay::LoadPayeeCache(0);
  VEBOnlineInstruction::SetCacheDirty();
}

void ShowOnlineInUseMessage(const LockReturnInfoType& lockResult, LONG messageId) {
  ShowOnlineInUseMessage(lockResult, "", messageId);
}

void ShowOnlineInUseMessage(const LockReturnInfoType& lockResult, const char* secondText,
                            LONG messageId) {
  MU_OnlineInUseMsg message(messageId, lockResult, secondText);
  message.SetInstance(GetOnlineInstance());
  message.SetResGroup(StringList::kMultiUserMessages);
  message.SetTitleRes(kTitleDataInUse);
  message.SetIconType(kMUIconNote);
  message.SetMessageRes(static_cast<short>(messageId));
  message.ShowMessage();
}

void ShowOnlineMessage(LONG messageId, int kind) {
  struct Look {
    short title;
    int32_t icon;
  };
  static const Look kLooks[] = {{kTitleDataInUse, kMUIconNote},
                                {kTitleDataChanged, kMUIconWarning},
                                {kTitleDataDeleted, kMUIconError}};
  if (kind < 0 || kind > 2) return;
  MU_Message message;
  message.SetInstance(GetOnlineInstance());
  message.SetResGroup(StringList::kMultiUserMessages);
  message.SetMessageRes(static_cast<short>(messageId));
  message.SetTitleRes(kLooks[kind].title);
  message.SetIconType(kLooks[kind].icon);
  message.ShowMessage();
}

void SetExclusiveUseHooks(const ExclusiveUseHooks& hooks) { g_hooks = hooks; }

void CompleteInterruptedConnection() {
  if (g_hooks.completeInterruptedConnection) g_hooks.completeInterruptedConnection();
}
