// The setup functions of the flat interface as the hosted front end calls them: the four Direct
// Connect steps against the test bank with their out-texts and codes, the Web Connect
// provider's helpers, and the queries on host accounts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "accounts/account_queries.h"
#include "accounts/profiles.h"
#include "base/account_map.h"
#include "base/record_store.h"
#include "connect/rest_client.h"
#include "directory/fi_directory_update.h"
#include "frontend/frontend_support.h"
#include "hostenv/company_doors.h"
#include "lxonline/frontend.h"
#include "setup/engine/setup_controller.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;
using LxTest::TakeBstr;
using LxTest::TakeLocal;

constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";

// The bytes of the company file and its write-ahead log.
std::string CompanyBytes(const std::string& file) {
  std::string bytes;
  for (const std::string& path : {file, file + "-wal"}) {
    std::ifstream in(path, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

int32_t NewAccount(const char* name, short type) {
  CAccnt account;
  account.SetName(name);
  account.SetType(type);
  EXPECT_TRUE(account.Save());
  return account.GetRecNum();
}

// The test bank in the engine's bank cache and in the installed directory, and a checking
// account waiting to be set up.
class DirectConnectTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.url = server_.Url();
    bank.fiOrg = kBank;
    bank.fiId = "19501";
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    server_.ExpectSignOn("user1", "secret1");
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    const fs::path folder = dir_.File("settings") + "/components/olb/branding/filist";
    fs::create_directories(folder);
    std::ofstream(folder / "fidir.txt")
        << "FILIST\tthe test directory\t2026-12-28\n1\n"
        << "19501\t1\t19501\t19501\tLorvanix Test Bank\thttps://www.testbank.example/\t"
           "800-555-0101\thttps://enroll.testbank.example/\tACTIVE\t&DIRECT BANKING "
           "ACCOUNTINFO\tNA\n";
    fs::copy_file(std::string(LX_SOURCE_DIR) + "/resources/fidir/fiblueprint.xml",
                  folder / "fiblueprint.xml");
    checking_ = NewAccount("Checking", kAccntTypeBank);
  }
  void TearDown() override {
    ResetNativeSetupController();
    ModuleFixture::TearDown();
    roots_.reset();
  }

  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  LxTest::ScopedTimeZone zone_{"UTC"};
  int32_t checking_ = 0;
};

TEST_F(DirectConnectTest, TheFourStepsLinkTheAccountAndDownloadItOnce) {
  ASSERT_EQ(RunDCSetupStepToReachLogin(kBank), 0);
  BSTR accounts = nullptr;
  ASSERT_EQ(RunDCSetupStepToReachDCAccounts("user1", "secret1", &accounts), 0);
  // Each account not linked yet: name, number, type, routing, each followed by a colon.
  const std::string listed = TakeBstr(accounts);
  EXPECT_NE(listed.find(":1234567890:"), std::string::npos) << listed;
  EXPECT_EQ(listed.back(), ';');
  ASSERT_EQ(RunDCSetupStepToAddFIAccount(checking_, 0), 0);
  BSTR count = nullptr;
  ASSERT_EQ(RunDCSetupStepToDownloadTransactions(checking_, 0, &count), 0);
  EXPECT_GT(std::stoi(TakeBstr(count)), 0);

  CAccnt linked(checking_);
  EXPECT_TRUE(linked.GetOnlineEnabled());
  EXPECT_EQ(linked.GetOnlineBankID(), kBid);
  EXPECT_EQ(GetOnlineBankId(checking_), kBid);
  // One request a step that goes online: the profile, the accounts, the statement.
  size_t statements = 0;
  size_t accountLists = 0;
  for (const auto& request : server_.Requests()) {
    statements += request.Count("STMTTRNRQ");
    accountLists += request.Count("ACCTINFOTRNRQ");
  }
  EXPECT_EQ(statements, 1u);
  EXPECT_EQ(accountLists, 1u);
  EXPECT_EQ(server_.RequestCount(), 3u);
  for (const auto& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find("secret1"), std::string::npos);

  // The linked account is a Direct Connect account now, and no longer one to set up.
  char* json = nullptr;
  ASSERT_TRUE(GetAllDirectConnectAccounts(&json));
  nlohmann::json document = nlohmann::json::parse(TakeLocal(json));
  ASSERT_EQ(document["dcAccnts"].size(), 1u);
  EXPECT_EQ(document["dcAccnts"][0]["recId"], std::to_string(checking_));
  EXPECT_EQ(document["dcAccnts"][0]["dcBankId"], "19501");
  BSTR list = nullptr;
  GetListOfLXAccounts(&list);
  EXPECT_EQ(TakeBstr(list).find("<Name>Checking</Name>"), std::string::npos);
}

TEST_F(DirectConnectTest, TheSignInAnswersTheSetupsCodes) {
  // -40: the bank's accounts are linked under another user id, which the out-text names.
  int32_t other = NewAccount("Savings", kAccntTypeBank);
  {
    CAccnt account(other);
    account.SetOnlineBankID(kBid);
    account.SetOnlineEnabled(true);
    account.SetOnlineBanking(true);
    ASSERT_EQ(account.SetOnlineSSN("someone"), 0);
    ASSERT_TRUE(account.WriteToDisk(2));
  }
  ASSERT_EQ(RunDCSetupStepToReachLogin(kBank), 0);
  BSTR out = nullptr;
  EXPECT_EQ(RunDCSetupStepToReachDCAccounts("user1", "secret1", &out), -40);
  EXPECT_EQ(TakeBstr(out), "someone");
  // A sign-on the bank refuses says why in the bank's words.
  EXPECT_EQ(RunDCSetupStepToReachDCAccounts("someone", "secret1", &out), -13);
  EXPECT_EQ(TakeBstr(out).rfind("The user ID or PIN is not correct.", 0), 0u);
  // -38: the bank says the PIN is locked (its 15502).
  server_.ExpectSignOn("someone", "secret1");
  server_.SetFault(LxTest::OfxServer::Fault::kPinLocked);
  EXPECT_EQ(RunDCSetupStepToReachDCAccounts("someone", "secret1", &out), -38);
  EXPECT_EQ(TakeBstr(out), "(none)");
}

TEST_F(DirectConnectTest, EveryHostAccountSelectionRunsEveryCheck) {
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(4242, "Other Bank")), kUnknownBankHandle);
  // Every account that can go online is linked elsewhere: the run holds an expense account.
  ASSERT_EQ(LXBLinkAccountOnline(checking_, "Other Bank", "111000025", "999"), 0);
  const int32_t rent = NewAccount("Rent", kAccntTypeExpense);
  const int32_t equity = NewAccount("Owner Equity", kAccntTypeEquity);
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  ASSERT_EQ(RunDCSetupStepToReachLogin(kBank), 0);
  ASSERT_NE(COLBSetupMasterController::GetInstance().GetData().GetSelectedLXAccount(), nullptr);
  ASSERT_EQ(COLBSetupMasterController::GetInstance().GetData().GetSelectedLXAccount()->GetRecNum(),
            rent);
  BSTR out = nullptr;
  ASSERT_EQ(RunDCSetupStepToReachDCAccounts("user1", "secret1", &out), 0);
  TakeBstr(out);
  // A bank account another user is working with.
  const int32_t held = NewAccount("Held", kAccntTypeBank);
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  CAccnt holder(held);
  ASSERT_TRUE(holder.AcquireWriteLock());
  Host::ActAsSession("");
  struct Case {
    const char* name;
    int32_t record;  // 0: a new account of the type
    short type;
    int32_t status;
  };
  const Case kCases[] = {
      {"the expense account the run holds", rent, 0, kOLBSetupErrorInvalidAccount},
      {"an equity account", equity, 0, kOLBSetupErrorInvalidAccount},
      {"a bank account online at another bank", checking_, 0, kOLBSetupErrorInvalidAccount},
      {"a bank account in another user's hands", held, 0, kOLBSetupErrorAccountInUse},
      {"no account", 9999, 0, kOLBSetupErrorInvalidAccount},
      {"a savings account", 0, kAccntTypeBank, kOLBSetupSuccess},
      {"a credit card", 0, kAccntTypeCreditCard, kOLBSetupSuccess},
      {"a line of credit", 0, kAccntTypeOtherCurrentLiability, kOLBSetupSuccess},
      {"a name longer than the engine keeps", 0, kAccntTypeBank, kOLBSetupSuccess},
  };
  int32_t linkedByRun = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int32_t record = c.record ? c.record : NewAccount(c.name, c.type);
    const uint32_t bidBefore = CAccnt(record).GetOnlineBankID();
    EXPECT_EQ(RunDCSetupStepToAddFIAccount(record, 0), c.status);
    CAccnt account(record);
    if (c.status == kOLBSetupSuccess) {
      EXPECT_TRUE(account.GetOnlineEnabled());
      EXPECT_EQ(account.GetOnlineBankID(), kBid);
      linkedByRun = record;
    } else {
      EXPECT_EQ(account.GetOnlineBankID(), bidBefore);  // untouched
    }
  }
  // The account the run linked is chosen again for its download.
  EXPECT_EQ(RunDCSetupStepToAddFIAccount(linkedByRun, 0), kOLBSetupSuccess);
  EXPECT_FALSE(CAccnt(rent).GetOnlineEnabled());
  EXPECT_EQ(CAccnt(checking_).GetOnlineBankID(), 4242u);
  Host::ActAsSession(bob);
  holder.ReleaseAllLocks();
  Host::ActAsSession("");
  Host::EndSession(bob);
}

