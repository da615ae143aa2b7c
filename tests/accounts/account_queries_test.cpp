// The module's bank and account questions over the engine's bank cache, the account record
// against the engine's account setup, customer ids, bill-pay limits, the sequence-number
// override and the bridge's entry points.
#include "accounts/account_queries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/winuser.h"
#include "hostenv/log_capture.h"

#include "accounts/enumeration.h"
#include "base/account_map.h"
#include "base/record_store.h"
#include "hostenv/company_doors.h"
#include "payments/account_pending.h"
#include "payments/mail_records.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

constexpr uint32_t kBid = 19500;
constexpr const char* kBank = "First Test Bank";

EBBankProfile Profile(uint32_t bid, const char* name) {
  return LxTest::BankProfile(bid, name, true);
}

int32_t NewAccount(const char* name, short hostType = kAccntTypeBank) {
  CAccnt account;
  account.SetName(name);
  account.SetType(hostType);
  EXPECT_TRUE(account.Save());
  return account.GetRecNum();
}

LXBAccntTag Record(const char* bank, const char* routing, const char* number,
                   LXBAccountType type = kLXBChecking) {
  LXBAccntTag r{};
  Util::CopyToField(r.accountName, "Checking");
  Util::CopyToField(r.bankName, bank);
  Util::CopyToField(r.routingNumber, routing);
  Util::CopyToField(r.accountNumber, number);
  r.accountType = type;
  r.onlineBanking = 1;
  return r;
}

class AccountQueriesTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_NE(EBCache::AddBankProfile(Profile(kBid, kBank)), kUnknownBankHandle);
  }
  void TearDown() override {
    Host::SetKeyDown(VK_CONTROL, false);
    ModuleFixture::TearDown();
  }

  // A host account made online at the bank with the record given.
  CAccnt Linked(const char* name, LXBAccntTag record, const char* ssn = "") {
    CAccnt account(NewAccount(name), 1);
    account.SetOnlineEnabled(true);
    account.SetOnlineBankID(EBCache::MapBankNameToBID(record.bankName));
    account.SetOnlineSSN(ssn);
    EXPECT_TRUE(account.Save());
    Util::CopyToField(record.customerId, ssn);
    EXPECT_EQ(LXBWriteAccount(account, &record, 1), 1);
    return CAccnt(account.GetRecNum(), 1);
  }
};

TEST_F(AccountQueriesTest, WrittenAccountReadsBackAndIsOnlineAtItsBank) {
  LXBAccntTag written = Record(kBank, "021000021", "  12345678 ", kLXBSavings);
  written.onlineBillPay = 1;
  written.engineFlag = 3;
  written.engineValue1 = -7;
  written.engineValue2 = 300;
  Util::CopyToField(written.providerAccountId, "TP-77");
  CAccnt account = Linked("Savings", written, "CUST-1");

  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(account, &read), 1);
  EXPECT_STREQ(read.bankName, kBank);
  EXPECT_STREQ(read.routingNumber, "021000021");
  EXPECT_STREQ(read.accountNumber, "12345678") << "the number is stored trimmed";
  EXPECT_STREQ(read.customerId, "CUST-1");
  EXPECT_STREQ(read.providerAccountId, "TP-77");
  EXPECT_EQ(read.accountType, kLXBSavings);
  EXPECT_EQ(read.onlineBanking, 1);
  EXPECT_EQ(read.onlineBillPay, 1);
  EXPECT_EQ(read.engineFlag, 3);
  EXPECT_EQ(read.engineValue1, -7);
  EXPECT_EQ(read.engineValue2, 300);

  EXPECT_FALSE(AccountMapAccntIsDisabled(account));
  EXPECT_EQ(IsAccntBOL(account), 1);
  EXPECT_EQ(IsAccntPOL(account), 1);
  EXPECT_EQ(IsAccntAtBank("FIRST TEST BANK", account), 1) << "bank names ignore case";
  EXPECT_EQ(IsAccntAtBank("Other Bank", account), 0);
  char name[65] = {};
  LXBCAccntToBankName(account, name);
  EXPECT_STREQ(name, kBank);
  CAccnt found;
  LXBIsAccountSignatureUsed(&found, kBank, "021000021", kLXBSavings, "12345678");
  EXPECT_EQ(found.GetRecNum(), account.GetRecNum());
  LXBIsAccountSignatureUsed(&found, kBank, "021000021", kLXBChecking, "12345678");
  EXPECT_FALSE(found.IsValid());
}

