// The front end's windows in the host's forms, driven as the host and a scripted user drive
// them: the Transactions List in its container form and in the native form that carries the
// bridge's window, that form's events, keys and sizes, the Rules List and the Account Summary
// under the user's right, the modal add-multiple window, and the window, help, Edit-menu and
// message commands; then the refresh queries and the host's forms opened by a transaction's
// type, and the bank's web address as the browser link takes it.
#include "bankfeeds/workflow/workflow_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"
#include "host/winuser.h"
#include "hostenv/company.h"
#include "hostenv/folders.h"
#include "hostenv/hostui.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/delayed_execution.h"
#include "base/module_instance.h"
#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

// The tests work the bank-feeds windows from both sides: as the host, by sending events to a
// form's procedure, and as the front end, by sending named commands with a text argument through
// LXOLBWorkflow_ExecuteCmd. Results are read from window states, captured log lines, sent window
// messages, recorded host commands and the boxes shown to a scripted user. The controller, the
// open forms and the recorded commands are shared by the whole process, so the fixture clears them
// around a test. Some work is queued and appears only after Host::PumpMessages. Host::TakeLogLines
// empties the log, so it comes before the step whose lines are checked.
struct Reply {
  long result = 0;
  std::string text;
};

// The buffer carries the argument in and the reply out. A command may put another block in its
// place, so the pointer read and freed afterwards is the one the buffer holds after the call, and
// both sides have to use the COM task allocator. A null pointer becomes an empty reply.
Reply Send(const char* command, const std::string& argument) {
  _stXMLData buffer;
  buffer.data = static_cast<char*>(CoTaskMemAlloc(argument.size() + 1));
  // The extra byte copies the terminating zero, since the buffer has no length of its own here.
  std::memcpy(buffer.data, argument.c_str(), argument.size() + 1);
  Reply reply;
  reply.result = LXOLBWorkflow_ExecuteCmd(command, &buffer);
  reply.text = buffer.data ? buffer.data : "";
  CoTaskMemFree(buffer.data);
  return reply;
}

// An event of the host form with its two values.
long Event(HWND form, short event, int64_t value1 = 0, int64_t value2 = 0) {
  // The values travel by address in the last parameter and live on this stack frame, so they are
  // valid just for the length of the call.
  LXFormEventValues values{value1, value2};
  return LXFormHostingDotNetCtrlProc(form, event, 0, reinterpret_cast<intptr_t>(&values));
}

// The host commands the module ran, by name with their arguments.
struct Ran {
  std::string name;
  std::string args;
};
// The list is a function-local static because the recording commands sit in the host's command
// table and run far from the test object. It keeps its contents between tests until SetUp clears
// it.
std::vector<Ran>& RanCommands() {
  static std::vector<Ran> ran;
  return ran;
}

class WorkflowFormsTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    // A controller kept from an earlier test would still hold that test's account and workflow
    // data.
    COLBWorkflowMasterController::DeleteInstance();
    SetNetBridgeFolder(LX_LIB_DIR);
    checking_ = MakeAccount("Checking");
    savings_ = MakeAccount("Savings");
    RanCommands().clear();
  }
  // The forms close first, while the controller they work with still exists, and the queue is then
  // run empty so that no message meets a deleted controller. The screen size, the clipboard and
  // the recorder's commands belong to the host and would otherwise leak into later tests.
  void TearDown() override {
    CloseWorkflowForms();
    Host::PumpMessages();
    COLBWorkflowMasterController::DeleteInstance();
    LXCommands.RemoveCommandsOf(kRecorder);
    Host::SetScreenSize(1920, 1080);
    Host::SetClipboardHasText(false);
    MatchingFixture::TearDown();
  }

  // SetUp deleted the instance, so the first call in a test makes a new one.
  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }
  // The argument is the setting's text, not a yes or no: "FALSE" opens the native form, while null
  // removes the key and gives the container form.
  static void UseNativeList(const char* value) {
    _UtilWritePrivateProfileString("online", "WORKFLOWWPF", value, GetLXDataIniFileName());
  }
  // Records each run of the host command of that name.
  static void Record(const char* name) {
    // The commands are registered under kRecorder as their owner, which lets TearDown remove them
    // together. The name is captured as a string copy, so the command doesn't depend on the
    // caller's pointer.
    LXCommands.Add(new LXGenericCommand(
        kRecorder, name, [n = std::string(name)](const CArguments& args, const LXCommandMap*) {
          std::string text;
          // Arguments are joined as key=value with a semicolon after each, so one argument tab
          // with the value checkco is recorded as "tab=checkco;".
          for (const auto& [key, value] : args.Items()) text += key + "=" + value + ";";
          RanCommands().push_back({n, text});
          return 0L;
        }));
  }
  // The native list's form and the bridge's window it carries.
  static HWND NativeForm() {
    return FindOurWindow(kWindowTypeForm, kWorkflowWindowForm, GetOnlineInstance());
  }
  static HWND Hosted() {
    // The form's data handle is its record, and the record knows the bridge's window. Without a
    // record the answer is null.
    auto* record = static_cast<CLXFormHostingDotNetCtrl*>(FormWinGetDataHandle(NativeForm()));
    return record ? record->GetHostedWindow() : nullptr;
  }
  // RunOLBWorkflow takes the account as text, normally its record number in decimal; the testing
  // mode at the end of the file takes a name.
  std::string Account(int32_t recNum) const { return std::to_string(recNum); }

  // A made-up handle that serves as a tag to tell the recorder's commands from those of other
  // owners; it stands for no loaded module.
  static inline HINSTANCE const kRecorder = reinterpret_cast<HINSTANCE>(0x5eed);
  int32_t checking_ = 0;
  int32_t savings_ = 0;
};

