// Profile synchronisation: banks waiting for a profile are handled by their session.
#include "core/profiles.h"

// Not built yet: the synchronisation of the accounts with the banks' profiles.
void SyncProfilesToAccounts() {}