TEST_F(DirectConnectTest, UpdatingTheBrandingEndsItsRun) {
  ASSERT_EQ(UpdateBrandingInfo(kBank), 0);
  EXPECT_FALSE(COLBSetupMasterController::GetInstance().HasData());
  EXPECT_LT(UpdateBrandingInfo("No Such Bank"), 0);  // a failed run is left for the error page
  EXPECT_TRUE(COLBSetupMasterController::GetInstance().HasData());
}

// ---- the Web Connect provider's helpers and host accounts ------------------------------------

class SetupFunctionsTest : public LxTest::ModuleFixture {};

TEST_F(SetupFunctionsTest, EwcAddNormalisesTheRoutingNumberAndMapsTheType) {
  struct Case {
    const char* routing;
    const char* type;
    const char* storedRouting;
    short storedType;
  };
  const Case kCases[] = {{"", "CHECKING", "123456789", 0},
                         {"12345", "savings", "000012345", 1},
                         {"1234567890123", "CreditCard", "123456789", 2},
                         {"987654321", "MONEYMRKT", "987654321", 3},
                         {"1", "creditline", "000000001", 4},
                         {"22", "BROKERAGE", "000000022", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.routing) + " / " + c.type);
    int32_t record = NewAccount(c.type, kAccntTypeBank);
    ASSERT_EQ(EWCAddFIAccount(record, 4242, "cust-7", "Provider Bank", "tp-99", c.type, "5550001",
                              c.routing),
              0);
    CAccnt account(record);
    EXPECT_TRUE(account.GetOnlineEnabled());
    EXPECT_TRUE(account.GetShowOnlineTab());
    EXPECT_EQ(account.GetOnlineBankID(), 4242u);
    EXPECT_STREQ(account.GetOnlineRoutingNum().c_str(), c.storedRouting);
    EXPECT_EQ(account.GetOnlineAccntType(), c.storedType);
    EXPECT_STREQ(account.GetOnlineSSN().c_str(), "cust-7");
    EXPECT_EQ(account.GetTPAccountId(), "tp-99");
    // The engine's account record holds the link too, with its bank and the provider's id.
    EXPECT_TRUE(DoesTpAccountidExistForTheSelectedRecNum(record));
    LXBAccntTag engine{};
    ASSERT_TRUE(LXBReadAccount(account, &engine));
    EXPECT_STREQ(engine.bankName, "Provider Bank");
    EXPECT_STREQ(engine.providerAccountId, "tp-99");
  }
  // The bank is known by its BID from then on, as the account list shows it.
  EXPECT_STREQ(EBCache::MapBIDToBankName(4242), "Provider Bank");
  BSTR ids = nullptr;
  ASSERT_EQ(EWCGetUsedFIAccountsTpAccountID(4242, &ids), 0);
  EXPECT_NE(TakeBstr(ids).find("5550001:tp-99;"), std::string::npos);
  // A BID the engine does not know and no bank name to record it by: nothing is written.
  int32_t nameless = NewAccount("Nameless", kAccntTypeBank);
  EXPECT_EQ(EWCAddFIAccount(nameless, 4343, "c", "", "tp-1", "CHECKING", "1", "1"), -34);
  EXPECT_FALSE(CAccnt(nameless).GetOnlineEnabled());
  EXPECT_EQ(CAccnt(nameless).GetOnlineBankID(), 0u);
  // The customer id and account number are not in the clear in the company file.
  EXPECT_EQ(CompanyBytes(CompanyFile()).find("cust-7"), std::string::npos);
  EXPECT_EQ(CompanyBytes(CompanyFile()).find("5550001"), std::string::npos);
}

