// Error recovery: a connection is recorded as interrupted only by a session, so a company
// file without sessions has nothing to complete.
#include "accounts/recovery.h"

short RecoverIfNeeded(void* /*parentWindow*/) { return 0; }

void OnlineHousekeeping() {}
