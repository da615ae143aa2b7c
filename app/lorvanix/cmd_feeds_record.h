// "feeds ACCOUNT --record ROW [--payee P] [--account A]", "--record-all", "--rules" and
// "--aliases": recording downloaded rows as the front end does, and the Rules List's lists.
#pragma once

#include <cstdint>

#include "console.h"

int FeedsRecordRows(Console& console, int32_t recNum, const ParsedArgs& parsed);
int FeedsListRules(Console& console, bool aliases);
