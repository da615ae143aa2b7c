// Bank and account enumeration over the engine's bank cache, kept in the company file: the
// counts by service, the centre's first bank, statement summaries, and the banks and accounts
// that are there again after the company file is reopened.
#include "accounts/enumeration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/preflib.h"

#include "base/account_map.h"
#include "base/date_adapter.h"
#include "support/module_fixture.h"

namespace {

// The tests fill the engine's bank cache with three bank profiles, link accounts to those banks
// through the module's account record, and read the result back through the enumeration functions.
// SetUp registers the banks first, because the records written by Online name their bank by the
// name in its profile. The two service flags in the record decide under which service an account
// is counted. The cache, the preferences and the list of requested bank ids are shared state, so a
// test that changes one of them changes what its later queries return.
EBBankProfile Profile(uint32_t bid, const char* name) {
  EBBankProfile p = LxTest::BankProfile(bid, name, true);
  p.fiOrg = "FTB";
  p.fiId = "1234";
  p.url = "https://ofx.example.test/ofx";
  return p;
}

class EnumerationTest : public LxTest::ModuleFixture {
 protected:
  // The base fixture is set up first, since the profiles go into the cache of the environment it
  // prepares. ASSERT stops a test here if a bank gets no handle, as the expected counts rest on
  // these three banks.
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(Profile(19500, "Alpha Bank")), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(Profile(19501, "Beta Bank")), kUnknownBankHandle);
    ASSERT_NE(EBCache::AddBankProfile(Profile(19502, "Gamma Bank")), kUnknownBankHandle);
  }

  // An account made online at the bank through the module's account record.
  int32_t Online(const char* name, const char* bank, const char* number, bool banking, bool billPay,
                 bool hidden = false) {
    CAccnt account;
    account.SetName(name);
    account.SetHidden(hidden);
    // The account is saved before its online record is written, so the record belongs to a stored
    // account and the returned record number is valid. EXPECT is used because ASSERT needs a
    // function that returns void.
    EXPECT_TRUE(account.Save());
    // Zero-initialised, so the fields not filled in below are empty or zero in the record written.
    LXBAccntTag record{};
    Util::CopyToField(record.accountName, name);
    Util::CopyToField(record.bankName, bank);
    std::strcpy(record.routingNumber, "021000021");
    Util::CopyToField(record.accountNumber, number);
    record.onlineBanking = banking;
    record.onlineBillPay = billPay;
    EXPECT_EQ(LXBWriteAccount(account, &record, 1), 1);
    return account.GetRecNum();
  }
};

TEST_F(EnumerationTest, NothingCountsBeforeOnlineBankingWasUsed) {
  // The entry goes straight into the engine's cache, without the write that Online makes, so the
  // preference read next is still false. An account of bank 19500 thus exists, and the zero counts
  // come from the preference and not from an empty cache.
  EBCache::AddAcctInfo({77, 19500, true, true, 0, "1", kEBChecking, "1"});
  ASSERT_FALSE(GetPDynPrefs()->GetOnlineEver());
  char name[65] = {};
  CAccnt account;
  for (OnlineServiceType svc : {kServiceBanking, kServiceBillPay, kServiceEither}) {
    SCOPED_TRACE(svc);
    EXPECT_EQ(GetNumBanksWithOnlineAccnts(svc), 0);
    EXPECT_FALSE(GetNthBankWithOnlineAccntsName(svc, 0, name, sizeof name));
    EXPECT_EQ(GetNumAccntsForBank(svc, "Alpha Bank"), 0);
    EXPECT_EQ(GetNumOnlineAccts(svc), 0);
    EXPECT_FALSE(GetNthOnlineAccnt(&account, 0, 0, svc));
    EXPECT_FALSE(GetNthActiveOnlineAccnt(&account, 0, 0, svc));
    EXPECT_EQ(GetNumActiveOnlineAccts(svc), 0);
  }
  EXPECT_FALSE(AnyExistingOnlineAccounts());
}

