// The centre's run operations from the launcher's side: the access gate and the checks before
// a centre opens, the first bank selected and its document handed to the front end, a window
// that will not close while going online, the hand-over after marking and deleting, the
// inquiry check and the procedures of the transaction lists the centre opens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/trancore.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "centre/center_tx_lists.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "connect/connect_test_support.h"
#include "hostenv/company_doors.h"
#include "payments/bank_messages.h"

namespace {

using ConnectTest::kBank;
using Run = long (COLBCenterMasterController::*)(const char*, int32_t);

const char kAnchor = 0;  // this binary's folder, where no bridge is

COLBCenterMasterController* Controller() { return COLBCenterMasterController::GetInstance(); }

class CenterRunTest : public ConnectTest::Fixture {
 protected:
  void SetUp() override {
    ConnectTest::Fixture::SetUp();
    Controller()->Reset();
    SetNetBridgeFolder(LX_LIB_DIR);
    PrefGetPrefHandle()->SetBankFeedsMode(0);
    for (int32_t recNum : {checking_, savings_}) {
      CAccnt account(recNum);
      account.SetCurrency("USD");
      ASSERT_TRUE(account.Save());
    }
  }
  void TearDown() override {
    Host::SetUser(&user_);
    Controller()->SetLiveConnection(false);
    Controller()->Reset();
    SetNetBridgeFolder(Util::GetBinaryFolder(&kAnchor));
    ConnectTest::Fixture::TearDown();
  }

  // The bridge's entries reached while the step ran, each with what it was told.
  static std::vector<std::string> BridgeCalls(const std::function<void()>& step) {
    Host::TakeLogLines();
    step();
    std::vector<std::string> calls;
    const std::string prefix = "NetBridge: ";
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.text.rfind(prefix, 0) == 0) calls.push_back(line.text.substr(prefix.size()));
    return calls;
  }
  static bool Called(const std::vector<std::string>& calls, const std::string& entry) {
    for (const std::string& call : calls)
      if (call.rfind(entry, 0) == 0) return true;
    return false;
  }
};

struct RunCase {
  const char* name;
  Run run;
  int32_t mode;
};
const RunCase kRuns[] = {
    {"classic front end", &COLBCenterMasterController::RunOLBCenter, 0},
    {"front end", &COLBCenterMasterController::RunWPFOLBCenter, 0},
    {"advanced", &COLBCenterMasterController::RunAdvancedOLBCenter, 2},
};

TEST_F(CenterRunTest, AUserWithoutTheCentresRightsIsWarnedAndNothingOpens) {
  struct Edition {
    const char* keys;
    const char* warning;
  };
  const Edition kEditions[] = {
      {"", "You do not have the rights online banking needs."},
      {"EBK_RestrictedOnlineBankingCenter", "Your role in this edition of Lorvanix"},
  };
  Host::SetUserName("Clerk");
  ASSERT_TRUE(Host::SetUserRight("Clerk", 23, 5, false));
  const std::string before = Host::CompanyDigest();
  for (const Edition& edition : kEditions) {
    _UtilWritePrivateProfileString("Edition", "BehaviourKeys", edition.keys,
                                   GetLXDataIniFileName());
    for (const RunCase& c : kRuns) {
      SCOPED_TRACE(std::string(c.name) + " / " + edition.keys);
      PrefGetPrefHandle()->SetBankFeedsMode(c.mode);
      std::vector<std::string> calls;
      calls = BridgeCalls([&] { EXPECT_EQ((Controller()->*c.run)(nullptr, 0), 0); });
      EXPECT_TRUE(calls.empty()) << calls.front();
      EXPECT_TRUE(AnyContains(Shown(), edition.warning));
      EXPECT_EQ(Controller()->GetCenterData(), nullptr);
      EXPECT_EQ(Controller()->CentreWindow(), nullptr);
      EXPECT_EQ(Controller()->AdvancedCentreWindow(), nullptr);
      EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
      PrefGetPrefHandle()->SetBankFeedsMode(0);
    }
  }
  EXPECT_EQ(Host::CompanyDigest(), before);
  ASSERT_TRUE(Host::SetUserRight("Clerk", 23, 5, true));
  Host::SetUserName("Admin");
}

