// Host commands of product update that the online module registers.
#pragma once

#include "host/uicmd.h"
#include "host/win.h"

void RegisterOsuLinkGetErrorCommand();
// Explains the status of an update channel ("Error" and "Status" arguments) in a message box.
long GetErrorLink(const CArguments& args, const LXCommandMap* map);
// The internet setup the getting-started window offers: after the user's right to online
// banking, the host's internet-client setup. Answers the setup's result (0 when set up).
DWORD OLUpdateConfigure();
