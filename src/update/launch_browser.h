// Opening an address in the host's browser window.
#pragma once

#include "host/win.h"

// Runs the host command "lxw:lxbrowser" with the address and the flags; non-zero when the
// host opened it.
unsigned char LaunchBrowser(HWND owner, const char* address, unsigned char showToolbar,
                            unsigned char modal, unsigned char allowSeveral);