TEST_F(WorkflowFormsTest, TheTransactionsListOpensInItsContainerFormAndClosesWithItsEvents) {
  Host::TakeLogLines();
  ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
  OLBTransListForm* list = WorkflowForms().transListForm;
  ASSERT_NE(list, nullptr);
  HWND form = list->GetFormWinHandle();
  EXPECT_EQ(FormWinGetFormId(form), kAddMultipleForm);
  EXPECT_EQ(FormMgrGetObjTitle(form, 0), "Transactions List");
  LXWindowRect place = WMGetWindowRect(form);
  EXPECT_EQ(place.right - place.left, 990);
  EXPECT_EQ(place.bottom - place.top, 395);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_TRUE(Controller().HoldsReconcileLock());
  EXPECT_TRUE(Host::LogContains("NetBridge: ResetSelectedItemInGrid"));
  // The control gets its data after the current message.
  EXPECT_FALSE(Host::LogContains("RunOLBWPFWorkflow"));
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("NetBridge: RunOLBWPFWorkflow OLBData document <OLBWorkflowDataType"));

  // The same account again only brings the form up.
  Host::TakeLogLines();
  Host::WindowState before;
  ASSERT_TRUE(Host::GetWindowState(form, before));
  EXPECT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
  Host::PumpMessages();
  Host::WindowState after;
  ASSERT_TRUE(Host::GetWindowState(form, after));
  // broughtUp is compared with its earlier value because the form was visible before, and
  // visibility alone couldn't show that it was raised again.
  EXPECT_GT(after.broughtUp, before.broughtUp);
  EXPECT_FALSE(Host::LogContains("RunOLBWPFWorkflow"));

  // Another account keeps the form and reloads it with that account's workflow.
  EXPECT_EQ(Controller().RunOLBWorkflow(Account(savings_).c_str()), 0);
  // The same form object is kept for another account, so the reload reaches the front end as a
  // notification and not as a new run.
  EXPECT_EQ(WorkflowForms().transListForm, list);
  EXPECT_EQ(Controller().GetCurrentAccountRecNum(), savings_);
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));

  // The form's own events: the Escape key finishes later and keeps the form open, a size
  // event hands the size to the bridge, and the help topic is the list's.
  Host::TakeLogLines();
  const uint16_t escape = 27;
  const uint16_t* code = &escape;
  // The key event expects the address of a pointer to the code, not the code itself, so both
  // escape and code must stay alive during the call.
  LXFormEventValues key{reinterpret_cast<int64_t>(&code), 0};
  LXFormEventValues size{640, 300};
  // These events go straight to CWorkflowContainerForm's procedure; the Event helper calls the
  // native form's procedure and would not fit this window.
  CWorkflowContainerForm::FormProc(form, kHostFormEventKey, 0, reinterpret_cast<intptr_t>(&key));
  CWorkflowContainerForm::FormProc(form, kHostFormEventSize, 0, reinterpret_cast<intptr_t>(&size));
  EXPECT_TRUE(FormWinIsOpen(form));
  EXPECT_TRUE(Host::LogContains("NetBridge: TransactionListFinishLater"));
  EXPECT_TRUE(Host::LogContains("NetBridge: GetRectForOlbWorkFlowView 640 300"));
  Util::TString topic;
  EXPECT_EQ(list->OnGetHelpTopic(topic), 1);
  EXPECT_STREQ(topic.c_str(), "HAP_OLB_ADD_MULTIPLE_WINDOW");
  uint8_t available = 0;
  EXPECT_EQ(list->OnFtuAvailable(&available), 0);
  EXPECT_EQ(available, 1);

  // Closing it cleans the workflow up and gives the lock back; a second close finds nothing.
  Host::TakeLogLines();
  EXPECT_EQ(Send("DoCloseLXFormTransactionList", "").result, 0);
  EXPECT_EQ(WorkflowForms().transListForm, nullptr);
  EXPECT_FALSE(FormWinIsOpen(form));
  EXPECT_TRUE(Host::LogContains("NetBridge: CleanOLBWorkflow"));
  EXPECT_FALSE(Controller().HoldsReconcileLock());
  EXPECT_EQ(Controller().GetWorkflowData(), nullptr);
  // The first close removed the form, so the second answers -101 and its reply carries the error
  // text in place of the empty argument.
  Reply again = Send("DoCloseLXFormTransactionList", "");
  EXPECT_EQ(again.result, -101);
  EXPECT_EQ(again.text, "An unexpected error occurred.");
  EXPECT_EQ(Controller().CloseTransactionsList(), -101);
}

TEST_F(WorkflowFormsTest, TheListOpensAsTheSettingSaysAndAsTheUserMay) {
  struct Case {
    const char* setting;
    bool wpf;
  };
  // Just the word "false", in any mix of case, selects the native form. An absent key or a word
  // such as "maybe" leaves the container form.
  const Case kCases[] = {{nullptr, true},  {"TRUE", true},   {"maybe", true},
                         {"FALSE", false}, {"false", false}, {"FaLsE", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting ? c.setting : "(absent)");
    UseNativeList(c.setting);
    ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
    EXPECT_EQ(WorkflowForms().transListForm != nullptr, c.wpf);
    EXPECT_EQ(NativeForm() != nullptr, !c.wpf);
    CloseWorkflowForms();
    // Closing the forms and then cleaning up the workflow lets the next case open from the start
    // with the setting it writes.
    Controller().CleanUp();
  }

  // Without the right nothing opens and no lock is held.
  UseNativeList(nullptr);
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, false));
  // The refusal has to leave nothing behind: a lock still held here would have no window whose
  // closing gives it back.
  EXPECT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), kWorkflowNoRight);
  EXPECT_EQ(WorkflowForms().transListForm, nullptr);
  EXPECT_FALSE(Controller().HoldsReconcileLock());
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, true));
}