// A bank first met through the provider is recorded with its banking service, so that the
// next check of the banks' services keeps the new link on.
TEST_F(SetupFunctionsTest, AnEwcLinkAtABankFirstMetSurvivesAProfileSync) {
  int32_t record = NewAccount("First Met", kAccntTypeBank);
  ASSERT_EQ(
      EWCAddFIAccount(record, 4646, "c", "First Met Bank", "tp-5", "SAVINGS", "55", "121000248"),
      0);
  LXBStore::SetVConvTries(0);
  SyncProfilesToAccounts();
  OLACCT_INFO info{};
  ASSERT_TRUE(EtSetup::EbRetrieveAccount(record, &info));
  EXPECT_EQ(info.bankingEnabled, 1);
  EXPECT_FALSE(AccountMapAccntIsDisabled(CAccnt(record, 1)));
  EBBankProfile bank;
  ASSERT_TRUE(EBCache::GetBankProfile(4646, bank));
  EXPECT_EQ(bank.name, "First Met Bank");
  EXPECT_TRUE(bank.webConnectPreferred);
}

TEST_F(SetupFunctionsTest, EwcAddRefusesAnAccountItCannotLock) {
  EXPECT_EQ(EWCAddFIAccount(9999, 1, "c", "b", "", "CHECKING", "1", "1"), -34);
  int32_t record = NewAccount("Locked", kAccntTypeBank);
  Host::CloseCompany();
  ASSERT_TRUE(Host::OpenCompany(CompanyFile(), false, Host::OpenMode::kMultiUser).Succeeded());
  std::string bob = Host::SimulateOtherSession("bob", ::getpid());
  Host::ActAsSession(bob);
  CAccnt holder(record);
  ASSERT_TRUE(holder.AcquireWriteLock());
  Host::ActAsSession("");
  EXPECT_EQ(EWCAddFIAccount(record, 1, "c", "b", "", "CHECKING", "1", "1"), -34);
  EXPECT_TRUE(Host::LogContains("Unable to acquire lock,Error Code [-34]"));
  EXPECT_FALSE(CAccnt(record).GetOnlineEnabled());
  Host::ActAsSession(bob);
  holder.ReleaseAllLocks();
  Host::ActAsSession("");
  Host::EndSession(bob);
}

