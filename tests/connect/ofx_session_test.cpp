// Engine sessions that really run: a statement request sent to the loopback OFX server over
// verified HTTPS and its answer delivered, the ways an exchange fails (refused PIN, cut
// connection, certificates that do not verify), PIN changes and account information, and
// local sessions on OFX files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/recovery.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "accounts/account_queries.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "base/record_store.h"
#include "centre/center_state.h"
#include "connect/online_manager.h"
#include "payments/mail_records.h"
#include "payments/outbox_items.h"
#include "setup/engine/setup_controller.h"
#include "shell/module_state.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"
#include "support/root_list.h"
#include "support/time_zone.h"

namespace {

using Fault = LxTest::OfxServer::Fault;

constexpr uint32_t kBid = 19501;
constexpr const char* kBank = "Lorvanix Test Bank";
constexpr int32_t kClassic = 1;
constexpr int32_t kExpress = 0;

std::string DataFile(const std::string& name) { return std::string(LX_TEST_DATA_DIR) + "/" + name; }

class OfxSessionTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    // The test bank's root is an OFX server root of the module's certificate file.
    roots_ = std::make_unique<LxTest::InstalledRoots>(
        dir_.File("install"), std::vector<LxTest::InstalledRoots::Root>{{2001, server_.CaDer()}});
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank);
    bank.url = server_.Url();
    bank.fiOrg = "Lorvanix Test Bank";
    bank.fiId = "19501";
    ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    checking_ = AddOnlineAccount("Checking", kAccntTypeBank, 0, "121000248", "1234567890");
    ASSERT_GT(checking_, 0);
    LXBChangeSSNForAccntsAtBank(kBank, "user1");
    server_.ExpectSignOn("user1", "secret1");
    PrefGetPrefHandle()->SetBankFeedsMode(kClassic);
  }

  void TearDown() override {
    COLBSetupMasterController::SetSetupRunning(false);
    COLBSetupMasterController::SetError15000(false);
    ModuleFixture::TearDown();
    roots_.reset();
  }

  int32_t AddOnlineAccount(const char* name, short hostType, short onlineType, const char* routing,
                           const char* number) {
    CAccnt account;
    account.SetName(name);
    account.SetType(hostType);
    account.SetOnlineAccntType(onlineType);
    if (!account.Save()) return 0;
    int32_t recNum = account.GetRecNum();
    return LXBLinkAccountOnline(recNum, kBank, routing, number) == 0 ? recNum : 0;
  }

  // The console's path: queue, PIN, send; the result's text into text.
  short Download(std::string* text = nullptr, int32_t account = 0) {
    std::vector<char> result(32000, '\0');
    short sent = LXBSendStatementRequest(account ? account : checking_, result.data(),
                                         static_cast<uint32_t>(result.size()));
    if (text) *text = result.data();
    return sent;
  }

  LXBSession& Session() { return *Module().onlineManager->GetSession(); }

  const std::vector<OEMessageSetRs>& Delivered() {
    static const std::vector<OEMessageSetRs> kNone;
    SessionMgr* manager = Session().GetSessionManager();
    return manager ? manager->GetStatements() : kNone;
  }

  // The prompts shown for a form, or the message boxes whose text holds the words.
  size_t FormsShown(int formId) const {
    size_t n = 0;
    for (const auto& e : user_.Shown()) n += e.prompt.formId == formId ? 1 : 0;
    return n;
  }
  const Host::Prompt* MessageWith(const std::string& words) const {
    for (const auto& e : user_.Shown())
      for (const std::string& line : e.prompt.lines)
        if ((e.prompt.kind == Host::Prompt::Kind::kMessage || e.prompt.formId == 176) &&
            line.find(words) != std::string::npos)
          return &e.prompt;
    return nullptr;
  }

  LxTest::OfxServer server_;
  std::unique_ptr<LxTest::InstalledRoots> roots_;
  int32_t checking_ = 0;
};

