// The front end's windows in the host's forms: the form that carries a window of the bridge
// (the native transaction list, the modal add-multiple window, the native centre), the
// container forms of the Transactions List, the Rules List and the Account Summary, and the
// handlers of the workflow's window commands.
#pragma once

#include <cstdint>
#include <string>

#include "host/formlib.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "host/winuser.h"

class COLBWorkflowMasterController;

constexpr int32_t kAddMultipleForm = 196;
constexpr int32_t kNativeCentreForm = 198;
constexpr int32_t kRulesListForm = 228;
constexpr int32_t kAccountSummaryForm = 230;

// The events of the host form, by the host's numbers.
constexpr short kHostFormEventQuery14 = 14;
constexpr short kHostFormEventClose = 29;
constexpr short kHostFormEventKey = 36;
constexpr short kHostFormEventSize = 37;
constexpr short kHostFormEventSizeQuery = 39;
constexpr short kHostFormEventMenuState = 45;
constexpr short kHostFormEventMenuCommand = 46;
constexpr short kHostFormEventPopupClosed = 52;
constexpr short kHostFormEventSystemKey = 53;
constexpr short kHostFormEventPopupQuery = 58;
constexpr short kHostFormEventActivate = 78;
constexpr short kHostFormEventQuery80 = 80;
constexpr short kHostFormEventWindowCommand = 81;
constexpr short kHostFormEventKeyCode = 99;
constexpr short kHostFormEventActivateOther = 148;

// The two values an event of the host form carries; the form procedure's parameter points at
// them (null: both 0).
using LXFormEventValues = FormEventValues;

// The record the menu-state event's first value points at: the menu is its second field.
struct LXMenuStateRecord {
  int32_t reserved = 0;
  HMENU menu = nullptr;
};

// One entry of the Edit menu's state: {1 enable, 2 disable; item; replacement text id, -1 for
// none; replace; text}.
struct CEditMenuStateEntry {
  uint32_t action = 0;
  uint32_t item = 0;
  uint32_t textId = 0;
  uint32_t replace = 0;
  Util::TString text;
};
constexpr uint32_t kMenuEnable = 1;
constexpr uint32_t kMenuDisable = 2;

// The host form that carries a window of the bridge. It is the form's data record: the form
// procedure deletes it when the form closes (event 29).
class CLXFormHostingDotNetCtrl {
 public:
  // Makes the record and opens its form. A modal form runs until it is closed, and the record
  // is gone when this returns (null is returned then); a non-modal one is answered.
  static CLXFormHostingDotNetCtrl* Open(HWND hostedWindow, uint32_t formId, bool modal);

  HWND GetHostedWindow() const { return m_hostedWindow; }
  HWND GetFormWindow() const { return m_frame; }
  bool IsModal() const { return m_modal != 0; }
  bool IsAttached() const { return m_attached != 0; }
  uint32_t GetFormId() const { return m_formId; }

  // Sets the bridge's window into the form, once; a second call does nothing.
  void AttachHostedWindow(HWND form, HWND window);
  void FocusHostedWindow() const;
  long TranslateKey(HWND form, uint16_t keyCode);

 private:
  CLXFormHostingDotNetCtrl(HWND hostedWindow, uint32_t formId, bool modal);

  HWND m_hostedWindow = nullptr;
  HWND m_frame = nullptr;  // the form's window, taken when the hosted window is attached
  uint8_t m_modal = 0;
  uint8_t m_attached = 0;
  HWND m_pendingWindow = nullptr;
  uint32_t m_formId = 0;
};

// The form procedure of the host form (param: the event's LXFormEventValues).
long LXFormHostingDotNetCtrlProc(HWND form, short event, int32_t object, intptr_t param);

// What the native centre's form (198) asks of the centre, a room above; the shell hands these
// in at module start and takes them back at stop. While unset the form closes as any other.
struct NativeCentreHooks {
  // Whether the user may leave the centre now: not while it talks to the bank, and not when
  // the leaving reminders keep the user in it.
  bool (*mayClose)() = nullptr;
  // The form ended: the centre closes ("ClosingOLBCenter": exclusive use given back once).
  void (*closed)(HWND form) = nullptr;
  // The form was activated: the centre's data handed over again when it changed.
  void (*activated)() = nullptr;
  bool (*popupOpen)() = nullptr;
  void (*popupClosed)() = nullptr;
};
void SetNativeCentreHooks(const NativeCentreHooks& hooks);

// A form that holds a control of the bridge (the container form): made with the bridge's
// library, the entry that launches the control, its form, caption and size.
class CWorkflowContainerForm {
 public:
  CWorkflowContainerForm(void* bridge, const char* entry, int32_t formId, const char* title,
                         int32_t width, int32_t height, int32_t flag = 0);
  virtual ~CWorkflowContainerForm();
  CWorkflowContainerForm(const CWorkflowContainerForm&) = delete;
  CWorkflowContainerForm& operator=(const CWorkflowContainerForm&) = delete;

  // The form's window; null when it could not be made, or once it closed.
  HWND GetFormWinHandle() const { return m_form; }
  // Launches the control (when the bridge has the entry) and shows the form.
  void LoadAndDisplay();
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  const std::string& GetEntry() const { return m_entry; }

  virtual void OnDestroy() {}
  // Answers whether the base closes the form on the Escape key.
  virtual long OnEscape() { return 1; }
  virtual long OnGetHelpTopic(Util::TString& topic);
  virtual void OnWinActivate(bool /*active*/) {}
  virtual long OnFtuAvailable(uint8_t* available);
  virtual void OnBeforeShow() {}
  virtual long OnFormNotify(int64_t /*value1*/, int64_t /*value2*/) { return 0; }

