// The console's removal of an online bank: its accounts' online part, its stored PINs, its
// interrupted connection, its mail and the bank's profile go together in one write
// transaction, or nothing goes; another bank's stay.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/toollib/records.h"

#include "accounts/account_queries.h"
#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "payments/mail_records.h"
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
    // Each bank's stored PINs, interrupted connection and a message.
    for (auto [bid, bank] : {std::pair{19630u, kBank}, std::pair{19631u, kOther}}) {
      ASSERT_TRUE(Put(974, 0, bank));
      ASSERT_TRUE(Put(1003, 0, (std::to_string(bid) + ":user1:realm").c_str()));
      ASSERT_TRUE(Put(1012, bid, nullptr));
      StoredMailRecord mail;
      mail.id = bid;
      mail.bid = bid;
      mail.state = kMailStateReceivedNew;
      mail.subject = "Statement ready";
      ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, mail), 1);
    }
  }

  static bool Put(short type, uint32_t number, const char* key) {
    char data[] = "LXE1:sealed";
    return LXBStore(nullptr, 0)
               .PutRecord(sizeof data, type, number, key, data, kVEBSearchDefault, 0) != 0;
  }

  static bool Has(short type, uint32_t number, const char* key) {
    LXBStore store(nullptr, 0);
    void* data = nullptr;
    uint32_t size = 0;
    uint32_t id = 0;
    if (!store.GetRecord(type, number, key, &data, &size, &id, nullptr, 0, 0)) return false;
    store.FreeBuffer(data);
    return true;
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
  StoredMailRecord mail;
  EXPECT_FALSE(GetMailRecord(kMailTypeHomeBanking, 19630, mail)) << "its mail goes";
  EXPECT_TRUE(GetMailRecord(kMailTypeHomeBanking, 19631, mail));
  EXPECT_FALSE(Has(1012, 19630, nullptr)) << "nothing of it is left to complete";
  EXPECT_TRUE(Has(1012, 19631, nullptr));
  EXPECT_FALSE(Has(1003, 0, "19630:user1:realm")) << "its PINs go";
  EXPECT_TRUE(Has(1003, 0, "19631:user1:realm"));
  EXPECT_TRUE(Has(974, 0, kOther));
  EXPECT_FALSE(DBRecord(kPinRecordKind, kPinRecordType, PinRecordNumber(19630, false)).Exists());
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