TEST_F(OfxSessionTest, StatementSessionSendsTheSignOnAndDeliversTheStatement) {
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Download(&text), 1) << text;

  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.body.rfind("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n", 0), 0u);
  EXPECT_EQ(request.contentType, "application/x-ofx");
  EXPECT_EQ(request.Field("SONRQ", "USERID"), "user1");
  EXPECT_EQ(request.Field("SONRQ", "USERPASS"), "secret1");
  EXPECT_NE(request.body.find("<APPID>LXW  \r\n"), std::string::npos) << "five characters";
  EXPECT_EQ(request.Field("SONRQ", "APPVER").size(), 4u);
  EXPECT_EQ(request.Field("SONRQ", "FI/ORG"), "Lorvanix Test Bank");
  EXPECT_EQ(request.Field("SONRQ", "FI/FID"), "19501");
  EXPECT_EQ(request.Field("STMTTRNRQ", "STMTRQ/BANKACCTFROM/BANKID"), "121000248");
  EXPECT_EQ(request.Field("STMTTRNRQ", "STMTRQ/BANKACCTFROM/ACCTID"), "1234567890");
  EXPECT_EQ(request.Field("STMTTRNRQ", "STMTRQ/BANKACCTFROM/ACCTTYPE"), "CHECKING");
  EXPECT_EQ(request.Field("STMTTRNRQ", "STMTRQ/INCTRAN/INCLUDE"), "Y");
  EXPECT_EQ(request.Field("STMTTRNRQ", "STMTRQ/INCTRAN/DTSTART").size(), 8u);

  ASSERT_EQ(Delivered().size(), 1u);
  const OEMessageSetRs& set = Delivered()[0];
  EXPECT_EQ(set.kind, OEMessageSetRs::kBankStatement);
  EXPECT_EQ(set.acctId, "1234567890");
  ASSERT_EQ(set.transactions.size(), 5u);
  EXPECT_EQ(set.transactions[0].fitId, "20261103-0001");
  EXPECT_EQ(set.transactions[0].amountCents, -12500);
  EXPECT_EQ(set.transactions[0].trnType, 10);  // CHECK
  EXPECT_EQ(set.transactions[2].user, OEDateTime(2026, 11, 19));
  EXPECT_EQ(set.ledgerBalanceCents, 318742);

  // The summary names the account by its last digits; the dialog ran without a question.
  EXPECT_NE(text.find("Statement for account ...7890"), std::string::npos) << text;
  EXPECT_NE(text.find("5 transactions downloaded"), std::string::npos) << text;
  EXPECT_NE(MessageWith("5 transactions downloaded"), nullptr);
  EXPECT_EQ(FormsShown(500), 0u);
  EXPECT_EQ(FormsShown(125), 1u);
  EXPECT_FALSE(Host::LogContains("secret1"));
  EXPECT_FALSE(Host::LogContains("1234567890"));
}

// A bank may answer one statement request with the statements of several of the user's
// accounts in one wrapper: each linked one is stored, none is dropped.
TEST_F(OfxSessionTest, AnswerWithSeveralStatementsInOneWrapperStoresEachLinkedAccount) {
  int32_t savings = AddOnlineAccount("Savings", kAccntTypeBank, 1, "121000248", "9876543210");
  ASSERT_GT(savings, 0);
  server_.SetResponseFile("STMTTRNRQ", "statement_two_accounts_sgml_102.ofx");
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Download(&text), 1) << text;
  ASSERT_EQ(Delivered().size(), 2u) << text;
  EXPECT_EQ(Delivered()[1].acctId, "9876543210");
  EXPECT_NE(text.find("5 transactions downloaded"), std::string::npos) << text;
  EXPECT_NE(text.find("Statement for account ...3210"), std::string::npos) << text;
  EXPECT_NE(text.find("2 transactions downloaded"), std::string::npos) << text;
  size_t rows = 0;
  OLStmtIterator it(CAccnt(savings), nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  for (bool more = it.First(&row); more; more = it.Next(&row)) ++rows;
  EXPECT_EQ(rows, 2u);
}

TEST_F(OfxSessionTest, RefusedPinEndsTheSessionWithTheSignOnError) {
  user_.Queue("PIN=wrong-pin");
  std::string text;
  EXPECT_EQ(Download(&text), 0);
  EXPECT_EQ(Session().GetLastRun().status, kEBStatusSignOnRefused);
  EXPECT_NE(text.find("The user ID or PIN is not correct."), std::string::npos) << text;
  EXPECT_TRUE(Delivered().empty());
  const Host::Prompt* error = MessageWith("The user ID or PIN is not correct.");
  ASSERT_NE(error, nullptr) << "classic mode shows the engine's error";
  EXPECT_NE(error->lines[0].find("Lorvanix Test Bank"), std::string::npos);
  EXPECT_FALSE(Host::LogContains("wrong-pin"));
}

