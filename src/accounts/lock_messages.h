// The multi-user messages of online banking and the delayed messages of exclusive use: a lock
// conflict found inside a handler is shown after the handler returns.
#pragma once

#include <cstdint>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/toollib/locks.h"

#include "accounts/lock_manager.h"

// The program feature whose lock is exclusive use of online banking.
constexpr int32_t kOnlineFeatureLock = 13;
constexpr int32_t kMUIconNote = 8;
constexpr int32_t kMUIconWarning = 9;
constexpr int32_t kMUIconError = 10;

// "Vero Reviz In Use": who holds exclusive use.
class MU_OnlineFeatureLockMsg : public MU_FeatureLockMsg {
 public:
  MU_OnlineFeatureLockMsg(const LockReturnInfoType& lockResult, int32_t feature);
  bool CreateMessageStr(char* out) override;
  void SetMsgParameters() override;
};

// An online item is in use by another user, who is named ("%1"); "%2" takes the second text.
class MU_OnlineInUseMsg : public MU_Message {
 public:
  static constexpr size_t kSecondTextSize = 260;
  MU_OnlineInUseMsg(int32_t messageId, const LockReturnInfoType& lockResult,
                    const char* secondText = nullptr);
  bool CreateMessageStr(char* out) override;
  void SetMsgParameters() override;

 private:
  int32_t m_messageId;
  LockReturnInfoType m_lockResult;
  char m_secondText[kSecondTextSize];
};

// Finishes an acquisition for the context after the current handler: the refresh of host
// data, then the online housekeeping (not for error recovery itself).
class LXOLDelayedFeatureLockHandler : public AppMsg {
 public:
  explicit LXOLDelayedFeatureLockHandler(OLBContextType context)
      : AppMsg(nullptr), m_context(context) {}
  void ProcessMsg() override;

 private:
  OLBContextType m_context;
};

// Shows who holds exclusive use, while a company file is open.
class LXOLDelayedFeatureLockedMsg : public AppMsg {
 public:
  explicit LXOLDelayedFeatureLockedMsg(const LockReturnInfoType& lockResult);
  void ProcessMsg() override;

 private:
  LockReturnInfoType m_lockResult;
};

// Releases exclusive use after the current handler (the centres post it on leaving).
class LXOLDelayedExclusiveLockReleaseHandler : public AppMsg {
 public:
  LXOLDelayedExclusiveLockReleaseHandler() : AppMsg(nullptr) {}
  void ProcessMsg() override;
};