TEST_F(CenterRunTest, EachRunTakesTheCentreSelectsTheFirstBankAndHandsItsDocumentOver) {
  struct Case {
    RunCase run;
    const char* load;  // the entry the document goes to first
    const char* window;
  };
  // The front ends lay the centre's document out: its bank, the bank's accounts.
  const Case kCases[] = {
      {kRuns[0], "RunOLBCenter", "Lorvanix Test Bank (selected)\n  Checking, 0 to review\n"},
      {kRuns[1], "LoadOLBCenterData", "Lorvanix Test Bank (selected)\n  Checking, 0 to review\n"},
      {kRuns[2], "LoadAdvanceBankfeedsData", "Checking (Lorvanix Test Bank): "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.run.name);
    Controller()->Reset();
    ReleaseLock();
    PrefGetPrefHandle()->SetBankFeedsMode(c.run.mode);
    std::vector<std::string> calls =
        BridgeCalls([&] { EXPECT_EQ((Controller()->*c.run.run)(nullptr, 0), 0); });
    EXPECT_TRUE(Called(calls, c.load))
        << ::testing::PrintToString(calls) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
    EXPECT_STREQ(Controller()->GetSelectedFIName().c_str(), kBank);
    HWND window =
        c.run.mode == 2 ? Controller()->AdvancedCentreWindow() : Controller()->CentreWindow();
    ASSERT_TRUE(FormWinIsOpen(window));
    // The native centre is the host form that carries the front end's window: the user sees
    // that window's lines in the form.
    user_.ClearShown();
    Host::RunWindow(window);
    std::string shown;
    for (const auto& s : user_.Shown())
      for (const std::string& line : s.prompt.lines) shown += line + "\n";
    EXPECT_NE(shown.find(c.window), std::string::npos) << shown;
  }
  // The classic front end opens on the bank of the account named.
  Controller()->Reset();
  PrefGetPrefHandle()->SetBankFeedsMode(0);
  EXPECT_EQ(Controller()->RunOLBCenter("checking", 0), 0);
  EXPECT_STREQ(Controller()->GetSelectedFIName().c_str(), kBank);
}

TEST_F(CenterRunTest, TheAdvancedCentreNeedsAUSDollarAccount) {
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  for (int32_t recNum : {checking_, savings_}) {
    CAccnt account(recNum);
    account.SetCurrency("EUR");
    ASSERT_TRUE(account.Save());
  }
  const std::string before = Host::CompanyDigest();
  std::vector<std::string> calls =
      BridgeCalls([] { EXPECT_EQ(Controller()->RunAdvancedOLBCenter(nullptr, 0), 0); });
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Shown().empty());  // the check told why
  EXPECT_EQ(Controller()->AdvancedCentreWindow(), nullptr);
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
  EXPECT_EQ(Host::CompanyDigest(), before);
}

// A user who closes the centre's window: the first time while a run talks to the bank, which
// ends when the user has read why the window stays.
class ClosingUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    Host::Answer answer;
    answer.given = true;
    if (prompt.kind == Host::Prompt::Kind::kMessage) {
      messages.push_back(prompt.title + ": " + (prompt.lines.empty() ? "" : prompt.lines[0]));
      openWhileTold = FormWinIsOpen(Controller()->CentreWindow());
      Controller()->SetLiveConnection(false);
      answer.button = prompt.buttons.empty() ? 1 : prompt.buttons[0].id;
      return answer;
    }
    ++closes;
    answer.button = kFormObjCancel;
    return answer;
  }
  std::vector<std::string> messages;
  bool openWhileTold = false;
  int closes = 0;
};

