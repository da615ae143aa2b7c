// The wizard's frame, what every pane shares, and the panes of the institution and the
// sign-in.
#include "setup/wizard/wizard_panes.h"

#include <string>

#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/strings.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/wizard/setup_ui_controller.h"

namespace {

constexpr int32_t kObjNext = 907;
constexpr int32_t kObjBack = 908;
constexpr int32_t kObjCancel = 909;
constexpr int32_t kObjWebSite = 4032;
constexpr int32_t kObjWebBack = 4033;
constexpr int32_t kObjLogo = 949;
constexpr int32_t kObjHeading = 957;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

}  // namespace

Util::TString WizardHelpId(const char* topic) {
  const bool classic = PrefGetPrefHandle()->GetBankFeedsMode() == 1;
  return Util::TString((std::string(classic ? "HAP_OLBC_" : "HAP_OLB_") + topic).c_str());
}

Util::TString HelpCommandFor(const Util::TString& helpId) {
  std::string command = "lxw:lxhelp?action=show&mode=default&scope=topic&hapid=";
  return Util::TString((command + helpId.c_str()).c_str());
}

Util::TString WizardHelpCommand(const char* topic) { return HelpCommandFor(WizardHelpId(topic)); }

// ---- the frame ----------------------------------------------------------------------------------

void COLBSetupWizardFrame::SetForm(HWND form) {
  m_pForm = form;
  m_hShownLogo = nullptr;
}

void COLBSetupWizardFrame::EnableNext() {
  if (m_pForm) FormMgrEnableObj(m_pForm, kObjNext);
}
void COLBSetupWizardFrame::EnableBack() {
  if (m_pForm) FormMgrEnableObj(m_pForm, kObjBack);
}
void COLBSetupWizardFrame::EnableCancel() {
  if (m_pForm) FormMgrEnableObj(m_pForm, kObjCancel);
}
void COLBSetupWizardFrame::DisableNext() {
  if (m_pForm) FormMgrDisableObj(m_pForm, kObjNext);
}
void COLBSetupWizardFrame::DisableBack() {
  if (m_pForm) FormMgrDisableObj(m_pForm, kObjBack);
}
void COLBSetupWizardFrame::DisableCancel() {
  if (m_pForm) FormMgrDisableObj(m_pForm, kObjCancel);
}

void COLBSetupWizardFrame::ShowWebSiteButtons(bool show) {
  if (!m_pForm) return;
  if (show) {
    FormMgrHideObj(m_pForm, kObjBack);
    FormMgrHideObj(m_pForm, kObjNext);
    FormMgrShowObj(m_pForm, kObjWebBack);
    FormMgrShowObj(m_pForm, kObjWebSite);
  } else {
    FormMgrHideObj(m_pForm, kObjWebBack);
    FormMgrHideObj(m_pForm, kObjWebSite);
    FormMgrShowObj(m_pForm, kObjBack);
    FormMgrShowObj(m_pForm, kObjNext);
  }
}

void COLBSetupWizardFrame::SetNextTitle(const Util::TString& text) {
  if (m_pForm) FormMgrSetObjTitle(m_pForm, kObjNext, text.c_str());
}

void COLBSetupWizardFrame::SetPaneHeading(const Util::TString& text) {
  if (m_pForm) FormMgrSetObjTitle(m_pForm, kObjHeading, SetupText(6, text.c_str()).c_str());
}

void COLBSetupWizardFrame::SetWindowTitle(const Util::TString& text) {
  if (m_pForm) FormMgrSetObjTitle(m_pForm, 0, text.c_str());
}

void COLBSetupWizardFrame::ShowFILogo() {
  if (!m_pForm) return;
  HBITMAP logo = Master().GetData().GetFILogo();
  if (!m_hShownLogo || m_hShownLogo != logo) {
    m_hShownLogo = logo;
    if (logo)
      FormObjSendMessage(FormWinGetObjHandle(m_pForm, kObjLogo), kObjMsgSetBitmap,
                         reinterpret_cast<intptr_t>(logo));
  }
  // A setup without a logo leaves the object as it was.
  if (m_hShownLogo) {
    FormMgrShowObj(m_pForm, kObjLogo);
    FormMgrRefreshObj(m_pForm, kObjLogo);
  }
}

