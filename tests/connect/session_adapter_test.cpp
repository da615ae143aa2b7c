// The session adapter: the sign-on values it gives the engine, the status line, progress and
// title of the Send/Receive dialog, the dialog's run of a session inside its modal loop, the
// message sets it takes, and when a result is shown as summary or error.
#include "connect/session_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/net.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/utilcore/ini.h"
#include "host/win.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "shell/module_state.h"
#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;

// The set-up registers both ids in the bank cache, the first with ofx set and the second without
// it. An id such as 12345 is in neither profile and stands for an unknown bank.
constexpr uint32_t kOfxBid = 19500;
constexpr uint32_t kOtherBid = 19600;
// Values for SetBankFeedsMode. In the result test a failed connection brings up an error in mode 1
// and nothing in mode 0.
constexpr int32_t kClassic = 1;
constexpr int32_t kExpress = 0;

// Writes to the data INI file that the adapter reads its test values from. The result of the write
// is dropped, so a write that failed shows up as a wrong value in the test that needed it.
void SetData(const char* section, const char* key, const char* value) {
  _UtilWritePrivateProfileString(section, key, value, GetLXDataIniFileName());
}

class SessionAdapterTest : public LxTest::ModuleFixture {
 protected:
  // A profile that the cache refuses is a fatal failure here, and gtest then skips the test body,
  // so no test runs with a bank missing. The app id and window title tests look these profiles up
  // by bid.
  void SetUp() override {
    ModuleFixture::SetUp();
    EBBankProfile ofx;
    ofx.bid = kOfxBid;
    ofx.name = "First Bank";
    ofx.ofx = true;
    ASSERT_NE(EBCache::AddBankProfile(ofx), kUnknownBankHandle);
    EBBankProfile other;
    other.bid = kOtherBid;
    other.name = "Processing Centre Bank";
    ASSERT_NE(EBCache::AddBankProfile(other), kUnknownBankHandle);
  }

  // The form and the engine's globals go before the base class, because RestoreGlobals still reads
  // the module's state. RestoreGlobals also matters after a test that installed a local UI
  // adapter: that object died with the test body, and the engine would keep a pointer to it.
  void TearDown() override {
    if (form_) FormWinAbort(form_);
    RestoreGlobals();
    ModuleFixture::TearDown();
  }

  // The engine's adapters again, with ui in place of the module's UI adapter.
  void InstallUI(AppUI* ui) {
    // InitGlobals takes the whole set of adapters at once, so the ones that do not change are
    // passed again from the module's state. They go in as plain pointers that own nothing: whoever
    // passes ui must keep it alive until RestoreGlobals replaces it.
    ModuleState& m = Module();
    InitGlobals(m.classFactory.get(), m.fileAdapter.get(), m.memoryAdapter.get(), ui,
                m.utilityAdapter.get(), m.dateAdapter.get(), m.testAdapter.get(),
                m.onlineManager->GetSession(), m.onlineManager->GetProfBrand());
  }
  void RestoreGlobals() { InstallUI(Module().uiAdapter.get()); }

  // Test mode: the test-access library in a folder of its own, switched on.
  void UseTestMode() {
    // The order matters. Assigning the new LXBTest destroys the adapter the engine still points
    // to, so RestoreGlobals follows at once to hand over the new pointer. The ASSERT at the end
    // leaves this helper but not the test that called it.
    std::string folder = LxTest::MakeTestAccessFolder(dir_.File("access"));
    LxTest::SetTestMode(true);
    Module().testAdapter = std::make_unique<LXBTest>(folder);
    RestoreGlobals();
    ASSERT_EQ(Module().testAdapter->IsQAMode(), 1);
  }

  // A Send/Receive dialog that stays open, for the adapter to write into.
  LXBSession& Interactive() {
    // The seventh argument is false here and true in the modal loop test, so this call comes back
    // with the window open. The session needs both the window and the interactive flag before its
    // text and progress calls have an effect; TearDown aborts the form.
    form_ = FormWinCreate(Module().instance, kStatusDialogForm, nullptr, nullptr, nullptr, nullptr,
                          false, nullptr);
    session_.SetFormWin(form_);
    session_.SetInteractive(1);
    return session_;
  }

  // Reads the text back out of the window, so a test sees what the dialog holds and not what the
  // session believes it wrote.
  std::string Line() const { return FormMgrGetObjTitle(form_, kStatusLineObject); }

