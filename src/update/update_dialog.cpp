// The update window: opening it (one at a time), its tabs, closing it, and the Overview.
//
//   the window object      Init, the single instance, ShowOneStepUpdateDlg
//   the form's events      FormProc, SubTabProc, SubFormProc and the window's operations
//   the screens' base      OnSubFormInit, OnSubFormShown, Save, Revert
//   Overview               OSUOverviewScreen
#include "update/update_dialog.h"

#include <string>

#include "host/appbase.h"
#include "host/netclient.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "update/options_screen.h"
#include "update/update_now_screen.h"

namespace {

constexpr int32_t kWindowKindForm = 10;

std::unique_ptr<OneStepUpdateDlg>& Instance() {
  static std::unique_ptr<OneStepUpdateDlg> window;
  return window;
}

// Form events of the window and its sub-forms, as the form engine sends them.
constexpr short kEventCreate = 0;
constexpr short kEventSave = 3;
constexpr short kEventClose = 5;
constexpr short kEventClick = 13;
constexpr short kEventValueChanged = 15;
constexpr short kEventIsDirty = 14;
constexpr short kEventDestroy = 29;
constexpr short kEventSaveRestoreInfo = 52;
constexpr short kEventQueryClose = 58;
constexpr short kEventSubForm59 = 59;
constexpr short kEventSaveAndClose = 64;
constexpr short kEventHelpTopic = 69;
constexpr short kEventForm80 = 80;
constexpr short kEventBatchCommand = 81;

// The host's texts of the window: entry 9 is its title "Update Lorvanix".
constexpr short kTitleEntry = 9;

Util::TString HostText(short entry) {
  return GetIndString(GetLXWinInstance(), UpdateForms::kHostTexts, entry);
}

}  // namespace

// ---- the screens' base ------------------------------------------------------------------------

OneStepUpdateDlg::UpdateUISubForm::~UpdateUISubForm() {
  // A page outlives its screen by its last events (its window ends it): they find no screen.
  if (FormWinIsOpen(m_subForm)) FormWinSetRefCon(m_subForm, nullptr);
}

long OneStepUpdateDlg::UpdateUISubForm::OnSubFormInit(HWND subForm) {
  m_subForm = subForm;
  return OnInit(subForm) ? 0 : 1;
}

long OneStepUpdateDlg::UpdateUISubForm::OnSubFormShown(HWND subForm) {
  m_subForm = subForm;
  UpdateUISubForm* current = m_window ? m_window->GetCurrentScreen() : nullptr;
  return current && current->ApplyAutoUpdateLock() ? 0 : 1;
}

FormProcPtr OneStepUpdateDlg::UpdateUISubForm::GetSubFormProc() {
  return &OneStepUpdateDlg::SubFormProc;
}

bool OneStepUpdateDlg::UpdateUISubForm::Save(bool /*redraw*/) {
  m_dirty = false;
  return true;
}

bool OneStepUpdateDlg::UpdateUISubForm::Revert(bool /*redraw*/) {
  m_dirty = false;
  return true;
}

// ---- the window object ------------------------------------------------------------------------

OneStepUpdateDlg::OneStepUpdateDlg() : m_agentVersion("") {}

OneStepUpdateDlg::~OneStepUpdateDlg() {
  // The screens go before the window's own manager: theirs rely on the object it attached.
  m_overview.reset();
  m_options.reset();
  m_updateNow.reset();
  m_parentManager.reset();
}

bool OneStepUpdateDlg::Init(int16_t startCode) {
  m_startCode = startCode;
  m_overview.reset();
  m_options.reset();
  m_updateNow.reset();
  m_current = nullptr;
  m_parentManager = std::make_unique<ParentScreenDataManager>();
  int32_t channels = 0;
  BaseDataManager::GetChannelCount(&channels);
  if (channels == 0) return false;

  m_overview = std::make_unique<OSUOverviewScreen>(this);
  if (!m_overview->LoadData())
    Verify(false, LX_HERE, "Overview Screen could not get Data from Data Manager Layer");
  m_options = std::make_unique<OSUOptionsScreen>(this);
  m_updateNow = std::make_unique<OSUUpdateNowScreen>(this);
  if (!m_updateNow->LoadData())
    Verify(false, LX_HERE, "Update Now Screen could not get Data from Data Manager Layer");
  m_agentVersion = "Not set";
  return true;
}

