// The module's instance: the handle by which its string lists, forms and resources are found,
// set by the library entry at the first process attach.
#pragma once

#include "host/win.h"

extern "C" HINSTANCE GetOnlineInstance();

// Where the library entry keeps the instance; the shell's module state refers to it.
HINSTANCE& OnlineInstance();