  // A session apart from the one the online manager owns, which the last test of this fixture
  // runs.
  LXBSession session_;
  HWND form_ = nullptr;
};

TEST_F(SessionAdapterTest, AppIdNamesTheApplicationByTheKindOfBank) {
  struct Case {
    const char* name;
    uint32_t bid;
    const char* expected;
  };
  // A full id is filled up with blanks to five characters, so "LXW" gets two and "LXIW" one. An id
  // missing from the cache gets the same answer as bid 0; a known profile without ofx gives the
  // other text.
  const Case kCases[] = {
      {"no bank", 0, "LXW  "},
      {"unknown bank", 12345, "LXW  "},
      {"OFX bank", kOfxBid, "LXW  "},
      {"bank that is not OFX", kOtherBid, "LXIW "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand, so a call that wrote nothing or left out the closing null would fail the
    // comparison.
    char id[16] = "xxxxxxxx";
    EXPECT_EQ(session_.GetAppID(c.bid, id, sizeof id), 1);
    EXPECT_STREQ(id, c.expected);
  }
  // Room for three characters holds two of the id and the null: "LXW  " becomes "LX".
  char cut[3];
  session_.GetAppID(0, cut, sizeof cut);
  EXPECT_STREQ(cut, "LX");
}

TEST_F(SessionAdapterTest, TestModeOverridesTheAppIdExceptForNoBank) {
  // Written before test mode is on, so the first call proves the key is ignored and the second,
  // with the same value, that it takes over. "QA" is filled up to five characters like the
  // built-in ids.
  SetData("Online", "SignOnAppID", "QA");
  char id[16];
  session_.GetAppID(kOtherBid, id, sizeof id);
  EXPECT_STREQ(id, "LXIW ") << "outside test mode the INI value does not count";

  UseTestMode();
  session_.GetAppID(kOtherBid, id, sizeof id);
  EXPECT_STREQ(id, "QA   ");
  // Bid 0 keeps the built-in id although test mode and the key are both still in force.
  session_.GetAppID(0, id, sizeof id);
  EXPECT_STREQ(id, "LXW  ");
}

TEST_F(SessionAdapterTest, AppVersionIsTheHostsVersionOrTheTestValue) {
  const CLXSysVersion* version = GetCurrentSystemVersion();
  ASSERT_NE(version, nullptr);
  char expected[16];
  // Two digits for the major and two for the minor number: version 34.1 would give "3401".
  std::snprintf(expected, sizeof expected, "%02d%02d", version->major, version->minor);
  char text[16];
  SetData("Online", "SignonVersion", "987654");
  EXPECT_EQ(session_.GetAppVer(0, text, sizeof text), 1);
  EXPECT_STREQ(text, expected);

  UseTestMode();
  session_.GetAppVer(0, text, sizeof text);
  EXPECT_STREQ(text, "9876") << "the first four characters";
  // Two limits apply to "987654": the value is cut to four characters, then to the buffer, where
  // three places leave "98" and the null.
  char small[3];
  session_.GetAppVer(0, small, sizeof small);
  EXPECT_STREQ(small, "98");
}

TEST_F(SessionAdapterTest, AppVerTakesTheConfiguredVersionOutsideTestMode) {
  // A version configured in dce.ini of the settings folder comes back as it is written, in place
  // of the one built from the host's major and minor numbers.
  ASSERT_TRUE(_UtilWritePrivateProfileString("Values", "LXVersion_config", "3401",
                                             (Host::SettingsDir() + "/dce.ini").c_str()));
  char text[16];
  EXPECT_EQ(session_.GetAppVer(0, text, sizeof text), 1);
  EXPECT_STREQ(text, "3401");
}

TEST_F(SessionAdapterTest, ProtocolVersionIsAtMostTwo) {
  EXPECT_EQ(session_.GetProtocolVersion(), 2) << "without the key";
  struct Case {
    const char* value;
    uint16_t expected;
  };
  // One session object serves all rows, so the key must be read again on each call. A 5 is lowered
  // to 2, while 1 and 2 pass through.
  for (const Case& c : {Case{"5", 2}, Case{"1", 1}, Case{"2", 2}}) {
    SCOPED_TRACE(c.value);
    SetData("ONLINE", "NPCProtocolVersion", c.value);
    EXPECT_EQ(session_.GetProtocolVersion(), c.expected);
  }
}

TEST_F(SessionAdapterTest, ProgressShowsThePercentOfTheAnswerReceived) {
  LXBSession& s = Interactive();
  // 50 of 200 bytes are 25 percent. This first count also brings up the progress display and marks
  // the transfer as running.
  s.SetBytesReceived(50, 200);
  EXPECT_TRUE(s.IsProgressShown());
  EXPECT_EQ(s.GetProgressPercent(), 25);
  EXPECT_EQ(s.IsTransferRunning(), 1);

  s.SetProgressShown(true);
  // The argument is the total received so far, not an increment: after a second 50 the count is
  // still 50 and not 100.
  s.SetBytesReceived(50, 200);
  EXPECT_EQ(s.GetProgressPercent(), 25) << "the same count changes nothing";
  EXPECT_EQ(s.GetReceivedByteCount(), 50u);

  // A count equal to the total ends the transfer as well as filling the bar.
  s.SetBytesReceived(200, 200);
  EXPECT_EQ(s.GetProgressPercent(), 100);
  EXPECT_EQ(s.IsTransferRunning(), 0);

  // 30 MB of 40: the product with 100 no longer fits 32 bits.
  s.SetBytesReceived(30'000'000, 40'000'000);
  // 30,000,000 times 100 is 3,000,000,000, past the signed 32-bit maximum of 2,147,483,647, so the
  // product needs a wider type to come out as 75.
  EXPECT_EQ(s.GetProgressPercent(), 75);

  // This session was never made interactive, so the count is not even stored.
  LXBSession quiet;
  quiet.SetBytesReceived(50, 200);
  EXPECT_FALSE(quiet.IsProgressShown()) << "only while the dialog runs the session";
  EXPECT_EQ(quiet.GetReceivedByteCount(), 0u);
}

TEST_F(SessionAdapterTest, StatusLineJoinsDescriptionAndConnectionState) {
  LXBSession& s = Interactive();
  char starting[] = "Starting Online Session";
  s.SetTransactionDesc(starting);
  EXPECT_EQ(Line(), "Starting Online Session...");
  // The line is built as description, colon, state and three dots. An operation without a state
  // text, such as the sending below, drops the colon part again.
  s.UpdateSessionStatus(kOpContacting, nullptr, nullptr);
  EXPECT_EQ(Line(), "Starting Online Session: Contacting Internet...");
  EXPECT_EQ(s.IsConnected(), 1);
  EXPECT_EQ(s.GetAnimationState(), kAnimContacting);
  s.UpdateSessionStatus(kOpSending, nullptr, nullptr);
  EXPECT_EQ(Line(), "Starting Online Session...");
  EXPECT_EQ(s.GetAnimationState(), kAnimSending);
  // The two pointer parameters carry plain numbers here, 10 bytes of 40, and must not be followed
  // as addresses.
  s.UpdateSessionStatus(kOpReceiving, reinterpret_cast<void*>(10), reinterpret_cast<void*>(40));
  EXPECT_EQ(s.GetProgressPercent(), 25);
  EXPECT_EQ(s.GetAnimationState(), kAnimReceiving);
  s.UpdateSessionStatus(static_cast<OEOpCode>(9), nullptr, nullptr);
  EXPECT_EQ(s.GetAnimationState(), kAnimDone);

  // With the flag off the new description does not reach the window, which still shows the last
  // text written to it.
  s.SetInteractive(0);
  char finishing[] = "Finishing Online Session";
  s.SetTransactionDesc(finishing);
  EXPECT_EQ(Line(), "Starting Online Session...") << "outside a dialog run the line stays";
}

TEST_F(SessionAdapterTest, WindowTitleNamesTheBankOrTheUpdate) {
  LXBSession& s = Interactive();
  s.SetSessionType(kLXSessionSend);
  s.SetBID(kOfxBid);
  s.SetWindowTitle();
  // Object 0 of a form stands for the window's own title.
  EXPECT_EQ(FormMgrGetObjTitle(form_, 0), "Online Status at First Bank");

  // The bank set above is still in place, so it is the session type that decides for the update
  // title.
  s.SetSessionType(kLXSessionFIList);
  s.SetWindowTitle();
  EXPECT_EQ(FormMgrGetObjTitle(form_, 0), "Updating Financial Institution Information");

  s.SetSessionType(kLXSessionSend);
  s.SetBID(0);
  // Takes out the earlier log lines, so the match below comes from this call. Without a bank the
  // title falls back to the update text and the failed check is logged.
  Host::TakeLogLines();
  s.SetWindowTitle();
  EXPECT_EQ(FormMgrGetObjTitle(form_, 0), "Updating Financial Institution Information");
  EXPECT_TRUE(Host::LogContains("m_bid != BID_UNDEFINED"));
}

TEST_F(SessionAdapterTest, ResultIsShownAsSummaryOrErrorByWhatSucceeded) {
  struct Case {
    const char* name;
    short anySucceeded;
    short showSummary;
    EBStatus status;
    int32_t mode;
    bool summary;
    bool error;
  };
  // The summary appears when something succeeded, the flag allows it and the status is a failure;
  // the same failure with the flag at 0 becomes an error. The four statuses after "nothing failed"
  // are no failures to report and show nothing.
  const Case kCases[] = {
      {"nothing failed", 0, 1, kEBStatusOk, kClassic, false, false},
      {"profile taken", 0, 1, kEBStatusProfileChanged, kClassic, false, false},
      {"cancelled", 0, 1, kEBStatusCancelled, kClassic, false, false},
      {"nothing to send", 0, 1, kEBStatusNothingToSend, kClassic, false, false},
      {"error without dialog", 0, 1, kEBStatusNoErrorDialog, kClassic, false, false},
      {"connection failed", 0, 1, kEBStatusConnectFailed, kClassic, false, true},
      {"connection failed, express", 0, 1, kEBStatusConnectFailed, kExpress, false, false},
      {"partly succeeded", 1, 1, kEBStatusConnectFailed, kClassic, true, false},
      {"partly succeeded, no summary", 1, 0, kEBStatusConnectFailed, kClassic, false, true},
      {"succeeded, no summary", 1, 0, kEBStatusOk, kClassic, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PrefGetPrefHandle()->SetBankFeedsMode(c.mode);
    // A new session for each row keeps the summary at one item and lets the flag start afresh.
    LXBSession s;
    s.SetBID(kOfxBid);
    s.GetOnlineSummary()->AddItem("Statement for account ...1234", {"3 transactions downloaded"});
    s.SetShowSummary(c.showSummary);
    user_.ClearShown();
    short any = c.anySucceeded;
    StretchyString text;
    s.ShowStatus(c.status, any, text);
    // The downloaded line exists only in the summary item added above, so finding it tells the
    // summary from the error message.
    EXPECT_EQ(user_.WasShown("3 transactions downloaded"), c.summary);
    EXPECT_EQ(user_.WasShown("did not complete"), c.error);
    // Turning the summary off holds for one result: ShowStatus puts the flag back to 1 whichever
    // way the row ended.
    EXPECT_EQ(s.GetShowSummary(), 1);
  }
}

TEST_F(SessionAdapterTest, MessageSetsOfFilesAreTakenOnlyWhenTheyAreStatements) {
  OEMessageSetRs statement;
  statement.kind = OEMessageSetRs::kBankStatement;
  statement.acctId = "55";
  OEMessageSetRs other;
  other.aggregate = "ACCTINFOTRNRS";
  struct Case {
    OEMessageSetRs* set;
    uint32_t mode;
    short expected;
  };
  // Mode 0 takes both sets, mode 1 the statement alone, and mode 2 refuses even a statement.
  const Case kCases[] = {
      {&statement, 0, 1}, {&other, 0, 1}, {&statement, 1, 1}, {&other, 1, 0}, {&statement, 2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + (c.set == &other ? "other" : "statement"));
    // The remaining arguments are the same in every row, so the answers can differ only by set and
    // mode, and both calls must agree.
    EXPECT_EQ(session_.BeginMessageSet(0, c.set, c.mode, OEString("file")), c.expected);
    EXPECT_EQ(session_.BeginCCMessageSet(0, c.set, c.mode, OEString("a"), OEString("b"), 7),
              c.expected);
  }
}

TEST_F(SessionAdapterTest, NoRootGroupHandsOverRootsWithoutARootList) {
  // The folder is a setting of the host and outlives this test, so it is kept and put back. The
  // checks in between are EXPECTs, which carry on after a failure and so reach the line that
  // restores it.
  std::string previous = Host::InstallDir();
  Host::SetInstallDir(dir_.File("empty-install"));
  VFNNetRequest request;
  // A missing root list yields no root at all: each call answers 0 and the request stays empty.
  EXPECT_EQ(session_.AddVeriSignOFXCARoots(&request), 0);
  EXPECT_EQ(session_.AddBrenvoBrandingRoots(&request), 0);
  EXPECT_EQ(session_.AddRSAServerRoots(&request), 0);
  Host::SetInstallDir(previous);
  EXPECT_EQ(request.GetRootCount(), 0u);
  EXPECT_TRUE(Host::LogContains("no root is trusted"));
}

// A message posted by a modal form's procedure runs while the form is open.
bool g_openWhenDelivered = false;

class CloseForm : public AppMsg {
 public:
  explicit CloseForm(HWND form) : m_form(form) {}
  // The state is noted before the close, as the other order would record a closed form each time.
  void ProcessMsg() override {
    g_openWhenDelivered = FormWinIsOpen(m_form);
    FormWinClose(m_form);
  }

 private:
  HWND m_form;
};

long ClosingProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  // Constructing the message is all it takes to post it. The first idle event comes from the
  // form's running loop, so the message has to be delivered there and not after the form is gone.
  if (event == kFormEventFirstIdle) new CloseForm(form);  // the host's queue owns it
  return 0;
}

TEST_F(SessionAdapterTest, ModalLoopDeliversMessagesThatItsFormPosted) {
  // This modal call returns once the form has closed, so the handle is not kept and TearDown has
  // nothing to abort. Had the message waited until after the loop, nothing would have closed the
  // form.
  FormWinCreate(Module().instance, kStatusDialogForm, ClosingProc, nullptr, nullptr, nullptr, true,
                nullptr);
  EXPECT_TRUE(g_openWhenDelivered);
  EXPECT_TRUE(user_.Shown().empty()) << "the form closed before the user was asked";
  EXPECT_EQ(Host::PendingMessages(), 0u);
}

// The UI adapter of the engine, seeing the dialog as the summary is shown.
class DialogWatcher : public AppUI {
 public:
  explicit DialogWatcher(LXBSession& session) : m_session(session) {}
  void ShowSummary(OnlineSummary* summary) override {
    // The session still has its window handle at this point, and title and status line can still
    // be read through it although the form is closed.
    HWND form = m_session.GetFormWin();
    title = FormMgrGetObjTitle(form, 0);
    line = FormMgrGetObjTitle(form, kStatusLineObject);
    open = FormWinIsOpen(form);
    text = summary ? summary->GetText() : "";
  }
  std::string title;
  std::string line;
  std::string text;
  // Starts as true, so the test also fails if ShowSummary is never called.
  bool open = true;

 private:
  LXBSession& m_session;
};

TEST_F(SessionAdapterTest, StatusDialogRunsTheSessionAndClosesBeforeTheResult) {
  PrefGetPrefHandle()->SetBankFeedsMode(kClassic);
  // The engine was given the manager's session through InitGlobals, so this one is run and not the
  // fixture's own.
  LXBSession& session = *Module().onlineManager->GetSession();
  DialogWatcher watcher(session);
  InstallUI(&watcher);
  SendQ queue(nullptr);
  EBVoidPtrArray institutions;
  // Queues one request for the list of institutions; the entries of the answer are collected in
  // the array.
  ASSERT_TRUE(OnlineQ::AddOneFIListItem(&queue, &institutions));
  session.SetSessionType(kLXSessionFIList);

  // Returns after the whole run, with the dialog closed and the summary passed to the watcher, so
  // everything below looks at finished state.
  EXPECT_EQ(session.StartSessions(0, &queue, nullptr), 1);
  EXPECT_EQ(watcher.title, "Updating Financial Institution Information");
  EXPECT_EQ(watcher.line, "Finishing Online Session...");
  EXPECT_FALSE(watcher.open) << "the result comes after the dialog closed";
  EXPECT_NE(watcher.text.find("2 financial institutions are listed."), std::string::npos)
      << watcher.text;
  for (const auto& e : user_.Shown()) EXPECT_NE(e.prompt.formId, kStatusDialogForm);
  // The run clears the window, the interactive flag and the connection, leaving the session ready
  // for another start.
  EXPECT_EQ(session.GetFormWin(), nullptr);
  EXPECT_EQ(session.IsInteractive(), 0);
  EXPECT_EQ(session.IsConnected(), 0);
  ASSERT_EQ(institutions.GetCount(), 2);
  // The array holds untyped pointers, so the test deletes the entries itself, and through their
  // real type so that the right destructor runs.
  for (int i = 0; i < institutions.GetCount(); ++i)
    delete static_cast<OlFIListEntry*>(institutions.GetAt(i));
}

}  // namespace