TEST_F(WorkflowFormsTest, TheNativeFormCarriesTheBridgesWindowWithItsKeysSizesAndMenus) {
  UseNativeList("FALSE");
  Host::TakeLogLines();
  ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
  EXPECT_TRUE(Host::LogContains("NetBridge: RunOLBWorkflow OLBData document <OLBWorkflowDataType"));
  HWND form = NativeForm();
  ASSERT_NE(form, nullptr);
  HWND hosted = Hosted();
  ASSERT_TRUE(IsWindow(hosted));
  Host::WindowState state;
  ASSERT_TRUE(Host::GetWindowState(hosted, state));
  EXPECT_EQ(state.parent, form);
  LXWindowRect frame = WMGetWindowRect(form);
  EXPECT_EQ(state.width, frame.right - frame.left);  // stretched over the form
  EXPECT_EQ(state.height, frame.bottom - frame.top);
  std::vector<Host::SentWindowMessage> sent = Host::TakeSentMessages(hosted);
  // The first take returns what the window was sent while it opened, and the state message has to
  // head that list.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].message, WM_UPDATEUISTATE);
  EXPECT_EQ(sent[0].wParam, 0x30002u);

  // Keys: each host key code as the bridge's window takes it, with the Enter-moves preference.
  struct Key {
    uint16_t code;
    bool enterIsTab;
    long answer;
    std::vector<std::pair<WPARAM, LPARAM>> keys;  // the WM_KEYDOWN messages, in order
  };
  // The bridge's window now answers 7 to a message, a value that tells who replied: 7 is its own
  // answer passed back, while 1 or 0 comes from the form.
  Host::SetWindowAnswer(hosted, 7);
  // Codes 258 and 259 depend on the preference: 258 is sent as Return, or as Tab with 13 when
  // Enter moves between fields, and 259 as Delete or as Tab with 29. Tab presses answer 1 whatever
  // the window says. Code 5 has no counterpart, so nothing is sent and the answer is 0.
  const Key kKeys[] = {
      {4, false, 7, {{VK_DELETE, 0}}},
      {27, false, 7, {{VK_ESCAPE, 0}}},
      {258, false, 1, {{VK_RETURN, 0}}},
      {258, true, 1, {{VK_TAB, 13}}},
      {259, false, 7, {{VK_DELETE, 0}}},
      {259, true, 1, {{VK_TAB, 29}}},
      {260, false, 7, {{VK_RETURN, 17}}},
      {261, false, 7, {{VK_UP, 0}}},
      {262, false, 7, {{VK_LEFT, 0}}},
      {263, false, 7, {{VK_RIGHT, 0}}},
      {264, false, 7, {{VK_DOWN, 0}}},
      {267, false, 1, {{VK_TAB, 0}}},
      {268, false, 1, {{VK_TAB, 16}}},
      {316, false, 7, {{VK_DELETE, 0}}},
      {5, false, 0, {}},
  };
  for (const Key& k : kKeys) {
    SCOPED_TRACE(std::to_string(k.code) + (k.enterIsTab ? " enter moves" : ""));
    // The options are read, changed in one field and written back, so the user's other entry
    // preferences stay as they are.
    PrefsEntryOptions options = GetEntryOptions();
    options.crIsTab = k.enterIsTab;
    ASSERT_TRUE(SetEntryOptions(options));
    // Drops what earlier keys and the preference change may have sent, so that the list below
    // belongs to this key alone.
    Host::TakeSentMessages(hosted);
    const uint16_t* code = &k.code;
    EXPECT_EQ(Event(form, kHostFormEventKey, reinterpret_cast<int64_t>(&code)), k.answer);
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    // Other messages the form may send along are passed over; just the key presses and their order
    // matter here.
    for (const Host::SentWindowMessage& m : Host::TakeSentMessages(hosted))
      if (m.message == WM_KEYDOWN) keys.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(keys, k.keys);
  }

  // Sizes: the size query by the screen, the size event moves the bridge's window.
  struct Screen {
    int width;
    int height;
    int32_t expectedWidth;
    int32_t expectedHeight;
  };
  // The large size needs a width of 1000 or a height of 760, and one of them is enough: 1000 x 600
  // and 800 x 760 both get 1000 x 630. At 999 x 759 both fall one short, which gives 790 x 450.
  for (const Screen& s :
       {Screen{1000, 600, 1000, 630}, Screen{999, 759, 790, 450}, Screen{800, 760, 1000, 630}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    Host::SetScreenSize(s.width, s.height);
    // The arrays start at -1 so that the position 0, 0 is seen to be written and not just left
    // over.
    int32_t size[2] = {-1, -1};
    int32_t at[2] = {-1, -1};
    EXPECT_EQ(Event(form, kHostFormEventSizeQuery, reinterpret_cast<int64_t>(size),
                    reinterpret_cast<int64_t>(at)),
              1);
    EXPECT_EQ(size[0], s.expectedWidth);
    EXPECT_EQ(size[1], s.expectedHeight);
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(at[1], 0);
  }
  EXPECT_EQ(Event(form, kHostFormEventSize, 500, 250), 0);
  ASSERT_TRUE(Host::GetWindowState(hosted, state));
  EXPECT_EQ(state.width, 500);
  EXPECT_EQ(state.height, 250);

  // The plain answers, the menu command and the system key.
  EXPECT_EQ(Event(form, kHostFormEventQuery14), 0);
  EXPECT_EQ(Event(form, kHostFormEventQuery80), 1);
  EXPECT_EQ(Event(form, kHostFormEventPopupQuery), 0);
  Host::TakeSentMessages(hosted);
  // Only the low word of 0x7F0123 goes on as the command, so the window sees 0x0123, and its
  // answer of 7 is passed back. The system key answers 1 regardless of the window, and its second
  // value arrives as lParam.
  EXPECT_EQ(Event(form, kHostFormEventMenuCommand, 0x7F0123), 7);
  EXPECT_EQ(Event(form, kHostFormEventSystemKey, 0x12, -5), 1);
  sent = Host::TakeSentMessages(hosted);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].message, WM_COMMAND);
  EXPECT_EQ(sent[0].wParam, 0x0123u);
  EXPECT_EQ(sent[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(sent[1].lParam, -5);
  // The answer is the address of a command object that the caller then owns, which is why the test
  // deletes it. Its text is the command that opens this window again.
  auto* reopen = reinterpret_cast<LXCommandBatchCommand*>(Event(form, kHostFormEventWindowCommand));
  ASSERT_NE(reopen, nullptr);
  EXPECT_EQ(reopen->GetCommandText(), "lxw:olbworkflow");
  delete reopen;

  // The Edit menu as the front end set it, into the host's menu.
  EXPECT_EQ(Send("SetEditMenuTitle", "Edit Payee").result, 0);
  Send("SetCopyMenuItemIsEnabled", "true");
  Send("SetCutMenuItemIsEnabled", "TRUE");  // only "true" enables
  Send("SetPasteMenuItemIsEnabled", "true");
  Send("SetRHSGridRowActiveState", "true");
  HMENU menu = Host::MakeMenu();
  LXMenuStateRecord record{0, menu};
  // The front end's commands only set the controller's state; the menu itself is changed when the
  // host asks with this event. "TRUE" in capitals didn't count, so item 123 stays disabled.
  EXPECT_EQ(Event(form, kHostFormEventMenuState, reinterpret_cast<int64_t>(&record)), 0);
  EXPECT_EQ(Host::ItemEnabled(menu, 129), 1);
  EXPECT_EQ(Host::ItemText(menu, 129), "Edit Payee");
  EXPECT_EQ(Host::ItemEnabled(menu, 355), 1);
  EXPECT_EQ(Host::ItemEnabled(menu, 125), 1);
  EXPECT_EQ(Host::ItemEnabled(menu, 123), 0);
  EXPECT_EQ(Host::ItemEnabled(menu, 127), 0);  // nothing on the clipboard
  Host::SetClipboardHasText(true);
  // Paste needs the front end's flag and text on the clipboard together. The flag was set all
  // along, and the item turns on with the clipboard at the next menu event.
  Event(form, kHostFormEventMenuState, reinterpret_cast<int64_t>(&record));
  EXPECT_EQ(Host::ItemEnabled(menu, 127), 1);
  std::vector<CEditMenuStateEntry> entries;
  Send("SetEditMenuTitle", "");
  Send("SetRHSGridRowActiveState", "no");
  // An empty title and a grid state other than "true" leave out items 129 and 355. Copy, cut and
  // paste are listed even when disabled, so three of the five entries remain.
  ASSERT_EQ(Controller().BuildEditMenuState(entries), 0);
  ASSERT_EQ(entries.size(), 3u);  // copy, cut, paste: no title, no grid row
  EXPECT_EQ(entries[0].item, 125u);
  EXPECT_EQ(entries[1].item, 123u);
  EXPECT_EQ(entries[1].action, kMenuDisable);
  EXPECT_EQ(entries[2].textId, static_cast<uint32_t>(-1));

  // Closing: the command finds the form, a second time there is none.
  EXPECT_EQ(Send("DoCloseLXFormOLBWorkflow", "").result, 0);
  EXPECT_EQ(NativeForm(), nullptr);
  EXPECT_EQ(Send("DoCloseLXFormOLBWorkflow", "").result, -101);
}

TEST_F(WorkflowFormsTest, DeactivatingAsksToSaveOnceAndActivatingRefreshesWhatChanged) {
  UseNativeList("FALSE");
  ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
  HWND form = NativeForm();
  ASSERT_NE(form, nullptr);

  Host::TakeLogLines();
  Controller().SetNamesChanged(true);
  // The event's first value tells the direction: 0 is leaving the window and 1 is coming back.
  // Leaving sends the save request and also clears the mark for changed names.
  EXPECT_EQ(Event(form, kHostFormEventActivate, 0), 0);
  EXPECT_TRUE(Host::LogContains("NetBridge: HandleOLBWorkflowDataChange SaveOrDiscardChanges"));
  EXPECT_FALSE(Controller().NamesChanged());
  // A deactivation met while a request runs sends no second request.
  Host::TakeLogLines();
  // The flag is set by hand to stand for a request that is still running. The direct call then
  // answers 0 without sending anything, and the event takes the same way out. It has to be cleared
  // again below, or later requests would be held back too.
  WorkflowForms().saveOrDiscardInProgress = true;
  EXPECT_EQ(Controller().SaveOrDiscardChanges(), 0);
  Event(form, kHostFormEventActivate, 0);
  EXPECT_FALSE(Host::LogContains("SaveOrDiscardChanges"));
  WorkflowForms().saveOrDiscardInProgress = false;

  // Activation: with a change the refresh waits for the list, without one it is only enabled.
  Controller().SetAccountsChanged(true);
  Event(form, kHostFormEventActivate, 1);
  // The refresh may be noted on the controller or be in the queue already. Either will do, because
  // both end in the notification checked after the queue has run.
  EXPECT_TRUE(Controller().GetPendingRefresh() || Host::PendingMessages() > 0);
  Host::TakeLogLines();
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));
  Host::TakeLogLines();
  // The first activation used up the changed mark, so this one finds nothing to reload and sends
  // "EnableOnly" in place of a document.
  Event(form, kHostFormEventActivate, 1);
  Host::PumpMessages();
  EXPECT_TRUE(Host::LogContains("HandleOLBWorkflowNotification \"\" \"EnableOnly\""));
  // The front end reads that the window came back with a refresh.
  EXPECT_EQ(Send("IsLXActivatingOLBWorkflowWnd", "").text, "true");
}

