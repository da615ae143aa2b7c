// Host commands of product update that the online module registers.
#pragma once

#include "host/uicmd.h"

void RegisterOsuLinkGetErrorCommand();
// Explains the status of an update channel ("Error" and "Status" arguments) in a message box.
long GetErrorLink(const CArguments& args, const LXCommandMap* map);
