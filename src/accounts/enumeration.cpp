// Bank and account enumeration: nothing counts until online banking was used in the file.
#include "accounts/enumeration.h"

#include <vector>

#include "host/olengine.h"
#include "host/preflib.h"

#include "core/module_queries.h"

namespace {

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

}  // namespace

int32_t GetNumBanksWithOnlineAccnts(OnlineServiceType svc) {
  if (!OnlineEver()) return 0;
  int32_t count = 0;
  for (int32_t i = 0, n = EBCache::GetNumBanks(); i < n; ++i) {
    EBBankInfoItem bank{};
    if (EBCache::GetBankInfoItem(i, bank) && Qualifies(bank, svc)) ++count;
  }
  return count;
}

int32_t GetNumOnlineAccts(OnlineServiceType svc) {
  if (!OnlineEver() || IsBrandingNecessary()) return 0;
  switch (svc) {
    case kServiceBanking:
      return EBCache::GetNumAcctsBOL();
    case kServiceBillPay:
      return EBCache::GetNumAcctsPOL();
    case kServiceEither:
      return EBCache::GetNumAcctsEB();
    default:
      return 0;
  }
}

bool GetNthOnlineAccnt(CAccnt* out, uint32_t bid, short n, OnlineServiceType svc) {
  if (!out) return false;
  *out = CAccnt();
  if (!OnlineEver()) return false;
  std::vector<EBAcctInfo> list;
  EBCache::GetAcctInfoList(list, 0);
  short seen = 0;
  for (const EBAcctInfo& account : list) {
    if ((bid != 0 && account.bid != bid) || !Qualifies(account, svc)) continue;
    if (seen++ == n) {
      *out = CAccnt(account.recordNumber, 1);
      return out->IsValid();
    }
  }
  return false;
}

bool GetBankBitmap(void** bitmap, uint32_t /*bid*/, int /*size*/) {
  if (bitmap) *bitmap = nullptr;
  return false;
}
