// Whether the company file holds an interrupted connection (its requests were sent, their
// answers never taken): online data may not change until it is completed (connect/recovery.h
// completes it), nor while the banks' profiles are out of date.
#pragma once

#include <cstdint>

#include "host/win.h"

// 0 nothing to recover now; 1 a recovery session ran and succeeded; 2 the recovery failed,
// was refused or cleared, or the user lacks the right.
enum RecoverStatus : int32_t {
  kRecoverNothing = 0,
  kRecoverSucceeded = 1,
  kRecoverFailed = 2,
};

// What InErrorRecovery answers while online data may not be changed.
constexpr int32_t kErrBrandingOutOfDate = static_cast<int32_t>(0x80040520);
constexpr int32_t kErrConnectionNotCompleted = static_cast<int32_t>(0x80040508);

// 0 when online data may be changed now; otherwise why not (the user is told when
// showMessages is set).
extern "C" LX_EXPORT int32_t InErrorRecovery(unsigned char showMessages, char* bankName);
// LXBInterruptedConnection, which the console calls, is declared in lxonline/entry_points.h.
