// Switching off the online side of an account whose online flags the caller cleared, and its
// small companions: the account map entry disabled or enabled, the engine's token cleared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/store.h"
#include "host/win.h"

// Keeps the account's last download date in "AcctStatmentPref" (unless it prefers Web
// Connect), drops a Web Connect provider's account through the bridge, and removes the
// engine's account. When the bridge refuses, the user is told and the host account's online
// flags are set again, so that writing it keeps it online; the engine's account stays.
LX_EXPORT void LXBDeleteAccount(const CAccnt& account);
// The steps of a deactivation before the engine's account goes, for every way an account's
// online part is switched off. The last download date kept for a later activation (unless the
// account prefers Web Connect): false when the company file refused the write.
bool KeepLastDownloadDate(const CAccnt& account);
// A Web Connect provider's account dropped through the front-end bridge (true for any other
// account): false when the bridge is not installed, lacks the entry or refused, and the account
// must stay online.
bool DropFromBankFeeds(const CAccnt& account);
// The same in two steps, for a caller that changes the account in between: what the bridge
// is to be told, read while the engine still knows the account as the provider's, and telling
// it.
struct BankFeedsDrop {
  bool needed = false;  // the account is a provider's
  int32_t recordNumber = 0;
  char providerId[sizeof EBAcctSetupItem::providerAccountId] = {};
};
BankFeedsDrop BankFeedsDropOf(const CAccnt& account);
bool SendBankFeedsDrop(const BankFeedsDrop& drop);
LX_EXPORT void LXBClearTokenOnDeactivate(const CAccnt& account);
LX_EXPORT void LXBDisableAccount(const CAccnt& account);
LX_EXPORT void LXBEnableAccount(const CAccnt& account);

// The company preference of the accounts' last download dates, and its entries as its
// readers split them: at runs of the characters of "<SEP>", each piece at runs of "=".
constexpr const char* kAcctStatementPref = "AcctStatmentPref";
struct AcctStatementEntry {
  std::vector<std::string> parts;  // a piece counts only with two parts
};
std::vector<AcctStatementEntry> SplitAcctStatementPref(const std::string& value);
// The date kept for the account ("" when none), as the setup code reads it back.
std::string LastTransactionDateForAccount(int32_t recordNumber);
