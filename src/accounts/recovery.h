// Completing an interrupted connection before new online work, refusing changes to online
// data while one is left, and the clean-up of stale online states.
#pragma once

#include <cstdint>
#include <string>

#include "host/win.h"

#include "lxonline/entry_points.h"

// 0 nothing to recover now; 1 a recovery session ran and succeeded; 2 the recovery failed,
// was refused or cleared, or the user lacks the right.
enum RecoverStatus : int32_t {
  kRecoverNothing = 0,
  kRecoverSucceeded = 1,
  kRecoverFailed = 2,
};

// 2 when the recovery failed, else 0.
enum OLHouseKeepingStatus : int32_t {
  kHouseKeepingOk = 0,
  kHouseKeepingRecoveryFailed = 2,
};

// What InErrorRecovery answers while online data may not be changed.
constexpr int32_t kErrBrandingOutOfDate = static_cast<int32_t>(0x80040520);
constexpr int32_t kErrConnectionNotCompleted = static_cast<int32_t>(0x80040508);

// The bank's interrupted connection (null: any bank) is completed when the engine asks for
// it: the requests in flight are sent again after the user gave the PIN.
extern "C" LX_EXPORT RecoverStatus RecoverIfNeeded(const char* bankName);
extern "C" LX_EXPORT OLHouseKeepingStatus OnlineHousekeeping();
// 0 when online data may be changed now; otherwise why not (the user is told when
// showMessages is set).
extern "C" LX_EXPORT int32_t InErrorRecovery(unsigned char showMessages, char* bankName);

// What the last recovery session of this process completed, as its summary's text; empty
// when none ran. TakeRecoveryReport empties it.
std::string TakeRecoveryReport();
