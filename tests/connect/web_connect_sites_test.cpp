// A bank's Web Connect site by feature, and by the kind of the bank's first account: banking,
// credit card or investment, and the address left alone when the bank has no such account.
#include <gtest/gtest.h>

#include <string>

#include "host/olengine/caches.h"

#include "connect/web_connect_controller.h"
#include "support/module_fixture.h"

namespace {

// The profile and the accounts are tied together by this id alone: AddAccount turns it into a
// handle with MapBIDToHandle, so the profile has to be in the cache before an account is added.
constexpr uint32_t kBid = 19620;
constexpr const char* kBank = "Site Bank";

class WebConnectControllerTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    EBBankProfile profile = LxTest::BankProfile(kBid, kBank);
    profile.webConnectBankingSite = "https://bank.site.test/";
    profile.webConnectCardSite = "https://card.site.test/";
    profile.webConnectInvestmentSite = "https://invest.site.test/";
    ASSERT_NE(EBCache::AddBankProfile(profile), kUnknownBankHandle);
  }

  // Both calls in the last test reuse record number 41, and that test needs the newly added
  // account to be the one that decides the site.
  static void AddAccount(EBAccountType type) {
    EBAcctSetupItem item{};
    item.recordNumber = 41;
    item.bid = kBid;
    item.bankingEnabled = true;
    item.bankHandle = EBCache::MapBIDToHandle(kBid);
    item.accountType = type;
    EBCache::AddAcctInfo(item);
  }

  // The url starts as "unchanged" so that a lookup that succeeds without writing an address can be
  // told from one that writes it. A null string becomes "", since a std::string can't be built
  // from null.
  static std::string Site(OETagID tag) {
    StretchyString url;
    url = "unchanged";
    EXPECT_EQ(WebConnectController::GetBrowserCentricURL(kBank, url, tag), 0);
    return url.GetString() ? url.GetString() : "";
  }
};

TEST_F(WebConnectControllerTest, EachFeatureHasItsOwnSite) {
  EXPECT_EQ(Site(WebConnectController::kTagBankingSite), "https://bank.site.test/");
  EXPECT_EQ(Site(WebConnectController::kTagCardSite), "https://card.site.test/");
  EXPECT_EQ(Site(WebConnectController::kTagInvestmentSite), "https://invest.site.test/");
}

TEST_F(WebConnectControllerTest, TheFirstAccountsKindChoosesTheSite) {
  // This has to come before the first AddAccount. Site also expects a return of 0 here, so having
  // no account counts as success.
  EXPECT_EQ(Site(WebConnectController::kTagSiteByAccount), "unchanged") << "no account yet";
  struct Case {
    EBAccountType type;
    const char* site;
  };
  for (const Case& c : {Case{kEBChecking, "https://bank.site.test/"},
                        Case{kEBInvestment, "https://invest.site.test/"}}) {
    AddAccount(c.type);
    EXPECT_EQ(Site(WebConnectController::kTagSiteByAccount), c.site) << c.type;
  }
}

}  // namespace
