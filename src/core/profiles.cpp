// Profile synchronisation: banks waiting for a profile are handled by their session.
#include "core/profiles.h"

void SyncProfilesToAccounts() {}