TEST_F(AccountQueriesTest, ShownTabWithoutOnlineUseReadsNoServicesAndDisablesAsBothOn) {
  CAccnt account = Linked("Checking", Record(kBank, "021000021", "555"));
  account.SetShowOnlineTab(true);
  account.SetOnlineEnabled(false);
  ASSERT_TRUE(account.Save());

  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(account, &read), 1);
  EXPECT_EQ(read.onlineBanking, 0);
  EXPECT_EQ(read.onlineBillPay, 0);

  ASSERT_EQ(LXBWriteAccount(account, &read, 0), 1);
  OLACCT_INFO stored;
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(account.GetRecNum(), &stored));
  EXPECT_EQ(stored.bankingEnabled, 1);
  EXPECT_EQ(stored.billPayEnabled, 1);
  EXPECT_EQ(stored.engineWord, 1);
  EXPECT_TRUE(AccountMapAccntIsDisabled(account));
  EXPECT_EQ(EBCache::GetNumAcctsEB(), 0) << "a disabled account is hidden from the engine";
}

TEST_F(AccountQueriesTest, RefusedWritesLeaveTheAccountOffline) {
  struct Case {
    const char* what;
    const char* bank;
    const char* number;
    size_t customerIdLength;
    size_t numberFill = 0;  // characters of the number's field filled, past the limit
  };
  const Case kCases[] = {
      {"unknown bank", "No Such Bank", "1", 0},
      {"number one past the limit", kBank, "", 0, kMaxAccountNumberLength + 1},
      {"no number", kBank, "   ", 0},
      {"33-character customer id", kBank, "1", 33},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CAccnt account(NewAccount(c.what), 1);
    LXBAccntTag record = Record(c.bank, "021000021", c.number);
    std::memset(record.customerId, 'C', c.customerIdLength);
    std::memset(record.accountNumber, '7', c.numberFill);
    EXPECT_EQ(LXBWriteAccount(account, &record, 1), 0);
    char descriptor[190];
    EXPECT_EQ(AccountMapAccntToDesc(descriptor, account), nullptr);
    LXBAccntTag read{};
    EXPECT_EQ(LXBReadAccount(account, &read), 0);
  }
}

TEST_F(AccountQueriesTest, ProcessingCentreBankNumbersLoseTheirDashes) {
  EBBankProfile centre = Profile(1001, "Centre Bank");
  centre.ofx = false;
  ASSERT_NE(EBCache::AddBankProfile(centre), kUnknownBankHandle);
  CAccnt dashed = Linked("Centre", Record("Centre Bank", "", "12-34-56"));
  CAccnt kept = Linked("Ofx", Record(kBank, "", "12-34-56"));
  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(dashed, &read), 1);
  EXPECT_STREQ(read.accountNumber, "123456");
  ASSERT_EQ(LXBReadAccount(kept, &read), 1);
  EXPECT_STREQ(read.accountNumber, "12-34-56");
}

