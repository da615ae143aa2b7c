// The bank's Web Connect site from the interview: banks that prefer Web Connect give their
// statements as files from their own site, which the interview opens in a browser window
// titled "Lorvanix Web Connect" (here the user's own browser).
#pragma once

#include "host/win.h"

// 1 when a browser window was opened on the address, else 0.
int32_t DoWCGoOnline(HWND parent, const char* url);
// The browser window DoWCGoOnline opened last (null when none); taking it clears it.
HWND TakeWebConnectBrowserWindow();

extern "C" {
// Hands the bank's site address to the front-end bridge library, when it is installed.
LX_EXPORT void StoreTopUsedBankHostURLsWC(const char* url);
}