void COLBSetupWizardFrame::HideFILogo() {
  if (m_pForm) FormMgrHideObj(m_pForm, kObjLogo);
}

void COLBSetupWizardFrame::OnNext() { m_pController->OnNext(); }
void COLBSetupWizardFrame::OnBack() { m_pController->OnBack(); }
void COLBSetupWizardFrame::OnCancel() { m_pController->OnCancel(); }

// ---- every pane ---------------------------------------------------------------------------------

HWND CWizardPaneBase::Form() const { return m_pController->GetWizardForm(); }

void CWizardPaneBase::ShowSubForm() const {
  HWND form = Form();
  if (!form) return;
  for (int32_t object : m_vecObjects) FormMgrShowObj(form, object);
}

// ---- the institution ----------------------------------------------------------------------------

namespace {
constexpr int32_t kObjAccountLine = 925;
constexpr int32_t kObjFICombo = 912;
constexpr int32_t kObjUpdateDirectory = 910;
constexpr int32_t kObjAboutLink = 898;
constexpr int32_t kObjNotListedLink = 899;
constexpr short kNoInstitutionChosen = 46;
}  // namespace

COLBSetupSubFormSelectFI::COLBSetupSubFormSelectFI(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1096,
                      {kObjAccountLine, 911, kObjFICombo, kObjAboutLink, kObjNotListedLink,
                       kObjUpdateDirectory}) {}

long COLBSetupSubFormSelectFI::OnSubFormInit(HWND form) {
  m_strEnteredFIName.Clear();
  return FormWinSetOffsets(form, {m_pController->MakeFIComboBinder(kObjFICombo)}) ? 0 : 1;
}

void COLBSetupSubFormSelectFI::Show() {
  const COLBSetupData& data = Master().GetData();
  m_pController->SetNextButtonNext();
  m_pController->EnableBackButton(false);
  m_pController->EnableCancelButton(true);
  // Next stays enabled while no name is picked: a headless form offers no disabled button to
  // press once a name is picked in the same answer, so an empty name is refused on Next.
  m_pController->EnableNextButton(true);
  m_pController->ShowFILogo(false);
  m_pController->SetPaneHeading(SetupText(9));
  if (HWND form = Form())
    FormMgrSetObjTitle(form, kObjAccountLine,
                       (std::string(SetupText(7).c_str()) + data.m_strTitle.c_str()).c_str());
  ShowSubForm();
  if (HWND form = Form()) FormMgrSelectObj(form, kObjFICombo, 2);
}

bool COLBSetupSubFormSelectFI::ValidateUserEntry() {
  if (!m_strEnteredFIName.IsEmpty()) return true;
  COLBSetupUIController::ValidationWarnMsg(Form(), kNoInstitutionChosen, kObjFICombo);
  return false;
}

void COLBSetupSubFormSelectFI::OnObjectChanged(int32_t object) {
  if (object != kObjFICombo) return;
  m_strEnteredFIName = m_pController->GetPickedFIName();
  Master().SetSelectedFIName(m_strEnteredFIName);
  if (HWND form = Form()) FormMgrRefreshObj(form, kObjFICombo);
}

long COLBSetupSubFormSelectFI::OnObjClick(int32_t object) {
  if (object == kObjUpdateDirectory)
    ExecuteCommand("lxw:online_banking_update_fidir?ForceUpdateCheck=true");
  return 0;
}

bool COLBSetupSubFormSelectFI::GetLinkInfo(int32_t object, Util::TString& kind, Util::TString& text,
                                           Util::TString& command) {
  if (object == kObjAboutLink) {
    kind = "Default";
    text = SetupText(67);
    command = WizardHelpCommand("INFO_ONLINEBANK_SETUPWIZLINK");
    return true;
  }
  if (object == kObjNotListedLink) {
    kind = "Default";
    text = SetupText(66);
    command = WizardHelpCommand("FI_NOT_ON_LIST");
    return true;
  }
  return false;
}

// ---- the sign-in --------------------------------------------------------------------------------