TEST_F(AccountQueriesTest, BankQuestionsFollowTheBanksProfile) {
  EBBankProfile p = Profile(kBid, kBank);
  p.services = kEBServiceBanking;
  p.homeBankingEmail = true;
  p.billPayFunctions = {500};
  p.emailDisclaimer = true;
  p.enrollRoutingRequired = true;
  p.enrollAllAccounts = true;
  p.routing = "011000015";
  ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
  struct Case {
    LXBServiceType type;
    unsigned char known;
  };
  const Case kCases[] = {{kLXBServiceBanking, 1},      {kLXBServiceBillPay, 0},
                         {kLXBServiceAnyEmail, 1},     {kLXBServiceHomeBankingEmail, 1},
                         {kLXBServiceBillPayEmail, 0}, {kLXBServiceFunction500, 1},
                         {kLXBServiceAlways, 1},       {static_cast<LXBServiceType>(7), 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(BankDoesService(kBank, c.type), c.known);
    EXPECT_EQ(BankDoesService("Unknown Bank", c.type), 0);
    EXPECT_EQ(BankDoesService(nullptr, c.type), 0);
  }
  EXPECT_EQ(BankHandlesAccountType(kBank, kLXBLineOfCredit, kLXBServiceBanking), 1);
  EXPECT_EQ(BankHandlesAccountType(kBank, kLXBLineOfCredit, kLXBServiceBillPay), 0);
  EXPECT_EQ(BankHandlesAccountType(kBank, kLXBUnknownAccount, kLXBServiceBanking), 0);
  EXPECT_EQ(BankEmailNeedsDisclaimer(kBank), 1);
  EXPECT_EQ(EnrollRoutingNumRequired(kBank), 1);
  EXPECT_EQ(GetEnrollNumAccts(kBank), kEnrollAllAccounts);
  EXPECT_EQ(GetEnrollNumAccts("Unknown Bank"), kEnrollChosenAccounts);
  EXPECT_EQ(GetPersistantID(kBank), kBid);
  EXPECT_EQ(GetPersistantID(nullptr), 0u);
  char name[65] = {};
  EXPECT_EQ(PersistantIDToBankName(kBid, name), 1);
  EXPECT_STREQ(name, kBank);
  EXPECT_EQ(PersistantIDToBankName(4242, name), 0);
  EXPECT_EQ(LXBGetBankID("Unknown Bank"), kUnknownBankHandle);
  EXPECT_TRUE(LXBIsBankOFX(kBank));
  EXPECT_FALSE(LXBIsBankOFX(nullptr));
  char routing[10] = {};
  EXPECT_EQ(LXBGetRoutingNum(kBank, routing), 1);
  EXPECT_STREQ(routing, "011000015");
  EXPECT_EQ(LXBGetRoutingNum(kBank, nullptr), 0);
}

TEST_F(AccountQueriesTest, FdrBanksAreLeftOutOfTheBankList) {
  EBBankProfile fdr = Profile(19501, "Card Processor Bank");
  fdr.fdr = true;
  ASSERT_NE(EBCache::AddBankProfile(fdr), kUnknownBankHandle);
  EBCache::ResetBankInfoList();  // the list as read from the company file
  EXPECT_EQ(LXBGetNumBanks(kServiceBillPay), 1);
  char name[65] = "stale";
  EXPECT_EQ(LXBGetNthBankName(kServiceEither, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, kBank);
  std::strcpy(name, "stale");
  EXPECT_EQ(LXBGetNthBankName(kServiceEither, 1, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(AccountQueriesTest, MemoLengthFollowsProcessorAndMessageSetVersion) {
  CAccnt account = Linked("Pay", [] {
    LXBAccntTag r = Record(kBank, "021000021", "9");
    r.onlineBillPay = 1;
    return r;
  }());
  GetPDynPrefs()->SetOnlineEver(true);
  struct Case {
    const char* processor;
    bool profile;
    int16_t version;
    short length;
  };
  const Case kCases[] = {{"KSV", true, 100, 80}, {"KSV", true, 1, 80},     {"KSV", true, 200, 1280},
                         {"KSV", true, 50, 255}, {"CFS", true, 100, 255},  {"CFS", true, 1, 255},
                         {"CFS", true, 2, 1280}, {"CFS", true, 200, 1280}, {"CFS", false, 0, 255},
                         {"KSV", false, 0, 255}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.processor) + " " + std::to_string(c.version));
    EBBankProfile p = Profile(kBid, kBank);
    p.billPayProcessor = c.processor;
    p.hasFIProfile = c.profile;
    p.billPayMsgSetVersion = c.profile ? c.version : -1;
    p.extendedPayment = c.version >= 150 ? 1 : 0;
    ASSERT_NE(EBCache::AddBankProfile(p), kUnknownBankHandle);
    EXPECT_EQ(LXBGetBillPayMessageSetVer(account), c.profile ? c.version : -1);
    EXPECT_EQ(LXBGetExtendedPaymentMemoLength(account), c.length);
    EXPECT_EQ(LXBHasExtendedPayment(account), c.profile && c.version >= 150);
  }
  TargType payment;
  payment.SetAccnt(account.GetRecNum());
  EXPECT_EQ(LXBGetExtendedPaymentMemoLength(payment), 255) << "the target's account is asked";
  EXPECT_EQ(LXBGetBillPayMessageSetVer(TargType()), -1);
  EBBankProfile centre = Profile(kBid, kBank);
  centre.ofx = false;
  ASSERT_NE(EBCache::AddBankProfile(centre), kUnknownBankHandle);
  EXPECT_TRUE(LXBHasExtendedPayment(account)) << "processing-centre banks always take them";
  OlBIDRequestList::TheOlBIDRequestList()->AddBID(kBid);
  EXPECT_FALSE(LXBHasExtendedPayment(account)) << "not while a branding update is pending";
  OlBIDRequestList::TheOlBIDRequestList()->Clear();
}

TEST_F(AccountQueriesTest, CustomerIdOfTheBankComesFromItsFirstAccountOfTheBid) {
  constexpr uint32_t kWideBid = 70001;  // beyond 16 bits
  ASSERT_NE(EBCache::AddBankProfile(Profile(kWideBid, "Wide Bank")), kUnknownBankHandle);
  Linked("No Id", Record("Wide Bank", "", "1"), "");
  Linked("With Id", Record("Wide Bank", "", "2"), "SECRET-42");
  char id[8] = "xxxxxxx";
  EXPECT_EQ(LXBGetSSNForBank(kWideBid, "Wide Bank", id, 6), 1);
  EXPECT_STREQ(id, "SECRET");
  EXPECT_EQ(LXBGetSSNForBank(kBid, "Wide Bank", id, 6), 0) << "another BID";
  char current[33] = {};
  EXPECT_EQ(LXBGetCurrentSSN("Wide Bank", current), 1);
  EXPECT_STREQ(current, "SECRET-42");

  struct Case {
    const char16_t* given;
    LONG answer;
    const char16_t* after;
  };
  const Case kCases[] = {{u"SECRET-42", 0, u"SECRET-42"},
                         {u"SECRET-42-AND-MORE", 0, u"SECRET-42-AND-MORE"},
                         {u"SECRET", -40, u"SECRET-42"},
                         {nullptr, -40, u"SECRET-42"}};
  for (const Case& c : kCases) {
    BSTR given = c.given ? SysAllocString(c.given) : nullptr;
    EXPECT_EQ(LXBGetSSNForBankEXB(kWideBid, "Wide Bank", &given), c.answer);
    EXPECT_EQ(std::u16string(given, SysStringLen(given)), std::u16string(c.after));
    SysFreeString(given);
  }
  BSTR untouched = nullptr;
  EXPECT_EQ(LXBGetSSNForBankEXB(kBid, kBank, &untouched), 1) << "no account has an id";
  EXPECT_EQ(untouched, nullptr);
}

TEST_F(AccountQueriesTest, ChangingTheCustomerIdReachesEngineRecordsAndHostAccounts) {
  CAccnt first = Linked("One", Record(kBank, "", "11"), "OLD");
  CAccnt second = Linked("Two", Record(kBank, "", "22"), "OLD");
  EXPECT_EQ(LXBCanChangeSSNForAccntsAtBank(kBank), 1);
  EXPECT_EQ(LXBCanChangeSSNForAccntsAtBank(nullptr), 0);
  EXPECT_EQ(LXBChangeSSNForAccntsAtBank(kBank, "NEW-ENGINE"), 0);
  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(second, &read), 1);
  EXPECT_STREQ(read.customerId, "NEW-ENGINE");
  EXPECT_STREQ(read.accountNumber, "22");
  EXPECT_STREQ(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str(), "NEW-ENGINE");
  EXPECT_STREQ(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str(), "NEW-ENGINE");

  std::string longId(40, 'X');
  EXPECT_EQ(LXOLSetBankNewUserID(kBank, longId.c_str()), 0);
  EXPECT_EQ(std::string(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str()), longId.substr(0, 32));
  EXPECT_EQ(std::string(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str()),
            longId.substr(0, 32));
  ASSERT_EQ(LXBReadAccount(first, &read), 1);
  EXPECT_EQ(std::string(read.customerId), longId.substr(0, 32)) << "the engine signs on with it";
  EXPECT_EQ(LXBChangeSSNForAccntsAtBank(kBank, (longId + "Y").c_str()), 0);
  EXPECT_EQ(std::string(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str()),
            longId.substr(0, 32));
}

TEST_F(AccountQueriesTest, NamesAndProviderIdsTheEngineCannotHoldWholeAreRefused) {
  CAccnt account(NewAccount("Long"), 1);
  struct Case {
    size_t nameLength;
    size_t providerLength;
    unsigned char written;
  };
  const Case kCases[] = {{30, 19, 1}, {31, 0, 0}, {10, 20, 0}, {31, 20, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.nameLength) + " / " + std::to_string(c.providerLength));
    LXBAccntTag record = Record(kBank, "021000021", "5555");
    std::string name(c.nameLength, 'N');
    std::string provider(c.providerLength, 'P');
    Util::CopyToField(record.accountName, name.c_str());
    Util::CopyToField(record.providerAccountId, provider.c_str());
    ASSERT_EQ(std::strlen(record.accountName), c.nameLength);
    ASSERT_EQ(std::strlen(record.providerAccountId), c.providerLength);
    EXPECT_EQ(LXBWriteAccount(account, &record, 1), c.written);
    if (!c.written) continue;
    LXBAccntTag read{};
    ASSERT_EQ(LXBReadAccount(account, &read), 1);
    EXPECT_EQ(std::string(read.accountName), name);
    EXPECT_EQ(std::string(read.providerAccountId), provider);
  }
  LXBAccntTag read{};
  ASSERT_EQ(LXBReadAccount(account, &read), 1);
  EXPECT_EQ(std::string(read.accountName), std::string(30, 'N')) << "refusals changed nothing";
}

TEST_F(AccountQueriesTest, ACustomerIdChangesForEveryAccountOfTheBankOrForNone) {
  CAccnt first = Linked("One", Record(kBank, "", "11"), "OLD");
  CAccnt second = Linked("Two", Record(kBank, "", "22"), "OLD");
  CAccnt held(second.GetRecNum(), 1);
  std::string other = Host::SimulateOtherSession("Bookkeeper", ::getpid());
  Host::ActAsSession(other);
  ASSERT_TRUE(held.AcquireWriteLock());
  Host::ActAsSession("");

  EXPECT_NE(LXOLSetBankNewUserID(kBank, "NEW"), 0) << "failure";
  EXPECT_STREQ(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str(), "OLD");
  EXPECT_STREQ(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str(), "OLD");
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_TRUE(user_.WasShown("Bookkeeper is currently editing your Two account."));
  EXPECT_TRUE(CAccnt(first.GetRecNum(), 1).AcquireWriteLock()) << "no lock is left behind";
  // The engine's name for the change honours the same locks.
  user_.ClearShown();
  EXPECT_EQ(LXBChangeSSNForAccntsAtBank(kBank, "NEW"), kCustomerIdNotChanged);
  EXPECT_STREQ(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str(), "OLD");
  EXPECT_TRUE(user_.WasShown("Bookkeeper is currently editing your Two account."));

  held.ReleaseWriteLock();
  user_.ClearShown();
  EXPECT_EQ(LXOLSetBankNewUserID(kBank, "NEW"), 0);
  EXPECT_STREQ(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str(), "NEW");
  EXPECT_STREQ(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str(), "NEW");
  EXPECT_TRUE(user_.Shown().empty());
}

TEST_F(AccountQueriesTest, ProviderIdsOfTheBankJoinWithCommas) {
  LXBAccntTag a = Record(kBank, "", "1");
  std::strcpy(a.providerAccountId, "TP-1");
  LXBAccntTag b = Record(kBank, "", "2");
  LXBAccntTag c = Record(kBank, "", "3");
  std::strcpy(c.providerAccountId, "TP-3");
  Linked("A", a);
  Linked("B", b);
  Linked("C", c);
  BSTR list = nullptr;
  ASSERT_TRUE(GetListofTpAccountIdAssociatedWithTheBank(kBid, kBank, &list));
  EXPECT_EQ(std::u16string(list, SysStringLen(list)), u"TP-1,TP-3");
  SysFreeString(list);
  BSTR none = nullptr;
  EXPECT_FALSE(GetListofTpAccountIdAssociatedWithTheBank(19501, kBank, &none));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(LXBBankHasProfile(kBid), 1) << "an account uses the provider";
  EXPECT_EQ(LXBBankHasProfile(19501), 0);
}

// A register transaction of the view with one line on the account.
void RecordLine(int32_t view, int32_t account, uint8_t onlineState) {
  std::unique_ptr<TEditTag, void (*)(TEditTag*)> edit(AllocTEdit(1), FreeTEdit);
  edit->SetView(view);
  edit->SetDate(DateType32(3, 5, 2026));
  ASSERT_TRUE(edit->SetTotTargets(1));
  TargType* line = edit->GetTarget(0);
  line->SetAccnt(account);
  line->SetAmount(BalType::FromCents(-500));
  line->SetOnlineState(onlineState);
  ASSERT_EQ(TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr), 1);
}

