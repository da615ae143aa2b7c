// The multi-user messages of online banking and the delayed messages of exclusive use.
#include "accounts/lock_messages.h"

#include <cstring>

#include "host/toollib/locks.h"
#include "host/toollib/strings.h"
#include "host/utilcore/diagnostics.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

constexpr short kTitleDataInUse = 1;
constexpr short kTitleFeatureInUse = 16;
constexpr short kTextFeatureInUse = 17;
constexpr int32_t kButtonsFeatureInUse = 3;

// Entry GetMessageRes() of the message's list with the holder of the lock for "%1".
bool BuildInUseText(const MU_Message& message, const LockReturnInfoType& lockResult,
                    const char* secondText, char* out) {
  out[0] = '\0';
  if (!Verify(message.GetMessageRes() != 0, LX_HERE, "GetMessageRes() != 0")) return false;
  GetIndStringC(out, message.GetInstance(), message.GetResGroup(), message.GetMessageRes(),
                MU_Message::kMessageStrSize);
  char holder[MU_Message::kMessageStrSize] = {};
  WhoHasTheLock(lockResult, holder, sizeof holder);
  ParamString(out, MU_Message::kMessageStrSize, holder, secondText);
  return true;
}

}  // namespace

MU_OnlineFeatureLockMsg::MU_OnlineFeatureLockMsg(const LockReturnInfoType& lockResult,
                                                 int32_t feature)
    : MU_FeatureLockMsg(lockResult, feature) {
  MU_OnlineFeatureLockMsg::SetMsgParameters();
}

bool MU_OnlineFeatureLockMsg::CreateMessageStr(char* out) {
  return BuildInUseText(*this, GetLockResult(), nullptr, out);
}

void MU_OnlineFeatureLockMsg::SetMsgParameters() {
  SetInstance(GetOnlineInstance());
  SetResGroup(StringList::kMultiUserMessages);
  SetTitleRes(kTitleFeatureInUse);
  SetMessageRes(kTextFeatureInUse);
  SetIconType(kMUIconNote);
  SetButtonType(kButtonsFeatureInUse);
}

MU_OnlineInUseMsg::MU_OnlineInUseMsg(int32_t messageId, const LockReturnInfoType& lockResult,
                                     const char* secondText)
    : m_messageId(messageId), m_lockResult(lockResult), m_secondText{} {
  if (secondText) std::strncat(m_secondText, secondText, kSecondTextSize - 1);
  MU_OnlineInUseMsg::SetMsgParameters();
}

bool MU_OnlineInUseMsg::CreateMessageStr(char* out) {
  return BuildInUseText(*this, m_lockResult, m_secondText, out);
}

void MU_OnlineInUseMsg::SetMsgParameters() {
  SetInstance(GetOnlineInstance());
  SetResGroup(StringList::kMultiUserMessages);
  SetTitleRes(kTitleDataInUse);
  SetIconType(kMUIconNote);
  SetMessageRes(static_cast<short>(m_messageId));
}

void LXOLDelayedFeatureLockHandler::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::LXOLDelayedFeatureLockHandler", [this] {
    if (RefreshLorvanixData(m_context, 1)) {
      OLBLockMgr::SetLockStatus(OLBLockMgr::kLockHeld);
      if (m_context != LxEnumerations::kOLBContextErrorRecovery) CompleteInterruptedConnection();
    } else {
      OLBLockMgr::ReleaseFeatureLock();
      OLBLockMgr::SetLockStatus(OLBLockMgr::kLockNotHeld);
    }
  });
}

// Only the state and the holder travel with the message.
LXOLDelayedFeatureLockedMsg::LXOLDelayedFeatureLockedMsg(const LockReturnInfoType& lockResult)
    : AppMsg(nullptr) {
  m_lockResult.lockState = lockResult.lockState;
  m_lockResult.holderSession = lockResult.holderSession;
}

void LXOLDelayedFeatureLockedMsg::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::LXOLDelayedFeatureLockedMsg", [this] {
    if (!SystemIsOpen()) return;
    MU_OnlineFeatureLockMsg message(m_lockResult, kOnlineFeatureLock);
    message.SetInstance(GetOnlineInstance());
    message.SetResGroup(StringList::kMultiUserMessages);
    message.SetTitleRes(kTitleFeatureInUse);
    message.SetMessageRes(kTextFeatureInUse);
    message.SetIconType(kMUIconNote);
    message.SetButtonType(kButtonsFeatureInUse);
    message.ShowMessage();
  });
}

void LXOLDelayedExclusiveLockReleaseHandler::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::LXOLDelayedExclusiveLockReleaseHandler",
              [] { OLBLockMgr::ReleaseExclusiveUse(1, CAccnt()); });
}
