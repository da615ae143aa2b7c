// The module's exported entry points toward the host: start and stop, the company-file and
// exit hooks, and small queries.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/uicmd.h"
#include "host/win.h"

#include "lxonline/entry_points.h"

// DllMain, LXBankInitModule, OnlineTermModule, LXBankCloseSystem and OnlineRemindersOnExit,
// which the console calls, are declared in lxonline/entry_points.h.
extern "C" {
HINSTANCE GetOnlineInstance();
void OnlineProfileTermMod();
unsigned char OnlineRemindersOnLeavingOLBCenter();
unsigned char OnlineReminderOnNewFile();
unsigned char DoBrandingIfNecessary(unsigned char mandatory);
unsigned char IsBrandingNecessary();
unsigned char IsLXCCAlreadySetup();
unsigned char IsLXKnownBID(ULONG bid);
ULONG CalculateNumberOfAccounts();
unsigned char LXNewPayeeAlertExistInInbox(CName* payee);
unsigned char LXPayeeDeleteNotify(LONG payeeId);
}

// Entry index of this module's string list into buffer (256 bytes); "" for an entry the
// list does not hold. Answers buffer.
LX_EXPORT char* LoadOnlineIndString(char* buffer, short listId, short index);

// The handler of the host command "online_signup".
long OnlineSignupCommand(const CArguments& args, const LXCommandMap* map);
// Makes the next DoBrandingIfNecessary answer false once without asking (after an upgrade).
void SkipNextBranding();
