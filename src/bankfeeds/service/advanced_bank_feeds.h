// The advanced bank-feeds mode's switches and tunings, the user's sign-in to the maker's
// account, and the categorization of every downloaded transaction that has no account yet.
// None lets an exception out: each answers its fallback instead.
#pragma once

#include <cstdint>
#include <string>

#include "host/win.h"

// Kill switches of [AdvancedOnlineBanking], read once per process; true when they cannot be
// read.
extern "C" LX_EXPORT bool IsAdvancedOnlineBankingEnabled();
extern "C" LX_EXPORT bool IsCategorizationEnabled();
extern "C" LX_EXPORT bool IsLXRegisterTransactionWithResolveEnabled();
// The days around a downloaded transaction's date in which a register transaction counts as
// a partial match: [AdvancedOnlineBanking] DateThresholdForPartaillyMatchedTxn of the data
// INI, else the configuration engine's; a number above 0 replaces 14. Read once.
extern "C" LX_EXPORT uint32_t GetDateThresholdForPartiallyMatched();
// Tests read the switches and tunings again, as a new process would.
void ResetAdvancedBankFeedsSettingsForTest();

// The signed-in user's authorization header line without its line end; "" when nobody is
// signed in.
LX_EXPORT std::string GetOAuth2HeaderCPP();
// Asks for the authorization to be renewed; true when it was.
LX_EXPORT bool RefreshOAuth2Header();
// The sign-in prompt; true when the user signed in.
extern "C" LX_EXPORT bool XPPLoginAOLB(unsigned char a, unsigned char b, unsigned char c,
                                       unsigned char d, const char* text);

// Sends every downloaded transaction without an account to the categorization service and
// stores the account of the category it proposes (record 1 when it names none). True when the
// run completed or had nothing to do.
extern "C" LX_EXPORT bool CategorizeAllTransactions();
// Tests put a categorizer of their own in place of the service (null: the service again).
void SetDownloadCategorizer(bool (*categorize)());