bool OneStepUpdateDlg::OnIsFormDirty() const { return m_current && m_current->IsDirty(); }

long OneStepUpdateDlg::OnGetSubFormProc(int32_t tab, FormProcPtr* procedure) {
  if (m_current && m_current->IsDirty()) {
    short answer = MessageContextContainer::YesNoMsgO(
        GetLXWinInstance(), UpdateForms::kHostTexts, kTitleEntry,
        "You have made changes to your update options. Would you like to save them?", 1, false);
    if (answer == 1)
      m_current->Save(true);
    else
      m_current->Revert(true);
  }
  if (procedure) *procedure = nullptr;
  switch (tab) {
    case UpdateForms::kTabOverview: {
      if (!m_overview) return 0;
      FormMgrShowObj(m_form, UpdateForms::kAgentVersion);
      if (procedure) *procedure = m_overview->GetSubFormProc();
      m_current = m_overview.get();
      OSUOverviewScreenData* data = nullptr;
      m_overview->GetManager()->GetData(&data, true);
      bool loaded = m_overview->LoadData();
      if (!loaded) Verify(false, LX_HERE, "ret==true");
      return loaded ? 1 : 0;
    }
    case UpdateForms::kTabOptions:
      if (!m_options) return 0;
      FormMgrHideObj(m_form, UpdateForms::kAgentVersion);
      if (procedure) *procedure = m_options->GetSubFormProc();
      m_current = m_options.get();
      if (m_options->IsInitialized()) m_options->SetUpdateInProgress(UpdateInProgress != 0);
      m_options->ApplyAutoUpdateLock();
      return 1;
    case UpdateForms::kTabUpdateNow:
      if (!m_updateNow) return 0;
      FormMgrHideObj(m_form, UpdateForms::kAgentVersion);
      if (procedure) *procedure = m_updateNow->GetSubFormProc();
      m_current = m_updateNow.get();
      return 0;
    default:
      if (!Verify(false, LX_HERE, "false")) return 0;
      m_current = nullptr;
      return 0;
  }
}

long OneStepUpdateDlg::OnGetStartTab() const {
  switch (m_startCode) {
    case 0:
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      Verify(false, LX_HERE, "false");
      return 0;
  }
}

long OneStepUpdateDlg::OnClose() {
  if (UpdateInProgress) {
    MessageContextContainer::LXMSG_MessageO(GetLXWinInstance(), nullptr, 4, 3,
                                            UpdateForms::kHostMessages, "Update Lorvanix",
                                            HostText(5).c_str());
    if (m_updateNow) m_updateNow->CancelUpdate();
  }
  return 0;
}

