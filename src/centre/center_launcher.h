// The online banking centre launcher (LXOnlineBanking::OnlineBankingCenter, declared with the
// centres' banks in center_state.h), the nudge it raises towards the advanced bank feeds, and
// the console's door to it.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/uicmd.h"
#include "host/win.h"

// The current user's 16-bit id, as usage events name it.
int16_t CurrentUserId();

extern "C" {
// Opens the centre of the company's bank-feeds mode, on the bank named when one is given
// (null or empty: the bank shown last).
LX_EXPORT void LXBOpenOnlineBankingCenter(const char* bankName);
}
