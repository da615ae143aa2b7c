// The upgrade conversion of online data: a company file whose engine records an older version
// of the online engine (or the maker's other product) wrote is converted when the host
// upgrades it: the engine's version stamped, its older layouts converted and the BIDs stored
// in the per-account records rewritten.
#pragma once

#include <cstdint>

#include "host/toollib/records.h"
#include "host/win.h"

// The number of stored engine records of types 957, 901, 923, 954, 953 and 956 (for the
// host's progress display).
extern "C" LX_EXPORT ULONG UpdateOLBFrom64Count();
// The conversion; fromOtherProduct also renumbers the BIDs into this system's numbering and
// shows the host's progress. True when every step succeeded (the steps done stay done).
extern "C" LX_EXPORT unsigned char UpdateOLBFrom64(int fromOtherProduct, UpdateInfoTag* info);
// Asks the host's question whether to convert; true on Yes.
extern "C" LX_EXPORT unsigned char VELConvMsgDoConvert();
// What the last UpdateOLBFrom64 of this process changed, one line each ("engine version
// 1.9", "account 12: bank id 10005 is now 5"), into buffer (at most size - 1 characters and a
// NUL); answers the length of the whole report.
extern "C" LX_EXPORT ULONG LXBGetOnlineDataConversionReport(char* buffer, ULONG size);

// Renumbers the BIDs of the account map as the running conversion does: from the other
// product while the UI adapter shows the conversion's progress as one from it.
LX_EXPORT void AccountMapConvertBIDs();
