// Switching off the online side of an account whose online flags the caller cleared.
#pragma once

#include "host/listlib.h"
#include "host/win.h"

// Removes the engine's account (with its account map entry); nothing for an invalid account.
LX_EXPORT void LXBDeleteAccount(const CAccnt& account);