// Two accounts at one bank and a hidden one at another let a single setup tell the counts apart by
// bank, by service and by visibility.
TEST_F(EnumerationTest, BanksAndAccountsCountByService) {
  int32_t checking = Online("Checking", "Alpha Bank", "111", true, false);
  int32_t bills = Online("Bills", "Alpha Bank", "222", false, true);
  int32_t savings = Online("Savings", "Beta Bank", "333", true, false, true);
  ASSERT_TRUE(GetPDynPrefs()->GetOnlineEver()) << "storing an online account marks the file";
  struct Case {
    OnlineServiceType svc;
    short banks;
    short accounts;
    short alphaAccounts;
    short active;
  };
  // Banking finds Checking at Alpha Bank and Savings at Beta Bank: two banks, two accounts, one of
  // them at Alpha Bank, and one active since Savings is hidden. Bill pay finds Bills alone. Either
  // service finds three accounts at two banks, two of them active. The value 3 is none of the
  // three services and gives zeros.
  const Case kCases[] = {{kServiceBanking, 2, 2, 1, 1},
                         {kServiceBillPay, 1, 1, 1, 1},
                         {kServiceEither, 2, 3, 2, 2},
                         {static_cast<OnlineServiceType>(3), 0, 0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.svc);
    EXPECT_EQ(GetNumBanksWithOnlineAccnts(c.svc), c.banks);
    EXPECT_EQ(GetNumOnlineAccts(c.svc), c.accounts);
    EXPECT_EQ(GetNumAccntsForBank(c.svc, "Alpha Bank"), c.alphaAccounts);
    EXPECT_EQ(GetNumActiveOnlineAccts(c.svc), c.active);
  }
  char name[65] = {};
  // Index 1 is the second bank, counted from 0. A length of 5 leaves room for four characters and
  // the terminator, so "Beta Bank" becomes "Beta". Bill pay has one bank, so index 1 is past its
  // end below.
  ASSERT_TRUE(GetNthBankWithOnlineAccntsName(kServiceEither, 1, name, 5));
  EXPECT_STREQ(name, "Beta") << "cut to the length given";
  EXPECT_FALSE(GetNthBankWithOnlineAccntsName(kServiceBillPay, 1, name, sizeof name));

  CAccnt account;
  ASSERT_TRUE(GetNthOnlineAccnt(&account, 0, 0, kServiceEither));
  EXPECT_EQ(account.GetRecNum(), checking) << "the first of the account information list";
  // A bank id of 0 searches across banks, while 19500 limits the search to Alpha Bank. The index
  // counts matching accounts, so index 0 for bill pay is Bills: Checking comes earlier in the list
  // but has banking alone.
  ASSERT_TRUE(GetNthOnlineAccnt(&account, 19500, 0, kServiceBillPay));
  EXPECT_EQ(account.GetRecNum(), bills);
  // The object still holds Bills from the call before; a failed lookup must leave it invalid and
  // not keep the old account.
  EXPECT_FALSE(GetNthOnlineAccnt(&account, 19502, 0, kServiceEither));
  EXPECT_FALSE(account.IsValid());
  // Index 2 across banks is Savings, the third match. The active form passes over hidden accounts,
  // which leaves two matches, so the same index is past the end there.
  ASSERT_TRUE(GetNthOnlineAccnt(&account, 0, 2, kServiceEither));
  EXPECT_EQ(account.GetRecNum(), savings);
  EXPECT_FALSE(GetNthActiveOnlineAccnt(&account, 0, 2, kServiceEither)) << "hidden";

  char alpha[] = "Alpha Bank";
  // The account passed in is Savings of Beta Bank, yet the results are accounts of Alpha Bank: the
  // name argument selects the bank. The first function counts banking accounts, which is why index
  // 1 finds nothing although Alpha Bank has two online accounts; the other counts bill pay
  // accounts.
  EXPECT_EQ(GetNthBOLAccntForBank(account, 0, alpha).GetRecNum(), checking);
  EXPECT_FALSE(GetNthBOLAccntForBank(account, 1, alpha).IsValid());
  EXPECT_EQ(GetNthPOLAccntForBank(account, 0, alpha).GetRecNum(), bills);

  // A single pending id of Alpha Bank brings the whole count to 0, including the account at Beta
  // Bank. Clearing the list ends that state.
  OlBIDRequestList::TheOlBIDRequestList()->AddBID(19500);
  EXPECT_EQ(GetNumOnlineAccts(kServiceEither), 0) << "not while a branding update is pending";
  OlBIDRequestList::TheOlBIDRequestList()->Clear();

  // Bills was the second account made online and has map id 2. The mapping works in both
  // directions, and an account that is not valid gives 0.
  EXPECT_EQ(ReadTxIDForAccnt(CAccnt(bills, 1)), 2);
  EXPECT_EQ(ReadAccntForTxID(&account, 2)->GetRecNum(), bills);
  EXPECT_EQ(ReadTxIDForAccnt(CAccnt()), 0);
}

TEST_F(EnumerationTest, CurrentBankStaysWhileItHasAccountsElseTheFirstThatHas) {
  Online("Checking", "Beta Bank", "1", true, false);
  Online("Savings", "Gamma Bank", "2", true, false);
  CDynamicPrefs* prefs = GetPDynPrefs();
  char name[65] = {};
  // Gamma Bank is second among the banks with online accounts, so getting it back shows that the
  // stored choice wins over the order.
  prefs->SetLastOnlineBank(19502);
  EXPECT_EQ(SelectCurrentOnlineBank(name, sizeof name), 19502u);
  EXPECT_STREQ(name, "Gamma Bank");

  prefs->SetLastOnlineBank(19500);  // a bank without online accounts
  // The buffer still holds the previous name; it is cleared so that the comparison sees what this
  // call wrote. The bank chosen in place of the stored one is also written back to the preference.
  std::memset(name, 0, sizeof name);
  EXPECT_EQ(SelectCurrentOnlineBank(name, sizeof name), 19501u);
  EXPECT_STREQ(name, "Beta Bank");
  EXPECT_EQ(prefs->GetLastOnlineBank(), 19501u);

  // With no stored bank the selection takes the same fallback: the first bank with accounts,
  // returned and stored.
  prefs->SetLastOnlineBank(0);
  std::memset(name, 0, sizeof name);
  EXPECT_EQ(SelectCurrentOnlineBank(name, sizeof name), 19501u);
  EXPECT_EQ(prefs->GetLastOnlineBank(), 19501u);
}