TEST_F(OfxSessionTest, FailedExchangesKeepNothingAndSayWhy) {
  struct Case {
    const char* name;
    Fault fault;
    EBStatus status;
    const char* words;
    const char* helpTopic;
    bool requestArrives;
  };
  const Case kCases[] = {
      {"cut in the middle", Fault::kCutResponse, kEBStatusReadReplyFailed,
       "cut before the answer was complete", "HAP_OLBC_ERROR_READ_REPLY_FAIL", true},
      {"untrusted certificate", Fault::kUntrustedCertificate, kEBStatusConnectFailed,
       "certificate is not trusted", "HAP_OLBC_ERROR_CONNECT_FAIL", false},
      {"certificate for another host", Fault::kWrongHostCertificate, kEBStatusConnectFailed,
       "certificate is not trusted", "HAP_OLBC_ERROR_CONNECT_FAIL", false},
      {"server error", Fault::kHttp500, kEBStatusReadReplyFailed, "HTTP status 500",
       "HAP_OLBC_ERROR_READ_REPLY_FAIL", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    server_.SetFault(c.fault);
    size_t before = server_.RequestCount();
    user_.ClearShown();
    user_.Queue("PIN=secret1");
    std::string text;
    EXPECT_EQ(Download(&text), 0);
    EXPECT_EQ(Session().GetLastRun().status, c.status);
    EXPECT_NE(text.find(c.words), std::string::npos) << text;
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(server_.RequestCount() > before, c.requestArrives);
    const Host::Prompt* error = MessageWith(c.words);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->helpTopic, c.helpTopic);
    // Only a request that may have been acted on is left in flight, to be completed.
    RecoveryInfo info;
    EXPECT_EQ(GetRecoveryInfo(kBank, info) != 0, c.fault == Fault::kCutResponse);
    ClearErrorRecovery(kBank);
  }
}

TEST_F(OfxSessionTest, AServerWhoseRootIsOutsideTheOfxGroupsIsRefused) {
  // The test bank's root is known, but only as a branding server's root.
  roots_->Write({{1001, server_.CaDer()}, {2001, LxTest::SelfSignedDer("Another root")}});
  user_.Queue("PIN=secret1");
  std::string text;
  EXPECT_EQ(Download(&text), 0);
  EXPECT_EQ(Session().GetLastRun().status, kEBStatusConnectFailed);
  EXPECT_NE(text.find("no root certificate the session trusts vouches for it"), std::string::npos)
      << text;
  EXPECT_EQ(server_.RequestCount(), 0u) << "nothing reaches a server that is not trusted";

  roots_->Write({{2001, LxTest::SelfSignedDer("Another root")}, {3001, server_.CaDer()}});
  user_.Queue("PIN=secret1");
  EXPECT_EQ(Download(&text), 1) << text;
}

TEST_F(OfxSessionTest, ErrorsAreLeftToTheCallerOutsideTheClassicMode) {
  PrefGetPrefHandle()->SetBankFeedsMode(kExpress);
  server_.SetFault(Fault::kCutResponse);
  user_.Queue("PIN=secret1");
  std::string text;
  EXPECT_EQ(Download(&text), 0);
  EXPECT_NE(text.find("cut before"), std::string::npos);
  EXPECT_EQ(MessageWith("cut before"), nullptr);
}

TEST_F(OfxSessionTest, PinChangeDemandedByTheBankIsReportedToTheRunningWizard) {
  server_.SetFault(Fault::kMustChangePassword);
  COLBSetupMasterController::SetSetupRunning(true);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(Download(), 1) << "the wizard handles the change itself";
  EXPECT_TRUE(COLBSetupMasterController::GetError15000());
  EXPECT_TRUE(Host::LogContains("setting m_bPINchangeRequiredError15000 to bool [1]"));
}

TEST_F(OfxSessionTest, PinChangeDemandedByTheBankIsAskedForAtTheNextConnection) {
  server_.SetFault(Fault::kMustChangePassword);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(Session().GetLastRun().status, kEBStatusMustChangePin);
  EXPECT_NE(MessageWith("The next connection asks for a new PIN."), nullptr);
  EXPECT_FALSE(COLBSetupMasterController::GetError15000());

  user_.Queue("OK");  // the bank requires a new PIN
  user_.Queue("Existing PIN=secret1\tNew PIN=fresh123\tNew PIN again=fresh123");
  EXPECT_EQ(Download(), 1);
  EXPECT_EQ(server_.Password(), "fresh123");
  // Changed: the connection after asks for the PIN alone.
  user_.Queue("PIN=fresh123");
  EXPECT_EQ(Download(), 1);
  EXPECT_FALSE(Host::LogContains("fresh123"));
}

