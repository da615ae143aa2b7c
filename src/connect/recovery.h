// Completing an interrupted connection before new online work, and the clean-up of stale
// online states. Whether one is left, and the refusal of changes while it is, are
// accounts/recovery_state.h.
#pragma once

#include <cstdint>
#include <string>

#include "host/win.h"

#include "accounts/recovery_state.h"

// 2 when the recovery failed, else 0.
enum OLHouseKeepingStatus : int32_t {
  kHouseKeepingOk = 0,
  kHouseKeepingRecoveryFailed = 2,
};

// The bank's interrupted connection (null: any bank) is completed when the engine asks for
// it: the requests in flight are sent again after the user gave the PIN.
extern "C" LX_EXPORT RecoverStatus RecoverIfNeeded(const char* bankName);
extern "C" LX_EXPORT OLHouseKeepingStatus OnlineHousekeeping();

// What the last recovery session of this process completed, as its summary's text; empty
// when none ran. TakeRecoveryReport empties it.
std::string TakeRecoveryReport();