TEST_F(CenterRunTest, TheCentreWindowStaysOpenWhileALiveConnectionRuns) {
  ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
  HWND window = Controller()->CentreWindow();
  ASSERT_TRUE(FormWinIsOpen(window));
  ClosingUser user;
  Host::SetUser(&user);
  Controller()->SetLiveConnection(true);
  Host::RunWindow(window);
  Host::SetUser(&user_);
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0],
            "Vero Reviz: A live connection with the Bank is active. Please wait till operation is "
            "complete.");
  EXPECT_TRUE(user.openWhileTold);
  EXPECT_EQ(user.closes, 2);
  EXPECT_FALSE(FormWinIsOpen(window));
  // Closing tore the centre down and gave exclusive use back.
  EXPECT_EQ(Controller()->GetCenterData(), nullptr);
  EXPECT_FALSE(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter));
}

// Closing the native centre, the host form that carries the front end's window: the leaving
// reminder when it is wanted, the form kept (with its record) when the user stays, and the
// centre closed when the user leaves, exclusive use given back.
TEST_F(CenterRunTest, TheNativeCentreClosesAfterItsLeavingReminder) {
  GetPDynPrefs()->SetOnlineEver(true);
  ASSERT_NE(LXBQueueBankMessage(kBank, 0, "Card fees", "Why was I charged?"), 0u);
  struct Case {
    const char* what;
    bool remind;
    bool workflowRunning;
    bool live;
    const char* answer;  // to the reminder
    bool reminded;
    bool closes;
  };
  const Case kCases[] = {
      {"reminded, the user leaves", true, false, false, "No", true, true},
      {"reminded, the user sends first", true, false, false, "Send Now", true, false},
      {"reminded already", false, false, false, "", false, true},
      {"the workflow the centre started runs", true, true, false, "", false, true},
      {"going online", true, false, true, "", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Controller()->Reset();
    ReleaseLock();
    ASSERT_EQ(Controller()->RunOLBCenter(nullptr, 0), 0);
    HWND form = Controller()->CentreWindow();
    ASSERT_TRUE(FormWinIsOpen(form));
    ASSERT_EQ(FormWinGetFormId(form), kNativeCentreForm);
    ASSERT_NE(FormWinGetDataHandle(form), nullptr);
    Controller()->SetRemindOnLeaving(c.remind);
    Controller()->SetWorkflowRunning(c.workflowRunning);
    Controller()->SetLiveConnection(c.live);
    Shown();
    if (*c.answer) user_.Queue(c.answer);
    // The user closes the window, as its close control does.
    if (LXFormHostingDotNetCtrlProc(form, kFormEventCloseRequest, 0, 0) == 0) FormWinAbort(form);
    std::vector<std::string> shown = Shown();
    EXPECT_EQ(AnyContains(shown, "before leaving the Online Center?"), c.reminded);
    EXPECT_EQ(AnyContains(shown, "A live connection with the Bank is active."), c.live);
    EXPECT_EQ(FormWinIsOpen(form), !c.closes);
    EXPECT_EQ(Controller()->GetCenterData() == nullptr, c.closes);
    EXPECT_EQ(OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextCenter), !c.closes);
    if (!c.closes) {
      EXPECT_NE(FormWinGetDataHandle(form), nullptr);
    }
    Controller()->SetWorkflowRunning(false);
    Controller()->SetLiveConnection(false);
    Host::TakePostedCommands();
  }

  // In multi-user mode its close asks once whether to release exclusive use.
  Controller()->Reset();
  ReleaseLock();
  OpenMultiUser();
  user_.Queue("Yes");  // exclusive use taken
  ASSERT_EQ(Controller()->RunOLBCenter(nullptr, 0), 0);
  ASSERT_TRUE(FormWinIsOpen(Controller()->CentreWindow())) << ::testing::PrintToString(Shown());
  Controller()->SetRemindOnLeaving(false);
  Shown();
  user_.Queue("No");
  FormWinAbort(Controller()->CentreWindow());
  size_t asked = 0;
  for (const std::string& text : Shown())
    if (text.find("Release exclusive use of Vero Reviz now?") != std::string::npos) ++asked;
  EXPECT_EQ(asked, 1u);
}