TEST_F(OfxSessionTest, ARefusedPinChangeSaysWhyInTheBanksWordsAndTheRestIsServed) {
  PrefGetPrefHandle()->SetBankFeedsMode(kExpress);
  server_.SetFault(Fault::kRefusePinChange);
  PinList pins(3);
  auto* entry = new PinListItem(kBid, "user1", "", 1);
  entry->SetPin("secret1");
  entry->SetNewPin("fresh123");
  pins.AddItem(entry);
  OEString user("user1");
  EXPECT_EQ(Session().StartAccountInfoSession(kBid, user, OEString(), &pins), 0);
  EXPECT_EQ(server_.Password(), "secret1");
  EXPECT_STREQ(entry->GetPin(), "secret1") << "the old PIN stays the one the bank knows";
  EXPECT_NE(MessageWith("The new password was used before"), nullptr);
  EXPECT_NE(MessageWith("Everyday Checking ...7890 (CHECKING)"), nullptr);
}

TEST_F(OfxSessionTest, ABankThatTakesMessagesHandsItsMessagesToTheInboxOnce) {
  PrefGetPrefHandle()->SetBankFeedsMode(kExpress);
  EBBankProfile bank;
  ASSERT_TRUE(EBCache::GetBankProfile(kBid, bank));
  bank.homeBankingEmail = true;
  ASSERT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
  server_.AddBankMail({"Customer Service", "Re: Card fees", "The fee was refunded."});
  auto received = [] {
    std::vector<std::string> subjects;
    StoreCursor cursor;
    HBMailOutboxListItem item;
    for (uint32_t id = ReadFirstHBMailForBank(cursor, kBank, kMailReceived, &item); id != 0;
         id = ReadNextHBMailForBank(cursor, kBank, kMailReceived, &item))
      subjects.push_back(item.m_subject);
    return subjects;
  };

  user_.Queue("PIN=secret1");
  ASSERT_EQ(Download(), 1);
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].Field("MAILSYNCRQ", "TOKEN"), "0");
  EXPECT_EQ(received(), std::vector<std::string>{"Re: Card fees"});

  // The next session asks from the bank's token on: the message is not stored twice.
  server_.AddBankMail({"Customer Service", "Holiday hours", "Closed on Friday."});
  user_.Queue("PIN=secret1");
  ASSERT_EQ(Download(), 1);
  EXPECT_EQ(server_.Requests()[1].Field("MAILSYNCRQ", "TOKEN"), "1");
  EXPECT_EQ(received(), (std::vector<std::string>{"Re: Card fees", "Holiday hours"}));
}

TEST_F(OfxSessionTest, NewPinTravelsWithTheRequestAndReplacesTheOldOne) {
  PrefGetPrefHandle()->SetBankFeedsMode(kExpress);
  PinList pins(3);
  auto* entry = new PinListItem(kBid, "user1", "", 1);
  entry->SetPin("secret1");
  entry->SetNewPin("fresh123");
  pins.AddItem(entry);
  OEString user("user1");
  EXPECT_EQ(Session().StartAccountInfoSession(kBid, user, OEString(), &pins), 1);
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.Field("PINCHTRNRQ", "PINCHRQ/NEWUSERPASS"), "fresh123");
  EXPECT_EQ(request.Count("ACCTINFOTRNRQ"), 1u);
  EXPECT_EQ(server_.Password(), "fresh123");
  EXPECT_STREQ(entry->GetPin(), "fresh123");
  EXPECT_NE(MessageWith("Everyday Checking ...7890 (CHECKING)"), nullptr);
  EXPECT_FALSE(Host::LogContains("fresh123"));
}

