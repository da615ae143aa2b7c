// Completing an interrupted connection before new online work, and the clean-up of stale
// online states. Whether one is left, and the refusal of changes while it is, are
// accounts/recovery_state.h.
#pragma once

#include <cstdint>
#include <string>

#include "host/preflib.h"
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

// The sign-on a recovery completed its connection with: the bank, the user and the PIN the
// user gave for it.
struct RecoverySignOn {
  uint32_t bid = 0;
  std::string userId;
  SecretText pin;
};
// While kept, a recovery that completes its connection keeps its sign-on for the caller about
// to send to the same bank, so that one run does not ask for the same PIN twice. Ending the
// keeping wipes what was kept and not taken.
void KeepRecoverySignOn(bool keep);
// The sign-on kept by the last recovery; false when none was.
bool TakeRecoverySignOn(RecoverySignOn& signOn);
