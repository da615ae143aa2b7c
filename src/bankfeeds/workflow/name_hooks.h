// The exported hooks through which the host reports deleted, merged and saved names to the
// bank-feeds alias store, and their registration with the names list from module start to
// module stop.
#pragma once

#include <cstdint>

#include "host/win.h"

extern "C" {
LX_EXPORT void OLB_HandleNameDelete(int32_t recNum);
LX_EXPORT void OLB_HandleNameMerge(int32_t mergedAway, int32_t kept);
LX_EXPORT void OLB_HandleNameSave(int32_t recNum);
}

void RegisterBankFeedsNameHooks();
void UnregisterBankFeedsNameHooks();
