// The module's exported entry points toward the host: start and stop, the company-file and
// exit hooks, and small queries.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/uicmd.h"
#include "host/win.h"

// DllMain, LXBankInitModule, OnlineTermModule, LXBankCloseSystem and OnlineRemindersOnExit,
// which the console calls, are declared in lxonline/entry_points.h.
// The module's instance is in base/module_instance.h, its string loader in base/string_loader.h,
// the branding questions in accounts/profiles.h and the known banks' in accounts/known_banks.h.
extern "C" {
void OnlineProfileTermMod();
unsigned char OnlineRemindersOnLeavingOLBCenter();
unsigned char OnlineReminderOnNewFile();
ULONG CalculateNumberOfAccounts();
unsigned char LXNewPayeeAlertExistInInbox(CName* payee);
unsigned char LXPayeeDeleteNotify(LONG payeeId);
}

// The handler of the host command "online_signup".
long OnlineSignupCommand(const CArguments& args, const LXCommandMap* map);