TEST_F(OfxSessionTest, FirstConnectPinChangeTakesItsRealmAndGoesWithTheNextSession) {
  LXBOnlineManager& manager = *Module().onlineManager;
  EXPECT_TRUE(manager.DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(kBid, "user1"))
      << "without FI information the change counts as made";
  // The bank wants the first sign-on of its bank realm to change the PIN, not of its sign-up
  // realm; which realm counts depends on the configuration.
  server_.SetResponseFile("PROFTRNRQ", "profile_pinfirst_xml_211.ofx");
  ASSERT_EQ(manager.StartBrandingSession(kBid), 1);
  std::string dce = Host::SettingsDir() + "/dce.ini";
  struct Case {
    const char* value;
    bool changed;
  };
  for (const Case& c : {Case{"", true}, Case{"01", true}, Case{"true", true}, Case{"1", false}}) {
    _UtilWritePrivateProfileString("Values", "DisablePinChangeFix", c.value, dce.c_str());
    EXPECT_EQ(manager.DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(kBid, "user1"),
              c.changed)
        << "DisablePinChangeFix=\"" << c.value << "\"";
  }

  user_.Queue("New PIN=fresh123\tNew PIN again=fresh123");
  Util::TString newPin;
  ASSERT_EQ(manager.DisplayChangePinDlg(kBid, "user1", "secret1", newPin), 1);
  EXPECT_STREQ(newPin.c_str(), "fresh123");
  EXPECT_STREQ(manager.GetBankName().c_str(), kBank);
  user_.Queue("Cancel");
  Util::TString none;
  EXPECT_EQ(manager.DisplayChangePinDlg(kBid, "user1", "secret1", none), 0);

  ASSERT_TRUE(manager.PrepareDataForFirstTimeChangePin(kBid, "user1", "secret1", newPin));
  ASSERT_EQ(manager.GetPinList()->GetCount(), 1);
  EXPECT_EQ(manager.GetPinList()->GetItem(0)->GetRealm(), "TestBankRealm");
  ASSERT_EQ(manager.DownloadAccountStatement(kBid, CAccnt(checking_, 1), "secret1"), 1);
  LxTest::OfxServer::Request request = server_.Requests().back();
  EXPECT_EQ(request.Field("SONRQ", "USERPASS"), "secret1");
  EXPECT_EQ(request.Field("PINCHTRNRQ", "PINCHRQ/NEWUSERPASS"), "fresh123");
  EXPECT_EQ(server_.Password(), "fresh123");
  EXPECT_TRUE(manager.DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(kBid, "user1"))
      << "the change the bank took is kept";
  EXPECT_FALSE(
      manager.DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(kBid, "user2"));
  EXPECT_FALSE(Host::LogContains("fresh123"));
}

TEST_F(OfxSessionTest, ProfileSessionTakesTheSignOnRulesThatAccountInfoThenUses) {
  PrefGetPrefHandle()->SetBankFeedsMode(kExpress);
  LXBOnlineManager& manager = *Module().onlineManager;
  EXPECT_EQ(manager.GetAccountInfoFromBank(kBid, "user1", "secret1"), 0)
      << "without the bank's FI profile there is no sign-on to make";
  EXPECT_EQ(server_.RequestCount(), 0u);

  {
    LxTest::ScopedTimeZone zone("UTC");
    ASSERT_EQ(manager.StartBrandingSession(kBid), 1);
  }
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request profile = server_.Requests()[0];
  EXPECT_EQ(profile.Field("SONRQ", "USERID"), "anonymous00000000000000000000000");
  EXPECT_EQ(profile.Count("PROFTRNRQ"), 1u);
  EBBankProfile bank;
  ASSERT_TRUE(EBCache::GetBankProfile(kBid, bank));
  EXPECT_TRUE(bank.hasFIProfile);
  // The bill-pay set's lead days, processing days off and cut-off (16:00 EST is 21:00 UTC).
  EXPECT_EQ(bank.billPayMsgSetVersion, 1);
  EXPECT_EQ(bank.daysWith, 2);
  EXPECT_EQ(bank.defaultDaysToPay, 4);
  EXPECT_EQ(bank.processingDaysOff, (std::vector<int16_t>{kOESaturday, kOESunday}));
  EXPECT_EQ(bank.procEndMinutes, 21 * 60);
  EXPECT_TRUE(bank.homeBankingEmail) << "the e-mail message set takes messages";
  OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(kBid, "user1");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetRealmForMsgSet(kOETagSignupMsgSet, kOETagSignupMsgSetV1), "TestBankRealm");
  PinListItem rules(kBid, "user1", "TestBankRealm", 1);
  ASSERT_TRUE(info->ApplySignOnRules(rules));
  EXPECT_EQ(rules.GetMinPassword(), 4);
  EXPECT_EQ(rules.GetMaxPassword(), 12);

  EXPECT_EQ(manager.GetAccountInfoFromBank(kBid, "user1", "secret1"), 1);
  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(server_.Requests()[1].Count("ACCTINFOTRNRQ"), 1u);
  EXPECT_EQ(manager.GetPinList(), nullptr) << "the PIN list goes after the session";
}