TEST_F(SetupFunctionsTest, UsedAccountListsPackTheirPairsSafely) {
  BSTR out = nullptr;
  ASSERT_EQ(EWCGetUsedFIAccountsFromLXAccounts(77, &out), 0);
  EXPECT_EQ(TakeBstr(out), "");
  int32_t first = NewAccount("First", kAccntTypeBank);
  int32_t second = NewAccount("Second", kAccntTypeBank);
  ASSERT_EQ(EWCAddFIAccount(first, 77, "c", "b", "tp:1", "CHECKING", "111", "5"), 0);
  ASSERT_EQ(EWCAddFIAccount(second, 77, "c", "b", "tp2", "SAVINGS", "2;2", "987654321"), 0);
  ASSERT_EQ(EWCGetUsedFIAccountsFromLXAccounts(77, &out), 0);
  // A separator inside a field never shifts the fields after it.
  EXPECT_EQ(TakeBstr(out), "000000005:111;987654321:2,2;");
  ASSERT_EQ(EWCGetUsedFIAccountsTpAccountID(77, &out), 0);
  EXPECT_EQ(TakeBstr(out), "111:tp,1;2,2:tp2;");
}

TEST_F(SetupFunctionsTest, TheLastTransactionDateIsFoundByRecordNumber) {
  BSTR out = nullptr;
  EXPECT_FALSE(GetLastTransactionDateForAccount(7, &out));
  ASSERT_TRUE(DBPreferences::SetCompanyDBPreference(
                  "AcctStatmentPref", "12=12/01/2026<SEP><SEP>7==12/15/2026<SEP>9=a=b")
                  .Succeeded());
  struct Case {
    int32_t record;
    const char* date;  // null: none found
  };
  const Case kCases[] = {{7, "12/15/2026"}, {12, "12/01/2026"}, {1, nullptr}, {9, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.record);
    bool found = GetLastTransactionDateForAccount(c.record, &out);
    EXPECT_EQ(found, c.date != nullptr);
    EXPECT_EQ(TakeBstr(out), c.date ? c.date : "(none)");
  }
}

