// Profile synchronisation over a table of profile changes: services a bank dropped are switched
// off for its accounts, an account left with none is disabled in the account map, and banks
// without a profile are requested, warned about once, and finally lose their accounts.
#include "accounts/profiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"

#include "accounts/account_queries.h"
#include "base/account_map.h"
#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "support/module_fixture.h"

namespace {

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "Alpha Bank";

EBBankProfile Profile(uint32_t bid, const char* name, int32_t services, uint32_t bankingTypes,
                      bool hasProfile = true) {
  EBBankProfile p = LxTest::BankProfile(bid, name, true);
  p.services = services;
  p.bankingAccountTypes = bankingTypes;
  p.billPayAccountTypes = 0x0F;
  p.hasFIProfile = hasProfile;
  return p;
}

class ProfileSyncTest : public LxTest::ModuleFixture {
 protected:
  // A checking account of the bank, online for banking and, when asked, for bill payment.
  int32_t Account(const char* name, const char* bank, const char* number, bool billPay) {
    int32_t recNum = LxTest::LinkedAccount(name, kAccntTypeBank, 0, bank, "121000248", number);
    OLACCT_INFO info;
    EXPECT_TRUE(EtSetup::EbRetrieveAccount(recNum, &info));
    info.billPayEnabled = billPay ? 1 : 0;
    EXPECT_TRUE(EtSetup::EbSetupAccount(recNum, 0, 0, &info));
    return recNum;
  }

  OLACCT_INFO Info(int32_t recNum) {
    OLACCT_INFO info;
    std::memset(&info, 0, sizeof info);
    EtSetup::EbRetrieveAccount(recNum, &info);
    return info;
  }
};

TEST_F(ProfileSyncTest, ServicesTheBankDroppedAreSwitchedOff) {
  struct Case {
    const char* name;
    int32_t services;
    uint32_t bankingTypes;
    bool billPayBefore;
    int16_t banking;
    int16_t billPay;
    bool disabled;
  };
  const Case kCases[] = {
      {"both services stay", kEBServiceBanking | kEBServiceBillPay, 0x1F, true, 1, 1, false},
      {"bill pay dropped", kEBServiceBanking, 0x1F, true, 1, 0, false},
      {"banking dropped, bill pay kept", kEBServiceBillPay, 0x1F, true, 0, 1, false},
      // Nothing left: the flags are set back and the account is disabled instead.
      {"banking dropped, nothing left", kEBServiceBillPay, 0x1F, false, 1, 1, true},
      {"checking no longer served", kEBServiceBanking, 0x1E, false, 1, 1, true},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string number = "100" + std::to_string(n++);
    ASSERT_NE(
        EBCache::AddBankProfile(Profile(kBid, kBank, kEBServiceBanking | kEBServiceBillPay, 0x1F)),
        kUnknownBankHandle);
    int32_t recNum = Account(("Account " + number).c_str(), kBank, number.c_str(), c.billPayBefore);
    ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank, c.services, c.bankingTypes)),
              kUnknownBankHandle);
    LXBStore::SetVConvTries(1);

    SyncProfilesToAccounts();

    OLACCT_INFO info = Info(recNum);
    EXPECT_EQ(info.bankingEnabled, c.banking);
    EXPECT_EQ(info.billPayEnabled, c.billPay);
    EXPECT_EQ(AccountMapAccntIsDisabled(CAccnt(recNum, 1)) != 0, c.disabled);
    EXPECT_EQ(LXBStore::GetVConvTries(), 0u) << "every bank had its profile";
    AccountMapEnableAccount(CAccnt(recNum, 1));
  }
}

TEST_F(ProfileSyncTest, BanksWithoutAProfileAreRequestedAndWarnedAboutOnce) {
  ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank, kEBServiceBanking, 0x1F, false)),
            kUnknownBankHandle);
  ASSERT_NE(EBCache::AddBankProfile(Profile(19501, "Beta Bank", kEBServiceBanking, 0x1F, false)),
            kUnknownBankHandle);
  Account("Checking", kBank, "111", false);
  Account("Savings", kBank, "222", false);
  Account("Other", "Beta Bank", "333", false);
  LXBStore::SetVConvTries(1);

  SyncProfilesToAccounts();

  size_t warnings = 0;
  for (const auto& e : user_.Shown())
    for (const std::string& line : e.prompt.lines)
      warnings +=
          line.find("Service information could not be obtained for some") != std::string::npos;
  EXPECT_EQ(warnings, 1u);
  EXPECT_EQ(LXBStore::GetVConvTries(), 2u);
  // The requests are kept in the company file for the next online session.
  ReopenCompany();
  OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
  ASSERT_EQ(requests->GetNumBIDs(), 2);
  EXPECT_EQ(requests->GetBID(0), kBid);
  EXPECT_EQ(requests->GetBID(1), 19501u);
}

TEST_F(ProfileSyncTest, ATemporaryProfileServesBeforeTheFirstConversion) {
  ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank, kEBServiceBanking, 0x1F, false)),
            kUnknownBankHandle);
  int32_t recNum = Account("Checking", kBank, "111", true);
  LXBStore::SetVConvTries(0);

  SyncProfilesToAccounts();

  EXPECT_EQ(Info(recNum).billPayEnabled, 0) << "checked against what the bank cache knows";
  EXPECT_EQ(OlBIDRequestList::TheOlBIDRequestList()->GetNumBIDs(), 0);
  EXPECT_FALSE(user_.WasShown("Service information could not be obtained"));
}

TEST_F(ProfileSyncTest, AfterRepeatedTriesTheAccountsLoseTheirOnlinePart) {
  ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank, kEBServiceBanking, 0x1F, false)),
            kUnknownBankHandle);
  int32_t recNum = Account("Checking", kBank, "111", false);
  LXBStore::SetVConvTries(2);

  SyncProfilesToAccounts();

  EXPECT_TRUE(
      user_.WasShown("Service information could not be obtained for your account named "
                     "Checking.  Its current online bank may not support Lorvanix."));
  CAccnt account(recNum, 1);
  EXPECT_FALSE(account.GetOnlineEnabled());
  EXPECT_TRUE(account.GetShowOnlineTab());
  OLACCT_INFO info;
  EXPECT_FALSE(EtSetup::EbRetrieveAccount(recNum, &info)) << "the engine's account is gone";
  EXPECT_EQ(AccountMapAccntToID(account), 0);
  EXPECT_EQ(LXBStore::GetVConvTries(), 0u);
}

TEST_F(ProfileSyncTest, AnAccountAnotherUserHoldsStaysAndItsBankStaysRequested) {
  ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank, kEBServiceBanking, 0x1F, false)),
            kUnknownBankHandle);
  int32_t recNum = Account("Checking", kBank, "111", false);
  LXBStore::SetVConvTries(2);
  std::string other = Host::SimulateOtherSession("Maria", ::getpid());
  Host::ActAsSession(other);
  CAccnt held(recNum, 1);
  ASSERT_TRUE(held.AcquireWriteLock());
  Host::ActAsSession("");

  EXPECT_EQ(DeleteOnlineAccntInfo(kBid), 0);
  SyncProfilesToAccounts();

  EXPECT_TRUE(CAccnt(recNum, 1).GetOnlineEnabled());
  EXPECT_EQ(OlBIDRequestList::TheOlBIDRequestList()->GetNumBIDs(), 1);
  EXPECT_EQ(LXBStore::GetVConvTries(), 2u) << "pending leaves the tries as they were";
  EXPECT_EQ(DeleteOnlineAccntInfo(19999), 1) << "a bank without accounts";
}

}  // namespace
