// The classic centre from its launch to its close: the launcher's modes, the window's buttons
// and row clicks with a scripted user, a Send/Receive against the loopback bank, the close
// questions, and the download command's three roads.
#include "centre/center_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/netclient.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "base/usage_event.h"
#include "centre/center_launcher.h"
#include "centre/download_command.h"
#include "centre/master_controller.h"
#include "centre/signup.h"
#include "connect/connect_test_support.h"
#include "connect/rest_client.h"
#include "hostenv/host_doors.h"
#include "shell/module_state.h"

namespace {

using ConnectTest::kBank;
using ConnectTest::kBid;

// Compared whole with the address handed to the browser launcher, so nothing may be added to it on
// the way.
constexpr const char* kWebConnectPage = "https://bank.example/wc";

const char kAnchor = 0;  // this binary's folder, the module's own bridge folder here

// Drives the real window procedures with a scripted user and a loopback bank. Answers must be
// queued before the call that asks for them, and what was shown or sent is looked at afterwards.
class CenterWindowTest : public ConnectTest::Fixture {
 protected:
  void SetUp() override {
    ConnectTest::Fixture::SetUp();
    COLBCenterMasterController::GetInstance()->Reset();
    SetNetBridgeFolder(LX_LIB_DIR);  // the express and advanced centres' front end
    // The mode decides which centre the launcher opens: 1 the classic window, 0 the express centre
    // and 2 the advanced one. Tests that want another centre change it after this.
    PrefGetPrefHandle()->SetBankFeedsMode(1);
  }

  // A test may stop at a failed assertion with its window still open, so the window is aborted
  // first. Messages are then pumped to finish its closing before the controller and the bridge
  // folder are put back.
  void TearDown() override {
    if (HWND form = Centre()) FormWinAbort(form);
    Host::PumpMessages();
    COLBCenterMasterController::GetInstance()->Reset();
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    ConnectTest::Fixture::TearDown();
  }

  // Looks the window up afresh at each call, so it gives null once the centre has closed and no
  // stale handle is kept.
  static HWND Centre() { return FindOurWindow(kWindowTypeForm, kCentreForm, Module().instance); }
  // Null when no centre is open. The data belongs to the window, so the pointer must not be
  // followed after the window closes.
  static OnlineBankingType* Data() {
    HWND form = Centre();
    return form ? static_cast<OnlineBankingType*>(FormWinGetDataHandle(form)) : nullptr;
  }

  // Opens the classic centre on the bank, as the console's centre command does.
  HWND Launch() {
    LXBOpenOnlineBankingCenter(kBank);
    // Lets messages posted by the launch run before the window is looked up.
    Host::PumpMessages();
    return Centre();
  }

  // Calls the window procedure directly, so the click is handled before this returns; messages it
  // posts still wait for a pump.
  static long Press(int32_t button, bool ctrl = false) {
    return OLBFormProc(Centre(), kFormEventButton, button, ctrl ? 1 : 0);
  }

  // Express mode, the checking account's bank served by the bank-feeds service through the
  // build's bridges.
  void ServeCheckingByBankFeeds() {
    SetFeatBridgeFolder(LX_LIB_DIR);
    SetNetBridgeFolder(LX_LIB_DIR);
    // The key is the bank's number followed by the name, so it applies to this one bank.
    WriteDataIni("OLBEWC_V2", (std::to_string(kBid) + ".isFDPSupported").c_str(), "1");
    EBAcctSetupItem item{};
    // The cached item is read, changed and added back, so the fields not set here keep their
    // values.
    ASSERT_TRUE(EBCache::GetAcctSetupItem(checking_, item));
    item.webConnectPreferred = kEBExpWebConnect;
    // Bounded by the size of the field, so the identifier is cut short and still terminated if it
    // ever grew too long.
    std::snprintf(item.providerAccountId, sizeof item.providerAccountId, "%s", "fdp-checking");
    EBCache::AddAcctInfo(item);
    PrefGetPrefHandle()->SetBankFeedsMode(0);
  }

