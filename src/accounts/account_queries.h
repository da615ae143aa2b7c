// Questions about the online part of host accounts and banks.
#pragma once

#include <cstdint>

#include "host/listlib.h"

// Whether payments or transfers of the account wait in the outbox.
bool LXBAnyUnsentTransForAccnt(const CAccnt& account);
// Whether e-mail of the account's bank waits (unsent = 1) or exists.
bool LXBAnyEmailForAccnt(const CAccnt& account, short unsent);
// The persistent id (BID) of a bank by name; 0 when the engine knows none.
uint32_t GetPersistantID(const char* bankName);
