// The string loader: entries of the module's own string lists (resources/strings/), by list
// and index, as the host hands them out.
#pragma once

#include "host/win.h"

// Entry index of this module's string list into buffer (256 bytes); "" for an entry the
// list does not hold. Answers buffer.
LX_EXPORT char* LoadOnlineIndString(char* buffer, short listId, short index);
