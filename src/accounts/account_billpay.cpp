// What the bill payments of an account may carry: the bill-pay message set of its bank's FI
// profile, extended payments and the longest payment memo.
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/preflib.h"

#include "accounts/account_queries.h"
#include "accounts/profiles.h"
#include "base/boundary.h"

namespace {

constexpr int32_t kTagBillPayMessageSet = 212;
constexpr int32_t kTagBillPayMessageSetVersion = 213;
constexpr int32_t kTagExtendedPayment = 376;
constexpr short kPlainMemoLength = 255;
constexpr short kLongMemoLength = 1280;
constexpr short kShortMemoLength = 80;

// The bank of the account's online BID; null when the engine knows none.
const char* BankOf(const CAccnt& account) {
  uint32_t bid = account.GetOnlineBankID();
  return bid != 0 ? EBCache::MapBIDToBankName(bid) : nullptr;
}

OlProfileRs* GetProfileRsForAccnt(const CAccnt& account) {
  OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(account.GetOnlineBankID(), nullptr);
  return info ? info->GetProfileRs() : nullptr;
}

bool AllowsLongMemo(short version) { return version == 2 || version == 20 || version >= 150; }

CAccnt AccountOf(const TargType& target) { return CAccnt(target.GetAccnt(), 1); }

}  // namespace

short LXBGetBillPayMessageSetVer(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBGetBillPayMessageSetVer", short{-1}, [&] {
    OlProfileRs* profile = GetProfileRsForAccnt(account);
    return profile ? profile->FindMsgSetVer(kTagBillPayMessageSet, kTagBillPayMessageSetVersion)
                   : short{-1};
  });
}

bool LXBHasExtendedPayment(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBHasExtendedPayment", false, [&] {
    const char* bank = BankOf(account);
    if (!bank || !GetPDynPrefs()->GetOnlineEver() || IsBrandingNecessary() ||
        !EBCache::IsAcctNPCBillPay(account.GetRecNum(), 0))
      return false;
    if (!EBCache::IsBankOFX(bank)) return true;
    OlProfileRs* profile = GetProfileRsForAccnt(account);
    int32_t value = 0;
    return profile && profile->GetBillPayValue(kTagExtendedPayment, &value) && value != 0;
  });
}

bool LXBIsOFXServerKSV(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBIsOFXServerKSV", false, [&] {
    const char* bank = BankOf(account);
    if (!bank || !EBCache::IsBankOFX(bank)) return false;
    OEBrenBrandDetails* details =
        OlBrandList::TheOlBrandList()->GetBrandDetails(account.GetOnlineBankID());
    return details && details->GetBillPayProcessorID() == "KSV";
  });
}

short LXBGetExtendedPaymentMemoLength(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::LXBGetExtendedPaymentMemoLength", kPlainMemoLength, [&] {
    short version = LXBGetBillPayMessageSetVer(account);
    if (LXBIsOFXServerKSV(account)) {
      if (version == 1 || version == 100 || version == 102) return kShortMemoLength;
      return AllowsLongMemo(version) ? kLongMemoLength : kPlainMemoLength;
    }
    if (version == 1 || version == 102) return kPlainMemoLength;
    return AllowsLongMemo(version) ? kLongMemoLength : kPlainMemoLength;
  });
}

short LXBGetBillPayMessageSetVer(const TargType& target) {
  return Guarded(LX_HERE, "OLB::LXBGetBillPayMessageSetVer", short{-1},
                 [&] { return LXBGetBillPayMessageSetVer(AccountOf(target)); });
}

bool LXBHasExtendedPayment(const TargType& target) {
  return Guarded(LX_HERE, "OLB::LXBHasExtendedPayment", false,
                 [&] { return LXBHasExtendedPayment(AccountOf(target)); });
}

bool LXBIsOFXServerKSV(const TargType& target) {
  return Guarded(LX_HERE, "OLB::LXBIsOFXServerKSV", false,
                 [&] { return LXBIsOFXServerKSV(AccountOf(target)); });
}

short LXBGetExtendedPaymentMemoLength(const TargType& target) {
  return Guarded(LX_HERE, "OLB::LXBGetExtendedPaymentMemoLength", kPlainMemoLength,
                 [&] { return LXBGetExtendedPaymentMemoLength(AccountOf(target)); });
}
