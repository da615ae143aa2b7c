// The console's account link: a number another online account of the bank holds is refused,
// and an unlink switches the online part off in one write transaction, freeing the number.
#include <gtest/gtest.h>

#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "hostenv/hostenv.h"

#include "accounts/account_queries.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kBank = "Link Test Bank";
constexpr uint32_t kBid = 19620;

class AccountLinkTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(kBid, kBank)), kUnknownBankHandle);
    checking_ = LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "5550001");
    spare_ = NewAccount("Spare");
  }

  static int32_t NewAccount(const char* name) {
    CAccnt account;
    account.SetName(name);
    account.SetType(kAccntTypeBank);
    account.SetOnlineAccntType(0);
    EXPECT_TRUE(account.Save());
    return account.GetRecNum();
  }

  int32_t checking_ = 0;
  int32_t spare_ = 0;
};

}  // namespace

TEST_F(AccountLinkTest, ANumberAnotherAccountHoldsIsRefusedAndNothingChanges) {
  std::string before = Host::CompanyDigest();
  EXPECT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550001"), kLXBNumberHeld);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_FALSE(CAccnt(spare_).GetOnlineEnabled());
  // The same number at another routing number is another account; linking the holder again to
  // its own number is no conflict.
  EXPECT_EQ(LXBLinkAccountOnline(spare_, kBank, "021000021", "5550001"), kLXBDone);
  EXPECT_EQ(LXBLinkAccountOnline(checking_, kBank, "121000248", "5550001"), kLXBDone);
}

TEST_F(AccountLinkTest, UnlinkSwitchesTheOnlinePartOffAndFreesTheNumber) {
  ASSERT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "5550001"), checking_);
  EXPECT_EQ(LXBUnlinkAccountOnline(checking_), kLXBDone);
  CAccnt account(checking_);
  EXPECT_FALSE(account.GetOnlineEnabled());
  EXPECT_FALSE(account.GetOnlineBanking());
  EXPECT_EQ(account.GetOnlineBankID(), 0u);
  EXPECT_TRUE(account.GetOnlineAccntNum().IsEmpty());
  EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "5550001"), 0);
  char ending[8] = {};
  EXPECT_EQ(LXBGetAccountNumberEnding(checking_, ending, sizeof ending), 0);
  EXPECT_EQ(LXBGetNumAllAccntsForBank(kBank), 1) << "the map keeps the entry, disabled";

  EXPECT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550001"), kLXBDone);
  EXPECT_EQ(LXBUnlinkAccountOnline(checking_), kLXBNotOnline);
  EXPECT_EQ(LXBUnlinkAccountOnline(99999), kLXBNoAccount);
  // Linked again, the first account takes up its disabled entry.
  EXPECT_EQ(LXBLinkAccountOnline(checking_, kBank, "121000248", "7770002"), kLXBDone);
  EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "7770002"), checking_);
}

TEST_F(AccountLinkTest, AnUnlinkIsWholeOrNothingWhateverWriteFails) {
  std::string linked = Host::CompanyDigest();
  bool fired = true;
  for (int n = 1; fired; ++n) {
    ASSERT_LT(n, 200) << "the injected failure never stops firing";
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    Host::FailNthWrite(n);
    int32_t result = LXBUnlinkAccountOnline(checking_);
    fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (result == kLXBDone) break;
    EXPECT_TRUE(result == kLXBNotWritten || result == kLXBRefusedByEngine) << result;
    EXPECT_EQ(Host::CompanyDigest(), linked);
    EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "5550001"), checking_);
  }
  EXPECT_FALSE(fired) << "the unlink succeeded only once no write was refused";
  EXPECT_FALSE(CAccnt(checking_).GetOnlineEnabled());
}
