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
      if (first > 0 && EBCache::IsAcctBankOnline(first))
        tag = kTagBankingSite;
      else if (first > 0 && EBCache::IsAcctCreditCard(first))
        tag = kTagCardSite;
      else
        return short{0};  // Not built yet: investment accounts, which this system has none of
    }
    const char* feature = OETagDictionary::TheOETagDictionary()->GetTagString(tag);
    url = EBCache::GetWebConnectInfoForFeature(bid, feature).c_str();
    return short{0};
  });
}
