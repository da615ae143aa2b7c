/*
 * Runs the setup's online requests against a test bank server: account information, PIN changes
 * and the first statement download. The fixture makes the bank known, installs the server's root
 * certificate and lets a branding session read the bank's profile before a test begins. Each test
 * then calls the data provider with the fixture's data or the master controller's, and checks the
 * returned code together with the requests, links or flags left behind. Server faults and queued
 * dialog answers have to be set before the call that meets them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "accounts/account_queries.h"
#include "connect/online_manager.h"
#include "lxonline/entry_points.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"
#include "support/time_zone.h"

namespace {

using Fault = LxTest::OfxServer::Fault;
constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";

// The setup's online requests against the test bank.
class SetupOnlineTest : public LxTest::ModuleFixture {
 protected:
  // The root and the profile take their values from the running server, so it is checked first.
  // The root, the profile and the expected sign-on must all be in place before the branding
  // session, which is the first to connect.
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.url = server_.Url();
    bank.fiOrg = "Lorvanix Test Bank";
    bank.fiId = "19501";
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    server_.ExpectSignOn("user1", "secret1");
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    {
      // The setup reads the bank's profile (with its sign-on) before it asks for accounts.
      LxTest::ScopedTimeZone zone("UTC");
      ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
    }
    // Taken after the branding session, so that Sent() starts at 0 in every test.
    profileRequests_ = server_.RequestCount();
    data_.SetFIProfile({{"Bank ID", "19501"}});
    data_.SetUserID("user1");
    data_.SetPIN("secret1");
  }
  // Both controller flags are static and would carry over into the next test. The installed roots
  // are released last, after the module has been torn down.
  void TearDown() override {
    COLBSetupMasterController::SetSetupRunning(false);
    COLBSetupMasterController::SetError15000(false);
    ModuleFixture::TearDown();
    roots_.reset();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const COLBFIAccountInfo& a : data_.m_vecFIAccounts)
      names.emplace_back(a.m_strDisplayName.c_str());
    return names;
  }

  size_t Sent() const { return server_.RequestCount() - profileRequests_; }

  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  size_t profileRequests_ = 0;
  COLBSetupData data_;
  COLBSetupDataProvider provider_;
};

TEST_F(SetupOnlineTest, TheAccountInformationRequestListsTheBanksAccounts) {
  ASSERT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  ASSERT_EQ(Sent(), 1u);
  EXPECT_EQ(server_.Requests().back().Count("ACCTINFOTRNRQ"), 1u);
  std::vector<std::string> names = Names();
  // Stops before the indexing below if the list is too short; further accounts from the bank are
  // allowed.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "Everyday Checking-1234567890");
  EXPECT_EQ(names[1], "High-Yield Savings-2345678901");
  EXPECT_STREQ(data_.m_vecFIAccounts[0].m_strRoutingNumber.c_str(), "121000248");
  EXPECT_STREQ(data_.m_vecFIAccounts[1].m_strTypeName.c_str(), "Savings");
  EXPECT_TRUE(data_.m_vecFIAccounts[0].IsDownloadSupported());
  EXPECT_FALSE(COLBSetupMasterController::IsSetupRunning());
  for (const Host::LogLine& line : Host::TakeLogLines())
    EXPECT_EQ(line.text.find("secret1"), std::string::npos) << line.text;
}

TEST_F(SetupOnlineTest, SignOnError15000ChangesThePinAndAsksAgain) {
  server_.SetFault(Fault::kMustChangePassword);
  user_.Queue("New PIN=fresh123\tNew PIN again=fresh123");
  ASSERT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  // The first request went out before the dialog was answered, so the second carries both the PIN
  // change and the repeated account request. A change sent on its own would make the count 3.
  EXPECT_EQ(Sent(), 2u);  // the request went out a second time
  EXPECT_EQ(server_.Password(), "fresh123");
  EXPECT_FALSE(data_.m_vecFIAccounts.empty());
  EXPECT_FALSE(COLBSetupMasterController::GetError15000());
  EXPECT_FALSE(COLBSetupMasterController::IsSetupRunning());
}

TEST_F(SetupOnlineTest, ACancelledChangeAfter15000ReadsNothing) {
  server_.SetFault(Fault::kMustChangePassword);
  user_.Queue("Cancel");
  // A cancelled change still returns success here, so a caller has to look at the account list to
  // see that nothing was read.
  EXPECT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  EXPECT_EQ(Sent(), 1u);
  EXPECT_TRUE(data_.m_vecFIAccounts.empty());
  EXPECT_FALSE(COLBSetupMasterController::GetError15000());
}

TEST_F(SetupOnlineTest, APinChangeTheBankDemandsBeforeConnectingCanBeCancelled) {
  // The bank demands the change for the sign-on realm the configuration then takes.
  std::string dce = Host::SettingsDir() + "/dce.ini";
  _UtilWritePrivateProfileString("Values", "DisablePinChangeFix", "1", dce.c_str());
  // SetUp has already read the ordinary profile, so the branding session is run again below to
  // pick up this one.
  server_.SetResponseFile("PROFTRNRQ", "profile_pinfirst_xml_211.ofx");
  {
    LxTest::ScopedTimeZone zone("UTC");
    ASSERT_EQ(Module().onlineManager->StartBrandingSession(kBid), 1);
  }
  // Counted afresh because the second branding session has added requests that Sent() would
  // include.
  size_t before = server_.RequestCount();
  EXPECT_TRUE(provider_.IsPasswordChangeRequiredOnFirstConnect(&data_));
  user_.Queue("Cancel");  // no institution name: no message first, the dialog all the same
  // Cancelling before the connection is an error, unlike cancelling after error 15000, which
  // returns success.
  EXPECT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupErrorUnexpected);
  EXPECT_EQ(server_.RequestCount(), before);  // not online
  user_.Queue("New PIN=fresh123\tNew PIN again=fresh123");
  EXPECT_EQ(provider_.GetFIAccountsInfo(&data_), kOLBSetupSuccess);
  LxTest::OfxServer::Request request = server_.Requests().back();
  EXPECT_EQ(request.Field("PINCHTRNRQ", "PINCHRQ/NEWUSERPASS"), "fresh123");
  EXPECT_EQ(request.Count("ACCTINFOTRNRQ"), 1u);
}

TEST_F(SetupOnlineTest, APreparedPinChangeLinksTheAccountFirstAndAFailureUndoesIt) {
  COLBSetupMasterController& master = COLBSetupMasterController::GetInstance();
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  ASSERT_TRUE(account.Save());
  const int32_t record = account.GetRecNum();
  master.Init(static_cast<uint32_t>(record));
  COLBSetupData& data = master.GetMutableData();
  ASSERT_EQ(data.m_eStatus, kOLBSetupSuccess);
  data.SetSelectedFIName(kBank);
  data.SetFIProfile({{"Bank ID", "19501"}});
  data.SetAccountInfoSupported(true);
  data.SetUserID("user1");
  data.SetPIN("secret1");
  // The new PIN was entered in the wizard before the account information is asked for.
  data.SetPinChangePending(true);
  // Comes after the pending mark, because SetPinChangePending clears the entered state.
  data.SetNewPIN("fresh123");
  EXPECT_EQ(provider_.PrepareFirstTimePinChange(data), kOLBSetupSuccess);
  // Asks a new CAccnt made from the record number, because the local account was filled before the
  // link existed.
  EXPECT_TRUE(CAccnt(record).GetOnlineEnabled());  // the link the change travels with
  EXPECT_TRUE(master.IsLinkedByRun(static_cast<uint32_t>(record)));
  // The request that carries the change fails: the link goes again.
  server_.SetFault(Fault::kHttp500);
  EXPECT_EQ(provider_.GetFIAccountsInfo(&data), kOLBSetupErrorFIInfo);
  EXPECT_FALSE(CAccnt(record).GetOnlineEnabled());
  EXPECT_FALSE(master.IsLinkedByRun(static_cast<uint32_t>(record)));
  // The controller is a single shared instance and TearDown clears only two of its flags, so its
  // data is dropped here.
  master.Reset();
}

TEST_F(SetupOnlineTest, TheFirstStatementIsDownloadedForTheSessionsAccount) {
  // No host account is selected yet: the download is refused, and the running flag must not stay
  // set.
  EXPECT_EQ(provider_.DoDownloadAcctTransactions(&data_), kOLBSetupErrorInvalidAccount);
  EXPECT_FALSE(COLBSetupMasterController::IsSetupRunning());
  CAccnt account;
  account.SetName("Checking");
  account.SetType(kAccntTypeBank);
  account.SetOnlineAccntType(0);
  ASSERT_TRUE(account.Save());
  ASSERT_EQ(LXBLinkAccountOnline(account.GetRecNum(), kBank, "121000248", "1234567890"), 0);
  LXBChangeSSNForAccntsAtBank(kBank, "user1");
  data_.SetLXAccounts({{static_cast<uint32_t>(account.GetRecNum()), "Checking"}});
  ASSERT_EQ(data_.SetSelectedLXAccount(static_cast<uint32_t>(account.GetRecNum())),
            kOLBSetupSuccess);
  EXPECT_EQ(provider_.DoDownloadAcctTransactions(&data_), kOLBSetupSuccess);
  ASSERT_GE(server_.RequestCount(), 1u);
  // None of the link calls above takes a PIN, so the one the server received comes from data_.
  EXPECT_EQ(server_.Requests().back().Field("SONRQ", "USERPASS"), "secret1");
  EXPECT_EQ(server_.Requests().back().Count("STMTTRNRQ"), 1u);
}

}  // namespace
