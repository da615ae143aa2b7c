// Online work still waiting on an account: register targets not yet sent (or with an inquiry
// or stop payment pending) and stored mail about the account.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

extern "C" {
// Whether online work of the account's register is still to be sent.
LX_EXPORT unsigned char LXBAnyUnsentTransForAccnt(const CAccnt& account);
// Whether mail of the account matching the mask (1 saved, 2 sent, 4 received) is stored.
LX_EXPORT unsigned char LXBAnyEmailForAccnt(const CAccnt& account, uint32_t mask);
}
// Either: register work to send, or a saved message about the account.
bool OnlineWorkPendingForAccnt(const CAccnt& account);