TEST_F(AccountQueriesTest, RegisterWorkAndSavedMailKeepTheCustomerIdFromChanging) {
  CAccnt checking = Linked("Checking", Record(kBank, "021000021", "1001"));
  CAccnt savings = Linked("Savings", Record(kBank, "021000021", "1002"));
  RecordLine(kViewBillPayment, checking.GetRecNum(), kOnlineStateSent);
  RecordLine(20, checking.GetRecNum(), kOnlineStateToSend);
  EXPECT_EQ(LXBAnyUnsentTransForAccnt(checking), 0) << "sent, and a kind without online work";
  EXPECT_EQ(LXBCanChangeSSNForAccntsAtBank(kBank), 1);
  RecordLine(kViewTransfer, checking.GetRecNum(), kOnlineStateToSend);
  EXPECT_EQ(LXBAnyUnsentTransForAccnt(checking), 1);
  EXPECT_EQ(LXBAnyUnsentTransForAccnt(savings), 0);
  EXPECT_EQ(LXBCanChangeSSNForAccntsAtBank(kBank), 0);
  GetPDynPrefs()->SetOnlineEver(false);
  EXPECT_EQ(LXBAnyUnsentTransForAccnt(checking), 0) << "never online";

  StoredMailRecord mail;
  mail.state = 0;
  mail.id = LXBStore(nullptr, 0).GetNextEmailID();  // as saving a message takes it
  mail.bid = kBid;
  mail.accountNumber = "1002";
  mail.routingNumber = "021000021";
  ASSERT_EQ(PutMailRecord(kMailTypeHomeBanking, mail), 1);
  EXPECT_EQ(LXBAnyEmailForAccnt(savings, kMailSaved), 1);
  EXPECT_EQ(LXBAnyEmailForAccnt(savings, kMailSent | kMailReceived), 0);
  EXPECT_EQ(LXBAnyEmailForAccnt(checking, kMailSaved), 0);
  EXPECT_EQ(LXBAnyEmailForAccnt(CAccnt(NewAccount("Offline"), 1), kMailSaved), 0);
}