  // A null value removes the key, which is how the express-mode test makes its "absent" case.
  static void WriteDataIni(const char* section, const char* key, const char* value) {
    _UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName());
  }

  // The bank's Web Connect page as the browser is asked to open it while act runs in Web
  // Connect mode.
  std::vector<std::string> PagesOpenedInWebConnectMode(const std::function<void()>& act) {
    // The profile is added again under the same bank number, now with a Web Connect page. Its
    // direct address stays the loopback server, so a connection made by mistake would show up in
    // RequestCount.
    EBBankProfile bank = LxTest::BankProfile(kBid, kBank, true);
    bank.url = server_.Url();
    bank.webConnectBankingSite = kWebConnectPage;
    EXPECT_NE(EBCache::AddBankProfile(bank), kUnknownBankHandle);
    std::vector<std::string> opened;
    // Returning true reports that the page was opened. The launcher captures opened by reference
    // and is removed before this function returns, so it can't write to a vector that is gone.
    Host::SetBrowserLauncher([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // The mode is switched on for act alone and off right after, so later calls in the same test
    // are back to connecting directly.
    SetWebConnectMode(true);
    act();
    SetWebConnectMode(false);
    Host::SetBrowserLauncher(nullptr);
    return opened;
  }
};

const DateType32 kDue(3, 15, 2027);

}  // namespace

TEST_F(CenterWindowTest, ClassicLaunchHoldsTheCentreUntilItClosesAndOpensOnce) {
  HWND form = Launch();
  ASSERT_TRUE(form);
  EXPECT_EQ(LXOnlineBanking::GetBID(), kBid);
  EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  EXPECT_EQ(FormMgrGetObjTitle(form, kCentreObjSend), "Send/Receive");
  EXPECT_FALSE(FormMgrObjIsVisible(form, kCentreObjLocalFile)) << "AllowLocalFile absent";
  OnlineBankingType* first = Data();

  // A second launch while the window is open must find the same window and the same data; new data
  // would lose the user's selections.
  LXBOpenOnlineBankingCenter(kBank);
  EXPECT_EQ(Centre(), form);
  EXPECT_EQ(Data(), first) << "brought to the front, no second data";

  FormWinAbort(form);
  // The window and its lock are checked after a message pass, so that closing work that was posted
  // has been done.
  Host::PumpMessages();
  EXPECT_FALSE(Centre());
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
}

TEST_F(CenterWindowTest, AdviseBidWithoutProfileIsDroppedEvenWhenPermissionRefuses) {
  PrefGetPrefHandle()->SetBankFeedsMode(0);  // no classic window to choose a bank of its own
  // No profile with this number is added, so the launch can't turn it into a chosen bank. It must
  // still be forgotten, or the next launch would try it again.
  LXOnlineBanking::SetAdviseBID(777777);
  LXOnlineBanking::OnlineBankingCenter(true);
  EXPECT_EQ(LXOnlineBanking::GetBID(), 0u);
  EXPECT_EQ(LXOnlineBanking::GetAdviseBID(), 0u);
}

TEST_F(CenterWindowTest, LocalFileButtonFollowsTheDataIni) {
  struct Case {
    const char* value;
    bool shown;
  };
  // Both the short and the long form of yes show the button, and both forms of no hide it. The
  // window is opened anew for each value because the button's state is checked right after the
  // launch.
  for (const Case& c : {Case{"N", false}, Case{"Yes", true}, Case{"Y", true}, Case{"no", false}}) {
    SCOPED_TRACE(c.value);
    WriteDataIni("Online", "AllowLocalFile", c.value);
    HWND form = Launch();
    ASSERT_TRUE(form);
    EXPECT_EQ(FormMgrObjIsVisible(form, kCentreObjLocalFile), c.shown);
    FormWinAbort(form);
    Host::PumpMessages();
  }
}

TEST_F(CenterWindowTest, OutboxRowClickTogglesTheSendSelectionInTheTerminal) {
  Payment(2500, kDue);
  ASSERT_TRUE(Launch());
  // Makes sure there is a first row to click before the script relies on it.
  ASSERT_GE(Data()->m_outbox->Count(), 2u);
  user_.ClearShown();
  // RunWindow takes the queued answers in order: the click first, then the close that ends its
  // loop. Without the Close the run would have no scripted way to end.
  user_.Queue("205=1");  // clicks the outbox's first row
  user_.Queue("Close");
  Host::RunWindow(Centre());
  EXPECT_FALSE(Centre());
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  // The outbox's first row as the two views showed it: ticked, then not.
  std::vector<std::string> rows;
  // The window is shown once before the click and once after it, so the filter should find the
  // first outbox row twice.
  for (const Host::ScriptedUser::Exchange& e : user_.Shown())
    for (const std::string& line : e.prompt.lines)
      if (line.find("1. [") != std::string::npos) rows.push_back(line);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("[x]"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("[ ]"), std::string::npos) << rows[1];
}

TEST_F(CenterWindowTest, ContactInfoNamesMissingBrandingFieldsAsNone) {
  ASSERT_TRUE(Launch());
  // Drops whatever the launch showed, so that the count of one below refers to the contact box
  // alone.
  user_.ClearShown();
  Press(kCentreObjContactInfo);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(kBank), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Customer Service:   <none>"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("Web Site:                <none>"), std::string::npos) << shown[0];
}

TEST_F(CenterWindowTest, ClosingAsksToReleaseExclusiveUseOnlyWithSeveralUsers) {
  ASSERT_TRUE(Launch());
  user_.ClearShown();
  // Cancel goes through the closing question, while FormWinAbort below removes the window that
  // this press may have left open.
  Press(kFormObjCancel);
  EXPECT_TRUE(Shown().empty()) << "single user: nothing asked";
  FormWinAbort(Centre());
  Host::PumpMessages();

  OpenMultiUser();
  // Queued ahead of Launch because with several users the launch itself asks for exclusive use.
  // The No further down answers the question asked on closing.
  user_.Queue("Yes");  // exclusive use for the centre
  ASSERT_TRUE(Launch());
  user_.ClearShown();
  user_.Queue("No");
  Press(kFormObjCancel);
  EXPECT_TRUE(AnyContains(Shown(), "Release exclusive use of Vero Reviz now?"));
  // Nothing may be left in the queue after No, since a posted message could still carry out the
  // release later.
  EXPECT_EQ(Host::PendingMessages(), 0u) << "No keeps exclusive use";
}

TEST_F(CenterWindowTest, SendReceiveSendsTheTickedItemsAndRebuildsTheLists) {
  TargType payment = Payment(2500, kDue);
  ASSERT_TRUE(Launch());
  LxTest::OfxServer::InstructionAnswer accepted;
  // The server accepts the payment instruction; the payment can be marked as sent only on such an
  // answer.
  server_.SetInstructionAnswer("PMTTRNRQ", accepted);
  user_.Queue("PIN=secret1");
  Press(kCentreObjSend);
  ASSERT_EQ(server_.RequestCount(), 1u);
  LxTest::OfxServer::Request request = server_.Requests()[0];
  // One request carries everything ticked: two statement requests and the payment. The amount is
  // held in cents, so 2500 must go out as "25.00".
  EXPECT_EQ(request.Count("STMTTRNRQ"), 2u);
  EXPECT_EQ(request.Field("PMTTRNRQ", "PMTRQ/PMTINFO/TRNAMT"), "25.00");
  // The payment is read again from the company file, so the state checked is the saved one and not
  // that of the copy in hand.
  EXPECT_EQ(Reread(payment).GetOnlineState(), kOnlineStateSent);
  ASSERT_TRUE(Centre());
  EXPECT_GE(Data()->m_inbox->Count(), 1u) << "the downloaded statements are in the inbox";
}

TEST_F(CenterWindowTest, ExpressModeFollowsTheWpfSettingAndAdvancedLogsDiscoveryOnce) {
  struct Case {
    const char* value;
    COLBCenterMasterController::Centre centre;
  };
  PrefGetPrefHandle()->SetBankFeedsMode(0);
  // An absent setting counts as true, and "FALSE" works like "false", so letter case must not
  // matter. Only a false value picks the native centre.
  for (const Case& c : {Case{nullptr, COLBCenterMasterController::Centre::kWPF},
                        Case{"true", COLBCenterMasterController::Centre::kWPF},
                        Case{"false", COLBCenterMasterController::Centre::kNative},
                        Case{"FALSE", COLBCenterMasterController::Centre::kNative}}) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    // Clears the record of the last run, so a launch that opened nothing could not pass on the
    // previous case's result.
    COLBCenterMasterController::GetInstance()->Reset();
    WriteDataIni("online", "OLBCENTERWPF", c.value);
    LXOnlineBanking::OnlineBankingCenter(true);
    EXPECT_EQ(COLBCenterMasterController::GetInstance()->LastRun(), c.centre);
    EXPECT_FALSE(Centre()) << "no classic window";
  }

