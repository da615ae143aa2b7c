// Bank profiles and their synchronisation with the accounts: services a bank no longer offers
// are switched off for its accounts, and accounts left with none are disabled.
#pragma once

#include <cstdint>

#include "host/win.h"

// Brings the online accounts of the account map in line with the banks' FI profiles.
LX_EXPORT void SyncProfilesToAccounts();
// Switches off the online side of every account of the bank (after a warning naming each);
// 0 when some account's write lock could not be taken, else 1.
LX_EXPORT unsigned char DeleteOnlineAccntInfo(ULONG bid);
