// The Web Connect controller: the addresses of a bank's Web Connect pages.
#pragma once

#include "host/olengine/values.h"

class WebConnectController {
 public:
  // Tags of the pages: the banking site, the credit-card site, the investment site, and the
  // page for the kind of the bank's first online account.
  static constexpr OETagID kTagBankingSite = 667;
  static constexpr OETagID kTagCardSite = 255;
  static constexpr OETagID kTagInvestmentSite = 453;
  static constexpr OETagID kTagSiteByAccount = 1450;

  // The bank's Web Connect address for the tag's page into url (possibly empty; the tag of
  // the first account's kind leaves url unchanged when that kind is none of the three).
  // Answers 0.
  static short GetBrowserCentricURL(const char* bankName, StretchyString& url, OETagID tag);
};