TEST_F(OfxSessionTest, SetupWizardsDownloadUsesTheGivenPinAndShowsNoSummary) {
  LXBOnlineManager& manager = *Module().onlineManager;
  // An open classic centre keeps its exclusive use through the download.
  ASSERT_TRUE(OLBLockMgr::LockForContext(LxEnumerations::kOLBContextCenter, 0));
  LXOnlineBanking::SetBID(0);
  EXPECT_EQ(manager.DownloadAccountStatement(kBid, CAccnt(checking_), "secret1"), 1);
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  EXPECT_EQ(LXOnlineBanking::GetBID(), kBid) << "the centres show the bank downloaded from";
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
  EXPECT_EQ(FormsShown(125), 0u) << "no question for the PIN";
  EXPECT_EQ(MessageWith("transactions downloaded"), nullptr) << "the wizard shows the result";
  EXPECT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].Field("SONRQ", "USERPASS"), "secret1");
  EXPECT_EQ(Session().GetShowSummary(), 1);
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
  EXPECT_EQ(manager.GetPinList(), nullptr);
}

TEST_F(OfxSessionTest, CreditCardAccountsAskForTheCardStatement) {
  int32_t card = AddOnlineAccount("Visa", kAccntTypeCreditCard, 2, "", "4111222233334444");
  ASSERT_GT(card, 0);
  LXBChangeSSNForAccntsAtBank(kBank, "user1");
  user_.Queue("PIN=secret1");
  std::string text;
  ASSERT_EQ(Download(&text, card), 1) << text;
  LxTest::OfxServer::Request request = server_.Requests().back();
  EXPECT_EQ(request.Field("CCSTMTTRNRQ", "CCSTMTRQ/CCACCTFROM/ACCTID"), "4111222233334444");
  EXPECT_EQ(request.Count("STMTTRNRQ"), 0u);
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].kind, OEMessageSetRs::kCreditCardStatement);
  EXPECT_NE(text.find("Credit card statement for account ...4444"), std::string::npos) << text;
}

// ---- local sessions -----------------------------------------------------------------------

class LocalSessionTest : public OfxSessionTest {
 protected:
  void SetUp() override {
    OfxSessionTest::SetUp();
    // The accounts of the sample files, so that their statements have somewhere to go.
    ASSERT_NE(AddOnlineAccount("Card", kAccntTypeCreditCard, 2, "", "4111222233334444"), 0);
    ASSERT_NE(AddOnlineAccount("Harbor Checking", kAccntTypeBank, 0, "123456780", "000111222333"),
              0);
    ASSERT_NE(AddOnlineAccount("Harbor Savings", kAccntTypeBank, 1, "123456780", "000444555666"),
              0);
    ASSERT_NE(AddOnlineAccount("Harbor Card", kAccntTypeCreditCard, 2, "", "5500111122223333"), 0);
    ASSERT_NE(AddOnlineAccount("Savings", kAccntTypeBank, 1, "000300021", "7788990011"), 0);
  }

  // Reads the files as statement files; the engine's result.
  EBStatus Read(const std::vector<std::string>& paths, SessionMgr& manager, short mode = 1) {
    EBObjPtrArray files(32);
    for (const std::string& path : paths) files.AddObject(new OEString(path.c_str()));
    return mode == 1 ? manager.StartLocalMsgSetSessions(0, &files, nullptr, 1, 1)
                     : manager.StartLocalSessions(0, &files, nullptr, 1);
  }
};