TEST_F(AccountQueriesTest, SampleFileOnlyWarnsInsteadOfReloadingTheBankList) {
  PrefGetPrefHandle()->SetCurrentFileIsSample(true);
  UpdateBankList();
  EXPECT_TRUE(user_.WasShown("This is a sample data file so you can not go online."));
  PrefGetPrefHandle()->SetCurrentFileIsSample(false);
  user_.ClearShown();
  UpdateBankList();
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_EQ(GetPersistantID(kBank), kBid);
}

TEST_F(AccountQueriesTest, HostAccountsKeepTheirOnlinePartAcrossReads) {
  CAccnt account(NewAccount("Card", kAccntTypeCreditCard), 1);
  EXPECT_EQ(account.GetOnlineAccntType(), kNoOnlineAccntType);
  EXPECT_EQ(account.SetOnlineRoutingNum("021000021"), 0);
  EXPECT_NE(account.SetOnlineRoutingNum("0210000210"), 0) << "ten digits";
  EXPECT_EQ(account.SetOnlineAccntNum("4111111111111111"), 0);
  EXPECT_NE(account.SetOnlineAccntNum(std::string(kMaxAccountNumberLength + 1, '9').c_str()), 0);
  EXPECT_EQ(account.SetOnlineSSN(std::string(40, 'S').c_str()), 0) << "cut to 32";
  account.SetOnlineAccntType(kLXBCreditCard);
  account.SetOnlineBillPmt(true);
  account.SetShowOnlineTab(true);
  ASSERT_TRUE(account.WriteOnlineInfo());

  CAccnt read(account.GetRecNum(), 1);
  EXPECT_STREQ(read.GetOnlineRoutingNum().c_str(), "021000021");
  EXPECT_STREQ(read.GetOnlineAccntNum().c_str(), "4111111111111111");
  EXPECT_EQ(std::string(read.GetOnlineSSN().c_str()), std::string(32, 'S'));
  EXPECT_EQ(read.GetOnlineAccntType(), kLXBCreditCard);
  EXPECT_TRUE(read.GetOnlineBillPmt());
  EXPECT_FALSE(read.GetOnlineBanking());
  EXPECT_TRUE(read.GetShowOnlineTab());
  read.SetName("Card Renamed");
  ASSERT_TRUE(read.Save());
  ASSERT_TRUE(account.ReadOnlineInfo());
  EXPECT_STREQ(account.GetOnlineAccntNum().c_str(), "4111111111111111") << "a save keeps it";
}