  PrefGetPrefHandle()->SetBankFeedsMode(2);
  std::vector<std::string> texts;
  SetUsageTracker([&](int32_t code, const std::string& text) {
    // Other usage events may be logged on the way; filtering by code keeps the count to the
    // discovery event.
    if (code == 242) texts.push_back(text);
  });
  // Launched twice on purpose: the first launch logs the event and records message 2660 as asked,
  // so the second must not log it again.
  LXOnlineBanking::OnlineBankingCenter(true);
  LXOnlineBanking::OnlineBankingCenter(true);
  SetUsageTracker(nullptr);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("ImprovedBankFeedsLaunched"), std::string::npos) << texts[0];
  EXPECT_TRUE(OneTimeMessageAsked(2660));
  EXPECT_EQ(COLBCenterMasterController::GetInstance()->LastRun(),
            COLBCenterMasterController::Centre::kAdvanced);
}

TEST_F(CenterWindowTest, DownloadCommandSendsAnAccountsStatementByDirectConnect) {
  CAccnt checking(checking_);
  CArguments args;
  // The command finds its account through this argument. Without it and with a BID instead, the
  // command takes the road tested next.
  args.PutEdListElem("Account", &checking);
  user_.Queue("PIN=secret1");
  EXPECT_EQ(LXCommands.Execute("download_transactions", args), 0);
  ASSERT_EQ(server_.RequestCount(), 1u);
  // The bank has more than one statement to offer, as the centre's Send/Receive shows with two, so
  // a count of one proves that the request was narrowed to this account.
  EXPECT_EQ(server_.Requests()[0].Count("STMTTRNRQ"), 1u) << "this account's statement alone";
  Host::PumpMessages();
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect));
}

