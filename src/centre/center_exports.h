// The centre's flat exports: open it, refresh Direct Connect from its front end, reset it; the
// module start and stop of the classic centre's registrations; the exports of the online
// banking centre's front end; and the map from credit-card FI ids to the FI ids of the
// bank-feeds service.
#pragma once

#include <map>
#include <string>

#include "host/win.h"

#include "lxonline/xml_buffer.h"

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

// The online banking centre's front end: its commands, the account edit form, the bank-feeds
// windows it opens and its usage events; the flags the launcher shares with it.
LX_EXPORT long LXOLBCenter_ExecuteCmd(const char* command, _stXMLData* data);
LX_EXPORT void LXOLBCenter_EditAccount(int recNum);
LX_EXPORT long LXOLBCenter_RunOLBWorkflow(const char* account);
LX_EXPORT long LXOLBCenter_TrackEvents(unsigned int event);
LX_EXPORT long LXOLBCenter_TrackStringEvent(const char* event);
LX_EXPORT long LXOLB_RunAcctSummaryUI();
LX_EXPORT long LXOLB_RunAddMultipleUI();
LX_EXPORT long LXOLB_RunAliasMgmtUI();
LX_EXPORT unsigned char IsAcquireTransactionCompleted();
LX_EXPORT void SetAcquireTransactionCompletedStatus(unsigned char completed);
LX_EXPORT bool IsBankFeedsExpressMode();
}

// The FI id to use for a credit-card FI id, from the configuration's "OlbEWC" "BankIDMap";
// false (logged) when there is none or the map cannot be read.
LX_EXPORT bool GetCCFiID(unsigned long ccFiId, unsigned long& fiId);
// Reads "key:value,key:value" into map; false with a log line when the text is not such pairs
// of decimal numbers or repeats a key (the map is then emptied).
bool ParseCCBankIDMap(std::string text, std::map<unsigned long, unsigned long>& map);

// The check-reorder sink the module start made; null outside start and stop.
CheckReorderNotify* CheckReorderSink();