// The native centre's events: its size, its popup-dialog flag, its data handed over again
// when it is activated, and its form's new size to the front end.
TEST_F(CenterRunTest, TheNativeCentreAnswersItsSizeAndPopupDialogEvents) {
  ASSERT_EQ(Controller()->RunOLBCenter(nullptr, 0), 0);
  HWND form = Controller()->CentreWindow();
  ASSERT_TRUE(FormWinIsOpen(form));
  auto event = [form](short kind, int64_t value1 = 0, int64_t value2 = 0) {
    LXFormEventValues values{value1, value2};
    return LXFormHostingDotNetCtrlProc(form, kind, 0, reinterpret_cast<intptr_t>(&values));
  };
  int32_t size[2] = {};
  int32_t place[2] = {7, 7};
  EXPECT_EQ(event(kHostFormEventSizeQuery, reinterpret_cast<int64_t>(size),
                  reinterpret_cast<int64_t>(place)),
            1);
  EXPECT_EQ(size[0], 680);
  EXPECT_EQ(size[1], 500);
  Util::TString open("TRUE");
  ASSERT_EQ(Controller()->ExecuteCommand("SetPopupDialogOpenState", open), 0);
  EXPECT_EQ(event(kHostFormEventPopupQuery), 2);
  EXPECT_EQ(event(kHostFormEventPopupClosed), 0);
  EXPECT_FALSE(Controller()->IsPopupDialogOpen());
  EXPECT_EQ(event(kHostFormEventPopupQuery), 0);
  // Activated with its data changed: the front end is told again, and the flag cleared.
  ASSERT_EQ(Controller()->ExecuteCommand("SetPopupDialogOpenState", open), 0);
  Controller()->SetDirty(true);
  std::vector<std::string> calls = BridgeCalls([&] { event(kHostFormEventActivate, 1); });
  EXPECT_TRUE(Called(calls, "HandleOLBCenterNotification")) << ::testing::PrintToString(calls);
  EXPECT_FALSE(Controller()->IsPopupDialogOpen());

  // The front end's centre tells its view the form's new size, and lets its right pane go
  // when it closes.
  Controller()->Reset();
  ReleaseLock();
  ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
  HWND wpf = Controller()->CentreWindow();
  LXFormEventValues values{800, 600};
  calls = BridgeCalls(
      [&] { CentreFormProc(wpf, kHostFormEventSize, 0, reinterpret_cast<intptr_t>(&values)); });
  EXPECT_TRUE(Called(calls, "GetRectForOlbCenterMain 800 600")) << ::testing::PrintToString(calls);
  calls = BridgeCalls([&] { CentreFormProc(wpf, kFormEventCloseRequest, 0, 0); });
  EXPECT_TRUE(Called(calls, "CleanupRightPaneAccountInfoUserControl"))
      << ::testing::PrintToString(calls);
}

