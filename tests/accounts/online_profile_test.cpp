// The online profile and status cache: service statuses written only when they change and
// only for keys the profile holds, the flags of statements to download, rows to match and
// payments to send, and nothing written without a company file's global values.
#include "accounts/online_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "host/appbase.h"
#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "host/utilcore/ini.h"

#include "base/date_adapter.h"
#include "support/module_fixture.h"

namespace {

constexpr const char* kBank = "Profile Bank";

class OnlineProfileTest : public LxTest::ModuleFixture {
 protected:
  void TearDown() override {
    COnlineProfile::Delete();
    ModuleFixture::TearDown();
  }
  static std::string Profile(const char* service) {
    VARIANT value;
    std::string key = std::string("Services.") + service + ".Status";
    if (CProfileManager::Create()->GetValue(key.c_str(), &value) < 0) return "(none)";
    std::string text = VariantText(value);
    VariantClear(&value);
    return text;
  }
  static std::string Global(const char* name) {
    CAccessGlobalValueCache cache;
    VARIANT value;
    if (!cache.Get() || cache->GetValue(name, &value) < 0) return "(none)";
    std::string text = VariantText(value);
    VariantClear(&value);
    return text;
  }
  // A register transaction of the view waiting to be sent.
  static void Waiting(int32_t view) {
    TEditTag* edit = AllocTEdit(1);
    ASSERT_TRUE(edit->SetTotTargets(1));
    edit->SetView(view);
    edit->GetTarget(0)->SetAmount(BalType::FromCents(-1000));
    edit->GetTarget(0)->SetOnlineState(kOnlineStateToSend);
    EXPECT_EQ(TransTag::Record(edit->GetTrans(), edit, 0, nullptr), 1);
    FreeTEdit(edit);
  }
  // The account's last download that many days ago.
  static void DownloadedDaysAgo(int32_t recNum, int days) {
    AcctStmtInfo info;
    info.date1 = LXBDate::DateType32ToPackedDate(DateSub(GetSystemDate(), days));
    ASSERT_TRUE(VEBBank().PutAcctInfo(recNum, info));
  }
};

TEST_F(OnlineProfileTest, ServiceStatusesFollowTheOnlineAccounts) {
  COnlineProfile* profile = COnlineProfile::GetOnlineProfile();
  EXPECT_EQ(profile, COnlineProfile::GetOnlineProfile());
  EXPECT_EQ(Profile("_BANKING"), "suspended");
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19550, kBank)), kUnknownBankHandle);
  LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "11112222");
  EXPECT_TRUE(profile->UpdateOnlineProfile());
  EXPECT_EQ(Profile("_BANKING"), "active");
  EXPECT_EQ(Profile("_BILLPAY"), "suspended");
  EXPECT_EQ(Profile("_LXCCARD"), "suspended") << "the bank is not a known card bank";
  // Only the text "true" counts as a status that is on.
  EXPECT_FALSE(profile->GetOnlineServiceStatus("_BANKING"));
  CProfileManager::Create();
  VARIANT on = MakeTextVariant("true");
  CProfileManagerHelper::SetValue("Services._BANKING.Status", on, true);
  VariantClear(&on);
  EXPECT_TRUE(profile->GetOnlineServiceStatus("_BANKING"));
  // A key the profile does not hold is never written.
  EXPECT_FALSE(profile->GetOnlineServiceStatus("_OTHER"));
  CAccnt none;
  EXPECT_FALSE(profile->UpdateOnlineProfile(none, false)) << "no BID";
  COnlineProfile::Delete();
  COnlineProfile::Delete();  // twice is harmless
}

TEST_F(OnlineProfileTest, StatementsWaitAfterAWeekAndUnmatchedRowsWaitToBeMatched) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19550, kBank)), kUnknownBankHandle);
  int32_t checking =
      LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "1111");
  DownloadedDaysAgo(checking, 7);
  EXPECT_TRUE(COnlineGVCache::UpdateOnlineStatementProfile());
  EXPECT_EQ(Global("BANKING.StatementToDownload"), "false");
  EXPECT_EQ(Global("BANKING.ItemToReconcile"), "false");
  // Across a month's end the days count, not the digits of the dates.
  DownloadedDaysAgo(checking, 8);
  EXPECT_TRUE(COnlineGVCache::UpdateOnlineStatementProfile());
  EXPECT_EQ(Global("BANKING.StatementToDownload"), "true");
  CAccnt account(checking, 1);
  DownloadedDaysAgo(checking, 1);
  EXPECT_TRUE(COnlineGVCache::UpdateOnlineStatementCache(account, false));
  EXPECT_EQ(Global("BANKING.StatementToDownload"), "false");
}

TEST_F(OnlineProfileTest, PaymentsToSendNeedABankWithOnlineAccounts) {
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(true, false));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "false") << "no bank has online accounts";
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(19550, kBank)), kUnknownBankHandle);
  LxTest::LinkedAccount("Checking", kAccntTypeBank, 0, kBank, "121000248", "1111");
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(true, false));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "true") << "kept true without counting";
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(false, false));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "false") << "nothing waits in the register";

  // One payment waits: it counts unless it is the one about to go; a waiting transfer counts
  // in any case.
  Waiting(kViewOnlineBillPayment);
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(false, false));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "true");
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(false, true));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "false");
  Waiting(kViewTransfer);
  EXPECT_TRUE(COnlineGVCache::UpdateTransactionsToSend(false, true));
  EXPECT_EQ(Global("BANKING.PaymentToSend"), "true");
}

}  // namespace