TEST_F(CenterWindowTest, DownloadCommandWithABidOpensTheCentreTwoPassesLater) {
  // Empties the list of posted commands, so that the single command found later can come only from
  // this test.
  Host::TakePostedCommands();
  CArguments args;
  args.PutInt("BID", 1234);
  EXPECT_EQ(LXCommands.Execute("download_transactions", args), 0);
  EXPECT_EQ(LXOnlineBanking::GetAdviseBID(), 1234u);
  // The bank is remembered at once, but the centre's command is not posted until the messages are
  // pumped. It is recorded here and not run, so no centre opens and the server hears nothing.
  EXPECT_TRUE(Host::TakePostedCommands().empty());
  Host::PumpMessages();
  std::vector<Host::PostedCommand> posted = Host::TakePostedCommands();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].command, 757);
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CenterWindowTest, DownloadCommandOfAWebConnectBankOpensItsPageAndDoesNotConnect) {
  CAccnt checking(checking_);
  CArguments args;
  args.PutEdListElem("Account", &checking);
  // Execute must return 0 even though no statement was fetched: opening the page counts as
  // success.
  EXPECT_EQ(PagesOpenedInWebConnectMode(
                [&] { EXPECT_EQ(LXCommands.Execute("download_transactions", args), 0); }),
            std::vector<std::string>{kWebConnectPage});
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CenterWindowTest, SendReceiveOfAWebConnectBankOpensItsPageAndDoesNotConnect) {
  ASSERT_TRUE(Launch());
  // The centre was launched before Web Connect mode was switched on, so the mode is looked at when
  // the button is pressed. The window must stay open afterwards.
  EXPECT_EQ(PagesOpenedInWebConnectMode([] { Press(kCentreObjSend); }),
            std::vector<std::string>{kWebConnectPage});
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(Centre());
}

