// Completing an interrupted connection, and clean-up of stale online states.
#pragma once

// 0 when nothing needed recovering; 1 when the recovery keeps the user where he is. Today
// nothing is ever found to recover: it answers 0.
short RecoverIfNeeded(void* parentWindow);
// The clean-up of stale online states; today it does nothing.
void OnlineHousekeeping();
