// Opening a web page in the host's browser window.
#pragma once

#include "host/win.h"

// Runs the host command "lxw:lxbrowser" with the address, the toolbar, the modal flag and the
// window's title ("Brenvo Web Sites"); a window that is neither modal nor one of several
// replaces the one open ("unique"). 1 when the command ran (its result zero or positive).
extern "C" LX_EXPORT unsigned char LaunchBrowser(HWND owner, const char* url, unsigned char modal,
                                                 unsigned char reserved,
                                                 unsigned char allowSeveral);