TEST_F(LocalSessionTest, FilesAreReadWholeOrNotAtAll) {
  struct Case {
    const char* file;
    EBStatus status;
    size_t statements;
    size_t transactions;
  };
  const Case kCases[] = {
      {"ofxserver/statement_sgml_102.ofx", kEBStatusOk, 1, 5},
      {"ofx/creditcard_xml_211.ofx", kEBStatusOk, 1, 4},
      {"ofx/several_statements.ofx", kEBStatusOk, 3, 7},
      {"ofx/header_no_blank_line_lf.ofx", kEBStatusOk, 1, 2},
      {"ofx/cut_mid_statement.ofx", kEBStatusDamagedFile, 0, 0},
      {"ofx/bad_amount.ofx", kEBStatusDamagedFile, 0, 0},
      {"ofx/not_ofx.html", kEBStatusNotOfx, 0, 0},
      {"ofx/no_such_file.ofx", kEBStatusUnreadable, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    SessionMgr manager;
    EXPECT_EQ(Read({DataFile(c.file)}, manager), c.status);
    EXPECT_EQ(manager.AnySessionsSucceeded(), c.status == kEBStatusOk ? 1 : 0);
    ASSERT_EQ(manager.GetStatements().size(), c.statements);
    size_t transactions = 0;
    for (const OEMessageSetRs& set : manager.GetStatements())
      transactions += set.transactions.size();
    EXPECT_EQ(transactions, c.transactions);
    EXPECT_EQ(manager.GetLastOnlineErrorString().IsEmpty(), c.status == kEBStatusOk);
  }
}

TEST_F(LocalSessionTest, EachFileStandsOnItsOwn) {
  SessionMgr manager;
  EXPECT_EQ(
      Read({DataFile("ofxserver/statement_sgml_102.ofx"), DataFile("ofx/not_ofx.html")}, manager),
      kEBStatusNotOfx);
  EXPECT_EQ(manager.AnySessionsSucceeded(), 1);
  EXPECT_EQ(manager.GetStatements().size(), 1u);
  ASSERT_EQ(manager.GetResults().size(), 2u);
  EXPECT_EQ(manager.GetResults()[1].what, "Online data file not_ofx.html");
}

TEST_F(LocalSessionTest, StatementFilesOfferOnlyStatementsBankAnswersEverything) {
  SessionMgr files;
  EXPECT_EQ(Read({DataFile("ofxserver/acctinfo_sgml_102.ofx")}, files, 1), kEBStatusOk);
  SessionMgr answers;
  EXPECT_EQ(Read({DataFile("ofxserver/acctinfo_sgml_102.ofx")}, answers, 0), kEBStatusOk);
  OnlineSummary* summary = Session().GetOnlineSummary();
  ASSERT_NE(summary, nullptr);
  EBStatus status = kEBStatusOk;
  TagBuff record;
  StretchyString text;
  summary->BuildSummary(status, record, text);
  EXPECT_NE(std::string(text.c_str()).find("High-Yield Savings ...8901"), std::string::npos)
      << "only the bank-answer mode took the account list: " << text.c_str();
  EXPECT_EQ(std::string(text.c_str()).find("Accounts at"),
            std::string(text.c_str()).rfind("Accounts at"));
}

TEST_F(LocalSessionTest, StatementsOfKnownAccountsAreLinkedToThem) {
  SessionMgr manager;
  ASSERT_EQ(Read({DataFile("ofxserver/statement_sgml_102.ofx")}, manager), kEBStatusOk);
  ASSERT_EQ(manager.GetStatements().size(), 1u);
  OEMessageSetRs set = manager.GetStatements()[0];
  VImportOFXRs import(0, &set);
  EXPECT_EQ(import.PrepareForSession(OEString("file")), 1);
  EXPECT_EQ(import.GetAccount(), checking_);
  set.acctId = "999";
  VImportOFXRs other(0, &set);
  EXPECT_EQ(other.PrepareForSession(OEString("file")), 1);
  EXPECT_EQ(other.GetAccount(), 0) << "an unknown account is delivered unlinked";
}

}  // namespace

// A branding run over several banks answers the first bank that failed, not the last bank's.
TEST_F(OfxSessionTest, ABrandingRunOverSeveralBanksAnswersItsFirstFailure) {
  SessionMgr manager;
  SessionParamBlock params;
  OEDynamicArrayString alone;
  alone.Add(std::to_string(kBid).c_str());
  ASSERT_EQ(manager.UpdateBrandAndProf(kBid, &alone, params), kEBStatusOk);
  OEDynamicArrayString both;
  both.Add("4242");  // a bank the engine does not know
  both.Add(std::to_string(kBid).c_str());
  EXPECT_EQ(manager.UpdateBrandAndProf(kBid, &both, params), kEBStatusBrokenLink);
}
