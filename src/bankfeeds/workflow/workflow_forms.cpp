// The front end's windows in the host's forms. Map: the host form that carries a bridge's window
// (attaching, keys, sizes, its procedure); the container forms; the launchers of the
// Transactions List, the Rules List, the Account Summary and the add-multiple window; the
// activation, save-or-discard and Edit-menu routines; the window commands.
#include "bankfeeds/workflow/workflow_forms.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/locks.h"
#include "host/toollib/records.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "host/winuser.h"

#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "base/delayed_execution.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

using Controller = COLBWorkflowMasterController;

// The close commands and CloseTransactionsList return this when there is no window to close, so a
// caller can tell that case from the 0 of a close that was requested.
constexpr long kNotOpen = -101;
constexpr short kCouldNotOpenEntry = 6;
constexpr short kProductNameEntry = 7;
constexpr const char* kWorkflowIndent = "     ";
constexpr int32_t kPasses = 1;
constexpr int32_t kMenuItemTitle = 129;
constexpr int32_t kMenuTextTitle = 206;
constexpr int32_t kMenuItemGridRow = 355;
constexpr int32_t kMenuItemCopy = 125;
constexpr int32_t kMenuItemCut = 123;
constexpr int32_t kMenuItemPaste = 127;
// All bits set, 0xFFFFFFFF. It fills the text id of menu entries that keep their text. Those
// entries also carry replace 0, so this value does not reach MenuReplaceItem.
constexpr uint32_t kNoText = static_cast<uint32_t>(-1);
constexpr const char* kDefaultHelpId = "HAP_OLB_ONLINE_BANKING_CENTER";

using VoidEntry = long (*)();
using RectEntry = long (*)(int32_t, int32_t);
using RunEntry = int32_t (*)(const char* table, const char* document, int32_t flags);
using LaunchEntry = long (*)(HWND form);

// The bridge returns window handles as signed 32-bit numbers. The step through uint32_t keeps a
// handle with the top bit set from being sign-extended in a 64-bit build: 0x80001234 stays
// 0x80001234 and does not become 0xFFFFFFFF80001234.
HWND HandleOf(int32_t window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(window)));
}

// An entry that was not resolved is null and is skipped, so callers need no test of their own. The
// entry must take no arguments, since the cast hides its real signature, and its return value is
// dropped.
void CallBridge(void* entry) {
  if (entry) reinterpret_cast<VoidEntry>(entry)();
}

// The window is looked up by form id at each call rather than remembered, so a form closed in the
// meantime gives null and not a stale handle.
HWND NativeWindow() {
  return FindOurWindow(kWindowTypeForm, kWorkflowWindowForm, GetOnlineInstance());
}

// An event that comes without values gets a shared default record, so the form procedures can read
// value1 and value2 without a null test of their own. For other events the reference points
// straight into the caller's record; nothing is copied.
const LXFormEventValues& ValuesOf(intptr_t param) {
  static const LXFormEventValues kNone;
  return param ? *reinterpret_cast<const LXFormEventValues*>(param) : kNone;
}

// The error message of the launcher: the text of list 133 entry 6 with the code's text.
long ShowOpenError(long code) {
  Util::TString text;
  Util::TString caption;
  text.LoadStringA(GetOnlineInstance(), StringList::kCategorization, kCouldNotOpenEntry);
  caption.LoadStringA(GetOnlineInstance(), StringList::kCategorization, kProductNameEntry);
  std::string message = std::string(text.c_str()) + Controller::GetErrorText(code).c_str();
  MessageBoxA(GetActiveWindow(), message.c_str(), caption.c_str(), MB_TOPMOST);
  // The code goes back unchanged, so a launcher can show the error and return it in one statement.
  return code;
}

// The form in the middle of the screen, its size kept.
void CentreWindow(HWND form) {
  // Half of the space left over goes on each side. An 800 by 500 form on a 1920 by 1080 screen
  // gets left (1920 - 800) / 2 = 560 and top (1080 - 500) / 2 = 290, so its rectangle is 560, 290,
  // 1360, 790.
  LXWindowRect place = WMGetWindowRect(form);
  LXWindowRect screen = WMGetScreenRect();
  int32_t width = place.right - place.left;
  int32_t height = place.bottom - place.top;
  int32_t left = (screen.right - screen.left - width) / 2;
  int32_t top = (screen.bottom - screen.top - height) / 2;
  WMSetWindowRect(form, {left, top, left + width, top + height});
}

// SW_SHOWNORMAL also brings a minimised or maximised window back to its normal size.
// RaiseRemembered restores only a minimised one, so a maximised window keeps its size there.
void BringUp(HWND window) {
  BringWindowToTop(window);
  ShowWindow(window, SW_SHOWNORMAL);
}

// A remembered window that is still shown comes to the front instead of a new form. A closed
// form's handle may name a newer window: it must still be of its form.
bool RaiseRemembered(HWND window, int32_t formId) {
  // The order matters: the handle is proved to be a live window before the host is asked for its
  // form id. A hidden window counts as absent, and the caller then goes on to create a new form.
  if (!window || !IsWindow(window) || FormWinGetFormId(window) != formId ||
      !IsWindowVisible(window))
    return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  BringWindowToTop(window);
  return true;
}

// Loads the Transactions List data after RunOLBWorkflow has returned, so the form is already on
// screen. It asks for the existing controller only: if that is gone when the queue gets here,
// nothing is loaded and no new controller is made.
class DelayedLoadWPFData : public DelayedExecution {
 public:
  using DelayedExecution::DelayedExecution;
  void Execute() override {
    if (Controller* c = Controller::GetExistingInstance()) c->LoadWPFData();
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedLoadWPFData(passes, made);  // the host's queue owns it
  }
};

