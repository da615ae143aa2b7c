// The Web Connect pages of a bank, as the engine's bank cache holds them.
#include "connect/web_connect_controller.h"

#include <string>

#include "host/olengine/caches.h"

#include "accounts/account_queries.h"
#include "core/boundary.h"

short WebConnectController::GetBrowserCentricURL(const char* bankName, StretchyString& url,
                                                 OETagID tag) {
  return Guarded(LX_HERE, "OLB::WebConnectController::GetBrowserCentricURL", short{0}, [&] {
    uint32_t bid = GetPersistantID(bankName);
    if (tag == kTagSiteByAccount) {
      int32_t first = EBCache::GetNthAcctNumForBank(0, bankName);
      // The engine counts an investment account's downloads as banking, so its kind is asked
      // before the banking service.
      EBAcctSetupItem item{};
      if (first > 0 && EBCache::GetAcctSetupItem(first, item) && item.accountType == kEBInvestment)
        tag = kTagInvestmentSite;
      else if (first > 0 && EBCache::IsAcctBankOnline(first))
        tag = kTagBankingSite;
      else if (first > 0 && EBCache::IsAcctCreditCard(first))
        tag = kTagCardSite;
      else
        return short{0};  // no account of a kind with a site: url is left as it was
    }
    const char* feature = OETagDictionary::TheOETagDictionary()->GetTagString(tag);
    url = EBCache::GetWebConnectInfoForFeature(bid, feature).c_str();
    return short{0};
  });
}
