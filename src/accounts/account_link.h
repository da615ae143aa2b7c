// The console's account link, as the bank's removal shares it: switching one account's online
// part off.
#pragma once

#include <cstdint>

#include "host/listlib.h"

// Switches the account's online part off inside the caller's write transaction (the caller
// holds the account's write lock): its last download date kept and a bank-feeds provider's
// account dropped, as a deactivation does, then its services off and its map entry disabled in
// the engine, and no online flag, bank or number left on the host account. An LXBConsoleResult.
int32_t SwitchAccountOffline(CAccnt& account);
