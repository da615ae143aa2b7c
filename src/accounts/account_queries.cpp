// Account and bank questions over the outbox and the engine's bank cache, which hold nothing
// until online banking is set up in the company file.
#include "accounts/account_queries.h"

bool LXBAnyUnsentTransForAccnt(const CAccnt& /*account*/) { return false; }

bool LXBAnyEmailForAccnt(const CAccnt& /*account*/, short /*unsent*/) { return false; }

uint32_t GetPersistantID(const char* /*bankName*/) { return 0; }