TEST_F(SetupFunctionsTest, DirectConnectAccountsComeLastFirstWithTextValues) {
  char* json = reinterpret_cast<char*>(1);
  EXPECT_FALSE(GetAllDirectConnectAccounts(&json));
  EXPECT_EQ(json, reinterpret_cast<char*>(1));  // untouched
  ASSERT_NE(EBCache::AddBankProfile(LxTest::BankProfile(42, "Caf\xE9 Bank")), kUnknownBankHandle);
  std::vector<int32_t> records;
  for (const char* name : {"A", "B", "C"})
    records.push_back(LxTest::LinkedAccount(name, kAccntTypeBank, 0, "Caf\xE9 Bank", "123456789",
                                            (std::string("10") + name).c_str()));
  // A bank whose account goes through the Web Connect provider is no Direct Connect bank.
  ASSERT_EQ(EWCAddFIAccount(NewAccount("Provided", kAccntTypeBank), 77, "c", "Provider Bank",
                            "tp-1", "CHECKING", "900", "5"),
            0);
  SetFeatBridgeFolder(LX_LIB_DIR);
  ASSERT_TRUE(GetAllDirectConnectAccounts(&json));
  SetFeatBridgeFolder(LX_BIN_DIR);
  std::string text = TakeLocal(json);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // compact
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(text);
  ASSERT_EQ(document["dcAccnts"].size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& account = document["dcAccnts"][i];
    EXPECT_EQ(account["recId"], std::to_string(records[2 - i]));
    std::vector<std::string> order;
    for (const auto& [key, value] : account.items()) {
      order.push_back(key);
      EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"dcBankName", "dcAccountNum", "bankAcctBalance",
                                               "lastUpdated", "recId", "listId", "dcBankId"}));
    EXPECT_EQ(account["dcBankName"], "Caf\xC3\xA9 Bank");  // UTF-8
    EXPECT_EQ(account["dcBankId"], "42");
    EXPECT_EQ(account["listId"].get<std::string>().size(), 8u);
  }
}

TEST_F(SetupFunctionsTest, TheAccountsToSetUpAndTheFilesGuid) {
  NewAccount("Operating & Reserve", kAccntTypeBank);
  NewAccount("Visa", kAccntTypeCreditCard);
  NewAccount("Rent", kAccntTypeExpense);
  BSTR out = nullptr;
  GetListOfLXAccounts(&out);
  const std::string list = TakeBstr(out);
  EXPECT_NE(list.find("<Name>Operating &amp; Reserve</Name>"), std::string::npos) << list;
  EXPECT_NE(list.find("<Type>CREDITCARD</Type>"), std::string::npos);
  EXPECT_EQ(list.find("Rent"), std::string::npos);
  EXPECT_EQ(list.find("<AccountList>"), 0u);
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(list.c_str())) << list;
  pugi::xml_node first = parsed.child("AccountList").child("Account");
  EXPECT_STREQ(first.child_value("Operation"), "Add");
  EXPECT_STREQ(first.child_value("Name"), "Operating & Reserve");

  GetCompanyFileGuid(&out);
  const std::string guid = TakeBstr(out);
  ASSERT_EQ(guid.size(), 38u) << guid;
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid[9], '-');
  GetCompanyFileGuid(&out);
  EXPECT_EQ(TakeBstr(out), guid);  // the file's own, the same each time
}

TEST_F(SetupFunctionsTest, TheHostedSetupIsNotOpenedOnASampleFile) {
  PrefGetPrefHandle()->SetCurrentFileIsSample(true);
  LXOLBSetup_LaunchWPFSetup();
  EXPECT_TRUE(user_.WasShown("because a sample company file is open"));
  EXPECT_FALSE(COLBSetupMasterController::IsSetupRunning());
}

TEST_F(SetupFunctionsTest, TheDirectoryPathAndAbsentAccounts) {
  BSTR out = nullptr;
  // The folder the directory is read from and updated in, under the settings folder.
  GetFIDirFilePath(&out);
  const std::string path = TakeBstr(out);
  EXPECT_EQ(path, GetFIListDirectory());
  EXPECT_EQ(path.rfind(Host::SettingsDir(), 0), 0u) << path;
  EXPECT_EQ(GetFIListFilePath(), path + "fidir.txt");
  EXPECT_EQ(GetOnlineBankId(9999), 0u);
  EXPECT_FALSE(IsUSDCurrency(9999));
  EXPECT_TRUE(IsUSDCurrency(NewAccount("Dollars", kAccntTypeBank)));
  EXPECT_FALSE(DoesTpAccountidExistForTheSelectedRecNum(9999));
}

}  // namespace