// Brings the native workflow window forward from the host's queue. The window is searched for when
// the object runs, not when it is posted, so one closed in between is simply not found.
class DelayedSelectOLBWorkflowWindow : public DelayedExecution {
 public:
  using DelayedExecution::DelayedExecution;
  void Execute() override {
    if (HWND window = NativeWindow()) ChooseWindow(window);
  }
  void Repost(int32_t passes, int32_t made) override {
    new DelayedSelectOLBWorkflowWindow(passes, made);
  }
};

// The rules list and the account summary in their container forms.
class CRulesListForm : public CWorkflowContainerForm {
 public:
  using CWorkflowContainerForm::CWorkflowContainerForm;
  // The pointer is cleared only if it still names this form, so a late close cannot make the state
  // forget a newer one. rulesListWindow keeps the old handle, which is why RaiseRemembered checks
  // it before use.
  void OnDestroy() override {
    if (WorkflowForms().rulesListForm == this) WorkflowForms().rulesListForm = nullptr;
  }
};

class CAccountSummaryForm : public CWorkflowContainerForm {
 public:
  using CWorkflowContainerForm::CWorkflowContainerForm;
  // CloseAccSummaryWindow clears the pointer before it closes the form. The test then fails here,
  // and the bridge's clean-up entry is not called a second time for the same close.
  void OnDestroy() override {
    if (WorkflowForms().accountSummaryForm == this)
      Controller::GetInstance()->OnAccountSummaryDestroyed();
  }
};

}  // namespace

// One state for the whole process, built on first use. The launchers, the form procedures and the
// commands all read and change this same object, so a pointer cleared in one place is seen at once
// in the others.
CWorkflowFormsState& WorkflowForms() {
  static CWorkflowFormsState state;
  return state;
}

// Drops the pointer without closing the form. The form still deletes itself on close, and its
// OnDestroy then finds no match and leaves the state alone.
void ForgetRulesListForm() { WorkflowForms().rulesListForm = nullptr; }

// Tears down the windows without asking the user: the container forms first, then host forms found
// by id. The transactions list and the modal add-multiple window share kAddMultipleForm, so the
// second loop also catches either of them if it is no longer remembered.
void CloseWorkflowForms() {
  CWorkflowFormsState& forms = WorkflowForms();
  // The three pointers are copied into the list before the first abort. Each form clears its own
  // field in the shared state as it closes, so reading the fields during the loop would mix old
  // and new values.
  for (CWorkflowContainerForm* form : {static_cast<CWorkflowContainerForm*>(forms.transListForm),
                                       forms.rulesListForm, forms.accountSummaryForm})
    if (form && FormWinIsOpen(form->GetFormWinHandle())) FormWinAbort(form->GetFormWinHandle());
  for (int32_t id : {kWorkflowWindowForm, kAddMultipleForm})
    while (HWND window = FindOurWindow(kWindowTypeForm, id, GetOnlineInstance()))
      FormWinAbort(window);
  // The reset comes last, because the OnDestroy routines run by the aborts still compare
  // themselves with the old pointers. It also drops the remembered handles and the Edit menu
  // flags.
  forms = CWorkflowFormsState();
}

// ---- the host form -------------------------------------------------------------------------

CLXFormHostingDotNetCtrl::CLXFormHostingDotNetCtrl(HWND hostedWindow, uint32_t formId, bool modal)
    : m_modal(modal ? 1 : 0),
      m_attached(0),
      m_pendingWindow(modal ? hostedWindow : nullptr),
      m_formId(formId) {}

// Puts a bridge window into a new host form. A modeless form is attached here, after creation. A
// modal one runs inside FormWinCreate, so its window waits in m_pendingWindow until the first
// activation or idle event attaches it. The result is null for a modal form even when it ran
// normally, so null alone does not mean failure.
CLXFormHostingDotNetCtrl* CLXFormHostingDotNetCtrl::Open(HWND hostedWindow, uint32_t formId,
                                                         bool modal) {
  auto* record = new CLXFormHostingDotNetCtrl(hostedWindow, formId, modal);  // the form owns it
  HWND form = FormWinCreate(GetOnlineInstance(), static_cast<int32_t>(formId),
                            &LXFormHostingDotNetCtrlProc, nullptr, record, nullptr, modal, nullptr);
  // A modal form ran and closed: its close deleted the record.
  if (modal) return nullptr;
  // No form exists to delete the record on its close event, so it is freed here.
  if (!form) {
    delete record;
    return nullptr;
  }
  // The native centre is asked before it closes: the centre may keep the user in it.
  if (formId == static_cast<uint32_t>(kNativeCentreForm)) FormWinAskBeforeClose(form, true);
  record->AttachHostedWindow(form, hostedWindow);
  return record;
}

// Moves the bridge's window into the form and settles the sizes. It does its work once per record:
// activation events call it again for modal forms, and m_attached turns those calls into no-ops. A
// modal record, or a null window, uses the window kept since construction.
void CLXFormHostingDotNetCtrl::AttachHostedWindow(HWND form, HWND window) {
  if (m_attached) return;
  m_frame = form;
  m_hostedWindow = (m_modal || !window) ? m_pendingWindow : window;
  SetParent(m_hostedWindow, form);
  // The hide-focus and hide-accelerator states are cleared.
  SendMessageA(m_hostedWindow, WM_UPDATEUISTATE, 0x30002, 0);
  SetFocus(m_hostedWindow);
  SetActiveWindow(m_hostedWindow);
  // The form id decides which side adapts. The add-multiple form shrinks or grows to its content,
  // the native centre and the workflow window stretch the content over their client area, and
  // other forms are only centred.
  int32_t formId = FormWinGetFormId(form);
  RECT client = {};
  if (formId == kAddMultipleForm) {
    // The form takes the size of the bridge's window, and is centred.
    GetClientRect(m_hostedWindow, &client);
    MoveWindow(form, 0, 0, client.right, client.bottom, FALSE);
    CentreWindow(form);
  } else if (formId == kNativeCentreForm || formId == kWorkflowWindowForm) {
    // GetClientRect gives left and top as 0, so right and bottom are the width and height of the
    // area the hosted window fills.
    GetClientRect(form, &client);
    MoveWindow(m_hostedWindow, client.left, client.top, client.right - client.left,
               client.bottom - client.top, TRUE);
  } else {
    CentreWindow(form);
  }
  m_attached = 1;
}

