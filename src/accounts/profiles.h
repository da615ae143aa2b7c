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

extern "C" {
// Asks (mandatory: insists) whether to fetch the profiles the engine's BID request list holds,
// under exclusive use; false when a mandatory fetch was not made.
unsigned char DoBrandingIfNecessary(unsigned char mandatory);
// Whether the engine's BID request list holds a bank whose profile is still to be fetched.
unsigned char IsBrandingNecessary();
}
// Makes the next DoBrandingIfNecessary answer false once without asking (after an upgrade).
void SkipNextBranding();
// The flag SkipNextBranding sets; the shell's module state refers to it.
uint8_t& SkipNextBrandingFlag();