// A deferred message that sends the front end's command while the modal window runs.
class DelayedFrontEndCommand : public DelayedExecution {
 public:
  // The object is made with new and not kept by the test: the base class queues it with no delay,
  // and it runs when messages are next handled, here inside the modal window's own loop.
  DelayedFrontEndCommand(const char* command, const char* argument, long* result)
      : DelayedExecution(0), m_command(command), m_argument(argument), m_result(result) {}
  void Execute() override { *m_result = Send(m_command, m_argument).result; }
  void Repost(int32_t, int32_t) override {}

 private:
  // The pointers are kept as given, so the texts and the result variable must live until the
  // message has run. The test passes string literals and a local that outlasts the modal call.
  const char* m_command;
  const char* m_argument;
  long* m_result;
};

TEST_F(WorkflowFormsTest, TheAddMultipleWindowRunsModallyUntilTheUserOrTheFrontEndClosesIt) {
  // The window works on the current workflow's data, so without a started workflow it is refused
  // before anything is shown.
  EXPECT_EQ(Controller().RunAddMultipleUI(), kWorkflowNullBuffer);
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);

  // The user closes it.
  Host::TakeLogLines();
  user_.ClearShown();
  // The call returns only after the window has closed, so the checks after it look at what the
  // scripted user was shown and at the form being gone.
  EXPECT_EQ(Controller().RunAddMultipleUI(), 0);
  EXPECT_TRUE(Host::LogContains("NetBridge: RunOLBAddMultiple"));
  ASSERT_FALSE(user_.Shown().empty());
  EXPECT_EQ(user_.Shown().back().prompt.formId, kAddMultipleForm);
  EXPECT_EQ(user_.Shown().back().prompt.title, "Add Multiple Transactions To Lorvanix");
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, kAddMultipleForm, GetOnlineInstance()), nullptr);

  // The front end closes it from inside and asks for the refresh; nobody is asked.
  user_.ClearShown();
  // Starts at 1, so the 0 checked below can only come from the command having run and succeeded.
  long closed = 1;
  // The command must be queued before the window opens, since RunAddMultipleUI doesn't return
  // until the window is closed.
  new DelayedFrontEndCommand("DoCloseLXFormAddMultiple", "Yes", &closed);
  EXPECT_EQ(Controller().RunAddMultipleUI(), 0);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(user_.Shown().empty());
  // With no window in front it answers -101, and still refreshes.
  size_t pending = Host::PendingMessages();
  // "Yes" asks for a refresh apart from closing the window. The close fails with -101 as there is
  // none, yet the queue still grows by the refresh.
  EXPECT_EQ(Send("DoCloseLXFormAddMultiple", "Yes").result, -101);
  EXPECT_GT(Host::PendingMessages(), pending);
}