TEST_F(AccountQueriesTest, PendingOnlineFilterTakesOnlyWorkStillToSend) {
  struct Case {
    PendingOnlineTarg target;
    bool take;
  };
  const Case kCases[] = {
      {{3, 1, false, false}, true}, {{3, 2, false, false}, false},  {{3, 2, true, false}, true},
      {{3, 2, false, true}, true},  {{3, 0, false, true}, true},    {{3, 3, false, true}, true},
      {{3, 0, true, false}, false}, {{3, 4, false, true}, false},   {{20, 1, false, false}, false},
      {{28, 1, true, true}, false}, {{32, 1, false, false}, false}, {{26, 1, false, false}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.target.kind) + "/" + std::to_string(c.target.onlineState));
    EXPECT_EQ(FilterPendingOnlineTarg(c.target), c.take);
  }
}

class SequenceOverrideTest : public AccountQueriesTest {
 protected:
  void SetUp() override {
    AccountQueriesTest::SetUp();
    account_ = Linked("Checking", Record(kBank, "021000021", "4444"));
    AcctStmtInfo info;
    info.nextSequenceNumber = 17;
    ASSERT_TRUE(VEBBank().PutAcctInfo(account_.GetRecNum(), info));
  }
  uint16_t Stored() {
    AcctStmtInfo info;
    EXPECT_TRUE(VEBBank().GetAcctInfo(info, account_.GetRecNum()));
    return info.nextSequenceNumber;
  }
  CAccnt account_;
};