// The window is made active before it is given the focus. Both activation and the translated Tab
// keys come through here, so the keyboard cue state is set the same way for each.
void CLXFormHostingDotNetCtrl::FocusHostedWindow() const {
  SetActiveWindow(m_hostedWindow);
  SendMessageA(m_hostedWindow, WM_UPDATEUISTATE, 0x20002, 0);  // the hide-accelerator state
  SetFocus(m_hostedWindow);
}

// The host's key codes as the bridge's window takes them.
long CLXFormHostingDotNetCtrl::TranslateKey(HWND /*form*/, uint16_t keyCode) {
  // Sends the key straight to the hosted window and waits for the answer, which becomes the answer
  // to the host. Only the key-down message is sent.
  auto send = [this](int key, LPARAM lParam) {
    return static_cast<long>(SendMessageA(m_hostedWindow, WM_KEYDOWN, key, lParam));
  };
  // The focus goes to the hosted window before the Tab, so that the Tab moves on from the control
  // there and not from the host form. The answer is 1 whatever the window returned.
  auto tab = [this, &send](LPARAM lParam) {
    FocusHostedWindow();
    send(VK_TAB, lParam);
    return 1L;
  };
  PrefsTag* prefs = PrefGetPrefHandle();
  // With this preference on, codes 258 and 259 both become Tab, with 13 and 29 as the message's
  // second value. With it off, 258 sends Return and answers 1, while 259 sends Delete and passes
  // on the window's own answer.
  bool enterIsTab = prefs && prefs->GetCrIsTab();
  switch (keyCode) {
    case 4:
    case 316:
      return send(VK_DELETE, 0);
    case 27:
      return send(VK_ESCAPE, 0);
    case 258:
      if (enterIsTab) return tab(13);
      send(VK_RETURN, 0);
      return 1;
    case 259:
      return enterIsTab ? tab(29) : send(VK_DELETE, 0);
    case 260:
      return send(VK_RETURN, 17);
    case 261:
      return send(VK_UP, 0);
    case 262:
      return send(VK_LEFT, 0);
    case 263:
      return send(VK_RIGHT, 0);
    case 264:
      return send(VK_DOWN, 0);
    case 267:
      return tab(0);
    case 268:
      return tab(16);
    default:
      // Codes outside the table send nothing, so the hosted window does not see them from here.
      return 0;
  }
}

namespace {

// The native centre's callbacks. They stay empty until SetNativeCentreHooks is called, so each use
// tests its hook first, and a centre without hooks closes without being asked.
NativeCentreHooks g_centre;

bool IsNativeCentre(const CLXFormHostingDotNetCtrl& record) {
  return record.GetFormId() == static_cast<uint32_t>(kNativeCentreForm);
}

// Activation (78) and its twin (148): attach a modal form's window, focus it (the native
// centre's data handed over again first, its popup-dialog flag cleared after), and for the
// native list the save-or-discard or activation routine.
void Activate(HWND form, CLXFormHostingDotNetCtrl& record, const LXFormEventValues& values,
              bool withWorkflowStep) {
  // This is where a modal form gets its content, since Open cannot attach while FormWinCreate is
  // still running the form. The null argument selects the pending window.
  if (record.IsModal()) record.AttachHostedWindow(form, nullptr);
  // Read after the attach, because on a modal form's first activation the record had no hosted
  // window before it.
  HWND hosted = record.GetHostedWindow();
  if (IsWindow(hosted) && values.value1 == 1) {
    if (IsNativeCentre(record) && g_centre.activated) g_centre.activated();
    record.FocusHostedWindow();
  }
  if (IsNativeCentre(record) && g_centre.popupClosed) g_centre.popupClosed();
  if (!withWorkflowStep || record.GetFormId() != static_cast<uint32_t>(kWorkflowWindowForm) ||
      !hosted)
    return;
  Controller* c = Controller::GetInstance();
  // Losing activation (value 0) lets the bridge save or discard what the user was editing; gaining
  // it refreshes the list. Only the workflow window gets this far.
  if (values.value1 == 0)
    c->SaveOrDiscardChanges();
  else
    c->OnWorkflowWindowActivated();
}

}  // namespace

void SetNativeCentreHooks(const NativeCentreHooks& hooks) { g_centre = hooks; }

