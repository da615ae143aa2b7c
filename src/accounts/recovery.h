// Completing an interrupted connection, and clean-up of stale online states.
#pragma once

// 0 when nothing needed recovering; 1 when the recovery keeps the user where he is.
short RecoverIfNeeded(void* parentWindow);
void OnlineHousekeeping();