TEST_F(WorkflowFormsTest, TheRulesListAndTheAccountSummaryOpenOnceUnderTheRight) {
  // Refused: no form, nothing handed to the bridge, no set-up.
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, false));
  Host::TakeLogLines();
  EXPECT_EQ(Controller().RunAliasMgmtUI(), kWorkflowNoRight);
  EXPECT_EQ(Controller().RunAcctSummaryUI(), kWorkflowNoRight);
  EXPECT_EQ(WorkflowForms().rulesListForm, nullptr);
  EXPECT_EQ(WorkflowForms().accountSummaryForm, nullptr);
  // The right is checked before the set-up, so a refused call doesn't even create the workflow
  // data.
  EXPECT_EQ(Controller().GetWorkflowData(), nullptr);
  EXPECT_FALSE(Host::LogContains("LoadOLBAliasMgmtData"));
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, true));

  struct Window {
    // The opening method and the form's slot are held as member pointers, so both windows go
    // through the same steps and differ just in id, title and size.
    long (COLBWorkflowMasterController::*open)();
    CWorkflowContainerForm* CWorkflowFormsState::*form;
    int32_t formId;
    const char* title;
    int32_t width;
    int32_t height;
  };
  const Window kWindows[] = {
      {&COLBWorkflowMasterController::RunAliasMgmtUI, &CWorkflowFormsState::rulesListForm,
       kRulesListForm, "Rules List", 530, 330},
      {&COLBWorkflowMasterController::RunAcctSummaryUI, &CWorkflowFormsState::accountSummaryForm,
       kAccountSummaryForm, "Account Summary", 800, 500}};
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.title);
    Host::TakeLogLines();
    ASSERT_EQ((Controller().*w.open)(), 0);
    if (w.formId == kRulesListForm) {
      EXPECT_TRUE(Host::LogContains("NetBridge: LoadOLBAliasMgmtData OLBData"));
    }
    CWorkflowContainerForm* form = WorkflowForms().*w.form;
    ASSERT_NE(form, nullptr);
    HWND window = form->GetFormWinHandle();
    EXPECT_EQ(FormWinGetFormId(window), w.formId);
    EXPECT_EQ(FormMgrGetObjTitle(window, 0), w.title);
    LXWindowRect place = WMGetWindowRect(window);
    EXPECT_EQ(place.right - place.left, w.width);
    EXPECT_EQ(place.bottom - place.top, w.height);
    // Open again, minimised: restored and brought up, no second form.
    Host::SetWindowMinimised(window, true);
    ASSERT_EQ((Controller().*w.open)(), 0);
    // The same pointer shows that the second call found the open form and made no other one.
    EXPECT_EQ(WorkflowForms().*w.form, form);
    EXPECT_FALSE(IsIconic(window));
  }
  EXPECT_TRUE(Controller().IsAccountSummaryOpen());
  Host::TakeLogLines();
  EXPECT_EQ(Send("CloseAccSummaryWindow", "").result, 0);
  EXPECT_FALSE(Controller().IsAccountSummaryOpen());
  // The lines are counted, not merely searched for, because one close has to clean the account
  // summary up exactly once.
  size_t cleaned = 0;
  for (const Host::LogLine& line : Host::TakeLogLines())
    cleaned += line.text.find("NetBridge: CleanAccountSummary") != std::string::npos;
  EXPECT_EQ(cleaned, 1u);
  EXPECT_EQ(Send("CloseAccSummaryWindow", "").result, -101);
}

TEST_F(WorkflowFormsTest, HelpPreferencesAndMessagesRunTheHostsCommands) {
  Record("lxhelp");
  Record("preferences");
  struct Topic {
    const char* topic;
    const char* id;
  };
  // A topic is mapped to a help id, and one that is unknown or empty falls back to the page of the
  // banking center, so the help command runs in all four cases.
  for (const Topic& t : {Topic{"AddMultiple", "HAP_OLB_ADD_MULTIPLE_WINDOW"},
                         Topic{"helptopicmanualmatch", "HAP_OLB_MANUAL_MATCH"},
                         Topic{"NoSuchTopic", "HAP_OLB_ONLINE_BANKING_CENTER"},
                         Topic{"", "HAP_OLB_ONLINE_BANKING_CENTER"}}) {
    SCOPED_TRACE(t.topic);
    RanCommands().clear();
    EXPECT_EQ(Send("OpenHelp", t.topic).result, 0);
    ASSERT_EQ(RanCommands().size(), 1u);
    EXPECT_EQ(RanCommands()[0].args,
              std::string("action=show;hapid=") + t.id + ";scope=topic;mode=default;");
  }
  RanCommands().clear();
  EXPECT_EQ(Send("ShowOLBModePreference", "").result, 0);
  ASSERT_EQ(RanCommands().size(), 1u);
  EXPECT_EQ(RanCommands()[0].args, "tab=checkco;");

  // The one-time message: no text asks nothing; the user's acceptance answers OT_OK.
  user_.ClearShown();
  // The result of this message is in the reply text: without a text to show it answers OT_ERROR
  // and no box appears.
  EXPECT_EQ(Send("DisplayPreFillDiscardOneTimeMessage", "").text, "OT_ERROR");
  EXPECT_TRUE(user_.Shown().empty());
  // Lets the scripted user accept a box for which no answer is queued. It is switched off again
  // after the call so that later boxes are not accepted unasked.
  user_.SetAffirmativeWhenEmpty(true);
  EXPECT_EQ(Send("DisplayPreFillDiscardOneTimeMessage", "Discard the pre-filled form?").text,
            "OT_OK");
  EXPECT_TRUE(user_.WasShown("Discard the pre-filled form?"));
  user_.SetAffirmativeWhenEmpty(false);

  user_.ClearShown();
  EXPECT_EQ(Send("ShowMessageBoxNonPrintableCharactersInLXNames", "").result, 0);
  EXPECT_TRUE(user_.WasShown("Non-printable Characters in Lorvanix Names."));

  // The account's register opens in the host's register window, by the host's own command.
  EXPECT_EQ(Send("OpenRegisters", "").result, 0);
  EXPECT_EQ(FindOurWindow(kWindowTypeForm, 2100, nullptr), nullptr) << "no workflow: nothing";
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  EXPECT_EQ(Send("OpenRegisters", "").result, 0);
  // The register window belongs to the host, so it is looked up without the module's instance.
  HWND registerWindow = FindOurWindow(kWindowTypeForm, 2100, nullptr);
  ASSERT_NE(registerWindow, nullptr);
  EXPECT_EQ(FormMgrGetObjTitle(registerWindow, 2101), "Register of Checking");
  // CloseWorkflowForms deals with the front end's own windows; the register is the host's and is
  // closed here.
  FormWinAbort(registerWindow);
}