// Express mode with a bank the bank-feeds service serves: signed in, the pass stops at the
// status widget's connection; nobody signed in, it asks the service for accounts and
// transactions.
TEST_F(CenterWindowTest, BankFeedsPassAcquiresOnlyWhenNobodyIsSignedIn) {
  ASSERT_NO_FATAL_FAILURE(ServeCheckingByBankFeeds());
  // Without this setting the pass would go on to ask an unsigned user to sign in, as the next test
  // shows.
  _UtilWritePrivateProfileString("NetBridge", "StatusConnection", "1", GetLXDebugIniFileName());

  // Runs one pass from a clean log and tells whether the service was asked for accounts. The
  // widget and the express centre are expected on both roads, so the result is the one difference
  // between them.
  auto launch = [] {
    COLBCenterMasterController::GetInstance()->Reset();
    Host::TakeLogLines();
    LXOnlineBanking::OnlineBankingCenter(true);
    EXPECT_TRUE(Host::LogContains("NetBridge: LaunchStatusWidget"));
    EXPECT_EQ(COLBCenterMasterController::GetInstance()->LastRun(),
              COLBCenterMasterController::Centre::kWPF);
    // The centre's window is closed again, so that the sign-in form is the one answered.
    COLBCenterMasterController::GetInstance()->Reset();
    return Host::LogContains("NetBridge: FireAcquireAccountsRequest");
  };
  EXPECT_TRUE(launch()) << "nobody signed in";

  // One answer fills both fields of the sign-in form, separated by a tab.
  user_.Queue("User ID=someone\tAccess token=secret-token");
  ASSERT_TRUE(XPPLoginAOLB(false, true, false, false, ""));
  // A header that is not empty shows that the sign-in took effect; otherwise the second pass would
  // repeat the first case.
  ASSERT_FALSE(GetOAuth2HeaderCPP().empty());
  // The centre read the bank's inbox, which reads the bank cache again from the company file.
  ASSERT_NO_FATAL_FAILURE(ServeCheckingByBankFeeds());
  EXPECT_FALSE(launch()) << "signed in";
  // The setting is written to a file, so it is removed again and not left for later passes.
  _UtilWritePrivateProfileString("NetBridge", "StatusConnection", nullptr, GetLXDebugIniFileName());
  SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
}

// The same pass online (the bank-feeds service's address answers: the loopback server) and
// offline (no address): nobody signed in and no status connection, online asks to sign in and
// opens nothing; signed in, online starts the service's acquisitions, offline does not.
TEST_F(CenterWindowTest, BankFeedsPassOnlineAndOffline) {
  ASSERT_NO_FATAL_FAILURE(ServeCheckingByBankFeeds());
  // The address alone decides between online and offline: the loopback server's address or no key
  // at all.
  auto online = [this](bool on) {
    _UtilWritePrivateProfileString("BankFeedsService", "Address",
                                   on ? server_.Url("/").c_str() : nullptr, GetLXDataIniFileName());
  };
  // Clears the last run, the log and the shown prompts, so that the checks after it concern this
  // pass only.
  auto launch = [this] {
    COLBCenterMasterController::GetInstance()->Reset();
    Host::TakeLogLines();
    user_.ClearShown();
    LXOnlineBanking::OnlineBankingCenter(true);
  };
  auto centre = [] { return COLBCenterMasterController::GetInstance()->LastRun(); };

  online(false);
  // Offline and not signed in, the pass ends quietly: it shows no request to sign in and opens no
  // centre.
  launch();
  EXPECT_FALSE(user_.WasShown("You need to sign in to your Brenvo Account to access bank feeds"));
  EXPECT_EQ(centre(), COLBCenterMasterController::Centre::kNone) << "offline: no centre either";
  online(true);
  // Answers the request to sign in, which merely informs. The pass then ends without a centre and
  // without asking the service for anything.
  user_.Queue("OK");
  launch();
  EXPECT_TRUE(user_.WasShown("You need to sign in to your Brenvo Account to access bank feeds"));
  EXPECT_EQ(centre(), COLBCenterMasterController::Centre::kNone);
  EXPECT_FALSE(Host::LogContains("NetBridge: FireAcquireAccountsRequest"));

  user_.Queue("User ID=someone\tAccess token=secret-token");
  ASSERT_TRUE(XPPLoginAOLB(false, true, false, false, ""));
  // The launch lambda does not sign the user out, so the online pass here and the offline one
  // below share one sign-in and differ in the address only.
  launch();
  EXPECT_TRUE(Host::LogContains("NetBridge: FireAcquireAccountsRequest")) << "signed in, online";
  EXPECT_TRUE(Host::LogContains("NetBridge: FireAcquireTransactionsRequest"));
  online(false);
  launch();
  EXPECT_FALSE(Host::LogContains("NetBridge: FireAcquireAccountsRequest")) << "offline";
  SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
}