  // The form procedure (param: the event's LXFormEventValues): the close, activation, size and
  // Escape events reach the operations above.
  static long FormProc(HWND form, short event, int32_t object, intptr_t param);

 private:
  void* m_bridge;
  std::string m_entry;
  HWND m_form = nullptr;
  int32_t m_width;
  int32_t m_height;
};

// The WPF Transactions List.
class OLBTransListForm : public CWorkflowContainerForm {
 public:
  using CWorkflowContainerForm::CWorkflowContainerForm;
  void SetController(COLBWorkflowMasterController* controller) { m_controller = controller; }
  void OnDestroy() override;
  long OnEscape() override;
  long OnGetHelpTopic(Util::TString& topic) override;
  void OnWinActivate(bool active) override;
  long OnFtuAvailable(uint8_t* available) override;
  void OnBeforeShow() override;
  long OnFormNotify(int64_t value1, int64_t value2) override;

 private:
  COLBWorkflowMasterController* m_controller = nullptr;
};

// What the workflow's windows are: the forms open now, the windows remembered, the Edit menu
// the front end set. One for the process.
struct CWorkflowFormsState {
  OLBTransListForm* transListForm = nullptr;
  CWorkflowContainerForm* rulesListForm = nullptr;
  CWorkflowContainerForm* accountSummaryForm = nullptr;
  CLXFormHostingDotNetCtrl* hostingControl = nullptr;  // the last native window, only a record
  HWND rulesListWindow = nullptr;
  HWND accountSummaryWindow = nullptr;
  bool saveOrDiscardInProgress = false;
  bool addingName = false;
  Util::TString editMenuTitle;
  bool cutEnabled = false;
  bool copyEnabled = false;
  bool pasteEnabled = false;
};
CWorkflowFormsState& WorkflowForms();
// Closes every form of the workflow that is open (module stop, a test's end).
void CloseWorkflowForms();
// The Rules List's form is gone (its command "CloseAliasMgmtUI", or the form closed).
void ForgetRulesListForm();

// ---- command handlers: the window commands, the host-data queries and the host's forms ------
namespace WorkflowFormCommands {
using Handler = long (*)(COLBWorkflowMasterController& controller, Util::TString& inOut);
long OnUIClose(COLBWorkflowMasterController& c, Util::TString& io);
long SelectOLBWorkflowWindow(COLBWorkflowMasterController& c, Util::TString& io);
long DoCloseLXFormOLBWorkflow(COLBWorkflowMasterController& c, Util::TString& io);
long DoCloseLXFormAddMultiple(COLBWorkflowMasterController& c, Util::TString& io);
long DoCloseLXFormTransactionList(COLBWorkflowMasterController& c, Util::TString& io);
long CloseAccSummaryWindow(COLBWorkflowMasterController& c, Util::TString& io);
long OpenHelp(COLBWorkflowMasterController& c, Util::TString& io);

long ForceDataRefresh(COLBWorkflowMasterController& c, Util::TString& io);
long DoForceDataGridRefresh(COLBWorkflowMasterController& c, Util::TString& io);
long IsLXActivatingOLBWorkflowWnd(COLBWorkflowMasterController& c, Util::TString& io);
long IsZMSMessageNeeded(COLBWorkflowMasterController& c, Util::TString& io);

long OpenLXFormWriteCheck(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormMakeDeposit(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormEnterCreditCardCharge(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormEnterCreditCardCredit(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormTransferFunds(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormMakeJournalEntriesMoneyIn(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXFormMakeJournalEntriesMoneyOut(COLBWorkflowMasterController& c, Util::TString& io);
long OpenRegisters(COLBWorkflowMasterController& c, Util::TString& io);
long OpenLXContactInfo(COLBWorkflowMasterController& c, Util::TString& io);
long RunLXAddNewLXName(COLBWorkflowMasterController& c, Util::TString& io);
long RunLXAddNewLXAccount(COLBWorkflowMasterController& c, Util::TString& io);
long RunLXAddNewLXClass(COLBWorkflowMasterController& c, Util::TString& io);
long ShowOLBModePreference(COLBWorkflowMasterController& c, Util::TString& io);
long DisplayPreFillDiscardOneTimeMessage(COLBWorkflowMasterController& c, Util::TString& io);
long ShowMessageBoxNonPrintableCharactersInLXNames(COLBWorkflowMasterController& c,
                                                   Util::TString& io);
long SetEditMenuTitle(COLBWorkflowMasterController& c, Util::TString& io);
long SetCutMenuItemIsEnabled(COLBWorkflowMasterController& c, Util::TString& io);
long SetCopyMenuItemIsEnabled(COLBWorkflowMasterController& c, Util::TString& io);
long SetPasteMenuItemIsEnabled(COLBWorkflowMasterController& c, Util::TString& io);
long SetRHSGridRowActiveState(COLBWorkflowMasterController& c, Util::TString& io);
}  // namespace WorkflowFormCommands

// The web address of a bank as the host's browser link takes it: http and https alone,
// percent-encoded as the value of "url"; false (and out empty) for any other address.
bool EncodeBankWebAddress(const std::string& address, std::string& out);
// The bank's contact details as the message shows them (HTML): each value escaped, the web
// address a browser link when it is a web page, else its plain text.
std::string ContactInfoText(const std::string& bank, const std::string& customer,
                            const std::string& technical, const std::string& web);
