// Account deactivation: the last download date kept in "AcctStatmentPref" (an entry replaced
// in place or appended), Web Connect accounts left out of it, the bridge's two entries for
// provider accounts and the undo when it refuses; and the online part switched off and on.
#include "accounts/account_deactivation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "accounts/account_queries.h"
#include "accounts/statement_rows.h"
#include "support/module_fixture.h"

extern "C" unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out, size_t size);

namespace {

constexpr const char* kBank = "Deactivation Bank";
const char kAnchor = 0;

// 5 March 2026 as the engine packs it.
constexpr ONLINE_DATE_TYPE kMarch5 = (26 << 9) | (3 << 5) | 5;

class DeactivationTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19540, kBank)), kUnknownBankHandle);
    checking_ =
        LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "11112222");
    SetNetBridgeFolder(LX_LIB_DIR);
  }
  void TearDown() override {
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    ModuleFixture::TearDown();
  }

  void Downloaded(int32_t recNum) {
    AcctStmtInfo info;
    info.hasOnlineBalance = true;
    info.balanceDate = kMarch5;
    ASSERT_TRUE(VEBBank().PutAcctInfo(recNum, info));
  }

  std::string Pref() const {
    Util::TString value;
    DBPreferences::GetCompanyDBPreference(kAcctStatementPref, value);
    return value.c_str();
  }

  // The cached account marked as one the bank-feeds provider serves.
  void ServedByProvider(int32_t recNum, const char* providerId) {
    EBAcctSetupItem item{};
    ASSERT_TRUE(EBCache::GetAcctSetupItem(recNum, item));
    item.webConnectPreferred = kEBExpWebConnect;
    std::snprintf(item.providerAccountId, sizeof item.providerAccountId, "%s", providerId);
    EBCache::AddAcctInfo(item);
  }

  bool EngineHolds(int32_t recNum) {
    EBAcctSetupItem item{};
    return EBCache::GetAcctSetupItem(recNum, item);
  }

  int32_t checking_ = 0;
};

TEST_F(DeactivationTest, TheLastDownloadDateReplacesTheAccountsEntryInPlace) {
  Downloaded(checking_);
  std::string me = std::to_string(checking_);
  std::string other = std::to_string(checking_ + 5);
  DBPreferences::SetCompanyDBPreference(kAcctStatementPref,
                                        (other + "=01-02-2026<SEP>" + me + "=11-30-2025").c_str());
  LXBDeleteAccount(CAccnt(checking_, 1));
  EXPECT_EQ(Pref(), other + "=01-02-2026<SEP>" + me + "=03-05-2026");
  EXPECT_EQ(LastTransactionDateForAccount(checking_), "03-05-2026");
  EXPECT_FALSE(EngineHolds(checking_));
}

TEST_F(DeactivationTest, AnEntryWithoutItsDateDoesNotCountAndTheNewOneIsAppended) {
  Downloaded(checking_);
  std::string me = std::to_string(checking_);
  DBPreferences::SetCompanyDBPreference(kAcctStatementPref, (me + "<SEP>4=12-01-2025").c_str());
  LXBDeleteAccount(CAccnt(checking_, 1));
  EXPECT_EQ(Pref(), me + "<SEP>4=12-01-2025<SEP>" + me + "=03-05-2026");

  // Without a preference yet the value is the one entry.
  int32_t savings = LxTest::LinkedAccount("Savings", kAccntTypeBank, 1, kBank, "121000248", "3333");
  DBPreferences::SetCompanyDBPreference(kAcctStatementPref, "");
  Downloaded(savings);
  LXBDeleteAccount(CAccnt(savings, 1));
  EXPECT_EQ(Pref(), std::to_string(savings) + "=03-05-2026");
}

TEST_F(DeactivationTest, AWebConnectAccountGetsNoEntryButLeavesTheEngine) {
  Downloaded(checking_);
  EBAcctSetupItem item{};
  ASSERT_TRUE(EBCache::GetAcctSetupItem(checking_, item));
  item.webConnectPreferred = 1;
  EBCache::AddAcctInfo(item);
  LXBDeleteAccount(CAccnt(checking_, 1));
  EXPECT_EQ(Pref(), "");
  EXPECT_FALSE(EngineHolds(checking_));
  LXBDeleteAccount(CAccnt());  // an invalid account: nothing happens
}

TEST_F(DeactivationTest, ProviderAccountsGoThroughTheBridgeAndARefusalIsUndone) {
  Downloaded(checking_);
  ServedByProvider(checking_, "");
  Host::TakeLogLines();
  LXBDeleteAccount(CAccnt(checking_, 1));
  EXPECT_TRUE(Host::LogContains("NetBridge: DeleteIDXAccount " + std::to_string(checking_)));
  EXPECT_FALSE(EngineHolds(checking_));

  int32_t card = LxTest::LinkedAccount("Visa", kAccntTypeCreditCard, 2, kBank, "", "44445555");
  ServedByProvider(card, "TP-778");
  _UtilWritePrivateProfileString("NetBridge", "DeleteAccount", "refuse", GetLXDebugIniFileName());
  CAccnt account(card, 1);
  account.SetOnlineEnabled(false);
  account.SetShowOnlineTab(false);
  account.SetOnlineBanking(false);
  LXBDeleteAccount(account);
  EXPECT_TRUE(Host::LogContains("NetBridge: DeleteEWCAccount TP-778"));
  EXPECT_TRUE(
      user_.WasShown("Your attempt to de-activate account failed. Try again after some "
                     "time. If this error persists, contact your administrator"));
  EXPECT_TRUE(account.GetOnlineEnabled());
  EXPECT_TRUE(account.GetShowOnlineTab());
  EXPECT_TRUE(account.GetOnlineBanking());
  EXPECT_TRUE(EngineHolds(card)) << "the engine's account stays";

  // Without the bridge installed the removal is refused the same way.
  SetNetBridgeFolder("/nonexistent");
  user_.ClearShown();
  LXBDeleteAccount(account);
  EXPECT_TRUE(user_.WasShown("Your attempt to de-activate account failed."));
  EXPECT_TRUE(EngineHolds(card));
}

TEST_F(DeactivationTest, TheOnlinePartIsSwitchedOffAndBackOn) {
  Downloaded(checking_);
  EXPECT_EQ(LXBSetAccountOnline(checking_, 0), 0);
  CAccnt off(checking_, 1);
  EXPECT_FALSE(off.GetOnlineEnabled());
  EXPECT_FALSE(EngineHolds(checking_));
  EXPECT_EQ(LastTransactionDateForAccount(checking_), "03-05-2026");
  EXPECT_EQ(LXBSetAccountOnline(checking_, 0), -2) << "already off";

  EXPECT_EQ(LXBSetAccountOnline(checking_, 1), 0);
  CAccnt on(checking_, 1);
  EXPECT_TRUE(on.GetOnlineEnabled());
  EXPECT_TRUE(EngineHolds(checking_));
  char ending[8] = {};
  ASSERT_TRUE(LXBGetAccountNumberEnding(checking_, ending, sizeof ending));
  EXPECT_STREQ(ending, "2222");
  EXPECT_EQ(LXBSetAccountOnline(999999, 1), -1);

  // Disabling the map entry keeps the account out of the engine's list until it is enabled.
  LXBDisableAccount(on);
  EXPECT_FALSE(EngineHolds(checking_));
  LXBEnableAccount(on);
  EXPECT_TRUE(EngineHolds(checking_));
}

}  // namespace
