// The console's account link: a number another online account of the bank holds is refused,
// a link and an unlink each land in one write transaction or not at all (an unlink freeing the
// number), numbers are kept whole up to the engine's limit, and only an account of a kind a
// bank keeps is linked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/log_capture.h"

#include "accounts/account_deactivation.h"
#include "accounts/account_queries.h"
#include "accounts/statement_rows.h"
#include "base/account_map.h"
#include "base/sensitive_data.h"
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

TEST_F(AccountLinkTest, OnlyBankCardAndCreditLineAccountsAreLinked) {
  for (short kind :
       {kAccntTypeExpense, kAccntTypeIncome, kAccntTypeEquity, kAccntTypeAccountsReceivable}) {
    SCOPED_TRACE(kind);
    CAccnt account;
    account.SetName(("Kind " + std::to_string(kind)).c_str());
    account.SetType(kind);
    ASSERT_TRUE(account.Save());
    std::string before = Host::CompanyDigest();
    EXPECT_EQ(LXBLinkAccountOnline(account.GetRecNum(), kBank, "121000248", "9990001"),
              kLXBTypeNotServed);
    EXPECT_EQ(Host::CompanyDigest(), before);
  }
  CAccnt card;
  card.SetName("Card");
  card.SetType(kAccntTypeCreditCard);
  ASSERT_TRUE(card.Save());
  EXPECT_EQ(LXBLinkAccountOnline(card.GetRecNum(), kBank, "", "4111000011112222"), kLXBDone);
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

// An unlink sets the account aside as a deactivation does: its last download date is kept for
// a later link, and a bank-feeds provider's account is dropped through the bridge, whose
// refusal leaves the account online and the file as it was.
TEST_F(AccountLinkTest, AnUnlinkKeepsTheLastDownloadDateAndTellsTheBankFeedsProvider) {
  static const char kAnchor = 0;
  SetNetBridgeFolder(LX_LIB_DIR);
  AcctStmtInfo info;
  info.hasOnlineBalance = true;
  info.balanceDate = (26 << 9) | (3 << 5) | 5;  // 5 March 2026 as the engine packs it
  ASSERT_TRUE(VEBBank().PutAcctInfo(checking_, info));
  EXPECT_EQ(LXBUnlinkAccountOnline(checking_), kLXBDone);
  EXPECT_EQ(LastTransactionDateForAccount(checking_), "03-05-2026");

  ASSERT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550009"), kLXBDone);
  // The engine's cached account, marked as one the bank-feeds provider serves.
  auto servedByProvider = [this] {
    EBAcctSetupItem item{};
    ASSERT_TRUE(EBCache::GetAcctSetupItem(spare_, item));
    item.webConnectPreferred = kEBExpWebConnect;
    std::snprintf(item.providerAccountId, sizeof item.providerAccountId, "%s", "TP-31");
    EBCache::AddAcctInfo(item);
  };
  servedByProvider();
  _UtilWritePrivateProfileString("NetBridge", "DeleteAccount", "refuse", GetLXDebugIniFileName());
  std::string linked = Host::CompanyDigest();
  EXPECT_EQ(LXBUnlinkAccountOnline(spare_), kLXBFeedsRefused);
  EXPECT_EQ(Host::CompanyDigest(), linked);
  EXPECT_TRUE(CAccnt(spare_).GetOnlineEnabled());

  _UtilWritePrivateProfileString("NetBridge", "DeleteAccount", "", GetLXDebugIniFileName());
  // A write of the unlink that the file refuses leaves the account linked and the provider
  // untold.
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the injected failure never stops firing";
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    servedByProvider();
    Host::TakeLogLines();
    Host::FailNthWrite(n);
    int32_t result = LXBUnlinkAccountOnline(spare_);
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (!fired) {
      ASSERT_EQ(result, kLXBDone);
      ASSERT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550009"), kLXBDone);
      break;
    }
    EXPECT_NE(result, kLXBDone);
    EXPECT_TRUE(CAccnt(spare_).GetOnlineEnabled());
    EXPECT_FALSE(Host::LogContains("NetBridge: DeleteEWCAccount TP-31"));
  }
  servedByProvider();  // the refused unlink let the engine's cache go
  Host::TakeLogLines();
  EXPECT_EQ(LXBUnlinkAccountOnline(spare_), kLXBDone);
  EXPECT_TRUE(Host::LogContains("NetBridge: DeleteEWCAccount TP-31"));
  EXPECT_FALSE(CAccnt(spare_).GetOnlineEnabled());
  SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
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

TEST_F(AccountLinkTest, ALinkIsWholeOrNothingWhateverWriteFails) {
  std::string before = Host::CompanyDigest();
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the link never succeeds";
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    Host::FailNthWrite(n);
    int32_t result = LXBLinkAccountOnline(spare_, kBank, "121000248", "5550002");
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    // A refused write the link did without (the map entry it had enabled already) is none.
    if (result == kLXBDone) break;
    ASSERT_TRUE(fired) << "refused with no write refused: " << result;
    EXPECT_TRUE(result == kLXBNotWritten || result == kLXBRefusedByEngine) << result;
    // Neither the engine's side nor the host account keeps anything of the link.
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "5550002"), 0);
    EXPECT_FALSE(CAccnt(spare_).GetOnlineEnabled());
  }
  // The link that succeeded is whole: the host account, the engine's reference, the map entry.
  EXPECT_TRUE(CAccnt(spare_).GetOnlineEnabled());
  EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", "5550002"), spare_);
  char descriptor[sizeof AccountMapEntry::descriptor] = {};
  EXPECT_NE(AccountMapAccntToDesc(descriptor, CAccnt(spare_)), nullptr);
  EXPECT_FALSE(AccountMapAccntIsDisabled(CAccnt(spare_)));
}

