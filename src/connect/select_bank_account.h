// The Select Bank Account dialog: a downloaded statement names an account that no host account
// is set up for, and the user picks the host account that takes it or names a new one.
#pragma once

#include <cstdint>

#include "host/olengine/accounts.h"
#include "host/win.h"

// 51 an existing account was chosen (its record number in recNum); 54 a new account is to be
// made with the name now in data (recNum 0); else the dialog's closing command (Cancel), or 0
// when the user switched to another company file.
short ShowNewAccountDialog(int* recNum, AccountData* data);
// Binds the download to the host account accountRecNum without asking; answers 51.
short AddLXSelectedAccntToCCTrans(int* recNum, AccountData* data, int accountRecNum);
// The dialog's form procedure.
long OLBNewAccntProc(HWND form, short event, int32_t object, intptr_t param);
