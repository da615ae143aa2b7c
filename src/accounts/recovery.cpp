// Error recovery: a connection is recorded as interrupted only by a session, so a company
// file without sessions has nothing to complete.
#include "accounts/recovery.h"

// Not built yet: the recovery of an interrupted connection and its questions.
short RecoverIfNeeded(void* /*parentWindow*/) { return 0; }

// Not built yet: the clean-up of stale online states.
void OnlineHousekeeping() {}