TEST_F(WorkflowFormsTest, AMultiCurrencyCompanyIsToldOnceAndItsSecondAnswerOpensThePreferences) {
  Record("preferences");
  PrefGetPrefHandle()->SetUseMultiCurrency(true);
  struct Case {
    const char* answer;
    size_t commands;
  };
  for (const Case& c : {Case{"OK", 0}, Case{"Preferences", 1}}) {
    SCOPED_TRACE(c.answer);
    RanCommands().clear();
    user_.ClearShown();
    // The queued answer names the button the scripted user presses: "OK" runs no command,
    // "Preferences" runs the one that opens the bank feeds' preference tab.
    user_.Queue(c.answer);
    ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
    EXPECT_TRUE(user_.WasShown("home currency"));
    ASSERT_EQ(RanCommands().size(), c.commands);
    if (c.commands) {
      EXPECT_EQ(RanCommands()[0].args, "tab=checkco;");
    }
    // With the form closed the next run opens the list anew, and the message about the home
    // currency comes up again for the second answer.
    CloseWorkflowForms();
    Host::PumpMessages();
  }
  // Once its box is ticked it is not shown again.
  SetOneTimeMessageAsked(2344, true);
  user_.ClearShown();
  RanCommands().clear();
  ASSERT_EQ(Controller().RunOLBWorkflow(Account(checking_).c_str()), 0);
  EXPECT_FALSE(user_.WasShown("home currency"));
  EXPECT_TRUE(RanCommands().empty());
}

TEST_F(WorkflowFormsTest, RefreshQueriesAnswerAndAnUnknownAccountIsRefused) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  // The test starts the workflow without opening a window through RunOLBWorkflow, so the list is
  // marked as open by hand.
  Controller().SetTransactionsListFormOpen(true);
  // Cleared first, so the true found after the command was set by the command.
  Controller().SetRegisterReloadNeeded(false);
  Host::TakeLogLines();
  EXPECT_EQ(Send("ForceDataRefresh", "").result, 0);
  EXPECT_TRUE(Controller().GetRegisterReloadNeeded());
  Host::PumpMessages();
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));

  uint32_t rent = MakeTxn(checking_, Day(-3), -4500, 0, "311");
  Reply registerRows = Send("ReadLXRegisterTransactions", "");
  EXPECT_EQ(registerRows.result, 0);
  EXPECT_NE(registerRows.text.find("ListOfLXRegisterTransactions"), std::string::npos);
  // Reading the register rows meets the request that ForceDataRefresh made, so the mark for a
  // reload is off again.
  EXPECT_FALSE(Controller().GetRegisterReloadNeeded());
  (void)rent;

  struct Case {
    const char* command;
    const char* argument;
    long result;
    const char* reply;
  };
  // A failed command replaces the argument with its error text, so "kept" is not kept, while a
  // refresh declined with "No" returns that word unchanged. Both lookups refuse an account name
  // that doesn't exist with the same code.
  const Case kCases[] = {
      {"IsLXActivatingOLBWorkflowWnd", "", 0, "false"},
      {"IsZMSMessageNeeded", "kept", -1, "Missing error description"},
      {"DoForceDataGridRefresh", "No", 0, "No"},
      {"GetBankID", "No Such Account", -133, "An unknown Lorvanix account was used."},
      {"GetFILogoPath", "No Such Account", -133, "An unknown Lorvanix account was used."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    Reply r = Send(c.command, c.argument);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.text, c.reply);
  }
  // The same command answered "false" in the cases above; a pending refresh alone is enough to
  // change it to "true".
  Controller().SetPendingRefresh(true);
  EXPECT_EQ(Send("IsLXActivatingOLBWorkflowWnd", "").text, "true");
}