// The single procedure behind all the bridge's host forms. The record given to FormWinCreate comes
// back as the form's data, and the form id or the native-centre test picks the behaviour where
// forms differ. Events that reach a form without a record are answered with 0.
long LXFormHostingDotNetCtrlProc(HWND form, short event, int32_t /*object*/, intptr_t param) {
  auto* record = static_cast<CLXFormHostingDotNetCtrl*>(FormProcGetDataHandle(form));
  if (!record) return 0;
  const LXFormEventValues& values = ValuesOf(param);
  const int32_t formId = FormWinGetFormId(form);
  HWND hosted = record->GetHostedWindow();
  // The bridge owns the hosted window and may destroy it while the form is still open, so the key
  // and size cases test this before they send anything to it.
  bool hostedIsWindow = IsWindow(hosted) != FALSE;
  bool editForm = formId == kWorkflowWindowForm || formId == kAddMultipleForm;
  switch (event) {
    case kHostFormEventQuery14:
      return record->GetFormId() == static_cast<uint32_t>(kNativeCentreForm) ? 1 : 0;
    case kFormEventCloseRequest:
      // The native centre stays while it talks to the bank, or when the leaving reminders
      // keep the user in it: the form and its record live on.
      return IsNativeCentre(*record) && g_centre.mayClose && !g_centre.mayClose() ? 1 : 0;
    // The order is fixed: the closed hook runs while the record still exists, the shared pointer
    // is dropped only if it names this record, and the delete comes last. Nothing after it may
    // touch the record.
    case kHostFormEventClose:
      if (IsNativeCentre(*record) && g_centre.closed) g_centre.closed(form);
      if (WorkflowForms().hostingControl == record) WorkflowForms().hostingControl = nullptr;
      delete record;
      return 0;
    case kHostFormEventKey: {
      if (!hostedIsWindow || !values.value1) return 0;
      // value1 is the address of a pointer to the key code, hence two steps to reach it, each
      // tested for null. A code of 261, for example, arrives in the hosted window as VK_UP.
      const auto* const* code = reinterpret_cast<const uint16_t* const*>(values.value1);
      return *code ? record->TranslateKey(form, **code) : 0;
    }
    case kHostFormEventSize:
      if (hostedIsWindow)
        MoveWindow(hosted, 0, 0, static_cast<int>(values.value1), static_cast<int>(values.value2),
                   TRUE);
      return 0;
    // Here value1 and value2 are addresses of two-number arrays that this case fills in: the
    // wanted size and the position. The answer 1 says they were filled; forms other than the two
    // named leave them untouched and answer 0.
    case kHostFormEventSizeQuery: {
      if (!values.value1 || !values.value2) return 0;
      auto* size = reinterpret_cast<int32_t*>(values.value1);
      auto* place = reinterpret_cast<int32_t*>(values.value2);
      if (formId == kNativeCentreForm) {
        size[0] = 680;
        size[1] = 500;
      } else if (formId == kWorkflowWindowForm) {
        // Either dimension is enough for the large size. A 1024 by 768 screen passes on both and
        // gives 1000 by 630; an 800 by 600 one fails both and gives 790 by 450.
        bool large = GetSystemMetrics(SM_CXSCREEN) >= 1000 || GetSystemMetrics(SM_CYSCREEN) >= 760;
        size[0] = large ? 1000 : 790;
        size[1] = large ? 630 : 450;
      } else {
        return 0;
      }
      place[0] = place[1] = 0;
      return 1;
    }
    case kHostFormEventMenuState: {
      if (!editForm || !values.value1) return 0;
      HMENU menu = reinterpret_cast<const LXMenuStateRecord*>(values.value1)->menu;
      std::vector<CEditMenuStateEntry> entries;
      // A build that fails leaves the menu as it was, rather than half updated.
      if (Controller::GetInstance()->BuildEditMenuState(entries) != 0) return 0;
      for (const CEditMenuStateEntry& e : entries) {
        if (e.action == kMenuEnable)
          GlueEnableMenuItem(menu, static_cast<int32_t>(e.item));
        else
          GlueDisableMenuItem(menu, static_cast<int32_t>(e.item));
        // Only entries marked for replacement get new text; for the others the text id holds
        // kNoText and must not be passed on.
        if (e.replace)
          MenuReplaceItem(GetOnlineInstance(), static_cast<int32_t>(e.item),
                          static_cast<int32_t>(e.textId), menu, 1, e.text.c_str());
      }
      return 0;
    }
    case kHostFormEventMenuCommand:
      if (!editForm) return 0;
      // The low 16 bits are the menu item, and a zero high word is how WM_COMMAND marks a menu
      // choice. A value of 0x1007D gives 0x7D, which is 125, the Copy item.
      return static_cast<long>(
          SendMessageA(hosted, WM_COMMAND, static_cast<WPARAM>(values.value1 & 0xFFFF), 0));
    case kHostFormEventPopupClosed:
      if (IsNativeCentre(*record) && hosted && g_centre.popupClosed) g_centre.popupClosed();
      return 0;
    case kHostFormEventSystemKey:
      if (hostedIsWindow)
        SendMessageA(hosted, WM_SYSKEYDOWN,
                     static_cast<WPARAM>(static_cast<int16_t>(values.value1)),
                     static_cast<LPARAM>(static_cast<int32_t>(values.value2)));
      return 1;
    case kHostFormEventPopupQuery:
      return IsNativeCentre(*record) && g_centre.popupOpen && g_centre.popupOpen() ? 2 : 0;
    // Only this event passes true, so the workflow window's save-or-discard and refresh step runs
    // here and not for the twin event below, which stops after the focus and popup handling.
    case kHostFormEventActivate:
      Activate(form, *record, values, true);
      return 0;
    case kHostFormEventActivateOther:
      Activate(form, *record, values, false);
      return 0;
    case kHostFormEventQuery80:
      return 1;
    case kHostFormEventWindowCommand:
      // The host keeps the command that opens the window again, and frees it.
      return reinterpret_cast<long>(new LXCommandBatchCommand("lxw:olbworkflow", 0, -1));
    // Only code 5 is forwarded from this event; the rest go through the key case above or are
    // answered with 0.
    case kHostFormEventKeyCode: {
      if (!hostedIsWindow || !values.value1) return 0;
      const auto* const* code = reinterpret_cast<const uint16_t* const*>(values.value1);
      if (!*code || **code != 5) return 0;
      return static_cast<long>(SendMessageA(hosted, WM_KEYDOWN, 5, 0));
    }
    case kFormEventFirstIdle:
      // The headless engine runs a modal form without activating it: its first idle is its
      // first activation, when the bridge's window goes in.
      if (record->IsModal()) Activate(form, *record, LXFormEventValues{1, 0}, false);
      return 0;
    default:
      return 0;
  }
}