long OneStepUpdateDlg::OnQueryClose(int16_t /*value*/, bool /*flag*/) {
  short answer = MessageContextContainer::YesNoCancelMsgO(
      GetLXWinInstance(), UpdateForms::kHostTexts, kTitleEntry, 6, 1);
  switch (answer) {
    case 1:
      return 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

long OneStepUpdateDlg::OnObjClick(int32_t object) {
  // The window's Close: changes of the tab shown are saved (or dropped, as the user says), a
  // running update is stopped, and the window closes.
  if (object != UpdateForms::kClose) return 0;
  if (OnIsFormDirty()) {
    long answer = OnQueryClose(0, false);
    if (answer == 2) return 0;
    if (answer == 1) OnSave();
  }
  OnClose();
  FormWinAbort(m_form);
  return 0;
}

void OneStepUpdateDlg::OnDestroy() {
  HWND form = m_form;
  // The pages hear of their end after the window: from here their events find no window
  // object (and no screen), and are dropped.
  if (form) FormWinSetRefCon(form, nullptr);
  if (Instance().get() == this) Instance().reset();  // deletes this
  ICDisconnect(0);
}

long OneStepUpdateDlg::OnSaveAndClose() {
  FormMgrSaveNClose(m_form, GetLXWinInstance(), 4900, 2, 0, 1, 5, 6, 0, 61);
  return 0;
}

long OneStepUpdateDlg::OnGetHelpTopic(Util::TString& topic) const {
  topic = "HAP_NO_HAP_ID";
  if (!m_current) return 0;
  switch (m_current->GetId()) {
    case UpdateForms::kOverview:
      topic = "HAP_LX_UPDATE_OV";
      return 1;
    case UpdateForms::kOptions:
      topic = "HAP_LX_UPDATE_OPTIONS";
      return 1;
    case UpdateForms::kUpdateNow:
      topic = "HAP_LX_UPDATE_NOW";
      return 1;
    default:
      return 0;
  }
}

long OneStepUpdateDlg::OnSave() {
  if (m_current) m_current->Save(true);
  return 0;
}

void OneStepUpdateDlg::OnSaveRestoreInfo(HWND window) {
  LXUpdateLXCommandBatchCommand command;
  SaveWindowRestoreInfo(window, kBatchCommandTypeLXCommand, &command);
}

BatchCommand* OneStepUpdateDlg::GetBatchCommand() const {
  return new LXUpdateLXCommandBatchCommand();  // the caller owns it
}

// ---- the procedures ---------------------------------------------------------------------------

long OneStepUpdateDlg::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::OneStepUpdateDlg::FormProc", 0L, [&]() -> long {
    auto* window = static_cast<OneStepUpdateDlg*>(FormWinGetRefCon(form));
    if (!window) return 0;
    switch (event) {
      case kEventCreate:
        return window->OnFormCreate() ? 0 : 1;
      case kEventSave:
        return window->OnSave();
      case kEventClose:
        return window->OnClose();
      case kEventClick:
        return window->OnObjClick(object);
      case kEventIsDirty:
        return window->OnIsFormDirty() ? 1 : 0;
      case kEventDestroy:
        window->OnDestroy();
        return 0;
      case kEventSaveRestoreInfo:
        window->OnSaveRestoreInfo(form);
        return 0;
      case kEventQueryClose:
        return window->OnQueryClose(static_cast<int16_t>(object), param != 0);
      case kEventSaveAndClose:
        return window->OnSaveAndClose();
      case kEventHelpTopic:
        return param ? window->OnGetHelpTopic(*reinterpret_cast<Util::TString*>(param)) : 0;
      case kEventForm80:
        return window->OnFormEvent80() ? 1 : 0;
      case kEventBatchCommand:
        return reinterpret_cast<long>(window->GetBatchCommand());
      default:
        return 0;
    }
  });
}

long OneStepUpdateDlg::SubTabProc(SubTabHandle subTab, short message, int32_t tab,
                                  FormProcPtr* procedure) {
  return Guarded(LX_HERE, "OLB::OneStepUpdateDlg::SubTabProc", 0L, [&]() -> long {
    auto* window = static_cast<OneStepUpdateDlg*>(FOSubGetDataHandle(subTab));
    if (!window) return 0;
    // The start tab is shown while the window is made, before it knows its form.
    if (!window->m_form) window->m_form = FOSubGetWindow(subTab);
    if (message == kSubTabMsgGetSubFormProc) return window->OnGetSubFormProc(tab, procedure);
    if (message == kSubTabMsgGetStartTab) return window->OnGetStartTab();
    return 0;
  });
}

OneStepUpdateDlg::UpdateUISubForm* OneStepUpdateDlg::ScreenOf(HWND subForm) {
  HWND form = FormMgrGetWindow(subForm);
  auto* window = form ? static_cast<OneStepUpdateDlg*>(FormWinGetRefCon(form)) : nullptr;
  if (!window) return nullptr;
  switch (FOSubTabGetActiveTab(SubFormGetParentObjHandle(subForm))) {
    case UpdateForms::kTabOverview:
      return window->m_overview.get();
    case UpdateForms::kTabOptions:
      return window->m_options.get();
    case UpdateForms::kTabUpdateNow:
      return window->m_updateNow.get();
    default:
      return nullptr;
  }
}

long OneStepUpdateDlg::SubFormProc(HWND subForm, short event, int32_t object, intptr_t param) {
  return Guarded(LX_HERE, "OLB::OneStepUpdateDlg::SubFormProc", 0L, [&]() -> long {
    UpdateUISubForm* screen = ScreenOf(subForm);
    if (!screen) return 0;
    switch (event) {
      case kEventClick:
        return screen->OnObjClick(object);
      case kEventQueryClose:
        return screen->OnSubFormQueryClose(static_cast<int16_t>(object), param != 0);
      case kEventSubForm59:
        return screen->OnSubFormEvent59();
      case kFormEventSubFormInit:
        return screen->OnSubFormInit(subForm);
      case kFormEventSubFormShown:
        // Only the Options sub-form takes its showing.
        return screen->GetId() == UpdateForms::kOptions ? screen->OnSubFormShown(subForm) : 0;
      case kEventValueChanged:
        // The Options sub-form's changes; the engine reads any other answer as a refusal.
        if (screen->GetId() == UpdateForms::kOptions) screen->OnObjChange(object);
        return 0;
      default:
        return 0;
    }
  });
}