// The advanced centre's front end hears that its transaction list changed only while its
// window is shown: not when it was built hidden, nor after it was closed.
TEST_F(CenterWindowTest, TransactionListNoticeReachesOnlyAShownAdvancedCentre) {
  COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
  const char* kHeard = "NetBridge: the advanced centre's transaction list changed";
  for (bool display : {true, false}) {
    SCOPED_TRACE(display);
    centre->Reset();
    centre->SetDisplay(display);
    ASSERT_EQ(centre->RunAdvancedOLBCenter(nullptr, 0), 0);
    ASSERT_TRUE(FormWinIsOpen(centre->AdvancedCentreWindow()));
    Host::TakeLogLines();
    // The call returns 0 whether or not the front end was told, so the log is what shows the
    // difference.
    EXPECT_EQ(centre->NotifyAdvancedTransactionListChanged(), 0);
    EXPECT_EQ(Host::LogContains(kHeard), display);
  }
  centre->Reset();
  ASSERT_EQ(centre->RunAdvancedOLBCenter(nullptr, 0), 0);
  // Kept in a variable for RunWindow; after the run the controller must have forgotten the window
  // by itself, with no Reset to help.
  HWND window = centre->AdvancedCentreWindow();
  user_.Queue("Close");
  Host::RunWindow(window);
  EXPECT_FALSE(centre->AdvancedCentreWindow());
  EXPECT_FALSE(centre->IsAdvancedOLBCenterRunning());
  Host::TakeLogLines();
  EXPECT_EQ(centre->NotifyAdvancedTransactionListChanged(), 0);
  EXPECT_FALSE(Host::LogContains(kHeard)) << "closed";
}

// A payment written to the register tells the open centre, which builds its outbox again:
// the item the user unticked comes back ticked and the new payment is listed.
TEST_F(CenterWindowTest, PaymentNoticeRebuildsTheOpenCentresOutbox) {
  Payment(2500, kDue);
  ASSERT_TRUE(Launch());
  size_t before = Data()->m_outbox->Count();
  ASSERT_GE(before, 1u);
  // Fetches the first item anew each time, because a rebuild may replace the items and leave an
  // earlier pointer dangling.
  auto first = [this] { return static_cast<OutboxListItem*>(Data()->m_outbox->At(0)); };
  // The unticked item serves as the marker: it stays unticked as long as the old list stands and
  // comes back ticked with a new one.
  first()->SetSelected(false);
  CNotifyDataEPmt other(1, 0);
  CNotify<CNotifyDataEPmt>::NotifyAll(&other);
  EXPECT_FALSE(first()->IsSelected()) << "only a change rebuilds it";

  // While a send works through the outbox its items stay; the rebuild waits for the send.
  Data()->m_sending = 1;
  // The right kind this time, but with m_sending set the list must not be replaced under the send.
  // The request is kept in m_outboxStale instead.
  CNotifyDataEPmt changed(kEPmtChanged, 0);
  CNotify<CNotifyDataEPmt>::NotifyAll(&changed);
  EXPECT_FALSE(first()->IsSelected()) << "not rebuilt during the send";
  EXPECT_EQ(Data()->m_outboxStale, 1);
  // Set by hand to stand for the end of the send; clearing it does not rebuild the list by itself.
  Data()->m_sending = 0;

  // Writing this payment gives the notice on its own, so no NotifyAll follows. The list grows by
  // exactly one, and the tick is back on the first item.
  Payment(4000, kDue);
  EXPECT_EQ(Data()->m_outbox->Count(), before + 1);
  EXPECT_TRUE(first()->IsSelected()) << "rebuilt";
}