TEST_F(WorkflowFormsTest, ARecordedTransactionOpensInTheFormOfItsType) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  for (const char* name : {"check", "billPmtCheck", "billpmtccard", "deposit"}) Record(name);
  struct Case {
    const char* type;
    const char* kind;
    const char* opened;  // null: nothing, and the unknown type is logged
  };
  // The type is compared without regard to case, as "dep" shows. For BILLPMT the kind decides
  // between a check and a card payment, and a kind that is neither opens nothing, just like the
  // unknown type INV.
  const Case kCases[] = {{"CHK", "", "check"},
                         {"TAXPMT", "", "check"},
                         {"dep", "", "deposit"},
                         {"BILLPMT", "Check", "billPmtCheck"},
                         {"BILLPMT", "cc charge", "billpmtccard"},
                         {"BILLPMT", "Cash", nullptr},
                         {"INV", "", nullptr}};
  int32_t downloaded = 500;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.kind);
    // A new downloaded id per case, 501 to 507, keeps a type stored by an earlier case from being
    // picked up.
    ++downloaded;
    // Stores the register transaction's record number 42 and its type under the downloaded id.
    // OpenLXTransaction gets just that id and the kind, and looks the rest up here.
    ASSERT_EQ(Controller().SetLXTxnInfoForOLBTxn(downloaded, 42, c.type), 0);
    RanCommands().clear();
    Host::TakeLogLines();
    Controller().OpenLXTransaction(downloaded, c.kind, false);
    if (c.opened) {
      ASSERT_EQ(RanCommands().size(), 1u);
      EXPECT_EQ(RanCommands()[0].name, c.opened);
      EXPECT_EQ(RanCommands()[0].args, "MasterRecordNumber=42;");
    } else {
      EXPECT_TRUE(RanCommands().empty());
      EXPECT_TRUE(Host::LogContains("AOLB::OpenLXTransaction: transaction type has unknown value"));
    }
  }
  Host::TakeLogLines();
  // Nothing was stored for 9999, so there is no record number or type to open, and the call ends
  // with a log line.
  Controller().OpenLXTransaction(9999, "", false);
  EXPECT_TRUE(
      Host::LogContains("Unable to get LX transaction Master Record Id and transaction "
                        "type for the input OLB transaction Id"));
}

TEST_F(WorkflowFormsTest, OnlyAWebPageReachesTheBrowserLinkAndItCannotAddParameters) {
  struct Case {
    const char* address;
    bool accepted;
    const char* encoded;
  };
  // An address needs http or https in either case, followed by two slashes and something after
  // them. Characters such as & and # are percent-encoded, so "&external=N" remains part of the
  // address and doesn't turn into a parameter of the browser link itself.
  const Case kCases[] = {
      {"https://bank.example/help", true, "https%3A%2F%2Fbank.example%2Fhelp"},
      {"HTTP://bank.example", true, "HTTP%3A%2F%2Fbank.example"},
      {"https://bank.example/?a=1&external=N#x", true,
       "https%3A%2F%2Fbank.example%2F%3Fa%3D1%26external%3DN%23x"},
      {"https://bank.example/a b\"", true, "https%3A%2F%2Fbank.example%2Fa%20b%22"},
      {"file:///etc/passwd", false, ""},
      {"lxw:preferences?tab=checkco", false, ""},
      {"javascript:alert(1)", false, ""},
      {"https://", false, ""},
      {"https:bank.example", false, ""},
      {"bank.example", false, ""},
      {"", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    // Starts with old text to show that a refused address also empties the output.
    std::string out = "stale";
    EXPECT_EQ(EncodeBankWebAddress(c.address, out), c.accepted);
    EXPECT_EQ(out, c.encoded);
  }

  // The message: the values escaped, a web page linked by its encoded address, any other
  // address shown as text.
  EXPECT_EQ(ContactInfoText("First & Local", "555-0100", "<none>",
                            "https://first.example/?a=1&external=N"),
            "First &amp; Local<br><br>Customer Service:&nbsp;&nbsp;555-0100<br>Technical "
            "Service:&nbsp;&nbsp;&lt;none&gt;<br>Web Site:&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
            "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<A href=\"lxks2://"
            "lxw:lxbrowser?url=https%3A%2F%2Ffirst.example%2F%3Fa%3D1%26external%3DN&amp;"
            "external=Y\">https://first.example/?a=1&amp;external=N</a><br>");
  // An address that EncodeBankWebAddress refuses is still shown to the user, but as plain text
  // without a link to follow.
  std::string plain = ContactInfoText("Bank", "", "", "lxw:preferences?tab=checkco");
  EXPECT_EQ(plain.find("<A href"), std::string::npos);
  EXPECT_NE(plain.find("lxw:preferences?tab=checkco<br>"), std::string::npos);
  EXPECT_NE(ContactInfoText("Bank", "<none>", "<none>", "<none>").find("&lt;none&gt;<br>"),
            std::string::npos);

  // A name no account has shows the name itself, without a bank id: empty values, no link.
  user_.ClearShown();
  EXPECT_EQ(Send("OpenLXContactInfo", "First & Local").result, 0);
  ASSERT_FALSE(user_.Shown().empty());
  EXPECT_TRUE(user_.WasShown("First &amp; Local"));  // HTML, as the user's front end renders it
  EXPECT_TRUE(user_.WasShown("Customer Service:"));
  // With the Ctrl key held nothing is shown: the trusted roots file is built from its list
  // when it is missing, and one that is there is left as it is.
  TempDir install;
  // The install folder is shared by the process, so it is remembered here and put back at the end,
  // since the temporary one goes away with the test.
  const std::string before = Host::InstallDir();
  Host::SetInstallDir(install.path());
  std::filesystem::create_directories(install.File("share/lorvanix"));
  std::ofstream(install.File("share/lorvanix/ofxroots.ini")) << "ofxroots.crt 0\n";
  const std::string roots = install.File("share/lorvanix/ofxroots.crt");
  // The first pass finds no roots file and the command builds it. The second pass writes "kept"
  // over that file beforehand, and the command must leave it alone.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "present" : "missing");
    if (present) std::ofstream(roots) << "kept";
    user_.ClearShown();
    Host::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(Send("OpenLXContactInfo", "First & Local").result, 0);
    Host::SetKeyDown(VK_CONTROL, false);
    EXPECT_TRUE(user_.Shown().empty());
    ASSERT_TRUE(std::filesystem::exists(roots));
    std::ifstream kept(roots);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function and read nothing.
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // The text equals "kept" exactly when the file was there before: a built file has other
    // contents, and an existing one is unchanged.
    EXPECT_EQ(text == "kept", present);
  }
  Host::SetInstallDir(before);
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// The target lines go in after the source part and before the closing tag. An empty string gives a
// well-formed check that has no target.
std::string CheckDocument(const std::string& targets) {
  return "<LXTransaction><LXSrcTransaction><LXTransactionType>Check</LXTransactionType>"
         "<SrcDate>06/10/2026</SrcDate><SrcAmount>45.00</SrcAmount><SrcName></SrcName>"
         "<SrcNumber>311</SrcNumber><SrcMemo>lunch</SrcMemo><SrcAccount>ignored</SrcAccount>"
         "</LXSrcTransaction>" +
         targets + "</LXTransaction>";
}

TEST_F(WorkflowFormsTest, APreFilledFormOpensOnTheBuiltTransactionAndRecordsNothingItself) {
  // The target line below names this account, so it has to exist before the document is read.
  int32_t meals = MakeAccount("Meals", kAccntTypeExpense);
  ASSERT_GT(meals, 0);
  EXPECT_EQ(Send("OpenLXFormWriteCheck", CheckDocument("")).result, -101);  // no workflow
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  // The number of target rows in the company is taken before any form opens and compared at the
  // end, to show that opening and closing the form recorded nothing.
  size_t before = Host::CompanyTableRows("reg_targets").size();

  // Without a target line the document is refused: no form opens.
  user_.ClearShown();
  // The workflow is running now, so the same document gets past the -101 above and fails for its
  // own reason, the missing target, with -131.
  EXPECT_EQ(Send("OpenLXFormWriteCheck", CheckDocument("")).result, -131);
  EXPECT_TRUE(user_.Shown().empty());

  // The form shows the check's lines; the user closes it and nothing was recorded.
  const std::string line =
      "<LXTargetTransaction><TargetAccount>Meals</TargetAccount><TargetAmount>45.00"
      "</TargetAmount><TargetName></TargetName><TargetClass></TargetClass><TargetMemo>"
      "</TargetMemo><TargetType>Account</TargetType><TargetBillable></TargetBillable>"
      "<TargetNumber></TargetNumber><TargetPayment>0.00</TargetPayment><TargetRecNum>0"
      "</TargetRecNum></LXTargetTransaction>";
  // The target amount of 45.00 equals the source amount, so the single line covers the whole
  // check.
  EXPECT_EQ(Send("OpenLXFormWriteCheck", CheckDocument(line)).result, 0);
  ASSERT_EQ(user_.Shown().size(), 1u);
  EXPECT_EQ(user_.Shown()[0].prompt.title, "New Transaction");
  EXPECT_TRUE(user_.WasShown("on Meals"));
  // The check's edit record tells the form the bank paid it already.
  EXPECT_TRUE(user_.WasShown("Paid by the bank already: not to be printed"));
  EXPECT_EQ(Host::CompanyTableRows("reg_targets").size(), before);
}

}  // namespace
}  // namespace LxTest