namespace {
constexpr int32_t kObjLoginInfo = 4100;
constexpr int32_t kObjSupportInfo = 4101;
constexpr int32_t kObjAccountInfoHtml = 945;
constexpr int32_t kObjUserID = 920;
constexpr int32_t kObjUserHint = 956;
constexpr int32_t kObjPIN = 922;
constexpr int32_t kObjPINHint = 955;
constexpr int32_t kObjConfirmPIN = 924;
constexpr uint32_t kHintColor = 0x009900;
}  // namespace

COLBSetupSubFormUserNamePIN::COLBSetupSubFormUserNamePIN(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1097,
                      {944, kObjLoginInfo, kObjSupportInfo, kObjAccountInfoHtml, kObjUserHint,
                       kObjUserID, kObjPINHint, kObjPIN, kObjConfirmPIN, 932}) {}

long COLBSetupSubFormUserNamePIN::OnSubFormInit(HWND form) {
  bool bound = FormWinSetOffsets(
      form, {m_pController->MakeUserIDBinder(kObjUserID), m_pController->MakePINBinder(kObjPIN),
             m_pController->MakeConfirmPINBinder(kObjConfirmPIN)});
  if (!bound) return 1;
  FormWinSetObjColor(form, kObjUserHint, kHintColor);
  FormWinSetObjColor(form, kObjPINHint, kHintColor);
  return 0;
}

void COLBSetupSubFormUserNamePIN::Show() {
  const COLBSetupData& data = Master().GetData();
  m_pController->SetNextButtonSignIn();
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->EnableNextButton(true);
  // Every visit starts from empty entries.
  m_pController->SetEnteredPIN(Util::TString());
  m_pController->SetEnteredConfirmPIN(Util::TString());
  m_pController->SetEnteredUserID(Util::TString());
  m_pController->ShowFILogo(true);
  m_pController->SetPaneHeading(SetupText(14, data.m_strFIName.c_str()));
  HWND form = Form();
  if (!form) return;
  const auto& html = data.GetSetupHTML();
  const std::pair<const char*, int32_t> kHtml[] = {
      {"SetupAccountLoginInfoHTML", kObjLoginInfo},
      {"SetupAccountSupportURLInfoHTML", kObjSupportInfo},
      {"SetupAccountInfoHTML", kObjAccountInfoHtml}};
  for (const auto& [key, object] : kHtml)
    if (auto found = html.find(key); found != html.end())
      FormMgrSetObjTitle(form, object, found->second.c_str());
  FormMgrSetObjTitle(form, kObjUserHint, SetupText(25, data.GetCustomerIDLabel().c_str()).c_str());
  FormMgrSetObjTitle(form, kObjPINHint, SetupText(25, data.GetPINLabel().c_str()).c_str());
  ShowSubForm();
  FormMgrRefreshObj(form, 0);  // the emptied entries as the fields show them
  FormMgrSelectObj(form, kObjUserID, 4);
}

bool COLBSetupSubFormUserNamePIN::ValidateUserEntry() {
  COLBSetupMasterController& master = Master();
  HWND form = Form();
  if (!master.IsUserEntryValid(kOLBSetupValidateUserID)) {
    COLBSetupUIController::ValidationWarnMsg(form, 57, kObjUserID);
    return false;
  }
  Util::TString stored;
  if (!master.CheckLoginAgainstLinkedAccounts(stored)) {
    // The warning names the customer id the institution's other account was set up with.
    Util::TString format;
    format.LoadStringA(GetOnlineInstance(), StringList::kInterviewWarnings, 64);
    COLBSetupUIController::ValidationWarnMsg(form, FillText(format, stored.c_str()), kObjUserID);
    return false;
  }
  if (!master.IsUserEntryValid(kOLBSetupValidatePIN)) {
    COLBSetupUIController::ValidationWarnMsg(form, 58, kObjPIN);
    return false;
  }
  if (Util::CompareStrings(m_pController->GetPINText().c_str(),
                           m_pController->GetConfirmPINText().c_str(),
                           Util::kCaseSensitive) != Util::kEqual) {
    COLBSetupUIController::ValidationWarnMsg(form, 61, kObjConfirmPIN);
    return false;
  }
  return true;
}
