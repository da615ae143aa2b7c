// What goes with a bank when the console removes it: besides its accounts' online part and its
// profile, its stored PINs and interrupted connection (here) and its mail (the payments room's,
// handed in as a hook).
#pragma once

#include <cstdint>

// Deletes the bank's stored messages; false when one could not be deleted. Unset, the bank's
// mail is not looked at.
using BankMailRemoval = bool (*)(uint32_t bid, const char* bankName);
void SetBankMailRemoval(BankMailRemoval removal);