namespace LxTest {
namespace {

// The name and type are placed in the document as they are, without escaping, so they must not
// contain characters that XML treats as markup.
std::string AddNameDocument(const char* name, const char* type) {
  return std::string("<Add><AddNewLXEdlistItem><UserInput>") + name + "</UserInput><ViewType>" +
         type +
         "</ViewType><ParentName></ParentName><DefaultView></DefaultView>"
         "</AddNewLXEdlistItem></Add>";
}

TEST_F(WorkflowFormsTest, AddingANameAnswersItsNameAndTellsTheFrontEndOnlyWhenOneWasAdded) {
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  struct Case {
    const char* name;
    const char* type;
    std::vector<const char*> answers;  // the user's answers to the host's add dialog
    const char* reply;
    const char* notice;  // null: none
  };
  // Without a type the host asks for one first, so "Walk In" needs two answers. The front end is
  // told about "Walk In", but a cancelled name or one that is no row's payee sends no notice.
  const Case kCases[] = {
      {"Corner Deli", "Vendor", {"button=Cancel"}, "", nullptr},
      {"Walk In", "", {"Customer", "button=OK"}, "Walk In", "HandlePayeeChange"},
      {"Water Works", "Vendor", {"button=OK"}, "Water Works", nullptr},  // no row is its payee
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* answer : c.answers) user_.Queue(answer);
    Host::TakeLogLines();
    Reply r = Send("RunLXAddNewLXName", AddNameDocument(c.name, c.type));
    // Cancelling the dialog is not an error, so the result is 0 here too, and only the empty reply
    // shows that no name was added.
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.text, c.reply);
    Host::PumpMessages();
    EXPECT_EQ(Host::LogContains("HandleOLBWorkflowDataChange HandlePayeeChange"),
              c.notice != nullptr);
    EXPECT_FALSE(Host::LogContains("NewVendorRenamedCreated"));
    // The mark for a running add must be off after a cancel as well as after a success.
    EXPECT_FALSE(WorkflowForms().addingName);
  }
}

TEST_F(WorkflowFormsTest, InTestingModeTheListTakesANameAndComesUpOnlyAfterTheCommand) {
  UseNativeList("FALSE");
  // The mode must be set before the list opens, since it changes how the account argument is read
  // and keeps the window from coming up by itself.
  Controller().SetTestingMode();
  Host::TakeLogLines();
  ASSERT_EQ(Controller().RunOLBWorkflow("Savings"), 0);
  EXPECT_EQ(Controller().GetCurrentAccountRecNum(), savings_);
  EXPECT_TRUE(Host::LogContains("NetBridge: HandleOLBWorkflowDataChange TestingMode \"\""));
  // In this mode the argument is looked up as an account name, and one that doesn't exist is
  // refused with its own code.
  EXPECT_EQ(Controller().RunOLBWorkflow("Nobody"), kWorkflowAccountNotFound);

  Host::TakeLogLines();
  Util::TString text;
  EXPECT_EQ(Controller().ExecuteCmd("SelectOLBWorkflowWindow", text), 0);
  // The command only queues the selection, so the window comes up when the messages run and not
  // inside the call.
  EXPECT_FALSE(Host::LogContains("a window is brought to the front"));
  Host::PumpMessages();
  EXPECT_TRUE(Host::LogContains("a window is brought to the front"));

  // Once the window closed, the queued selection finds nothing to bring up.
  EXPECT_EQ(Controller().ExecuteCmd("SelectOLBWorkflowWindow", text), 0);
  // The window is closed while the selection is still in the queue, so the message runs without
  // its window and has to end quietly.
  EXPECT_EQ(Controller().ExecuteCmd("DoCloseLXFormOLBWorkflow", text), 0);
  Host::TakeLogLines();
  Host::PumpMessages();
  EXPECT_FALSE(Host::LogContains("a window is brought to the front"));
}

}  // namespace
}  // namespace LxTest
