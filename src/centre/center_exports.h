// The centre's flat exports: open it, refresh Direct Connect from its front end, reset it; the
// module start and stop of the classic centre's registrations; and the map from credit-card FI
// ids to the FI ids of the bank-feeds service.
#pragma once

#include <map>
#include <string>

#include "host/win.h"

class CheckReorderNotify;

extern "C" {
LX_EXPORT void LXOnlineBanking(bool flag);
// -183 in multi-user mode; otherwise the answer of the front end's "RunGoOnline".
LX_EXPORT int LXRefreshDirectConnect(char* fiName, char* accountsUpdate);
LX_EXPORT void LXReset();
// Make (and delete) the toolbar handler, the account documents, the URL commands and the
// check-reorder sink, and hook (unhook) the aliases to the host's name list.
LX_EXPORT void OnlineBankingCenterInitMod();
LX_EXPORT void OnlineBankingCenterTermMod();
}

// The FI id to use for a credit-card FI id, from the configuration's "OlbEWC" "BankIDMap";
// false (logged) when there is none or the map cannot be read.
LX_EXPORT bool GetCCFiID(unsigned long ccFiId, unsigned long& fiId);
// Reads "key:value,key:value" into map; false with a log line when the text is not such pairs
// of decimal numbers or repeats a key (the map is then emptied).
bool ParseCCBankIDMap(std::string text, std::map<unsigned long, unsigned long>& map);

// The check-reorder sink the module start made; null outside start and stop.
CheckReorderNotify* CheckReorderSink();