TEST_F(EnumerationTest, StatementSummaryComesFromTheEnginesDownloadInformation) {
  int32_t checking = Online("Checking", "Alpha Bank", "111", true, false);
  LXBAccntStmtTag summary;
  // A value other than 0 is put in beforehand, so the check below shows that the failing call
  // resets the summary. The account is filled in even when the call returns false.
  summary.status = 9;
  EXPECT_FALSE(LXBGetAcctStmtByAcctRef(CAccnt(checking, 1), &summary)) << "nothing downloaded";
  EXPECT_EQ(summary.status, 0);
  EXPECT_TRUE(summary.onlineBalance.IsEmpty());
  EXPECT_TRUE(summary.onlineBalanceDate.IsNull());
  EXPECT_EQ(summary.account.GetRecNum(), checking);

  // The amount is in cents, so -123456 stands for -1234.56. No second balance and no other date
  // are set, and the summary must show them as empty and null, not as zero values.
  AcctStmtInfo info;
  info.status = 2;
  info.hasOnlineBalance = true;
  info.onlineBalance = -123456;
  info.balanceDate = LXBDate::DateType32ToPackedDate(DateType32(12, 1, 2026));
  info.value = 7;
  ASSERT_TRUE(VEBBank().PutAcctInfo(checking, info));
  ASSERT_TRUE(LXBGetAcctStmtByAcctRef(CAccnt(checking, 1), &summary));
  EXPECT_EQ(summary.status, 2);
  EXPECT_EQ(summary.onlineBalance.ToCents(), -123456);
  EXPECT_TRUE(summary.secondBalance.IsEmpty());
  EXPECT_EQ(summary.onlineBalanceDate, DateType32(12, 1, 2026));
  EXPECT_TRUE(summary.date1.IsNull());
  EXPECT_EQ(summary.engineValue, 7u);
}

TEST_F(EnumerationTest, BankLogosAreNoneAndNeverTheBanksOwn) {
  // Both outputs start with values the call must overwrite: a non-null handle and a flag of 1. The
  // null passed to the destroy call matches the null that the lookup returns.
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(&bitmap);
  unsigned char own = 1;
  EXPECT_EQ(GetBankBitmap(&bitmap, 19500, 13, &own), nullptr);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(own, 0);
  DestroyBankBitmap(nullptr);
}

TEST_F(EnumerationTest, BanksAndAccountsAreThereAgainAfterTheFileReopens) {
  int32_t checking = Online("Checking", "Beta Bank", "98765432", true, true);
  // The handle is read before the file closes, to be compared with the one the bank gets when the
  // cache is filled again.
  uint16_t handle = EBCache::MapBIDToHandle(19501);
  LXBankCloseSystem();
  ReopenCompany();

  // Alpha Bank and Gamma Bank come back too, although no account refers to them. The lower-case
  // name below shows that the lookup by name ignores case.
  EXPECT_EQ(EBCache::GetNumBanks(), 3);
  EXPECT_EQ(EBCache::MapBankNameToBID("beta bank"), 19501u);
  EXPECT_EQ(EBCache::MapBIDToHandle(19501), handle) << "account references keep naming it";
  EBBankProfile profile;
  ASSERT_TRUE(EBCache::GetBankProfile(19501, profile));
  EXPECT_EQ(profile.url, "https://ofx.example.test/ofx");
  EXPECT_EQ(profile.fiOrg, "FTB");
  EXPECT_EQ(profile.fiId, "1234");
  EXPECT_EQ(GetNumBanksWithOnlineAccnts(kServiceEither), 1);
  EXPECT_EQ(GetNumOnlineAccts(kServiceBillPay), 1);
  CAccnt account;
  ASSERT_TRUE(GetNthOnlineAccnt(&account, 19501, 0, kServiceBanking));
  EXPECT_EQ(account.GetRecNum(), checking);
  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(account, &read), 1);
  EXPECT_STREQ(read.accountNumber, "98765432");
  // The routing number and account number from the record lead back to the same record number, so
  // this index is also filled again on opening.
  EXPECT_EQ(EBCache::GetFirstAcctRef(19501, "021000021", "98765432"), checking);
}

TEST_F(EnumerationTest, AnotherCompanyFileHasItsOwnBanks) {
  Online("Checking", "Beta Bank", "1", true, false);
  // The first file is closed with a bank profile and an online account in the cache. None of them
  // may show once the other file is open, so the cache has to follow the open file.
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(dir_.File("other.lxc"), true).Succeeded());
  EXPECT_EQ(EBCache::GetNumBanks(), 0);
  EXPECT_EQ(EBCache::GetNumAcctsEB(), 0);
  EXPECT_EQ(EBCache::MapBankNameToBID("Beta Bank"), 0u);
}

}  // namespace