// ---- Overview ---------------------------------------------------------------------------------

OSUOverviewScreen::OSUOverviewScreen(OneStepUpdateDlg* window)
    : UpdateUISubForm(window, UpdateForms::kOverview),
      m_manager(std::make_unique<OverviewDataManager>()) {}

OSUOverviewScreen::~OSUOverviewScreen() {
  m_manager.reset();
  m_data.reset();
}

bool OSUOverviewScreen::OnInit(HWND subForm) {
  if (!m_data) m_data = std::make_unique<OSUOverviewScreenData>();
  bool bound = SubFormSetOffsets(subForm, {{kBindHostString, 3437, &m_data->statusText, 100},
                                           {kBindHostString, 3438, &m_data->hintText, 255}});
  FormMgrSetObjTitle(subForm, 3435, HostText(0).c_str());
  FormMgrSetObjTitle(subForm, 3436, HostText(1).c_str());
  FormObjSendMessage(FormWinGetObjHandle(subForm, 3437), kObjMsgSetFont,
                     reinterpret_cast<intptr_t>(GetTollaFontBold()));
  m_initialized = true;
  return bound;
}

long OSUOverviewScreen::OnObjClick(int32_t object) {
  // Update Now: the window's accelerator for its Update Now tab.
  if (object == 3439 && m_window && m_window->GetForm())
    FOSubTabSetActiveTab(FOSubTabGetSubTabHandle(m_window->GetForm(), UpdateForms::kSubTabs),
                         UpdateForms::kTabUpdateNow, true);
  return 0;
}

bool OSUOverviewScreen::LoadData() {
  OSUOverviewScreenData* data = nullptr;
  m_manager->GetData(&data, false);
  if (!data) return false;
  if (!m_data)
    m_data = std::make_unique<OSUOverviewScreenData>(*data);
  else
    m_data->Assign(*data);
  if (IsInitialized()) FormMgrRefreshObj(m_subForm, 0);
  return true;
}

LXUpdateLXCommandBatchCommand::LXUpdateLXCommandBatchCommand()
    : LXCommandBatchCommand("lxw:update_service", 7, 12) {}

LXUpdateLXCommandBatchCommand::~LXUpdateLXCommandBatchCommand() = default;

// ---- opening ----------------------------------------------------------------------------------

bool ShowOneStepUpdateDlg() {
  HINSTANCE instance = GetOnlineInstance();
  if (HWND open = FindOurWindow(kWindowKindForm, UpdateForms::kWindow, instance)) {
    ChooseWindow(open);
    return true;
  }
  Instance().reset();  // a left-over one
  Instance() = std::make_unique<OneStepUpdateDlg>();
  OneStepUpdateDlg* window = Instance().get();
  if (!window->Init(0) ||
      window->GetParentManager()->GetAgentVersionText(window->AgentVersionText(), true) < 0) {
    Instance().reset();
    return true;
  }
  short result = -1;
  FormBinding version{kBindHostString, UpdateForms::kAgentVersion, &window->AgentVersionText(), 0};
  FormBinding tabs{kBindSubTab, UpdateForms::kSubTabs, window, 0};
  tabs.subTabProc = &OneStepUpdateDlg::SubTabProc;
  HWND form = FormWinCreate(instance, UpdateForms::kWindow, &OneStepUpdateDlg::FormProc, window,
                            window, nullptr, false, &result, {version, tabs});
  if (!form) {
    if (Instance().get() == window) Instance().reset();
    return false;
  }
  window->SetForm(form);
  ChooseWindow(form);
  return true;
}

OneStepUpdateDlg* CurrentUpdateDlg() { return Instance().get(); }

void CloseUpdateDlg() {
  OneStepUpdateDlg* window = Instance().get();
  if (window && window->GetForm() && FormWinIsOpen(window->GetForm()))
    FormWinAbort(window->GetForm());
  Instance().reset();
}