// The window events the host sends the centre's windows.
TEST_F(CenterRunTest, TheCentreWindowsAnswerHelpEscapeTheirSmallestSizeAndActivation) {
  auto event = [](HWND form, short kind, int64_t value1 = 0, int64_t value2 = 0) {
    LXFormEventValues values{value1, value2};
    return CentreFormProc(form, kind, 0, reinterpret_cast<intptr_t>(&values));
  };
  auto topic = [&](HWND form) {
    return std::string(reinterpret_cast<const char*>(CentreFormProc(form, kFormEventHelp, 0, 0)));
  };
  ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
  HWND centre = Controller()->CentreWindow();
  ASSERT_TRUE(FormWinIsOpen(centre));
  EXPECT_EQ(topic(centre), "HAP_OLB_ONLINE_BANKING_CENTER");
  Util::TString on("1");
  ASSERT_EQ(Controller()->ExecuteCommand("SetXPPEnabledUI", on), 0);
  EXPECT_EQ(topic(centre), "HAP_OLB_AMEX_INFO");

  Host::SetScreenSize(1280, 800);
  int32_t smallest[2] = {};
  int32_t largest[2] = {7, 7};
  event(centre, kHostFormEventSizeQuery, reinterpret_cast<int64_t>(smallest),
        reinterpret_cast<int64_t>(largest));
  EXPECT_EQ(smallest[0], 525);
  EXPECT_EQ(smallest[1], 800);
  EXPECT_EQ(largest[0], 0);
  EXPECT_EQ(largest[1], 0);
  Host::SetScreenSize(1920, 1080);

  // Escape is swallowed while a dialog of the front end is open, and closes the centre after.
  const uint16_t escape = 27;
  const uint16_t* code = &escape;
  Util::TString open("TRUE");
  ASSERT_EQ(Controller()->ExecuteCommand("SetPopupDialogOpenState", open), 0);
  EXPECT_EQ(event(centre, kHostFormEventKey, reinterpret_cast<int64_t>(&code)), 1);
  EXPECT_TRUE(FormWinIsOpen(centre));
  Util::TString closed("FALSE");
  ASSERT_EQ(Controller()->ExecuteCommand("SetPopupDialogOpenState", closed), 0);
  EXPECT_EQ(event(centre, kHostFormEventKey, reinterpret_cast<int64_t>(&code)), 1);
  Host::PumpMessages();
  EXPECT_FALSE(FormWinIsOpen(centre));

  Controller()->Reset();
  ReleaseLock();
  PrefGetPrefHandle()->SetBankFeedsMode(2);
  ASSERT_EQ(Controller()->RunAdvancedOLBCenter(nullptr, 0), 0);
  HWND advanced = Controller()->AdvancedCentreWindow();
  ASSERT_TRUE(FormWinIsOpen(advanced));
  EXPECT_EQ(topic(advanced), "article000187");
  ASSERT_EQ(COLBWorkflowMasterController::GetInstance()->SetUp(), 0);  // the bank feeds' bridge
  std::vector<std::string> calls = BridgeCalls([&] { event(advanced, kHostFormEventActivate, 0); });
  EXPECT_FALSE(Called(calls, "FocusAdvancedBankfeeds"));
  calls = BridgeCalls([&] { event(advanced, kHostFormEventActivate, 1); });
  EXPECT_TRUE(Called(calls, "FocusAdvancedBankfeeds")) << ::testing::PrintToString(calls);
}