// ---- container forms -------------------------------------------------------------------------

CWorkflowContainerForm::CWorkflowContainerForm(void* bridge, const char* entry, int32_t formId,
                                               const char* title, int32_t width, int32_t height,
                                               int32_t /*flag*/)
    : m_bridge(bridge), m_entry(entry ? entry : ""), m_width(width), m_height(height) {
  // The object is handed to the form as its data, and the form's close event deletes it. If
  // creation fails, m_form stays null and no close event will come, so the launcher that made the
  // object has to delete it.
  m_form = FormWinCreate(GetOnlineInstance(), formId, &CWorkflowContainerForm::FormProc, nullptr,
                         this, nullptr, false, nullptr);
  if (!m_form) return;
  if (title) FormMgrSetObjTitle(m_form, 0, title);
  LXWindowRect place = WMGetWindowRect(m_form);
  // The position the host chose is kept and only the size changes. A 530 by 330 form placed at
  // 100, 80 ends at 630, 410.
  WMSetWindowRect(m_form, {place.left, place.top, place.left + width, place.top + height});
  ShowWindow(m_form, 0);  // shown by LoadAndDisplay
}

CWorkflowContainerForm::~CWorkflowContainerForm() = default;

// Fills and shows the form in a fixed order: the bridge's entry puts its content into the still
// hidden form, OnBeforeShow makes last adjustments, then the form appears. If the library or the
// entry is missing, the form is shown without that content.
void CWorkflowContainerForm::LoadAndDisplay() {
  if (!FormWinIsOpen(m_form)) return;
  if (void* launch = m_bridge ? Util::GetLibraryEntry(m_bridge, m_entry.c_str()) : nullptr)
    reinterpret_cast<LaunchEntry>(launch)(m_form);
  OnBeforeShow();
  ShowWindow(m_form, SW_SHOWNORMAL);
}

long CWorkflowContainerForm::OnGetHelpTopic(Util::TString& /*topic*/) { return 0; }

long CWorkflowContainerForm::OnFtuAvailable(uint8_t* /*available*/) { return 0; }

// Turns the host's events into the virtual methods that the derived forms override. The object
// belongs to the form from creation until the close event.
long CWorkflowContainerForm::FormProc(HWND form, short event, int32_t /*object*/, intptr_t param) {
  auto* self = static_cast<CWorkflowContainerForm*>(FormProcGetDataHandle(form));
  if (!self) return 0;
  const LXFormEventValues& values = ValuesOf(param);
  switch (event) {
    case kHostFormEventClose:
      // The handle is cleared before OnDestroy, so code reached from there that asks for the
      // window gets null and not a form that is closing. The delete must stay last.
      self->m_form = nullptr;
      self->OnDestroy();
      delete self;  // the form owned it
      return 0;
    case kHostFormEventActivate:
      self->OnWinActivate(values.value1 == 1);
      return 0;
    case kHostFormEventSize:
      return self->OnFormNotify(values.value1, values.value2);
    case kHostFormEventKey: {
      if (!values.value1) return 0;
      const auto* const* code = reinterpret_cast<const uint16_t* const*>(values.value1);
      // Escape closes the form only when OnEscape answers with something other than 0. The abort
      // can delete the object through the close event, so nothing reads it afterwards.
      if (*code && **code == 27 && self->OnEscape() != 0) FormWinAbort(form);
      return 0;
    }
    default:
      return 0;
  }
}

// The shared pointer and the open flag are cleared before the bridge and the controller clean up,
// so whatever those calls reach already sees the list as closed.
void OLBTransListForm::OnDestroy() {
  Controller* c = Controller::GetInstance();
  if (WorkflowForms().transListForm == this) WorkflowForms().transListForm = nullptr;
  c->SetTransactionsListFormOpen(false);
  CallBridge(c->GetBridge().cleanWorkflow);
  c->CleanUp();
}

// Escape is handed to the bridge as a request to finish later. The answer 0 keeps FormProc from
// aborting the form at once.
long OLBTransListForm::OnEscape() {
  CallBridge(Controller::GetInstance()->GetBridge().finishLater);
  return 0;
}

long OLBTransListForm::OnGetHelpTopic(Util::TString& topic) {
  topic = "HAP_OLB_ADD_MULTIPLE_WINDOW";
  return 1;
}

// Only gaining activation matters here. Losing it does nothing, unlike the native workflow window,
// where it starts the save-or-discard step.
void OLBTransListForm::OnWinActivate(bool active) {
  Controller* c = Controller::GetInstance();
  if (active) c->OnWorkflowWindowActivated();
}

long OLBTransListForm::OnFtuAvailable(uint8_t* available) {
  if (available) *available = 1;
  return 0;
}

// Clears the selection on each display, including when a reused form is shown again for another
// account.
void OLBTransListForm::OnBeforeShow() {
  CallBridge(Controller::GetInstance()->GetBridge().resetSelectedItem);
}

// Passes the new size of the form on to the bridge, so that its content can follow.
long OLBTransListForm::OnFormNotify(int64_t value1, int64_t value2) {
  if (void* entry = Controller::GetInstance()->GetBridge().getRect)
    reinterpret_cast<RectEntry>(entry)(static_cast<int32_t>(value1), static_cast<int32_t>(value2));
  return 0;
}

// ---- the launchers ---------------------------------------------------------------------------