TEST_F(SequenceOverrideTest, OnlyCtrlWithTheOnlineBankingRightOpensTheForm) {
  EXPECT_FALSE(ManualOverrideSeqNum(account_)) << "without Ctrl";
  Host::SetKeyDown(VK_CONTROL, true);
  ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, false));
  EXPECT_FALSE(ManualOverrideSeqNum(account_)) << "without the right";
  EXPECT_TRUE(user_.Shown().empty());
  EXPECT_TRUE(Host::LogContains("ManualOverrideSeqNum: support override refused"));
  EXPECT_EQ(Stored(), 17);

  ASSERT_TRUE(Host::SetUserRight("Admin", 68, 0, true));
  user_.Queue("102=18\tbutton=OK");
  EXPECT_TRUE(ManualOverrideSeqNum(account_)) << "outside test mode";
  EXPECT_TRUE(Host::LogContains("ManualOverrideSeqNum: support override taken"));
  EXPECT_EQ(Stored(), 18);
}

TEST_F(SequenceOverrideTest, FormRefusesNumbersTheEngineCannotHoldAndStoresTheNewOne) {
  Host::SetKeyDown(VK_CONTROL, true);
  user_.Queue("102=70000\tbutton=OK");
  user_.Queue("102=0\tbutton=OK");
  user_.Queue("102=1234\tbutton=OK");
  EXPECT_TRUE(ManualOverrideSeqNum(account_));
  ASSERT_FALSE(user_.Shown().empty());
  EXPECT_EQ(user_.Shown().front().prompt.title, "Manual Override of Sequence number");
  EXPECT_TRUE(user_.WasShown("set the value that is used in the next download"));
  EXPECT_EQ(user_.Shown().front().prompt.fields.at(0).value, "17");
  EXPECT_EQ(user_.Remaining(), 0u);
  EXPECT_EQ(Stored(), 1234);

  user_.Queue("Cancel");
  EXPECT_FALSE(ManualOverrideSeqNum(account_));
  EXPECT_EQ(Stored(), 1234);
}

}  // namespace

