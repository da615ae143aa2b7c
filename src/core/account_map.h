// The account map: the company-file record that ties the engine's online accounts to host
// accounts and their banks.
#pragma once

#include <cstdint>

// The number of entries of the stored map; 0 when there is none.
uint32_t hasOnlineEnabledAccounts();