// The first link of a file records that it has online accounts, which the recovery of an
// interrupted connection and the reminders go by: a file that refuses that preference refuses
// the link, whole.
TEST_F(AccountLinkTest, ALinkWhosePreferenceIsRefusedIsRefusedWhole) {
  ASSERT_TRUE(Host::SetCompanyColumn("prefs", "value", "0", "key", "OnlineEver"));
  std::string before = Host::CompanyDigest();
  Host::RefuseWritesTo("prefs");
  int32_t result = LXBLinkAccountOnline(spare_, kBank, "121000248", "5550002");
  Host::RefuseWritesTo("");
  EXPECT_EQ(result, kLXBNotWritten);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_FALSE(CAccnt(spare_).GetOnlineEnabled());
  ASSERT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550002"), kLXBDone);
  EXPECT_TRUE(GetPDynPrefs()->GetOnlineEver());
}

// Account numbers are kept whole up to the engine's limit, each length its own account: the
// engine's record, its account reference and the account map all hold the whole number, and
// numbers that fit the older field are laid out there as before.
TEST_F(AccountLinkTest, AccountNumbersAreKeptWholeUpToTheLimit) {
  const std::string kLongest = "CC-4000-1234-5678-9010-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_GT(kLongest.size(), kMaxAccountNumberLength);
  for (size_t length : {size_t{26}, size_t{27}, size_t{36}, kMaxAccountNumberLength}) {
    std::string number = kLongest.substr(0, length);
    SCOPED_TRACE(number);
    // Numbers that share their first 26 characters are different accounts.
    int32_t account = NewAccount(("Card " + std::to_string(length)).c_str());
    ASSERT_EQ(LXBLinkAccountOnline(account, kBank, "121000248", number.c_str()), kLXBDone);
    for (bool reloaded : {false, true}) {
      SCOPED_TRACE(reloaded ? "read back from the company file" : "as linked");
      if (reloaded) EBCache::FreeCache();
      EXPECT_EQ(EBCache::GetFirstAcctRef(kBid, "121000248", number.c_str()), account);
      EXPECT_EQ(CAccnt(account).GetOnlineAccntNum().c_str(), number);
      LXBAccntTag record{};
      ASSERT_EQ(LXBReadAccount(CAccnt(account), &record), 1);
      EXPECT_EQ(std::string(record.accountNumber), number);
      OLACCT_INFO info{};
      ASSERT_TRUE(EtSetup::EbRetrieveAccount(account, &info));
      EXPECT_EQ(std::string(AccountNumberOf(info)), number);
      EXPECT_EQ(std::string(info.accountNumber), length <= 26 ? number : "")
          << "the older field holds what fits it, nothing else";
      StretchyString reference;
      ASSERT_TRUE(EBCache::AcctRefToString(account, reference));
      EXPECT_EQ(std::string(reference.c_str()), "0:121000248:0:" + number);
      EXPECT_EQ(EBCache::StringToAcctRef(reference.c_str()), account);
      char descriptor[sizeof AccountMapEntry::descriptor] = {};
      ASSERT_NE(AccountMapAccntToDesc(descriptor, CAccnt(account)), nullptr);
      char plain[kMaxAcctRefLength + 1] = {};
      DecryptData(descriptor, plain, sizeof plain);
      EXPECT_EQ(std::string(plain), reference.c_str());
      CAccnt found;
      EXPECT_EQ(AccountMapDescToAccntRef(&found, plain, kFindEnabled).GetRecNum(), account);
    }
    char ending[8] = {};
    ASSERT_EQ(LXBGetAccountNumberEnding(account, ending, sizeof ending), 1);
    EXPECT_EQ(std::string(ending), number.substr(length - 4));
  }
  // One past the limit is refused and changes nothing.
  std::string before = Host::CompanyDigest();
  EXPECT_NE(LXBLinkAccountOnline(spare_, kBank, "121000248",
                                 kLongest.substr(0, kMaxAccountNumberLength + 1).c_str()),
            kLXBDone);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_FALSE(CAccnt(spare_).GetOnlineEnabled());
}

TEST_F(AccountLinkTest, ANewAccountTheFullMapCannotTakeIsRefusedNamingTheLimit) {
  // The map holds 140 accounts (of another bank) besides nothing free.
  std::vector<AccountMapEntry> entries(kMaxAccountMaps);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memset(&entries[i], 0, sizeof entries[i]);
    entries[i].account.recNum = static_cast<int32_t>(1000 + i);
    entries[i].bid = 7;
    Util::CopyToField(entries[i].descriptor, ("plain " + std::to_string(i)).c_str());
  }
  ASSERT_EQ(AccountMapSave(static_cast<short>(entries.size()), entries.data()), 1);
  const std::string before = Host::CompanyDigest();
  EXPECT_EQ(LXBLinkAccountOnline(spare_, kBank, "121000248", "5550099"), kLXBMapFull);
  EXPECT_EQ(Host::CompanyDigest(), before);
  EXPECT_FALSE(CAccnt(spare_, 1).GetOnlineEnabled()) << "not shown online";
}
