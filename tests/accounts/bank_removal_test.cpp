// The console's removal of an online bank: its accounts' online part and the bank's profile go
// together in one write transaction, or nothing goes.
#include <gtest/gtest.h>

#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"

#include "accounts/account_queries.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kBank = "Removal Test Bank";
constexpr const char* kOther = "Staying Bank";

class BankRemovalTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19630, kBank)), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19631, kOther)), kUnknownBankHandle);
    checking_ = LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "1001");
    savings_ = LxTest::LinkedAccount("Savings", kAccntTypeBank, 1, kBank, "121000248", "1002");
    other_ = LxTest::LinkedAccount("Elsewhere", kAccntTypeBank, 0, kOther, "021000021", "2001");
  }

  int32_t checking_ = 0;
  int32_t savings_ = 0;
  int32_t other_ = 0;
};

}  // namespace

TEST_F(BankRemovalTest, TheBankAndItsAccountsOnlinePartGoAndTheOtherBankStays) {
  EXPECT_EQ(LXBRemoveOnlineBank(kBank), 2);
  EXPECT_EQ(GetPersistantID(kBank), 0u);
  EXPECT_FALSE(CAccnt(checking_).GetOnlineEnabled());
  EXPECT_FALSE(CAccnt(savings_).GetOnlineEnabled());
  EXPECT_TRUE(CAccnt(other_).GetOnlineEnabled());
  EXPECT_EQ(EBCache::GetFirstAcctRef(19631, "021000021", "2001"), other_);
  // Read again from the company file, the bank is gone there too.
  EBCache::FreeCache();
  EXPECT_EQ(EBCache::MapBankNameToBID(kBank), 0u);
  EXPECT_EQ(EBCache::MapBankNameToBID(kOther), 19631u);
  EXPECT_EQ(LXBRemoveOnlineBank(kBank), kLXBNoBank);
}

TEST_F(BankRemovalTest, ARemovalIsWholeOrNothingWhateverWriteFails) {
  std::string before = Host::CompanyDigest();
  bool fired = true;
  int32_t result = 0;
  for (int n = 1; fired; ++n) {
    ASSERT_LT(n, 500) << "the injected failure never stops firing";
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    Host::FailNthWrite(n);
    result = LXBRemoveOnlineBank(kBank);
    fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (result >= 0) break;
    // A refused write of the engine's account setup is the engine's refusal.
    EXPECT_TRUE(result == kLXBNotWritten || result == kLXBRefusedByEngine) << result;
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_EQ(GetPersistantID(kBank), 19630u);
    EXPECT_TRUE(CAccnt(checking_).GetOnlineEnabled());
  }
  EXPECT_FALSE(fired);
  EXPECT_EQ(result, 2);
}