namespace {

// The plain module fixture, with no online bank or account added, so the launcher meets a user who
// has set up nothing.
class CenterWithoutBanksTest : public LxTest::ModuleFixture {};

}  // namespace

TEST_F(CenterWithoutBanksTest, NoOnlineAccountsOffersTheSetUpAndOpensNothingOnNo) {
  PrefGetPrefHandle()->SetBankFeedsMode(1);
  CAccnt checking;
  // A register account exists but is not linked to a bank, so the message must depend on online
  // set-up and not on there being no accounts.
  checking.SetName("Checking");
  ASSERT_TRUE(checking.Save());
  // Declining the offer must end the launch with neither a window nor the centre's lock left
  // behind.
  user_.Queue("No");
  LXOnlineBanking::OnlineBankingCenter(true);
  EXPECT_TRUE(user_.WasShown("You have not set up any accounts for online services."));
  EXPECT_FALSE(FindOurWindow(kWindowTypeForm, kCentreForm, Module().instance));
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
}

TEST_F(CenterWithoutBanksTest, GettingStartedSetsUpTheInternetAndShowsTheInstitutions) {
  // Marks the Internet as not set up, so that ICNeedsInternetSetup returning 0 at the end can only
  // come from the Yes given in the dialog.
  _UtilWritePrivateProfileString("Internet", "Configured", "0", GetLXDataIniFileName());
  LXOLSignupIntro();
  HWND form = FindOurWindow(kWindowTypeForm, 900, Module().instance);
  ASSERT_TRUE(form);
  // The first answer presses the button, the second confirms the set-up it opens, and the third
  // presses the next button.
  user_.Queue("Set up Internet Access");
  user_.Queue("Yes");
  user_.Queue("Financial Institutions");  // its list then goes without a choice
  Host::RunWindow(form);
  EXPECT_TRUE(user_.WasShown("Internet Connection Setup"));
  EXPECT_EQ(ICNeedsInternetSetup(), 0u) << "the Yes was recorded";
  EXPECT_TRUE(user_.WasShown("Financial Institution Selection"))
      << "the directory of none asks a BID";
  // The institution list takes its own lock, which must be free again even though nothing was
  // chosen.
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextFIInfoInternet));
}

TEST_F(CenterWithoutBanksTest, GettingStartedOpensOnceAndItsEnableButtonPostsTheSetup) {
  LXOLSignupIntro();
  HWND form = FindOurWindow(kWindowTypeForm, 900, Module().instance);
  ASSERT_TRUE(form);
  // A second call while the window is open must not make another one; the lookup has to return the
  // same handle.
  LXOLSignupIntro();
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 900, Module().instance), form) << "one window";
  // The button posts the setup and does not run it on the spot. Its question is therefore answered
  // while RunWindow pumps messages, after which Leave closes the window.
  user_.Queue("Enable Accounts");
  user_.Queue("No");  // the posted setup asks to close the open windows first
  user_.Queue("Leave");
  Host::RunWindow(form);
  EXPECT_FALSE(FindOurWindow(kWindowTypeForm, 900, Module().instance));
  EXPECT_TRUE(user_.WasShown("Welcome to Lorvanix Online Banking"));
  EXPECT_TRUE(user_.WasShown("Temporarily Close All Windows"));
}