long COLBWorkflowMasterController::RunOLBWorkflow(const char* account) {
  char value[10] = {};
  _UtilGetPrivateProfileString("online", "WORKFLOWWPF", "xxxx", value, sizeof value,
                               GetLXDataIniFileName());
  // Only the setting FALSE selects the native window. A missing entry yields the default text,
  // which is not FALSE, so the WPF list is used.
  bool wpf = Util::CompareStrings(value, "FALSE", 0) != Util::kEqual;
  if (!HasUSDAccount(true)) return 0;
  Util::TString qualified;
  long recNum = -1;
  if (long r = ResolveAccount(account, qualified, recNum)) return r;
  CAccnt accountObject(static_cast<int32_t>(recNum), 1);
  // The right is checked before any window is raised, any lock is taken or the current session is
  // cleaned up, so a refused user changes nothing.
  if (!FeaturePermissionAvailable(kBankFeedsFeature, 0, true)) return kWorkflowNoRight;

  CWorkflowFormsState& forms = WorkflowForms();
  bool reuse = false;
  // An open list for the same account is only brought forward. If it shows another account, reuse
  // is set: with account 12 open and 15 requested, the window stays and is later refreshed with
  // the data of 15 instead of a second one being opened.
  if (forms.transListForm) {
    HWND window = forms.transListForm->GetFormWinHandle();
    if (m_data && m_data->GetCurrentAccountRecNum() == recNum && IsWindow(window)) {
      BringUp(window);
      return 0;
    }
    reuse = true;
  } else if (HWND window = NativeWindow()) {
    if (m_data && m_data->GetCurrentAccountRecNum() == recNum) {
      ChooseWindow(window);
      return 0;
    }
    reuse = true;
  }

  CleanUp();
  if (long r = SetUp()) return ShowOpenError(r);
  if (!accountObject.IsValid()) return ShowOpenError(kWorkflowUnknownAccount);
  if (long r = TakeReconcileLock(accountObject)) return ShowOpenError(r);
  LockReturnInfoType info;
  accountObject.AcquireUseLock(&info);
  // The account was changed or deleted between its lookup and the lock, so the record read above
  // can no longer be relied on and the open stops here.
  if (info.lockState == kLockStateChanged || info.lockState == kLockStateDeleted) {
    // Nobody else may be kept from reconciling an account this open could not use.
    ReleaseReconcileFeatureLock(m_reconcileLock.release());
    return kWorkflowCannotLockAccount;
  }
  // Set only after the locks have succeeded, since the test for an already open account compares
  // against this record number.
  SetCurrentAccount(static_cast<int32_t>(recNum), qualified);

  bool shown = false;
  if (reuse) {
    PostRefreshUINotification(true, false);
  } else if (wpf) {
    if (!forms.transListForm) {
      auto* form = new OLBTransListForm(m_bridge.library, "LaunchWPFTransWorkflow",
                                        kAddMultipleForm, "Transactions List", 990, 395, 1);
      // Without a window no close event will ever free the object, so it is remembered only on
      // success and deleted otherwise.
      if (form->GetFormWinHandle()) {
        form->SetController(this);
        forms.transListForm = form;
        m_transListFormOpen = true;
      } else {
        delete form;
      }
    }
    if (forms.transListForm) {
      HWND window = forms.transListForm->GetFormWinHandle();
      if (IsWindow(window)) {
        forms.transListForm->LoadAndDisplay();
        BringUp(window);
        shown = true;
      }
      // The data load is queued rather than done here, so the form appears first and is filled
      // afterwards.
      new DelayedLoadWPFData(kPasses);  // the host's queue owns it
    } else {
      CleanUp();
    }
  } else {
    Util::TString table;
    Util::TString document;
    auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
    // Each step runs only if the one before gave 0, so result keeps the first error. It is
    // reported further down, after the window has been dealt with.
    long result = LoadWorkflowData();
    if (result == 0) result = converter->GetDownloadedTxnsTableName(*m_data, table);
    if (result == 0) result = converter->CreateWorkflowDataXML(*m_data, document, kWorkflowIndent);
    int32_t window = 0;
    if (m_bridge.runWorkflow)
      window = reinterpret_cast<RunEntry>(m_bridge.runWorkflow)(table.c_str(), document.c_str(), 0);
    if (window != 0) {
      if (m_testingMode) SendTestingModeNotification();
      forms.hostingControl =
          CLXFormHostingDotNetCtrl::Open(HandleOf(window), kWorkflowWindowForm, false);
    } else if (!forms.transListForm) {
      CleanUp();
    }
    if (result != 0) return ShowOpenError(result);
  }

  // The last step brings the right window forward. A reused list has not been displayed in this
  // call, so it is loaded and raised here; shown keeps a newly made one from being loaded twice.
  if (!forms.transListForm) {
    if (HWND window = NativeWindow()) ChooseWindow(window);
  } else if (!shown) {
    forms.transListForm->LoadAndDisplay();
    BringUp(forms.transListForm->GetFormWinHandle());
  }
  return 0;
}

// Sends the current account's transactions to the WPF window. If loading the data fails, the entry
// is still called, with both texts left empty, and the error is returned.
long COLBWorkflowMasterController::LoadWPFData() {
  if (!m_bridge.runWPFWorkflow) return kWorkflowNoBridgeEntry;
  Util::TString table;
  Util::TString document;
  long result = LoadWorkflowData();
  if (result == 0) {
    auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
    converter->GetDownloadedTxnsTableName(*m_data, table);
    converter->CreateWorkflowDataXML(*m_data, document, kWorkflowIndent);
  }
  m_bridge.runWPFWorkflow(table.c_str(), document.c_str(), 0);
  return result;
}

void COLBWorkflowMasterController::SendTestingModeNotification() {
  if (m_bridge.handleDataChange) m_bridge.handleDataChange("TestingMode", "");
}

