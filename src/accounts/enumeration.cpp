// Bank and account enumeration over the engine's bank cache: nothing counts until online
// banking was used in the company file.
#include "accounts/enumeration.h"

#include <cstring>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"

#include "accounts/profiles.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/date_adapter.h"

namespace {

// The gate for the counting functions: while it is false they answer 0 or false without reading
// the bank cache. GetNthBOLAccntForBank, GetNthPOLAccntForBank and LXBGetAcctStmtByAcctRef do not
// ask it, and SelectCurrentOnlineBank asks it only before falling back to the first bank.
bool OnlineEver() { return GetPDynPrefs()->GetOnlineEver(); }

bool Qualifies(const EBBankInfoItem& bank, OnlineServiceType svc) {
  switch (svc) {
    case kServiceBanking:
      return bank.hasBanking;
    case kServiceBillPay:
      return bank.hasBillPay;
    case kServiceEither:
      return bank.hasBanking || bank.hasBillPay;
    default:
      return false;
  }
}

// Unlike the bank form above, kServiceEither takes an account even when both of its service flags
// are off. A service value outside the three qualifies nothing.
bool Qualifies(const EBAcctInfo& account, OnlineServiceType svc) {
  switch (svc) {
    case kServiceBanking:
      return account.bankingEnabled;
    case kServiceBillPay:
      return account.billPayEnabled;
    case kServiceEither:
      return true;
    default:
      return false;
  }
}

// The length counts the terminator, so at most length - 1 bytes are copied: "Savings" with length
// 5 becomes "Savi". A null buffer or a length of 0 or less writes nothing.
void CopyCut(char* out, short length, const char* text) {
  if (!out || length <= 0) return;
  size_t n = strnlen(text, static_cast<size_t>(length) - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The n-th qualifying account of the account information list; hidden ones are skipped and
// not counted when activeOnly is set.
bool NthAccount(CAccnt* out, uint32_t bid, short n, OnlineServiceType svc, bool activeOnly) {
  if (!out) return false;
  *out = CAccnt();
  if (!OnlineEver() || n < 0) return false;
  std::vector<EBAcctInfo> list;
  EBCache::GetAcctInfoList(list, 0);
  short seen = 0;
  for (const EBAcctInfo& info : list) {
    if ((bid != 0 && info.bid != bid) || !Qualifies(info, svc)) continue;
    if (activeOnly) {
      CAccnt account(info.recordNumber, 1);
      // An account that is not valid is not skipped here: it keeps its place in the numbering, and
      // asking for its number answers false.
      if (account.IsValid() && account.GetIsHidden()) continue;
    }
    // Numbering starts at 0: for n = 1 the first qualifying account compares 0 and is passed over,
    // the second compares 1 and is taken.
    if (seen++ == n) {
      *out = CAccnt(info.recordNumber, 1);
      return out->IsValid();
    }
  }
  return false;
}

// The first bank of the cache with banking or bill-pay accounts, into name.
bool FirstBankWithAccounts(char* name, short length) {
  EBBankInfoItem bank{};
  for (int32_t i = 0, n = EBCache::GetNumBanks(); i < n; ++i) {
    if (EBCache::GetBankInfoItem(i, bank) && (bank.hasBanking || bank.hasBillPay)) {
      CopyCut(name, length, bank.name);
      return true;
    }
  }
  // With no such bank, name keeps what it held; SelectCurrentOnlineBank then goes on with that
  // text.
  return false;
}

// A packed value of 0 stands for no date, so it stays the null date and is not converted.
DateType32 EngineDate(uint16_t packed) {
  DateType32 date = NullDate();
  if (packed != 0) LXBDate::PackedDateToDateType32(date, packed);
  return date;
}

}  // namespace

// Looks at the number of cached banks only, so one bank is enough even if neither of its service
// flags is set.
bool AnyExistingOnlineAccounts() {
  return Guarded(LX_HERE, "OLB::AnyExistingOnlineAccounts", false,
                 [] { return OnlineEver() && EBCache::GetNumBanks() >= 1; });
}

short GetNumBanksWithOnlineAccnts(OnlineServiceType svc) {
  return Guarded(LX_HERE, "OLB::GetNumBanksWithOnlineAccnts", short{0}, [svc] {
    if (!OnlineEver()) return short{0};
    short count = 0;
    EBBankInfoItem bank{};
    for (int32_t i = 0, n = EBCache::GetNumBanks(); i < n; ++i)
      if (EBCache::GetBankInfoItem(i, bank) && Qualifies(bank, svc)) ++count;
    return count;
  });
}

// Walks the cache in the same order and with the same test as GetNumBanksWithOnlineAccnts, so n
// runs from 0 to that count minus 1 while the cache is unchanged. On false, name is not written.
bool GetNthBankWithOnlineAccntsName(OnlineServiceType svc, short n, char* name, short length) {
  return Guarded(LX_HERE, "OLB::GetNthBankWithOnlineAccntsName", false, [&] {
    if (!OnlineEver() || n < 0) return false;
    short seen = 0;
    EBBankInfoItem bank{};
    for (int32_t i = 0, count = EBCache::GetNumBanks(); i < count; ++i) {
      if (!EBCache::GetBankInfoItem(i, bank) || !Qualifies(bank, svc)) continue;
      if (seen++ == n) {
        CopyCut(name, length, bank.name);
        return true;
      }
    }
    return false;
  });
}

// The counts come from the engine by bank name. A pending branding update does not make them 0, as
// it does in GetNumOnlineAccts.
short GetNumAccntsForBank(OnlineServiceType svc, const char* bankName) {
  return Guarded(LX_HERE, "OLB::GetNumAccntsForBank", short{0}, [&] {
    if (!OnlineEver()) return short{0};
    switch (svc) {
      case kServiceBanking:
        return static_cast<short>(EBCache::GetNumAcctsBOL(bankName));
      case kServiceBillPay:
        return static_cast<short>(EBCache::GetNumAcctsPOL(bankName));
      case kServiceEither:
        return static_cast<short>(EBCache::GetNumAcctsEB(bankName, 0));
      default:
        return short{0};
    }
  });
}

short GetNumOnlineAccts(OnlineServiceType svc) {
  return Guarded(LX_HERE, "OLB::GetNumOnlineAccts", short{0}, [svc] {
    if (!OnlineEver() || IsBrandingNecessary()) return short{0};
    switch (svc) {
      case kServiceBanking:
        return static_cast<short>(EBCache::GetNumAcctsBOL());
      case kServiceBillPay:
        return static_cast<short>(EBCache::GetNumAcctsPOL());
      case kServiceEither:
        return static_cast<short>(EBCache::GetNumAcctsEB());
      default:
        return short{0};
    }
  });
}

bool GetNthOnlineAccnt(CAccnt* out, ULONG bid, short n, OnlineServiceType svc) {
  return Guarded(LX_HERE, "OLB::GetNthOnlineAccnt", false,
                 [&] { return NthAccount(out, bid, n, svc, false); });
}

bool GetNthActiveOnlineAccnt(CAccnt* out, ULONG bid, short n, OnlineServiceType svc) {
  return Guarded(LX_HERE, "OLB::GetNthActiveOnlineAccnt", false,
                 [&] { return NthAccount(out, bid, n, svc, true); });
}

// GetNumOnlineAccts bounds the loop, so a pending branding update gives 0 here too. Hidden
// accounts keep their numbers in the walk and are left out of the count only. Each NthAccount call
// fetches the whole account list again, so the work grows with the square of the number of
// accounts.
short GetNumActiveOnlineAccts(OnlineServiceType svc) {
  return Guarded(LX_HERE, "OLB::GetNumActiveOnlineAccts", short{0}, [svc] {
    short count = 0;
    CAccnt account;
    for (short i = 0, n = GetNumOnlineAccts(svc); i < n; ++i)
      if (NthAccount(&account, 0, i, svc, false) && !account.GetIsHidden()) ++count;
    return count;
  });
}

CAccnt& GetNthBOLAccntForBank(CAccnt& account, unsigned short n, char* bankName) {
  GuardedVoid(LX_HERE, "OLB::GetNthBOLAccntForBank", [&] {
    // A record number below 1 means the engine has no such account; the caller's object is then
    // emptied, so it cannot keep an earlier account.
    int32_t recordNumber = EBCache::GetNthAcctNumForBank(n, bankName);
    account = recordNumber >= 1 ? CAccnt(recordNumber, 1) : CAccnt();
  });
  return account;
}

CAccnt& GetNthPOLAccntForBank(CAccnt& account, unsigned short n, char* bankName) {
  GuardedVoid(LX_HERE, "OLB::GetNthPOLAccntForBank", [&] {
    int32_t recordNumber = EBCache::GetNthPOLAcctNumForBank(n, bankName);
    account = recordNumber >= 1 ? CAccnt(recordNumber, 1) : CAccnt();
  });
  return account;
}

// The name buffer is input as well as output, so it must hold a terminated string on entry. The
// remembered bank's name replaces it when that BID still has a name; otherwise the caller's text
// is the candidate. It must be large enough for the whole name, because the comparison and the BID
// lookup use the text as written there.
ULONG SelectCurrentOnlineBank(char* name, short length) {
  return Guarded(LX_HERE, "OLB::SelectCurrentOnlineBank", ULONG{0}, [&]() -> ULONG {
    if (!name || length <= 0) return 0;
    CDynamicPrefs* prefs = GetPDynPrefs();
    uint32_t last = prefs->GetLastOnlineBank();
    if (last != 0) {
      char stored[65] = {};
      if (PersistantIDToBankName(last, stored)) CopyCut(name, length, stored);
    }
    // The candidate stays only if a cached bank of exactly that name has banking or bill-pay
    // accounts. If BID 7 is remembered but its bank has neither, the first bank that has, say BID
    // 3, takes its place, and 3 is remembered and answered.
    if (name[0]) {
      bool stays = false;
      EBBankInfoItem bank{};
      for (int32_t i = 0, n = EBCache::GetNumBanksEB(); i < n && !stays; ++i)
        stays = EBCache::GetBankInfoItem(i, bank) && (bank.hasBanking || bank.hasBillPay) &&
                std::strcmp(bank.name, name) == 0;
      if (!stays && OnlineEver()) FirstBankWithAccounts(name, length);
    } else if (OnlineEver()) {
      FirstBankWithAccounts(name, length);
    }
    uint32_t bid = GetPersistantID(name);
    // The preference is written only when the bank changed, so repeated calls with the same result
    // store nothing.
    if (bid != last) prefs->SetLastOnlineBank(bid);
    return bid;
  });
}

HBITMAP GetBankBitmap(HBITMAP* bitmap, ULONG bid, int32_t feature) {
  unsigned char own = 0;
  return GetBankBitmap(bitmap, bid, feature, &own);
}

HBITMAP GetBankBitmap(HBITMAP* bitmap, ULONG /*bid*/, int32_t /*feature*/,
                      unsigned char* ownBitmap) {
  // Both outputs are cleared, so a caller that reads them without checking the answer finds no
  // stale handle or flag.
  if (bitmap) *bitmap = nullptr;
  if (ownBitmap) *ownBitmap = 0;
  return nullptr;
}

bool GetBankBitmap(void** bitmap, uint32_t bid, int feature) {
  // The cast selects the HBITMAP overload. A bare nullptr also converts to void**, and the call
  // could then resolve to this very function.
  HBITMAP made = GetBankBitmap(static_cast<HBITMAP*>(nullptr), bid, feature);
  if (bitmap) *bitmap = made;
  return made != nullptr;
}

void DestroyBankBitmap(HBITMAP /*bitmap*/) {
  // GetBankBitmap makes no bitmaps, so there is none to delete.
}

bool LXBGetAcctStmtByAcctRef(const CAccnt& account, LXBAccntStmtTag* out) {
  return Guarded(LX_HERE, "OLB::LXBGetAcctStmtByAcctRef", false, [&] {
    if (!out) return false;
    *out = LXBAccntStmtTag{};
    // Set before the engine is asked, so when the lookup fails out holds the account and otherwise
    // default values.
    out->account = account;
    EBCache::InitAcctInfoList();
    AcctStmtInfo info;
    if (!VEBBank().GetAcctInfo(info, account.GetRecNum())) return false;
    out->status = info.status;
    // The engine gives balances in cents, 12345 being 123.45. Without its flag a balance keeps the
    // default from the reset above.
    if (info.hasOnlineBalance) out->onlineBalance = BalType::FromCents(info.onlineBalance);
    if (info.hasSecondBalance) out->secondBalance = BalType::FromCents(info.secondBalance);
    out->date1 = EngineDate(info.date1);
    out->date2 = EngineDate(info.date2);
    out->onlineBalanceDate = EngineDate(info.balanceDate);
    out->engineValue = info.value;
    return true;
  });
}

// Answers the pointer it was given, null included, so the result does not tell whether the id was
// found; FOLBAdapter::Add checks the account itself for that.
CAccnt* ReadAccntForTxID(CAccnt* account, unsigned short id) {
  return Guarded(LX_HERE, "OLB::ReadAccntForTxID", account, [&] {
    if (account) AccountMapIDToAccnt(account, id);
    return account;
  });
}

unsigned short ReadTxIDForAccnt(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::ReadTxIDForAccnt", static_cast<unsigned short>(0),
                 [&] { return AccountMapAccntToID(account); });
}