TEST_F(AccountQueriesTest, ARefusedWriteOfANewCustomerIdChangesNoAccountAndIsAnswered) {
  CAccnt first = Linked("One", Record(kBank, "", "11"), "OLD");
  CAccnt second = Linked("Two", Record(kBank, "", "22"), "OLD");
  struct Writer {
    const char* name;
    LONG (*change)(const char* bank, const char* newId);
    const char* id;
  };
  const Writer kWriters[] = {{"LXOLSetBankNewUserID", LXOLSetBankNewUserID, "NEW"},
                             {"LXBChangeSSNForAccntsAtBank", LXBChangeSSNForAccntsAtBank, "NEWER"}};
  for (const Writer& w : kWriters) {
    std::string before = CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str();
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(w.name) + " " + std::to_string(n));
      const std::string digest = Host::CompanyDigest();
      Host::FailNthWrite(n);
      LONG result = w.change(kBank, w.id);
      bool failed = Host::InjectedWriteFailed();
      Host::FailNthWrite(0);
      if (!failed) {
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(CAccnt(second.GetRecNum(), 1).GetOnlineSSN().c_str(), w.id);
        break;
      }
      EXPECT_EQ(result, kCustomerIdNotChanged);
      EXPECT_EQ(Host::CompanyDigest(), digest);
      EXPECT_EQ(std::string(CAccnt(first.GetRecNum(), 1).GetOnlineSSN().c_str()), before);
    }
  }
}