long COLBWorkflowMasterController::RunAliasMgmtUI() {
  if (!HasUSDAccount(false)) return 0;
  // The rules list reads and writes the company's renaming rules: the right comes first.
  if (!FeaturePermissionAvailable(kBankFeedsFeature, 0, true)) return kWorkflowNoRight;
  // Set-up runs only when no data exists yet, so opening the rules list beside an open
  // transactions list keeps that list's session.
  if (!m_data && SetUp() != 0) return kWorkflowNoBridgeEntry;
  if (!m_bridge.runAliasMgmt) return kWorkflowNoBridgeEntry;
  m_provider->TakeClassicAliases();
  // Old aliases are turned into rules before the rules are read below; in the other order the
  // window would open without the converted ones.
  if (m_provider->NeedsAliasConversion()) {
    CAliases old;
    m_provider->ReadAliases(old, true, false);
    Util::TString out;
    m_provider->ConvertAliasesToTxnMappingRules(old, out);
    old.Clear();
  }
  // Emptied before the read refills m_ruleStore, because the list is given raw pointers to rules
  // that the store owns. If the read fails, the list stays empty instead of pointing at replaced
  // rules.
  m_data->SetRuleItemList({});
  if (m_provider->ReadTxnMappingRules(m_ruleStore, m_ruleText) == 0) {
    std::vector<CAliasTxnRule*> rules;
    for (const auto& rule : m_ruleStore) rules.push_back(rule.get());
    m_data->SetRuleItemList(rules);
  }
  CAliases aliases;
  if (m_provider->ReadAliases(aliases, false, false) == 0) m_data->SetAliases(aliases);
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  Util::TString table;
  Util::TString document;
  if (long r = converter->GetDownloadedTxnsTableName(*m_data, table)) return r;
  if (long r = converter->CreateAliasesXML(m_provider->HasAliases(), *m_data, document)) return r;
  using LoadEntry = long (*)(const char*, const char*, int32_t);
  // The data goes to the bridge before the check for an open window, so a rules list that is
  // merely raised also gets the fresh rules.
  if (m_bridge.loadAliasMgmtData)
    reinterpret_cast<LoadEntry>(m_bridge.loadAliasMgmtData)(table.c_str(), document.c_str(), 1);
  CWorkflowFormsState& forms = WorkflowForms();
  if (RaiseRemembered(forms.rulesListWindow, kRulesListForm)) return 0;
  auto* form = new CRulesListForm(m_bridge.library, "LaunchWPFAliasMgmt", kRulesListForm,
                                  "Rules List", 530, 330, 1);
  if (!form->GetFormWinHandle()) {
    delete form;
    return 0;
  }
  forms.rulesListForm = form;
  // The handle is kept apart from the pointer, so the window can still be found and raised after
  // ForgetRulesListForm has dropped the pointer.
  forms.rulesListWindow = form->GetFormWinHandle();
  SetRulesListFormOpen(true);
  form->LoadAndDisplay();
  BringUp(forms.rulesListWindow);
  return 0;
}

long COLBWorkflowMasterController::RunAcctSummaryUI() {
  CWorkflowFormsState& forms = WorkflowForms();
  if (RaiseRemembered(forms.accountSummaryWindow, kAccountSummaryForm)) return 0;
  // The summary shows the company's accounts and feeds: the same right as the list.
  if (!FeaturePermissionAvailable(kBankFeedsFeature, 0, true)) return kWorkflowNoRight;
  auto* form = new CAccountSummaryForm(m_bridge.library, "LaunchAccountSummaryUI",
                                       kAccountSummaryForm, "Account Summary", 800, 500);
  if (!form->GetFormWinHandle()) {
    delete form;
    return 0;
  }
  forms.accountSummaryForm = form;
  forms.accountSummaryWindow = form->GetFormWinHandle();
  // Sets the size alone: the flags keep the position, the stacking order and the active window as
  // they are.
  SetWindowPos(forms.accountSummaryWindow, nullptr, 0, 0, 800, 500,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  form->LoadAndDisplay();
  BringUp(forms.accountSummaryWindow);
  return 0;
}

// Needs workflow data that is already loaded and does not run the set-up itself. Because the form
// is modal, the call returns only after the user has closed it, and the null that Open gives back
// carries no news.
long COLBWorkflowMasterController::RunAddMultipleUI() {
  if (!m_data) return kWorkflowNullBuffer;
  if (!m_bridge.runAddMultiple) return kWorkflowNoBridgeEntry;
  int32_t window = reinterpret_cast<RunEntry>(m_bridge.runAddMultiple)("", "", 0);
  // The modal form runs here until it is closed.
  if (window != 0) CLXFormHostingDotNetCtrl::Open(HandleOf(window), kAddMultipleForm, true);
  return 0;
}

long COLBWorkflowMasterController::CloseTransactionsList() {
  OLBTransListForm* form = WorkflowForms().transListForm;
  if (!form || !FormWinIsOpen(form->GetFormWinHandle())) return kNotOpen;
  FormWinClose(form->GetFormWinHandle());
  return 0;
}

void COLBWorkflowMasterController::ActivateAccountSummaryWindow() {
  if (CWorkflowContainerForm* form = WorkflowForms().accountSummaryForm)
    ChooseWindow(form->GetFormWinHandle());
}

// Forgets the form first and then lets the bridge clean up, so IsAccountSummaryOpen already
// answers false during that call.
void COLBWorkflowMasterController::OnAccountSummaryDestroyed() {
  WorkflowForms().accountSummaryForm = nullptr;
  CallBridge(m_bridge.cleanAccountSummary);
}

bool COLBWorkflowMasterController::IsAccountSummaryOpen() const {
  return WorkflowForms().accountSummaryForm != nullptr;
}

// Does nothing unless the advanced centre reports that it is running. A standard exception from
// the bridge is logged and goes no further, so a failed focus does not disturb the caller.
void COLBWorkflowMasterController::FocusAdvancedBankfeeds() {
  const AdvancedCentreListener& centre = GetAdvancedCentreListener();
  if (!m_bridge.focusAdvanced || !centre.running || !centre.running()) return;
  try {
    CallBridge(m_bridge.focusAdvanced);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "OLBWorkflowMasterController::Failed during FocusAdvancedBankfeeds. %s",
             e.what());
  }
}