TEST_F(CenterRunTest, MarkingAndDeletingHandTheDocumentToTheFrontEnd) {
  TargType payment = Payment(4200, GetSystemDate());
  ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
  std::string id = std::to_string(payment.GetThisTarg());
  Util::TString marks(("<NewDataSet><Table><ItemID>" + id +
                       "</ItemID><ToBeSent>FALSE</ToBeSent></Table></NewDataSet>")
                          .c_str());
  std::vector<std::string> calls = BridgeCalls([&] {
    EXPECT_EQ(Controller()->ExecuteCommand("UpdateOutboxBillPaymentsCollection", marks), 0);
  });
  EXPECT_TRUE(Called(calls, "HandleOLBCenterNotification")) << ::testing::PrintToString(calls);
  EXPECT_NE(std::string(marks.c_str()).find("<"), std::string::npos);  // the document

  // A delete hands the reloaded document over and loads it into the front end.
  Util::TString alert("99");
  calls = BridgeCalls([&] { Controller()->ExecuteCommand("DeleteMessageReceivedItem", alert); });
  EXPECT_TRUE(Called(calls, "HandleOLBCenterNotification")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(Called(calls, "LoadOLBCenterData")) << ::testing::PrintToString(calls);
}

TEST_F(CenterRunTest, AnInquiryNeedsABillPaymentTheBankHasFromABillPayAccount) {
  DateType32 today = GetSystemDate();
  struct Case {
    const char* name;
    int32_t view;
    int32_t account;
    uint8_t state;
    unsigned char allowed;
    const char* told;  // null: nothing shown
  };
  const Case kCases[] = {
      {"sent online payment", kViewOnlineBillPayment, checking_, kOnlineStateSent, 1, nullptr},
      {"sent bill payment", kViewBillPayment, checking_, kOnlineStateSent, 1, nullptr},
      {"transfer", kViewTransfer, checking_, kOnlineStateSent, 0, "Only a bill payment"},
      {"never online", kViewOnlineBillPayment, checking_, kOnlineStateNone, 0,
       "This payment was not made online."},
      {"waiting to be sent", kViewOnlineBillPayment, checking_, kOnlineStateToSend, 0,
       "has not been sent to your financial institution yet"},
      {"account without bill payment", kViewOnlineBillPayment, savings_, kOnlineStateSent, 0,
       "The account Savings is not set up for online bill payment"},
      {"answered", kViewOnlineBillPayment, checking_, kOnlineStateAnswered, 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TargType payment = Record(c.view, today, {Line(c.account, -1500, today, c.state, payee_)});
    payment = Reread(payment);
    ASSERT_EQ(payment.GetOnlineState(), c.state);
    Shown();
    EXPECT_EQ(COLBCenterDataProvider::TxnCanSendInquiry(payment), c.allowed);
    std::vector<std::string> shown = Shown();
    if (c.told) {
      EXPECT_TRUE(AnyContains(shown, c.told)) << ::testing::PrintToString(shown);
    } else {
      EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
    }
  }
}

TEST_F(CenterRunTest, ListProceduresAnswerAndAskForRefreshesByTheirTable) {
  using Proc = int64_t (*)(TxListTag*, int32_t, void*, int64_t);
  struct Case {
    const char* name;
    Proc proc;
    int32_t message;
    int64_t answer;
    bool dirty;  // a refresh was asked of the shown centre
  };
  const Case kCases[] = {
      {"payments below", OLBCenterPaymentsListProc, 4, 0, false},
      {"payments added", OLBCenterPaymentsListProc, 257, 0, true},
      {"payments kept current", OLBCenterPaymentsListProc, 266, 1, true},
      {"payments unknown", OLBCenterPaymentsListProc, 261, 0, false},
      {"transfers kept current", OLBCenterTransfersListProc, 266, 0, true},
      {"inquiries added", OLBCenterInquiriesListProc, 257, 0, true},
      {"inquiries deleted", OLBCenterInquiriesListProc, 258, 0, false},
      {"not delivered date order", OLBCenterSentNotDeliveredListProc, 4, 1, false},
      {"not delivered 3", OLBCenterSentNotDeliveredListProc, 3, 0, false},
      {"not delivered changed", OLBCenterSentNotDeliveredListProc, 259, 1, true},
      {"not delivered left", OLBCenterSentNotDeliveredListProc, 265, 1, false},
      {"not delivered 262", OLBCenterSentNotDeliveredListProc, 262, 0, false},
      {"history left", OLBCenterSentHistoryListProc, 265, 0, true},
      {"history kept current", OLBCenterSentHistoryListProc, 266, 1, true},
  };
  ASSERT_EQ(Controller()->RunWPFOLBCenter(nullptr, 0), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Controller()->SetDirty(false);
    // The "refresh (no)" rows mark the data dirty; the "now" rows reload it at once, which
    // clears the mark again: only the first kind is seen here.
    EXPECT_EQ(c.proc(nullptr, c.message, nullptr, 0), c.answer);
    if (c.message != 258 && c.message != 265) {
      EXPECT_EQ(Controller()->IsDirty(), c.dirty);
    }
  }

  struct SetUp {
    const char* name;
    Proc proc;
    uint32_t first;
    uint32_t more;
  };
  const SetUp kSetUps[] = {
      {"payments", OLBCenterPaymentsListProc, kCentreListOptionsA, kCentreListOptionC},
      {"inquiries", OLBCenterInquiriesListProc, kCentreListOptionsA, kCentreListOptionC},
      {"not delivered", OLBCenterSentNotDeliveredListProc, kCentreListOptionsB, 0},
      {"history", OLBCenterSentHistoryListProc, kCentreListOptionsA, kCentreListOptionC},
  };
  for (const SetUp& s : kSetUps) {
    SCOPED_TRACE(s.name);
    TCritType criteria;
    EXPECT_EQ(s.proc(nullptr, kTxListSetUp, &criteria, 0), 0);
    EXPECT_EQ(criteria.options, s.first);
    criteria.options = 0;
    EXPECT_EQ(s.proc(nullptr, kTxListSetUpMore, &criteria, 0), 0);
    EXPECT_EQ(criteria.options, s.more);
    EXPECT_EQ(s.proc(nullptr, kTxListSetUp, nullptr, 0), 0);  // no criteria: nothing to set
  }
}

}  // namespace
