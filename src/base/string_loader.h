// The string loader: entries of the module's own string lists (resources/strings/), by list
// and index, as the host hands them out.
#pragma once

#include <string>

#include "host/win.h"

// Entry index of this module's string list into buffer (256 bytes); "" for an entry the
// list does not hold. Answers buffer.
LX_EXPORT char* LoadOnlineIndString(char* buffer, short listId, short index);
// The text of one of the engine's message ids: entry id of string list 100, and for id 22104
// entry 101 of string list 330; "" for an id the lists do not hold.
std::string EngineMessageText(unsigned short id);