// ---- activation, save or discard, the Edit menu ------------------------------------------------

bool COLBWorkflowMasterController::AnyChangeFlag() const {
  return m_namesChanged || m_accountsChanged || m_classesChanged || m_preferencesChanged != 0 ||
         m_openInvoicesChanged || m_undepositedFundsChanged || m_openBillsChanged;
}

void COLBWorkflowMasterController::RefreshIfReacting() {
  if (!m_reactToRegisterChanges) return;
  if (GetBankFeedsMode() == kAdvancedBankFeedsMode)
    NotifyAdvancedCentreListChanged();
  else
    PostRefreshUINotification(false, false);
}

// With no change flagged, the native window is sent a refresh notice and the WPF list only has its
// selection reset. With a change flagged, the pending mark is set first, so it stays even when
// RefreshIfReacting does nothing because reactions are switched off.
void COLBWorkflowMasterController::OnWorkflowWindowActivated() {
  if (!AnyChangeFlag()) {
    if (!WorkflowForms().transListForm)
      PostRefreshUINotification(false, true);
    else
      CallBridge(m_bridge.resetSelectedItem);
    return;
  }
  m_pendingRefresh = true;
  RefreshIfReacting();
}

long COLBWorkflowMasterController::SaveOrDiscardChanges() {
  CWorkflowFormsState& forms = WorkflowForms();
  // If the bridge shows a prompt, the workflow window can lose activation and the form procedure
  // would call this again. The flag makes that inner call return 0 at once.
  if (forms.saveOrDiscardInProgress) return 0;
  forms.saveOrDiscardInProgress = true;
  long result = kWorkflowNoBridgeEntry;
  if (m_bridge.handleDataChange) {
    result = m_bridge.handleDataChange("SaveOrDiscardChanges", "");
    // The flags are cleared whatever the bridge answered, since the changes have been handed to
    // it. Without a bridge entry they stay set.
    ClearChangeFlags();
  }
  forms.saveOrDiscardInProgress = false;
  return result;
}

// Lists the Edit menu entries for the form procedure to apply. With copy enabled, cut disabled,
// and paste enabled but no text on the clipboard, the result is 125 enabled, 123 disabled and 127
// disabled. The title entry is added only when a title is set, the grid row entry only while a row
// is active.
long COLBWorkflowMasterController::BuildEditMenuState(std::vector<CEditMenuStateEntry>& out) const {
  const CWorkflowFormsState& forms = WorkflowForms();
  auto plain = [&out](bool enable, uint32_t item) {
    out.push_back({enable ? kMenuEnable : kMenuDisable, item, kNoText, 0, Util::TString()});
  };
  if (!forms.editMenuTitle.IsEmpty())
    out.push_back({kMenuEnable, kMenuItemTitle, kMenuTextTitle, 1, forms.editMenuTitle});
  if (m_gridRowActive) plain(true, kMenuItemGridRow);
  plain(forms.copyEnabled, kMenuItemCopy);
  plain(forms.cutEnabled, kMenuItemCut);
  plain(forms.pasteEnabled && IsClipboardFormatAvailable(CF_TEXT), kMenuItemPaste);
  return 0;
}

// ---- the window commands ---------------------------------------------------------------------

namespace WorkflowFormCommands {

// The clean-up comes before the unload, so bridge entries it may use are still loaded.
long OnUIClose(Controller& c, Util::TString&) {
  c.CleanUp();
  c.UnloadBridge();
  return 0;
}

long SelectOLBWorkflowWindow(Controller&, Util::TString&) {
  new DelayedSelectOLBWorkflowWindow(kPasses);
  return 0;
}

long DoCloseLXFormOLBWorkflow(Controller&, Util::TString&) {
  HWND window = NativeWindow();
  if (!window) return kNotOpen;
  FormWinClose(window);
  return 0;
}

long DoCloseLXFormAddMultiple(Controller& c, Util::TString& io) {
  HWND window = WMFrontWindow();
  if (window) FormWinClose(window);
  // The refresh follows the close, and it runs on the answer Yes even if no window was found to
  // close.
  if (std::strcmp(io.c_str(), "Yes") == 0) c.RefreshIfReacting();
  return window ? 0 : kNotOpen;
}

long DoCloseLXFormTransactionList(Controller& c, Util::TString&) {
  return c.CloseTransactionsList();
}

long CloseAccSummaryWindow(Controller& c, Util::TString&) {
  CWorkflowContainerForm* form = WorkflowForms().accountSummaryForm;
  if (!form) return kNotOpen;
  try {
    // The handle is copied out first, because the form deletes its object while closing and must
    // not be read after that.
    HWND window = form->GetFormWinHandle();
    // The form's close forgets it and cleans the summary once.
    WorkflowForms().accountSummaryForm = nullptr;
    if (FormWinIsOpen(window)) FormWinClose(window);
    CallBridge(c.GetBridge().cleanAccountSummary);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "OLBWorkflowMasterController::Failed during CloseAccSummaryWindow. %s",
             e.what());
    return kNotOpen;
  }
  return 0;
}

long OpenHelp(Controller& c, Util::TString& io) {
  Util::TString id = c.GetHelpId(io.c_str());
  // A page without a help topic of its own opens the general online banking topic, so the command
  // always carries an id.
  if (id.IsEmpty()) id = kDefaultHelpId;
  std::string command =
      std::string("lxw:lxhelp?action=show&hapid=") + id.c_str() + "&scope=topic&mode=default";
  ExecuteCommand(command.c_str());
  return 0;
}

}  // namespace WorkflowFormCommands
