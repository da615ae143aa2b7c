// Counting and picking banks and online accounts by service over the engine's cache, the
// centre's first bank, bank logos and an account's downloaded statement summary.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

#include "accounts/account_queries.h"

extern "C" {

// Nothing counts until online banking was used in the company file (said per function).
LX_EXPORT bool AnyExistingOnlineAccounts();
LX_EXPORT short GetNumBanksWithOnlineAccnts(OnlineServiceType svc);
LX_EXPORT bool GetNthBankWithOnlineAccntsName(OnlineServiceType svc, short n, char* name,
                                              short length);
LX_EXPORT short GetNumAccntsForBank(OnlineServiceType svc, const char* bankName);
// Also 0 while a branding update is pending.
LX_EXPORT short GetNumOnlineAccts(OnlineServiceType svc);
// The n-th (from 0) qualifying account of the bank (BID 0: any bank); out is set also when
// none is found (to an empty account). Answers whether out is a valid account.
LX_EXPORT bool GetNthOnlineAccnt(CAccnt* out, ULONG bid, short n, OnlineServiceType svc);
// The same without hidden (inactive) accounts.
LX_EXPORT bool GetNthActiveOnlineAccnt(CAccnt* out, ULONG bid, short n, OnlineServiceType svc);
LX_EXPORT short GetNumActiveOnlineAccts(OnlineServiceType svc);
// The centre's first bank: its name into name (length bytes), its BID as the answer.
LX_EXPORT ULONG SelectCurrentOnlineBank(char* name, short length);
LX_EXPORT void DestroyBankBitmap(HBITMAP bitmap);
LX_EXPORT bool LXBGetAcctStmtByAcctRef(const CAccnt& account, LXBAccntStmtTag* out);
LX_EXPORT CAccnt* ReadAccntForTxID(CAccnt* account, unsigned short id);
LX_EXPORT unsigned short ReadTxIDForAccnt(const CAccnt& account);

}  // extern "C"

// The n-th banking (bill-pay) account of the bank, or no account.
LX_EXPORT CAccnt& GetNthBOLAccntForBank(CAccnt& account, unsigned short n, char* bankName);
LX_EXPORT CAccnt& GetNthPOLAccntForBank(CAccnt& account, unsigned short n, char* bankName);
// A bank's logo for a marketing feature; the caller frees it with DestroyBankBitmap. Banks
// carry no logo in this system, so the answer is null (and the picture never the bank's own).
LX_EXPORT HBITMAP GetBankBitmap(HBITMAP* bitmap, ULONG bid, int32_t feature);
LX_EXPORT HBITMAP GetBankBitmap(HBITMAP* bitmap, ULONG bid, int32_t feature,
                                unsigned char* ownBitmap);
// The form of callers that keep the logo as an untyped handle; false when there is none.
bool GetBankBitmap(void** bitmap, uint32_t bid, int feature);
