// The panes of the introduction (the host account to set up), the connection type, the Web
// Connect hand-over, the completed setup and the setup's error.
#include <string>

#include "host/listlib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/strings.h"

#include "base/module_instance.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/engine/setup_rule_engine.h"
#include "setup/wizard/setup_ui_controller.h"
#include "setup/wizard/wizard_panes.h"
#include "update/launch_browser.h"

namespace {

constexpr int32_t kObjNext = 907;
constexpr int32_t kObjBack = 908;
constexpr uint32_t kGreen = 0x009900;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

}  // namespace

// ---- the introduction --------------------------------------------------------------------------

namespace {
constexpr int32_t kObjLXAccount = 947;
}  // namespace

COLBSetupSubFormIntro::COLBSetupSubFormIntro(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1095, {948, kObjLXAccount}) {}

long COLBSetupSubFormIntro::OnSubFormInit(HWND form) {
  if (!FormWinSetOffsets(form, {m_pController->MakeLXAccountBinder(kObjLXAccount)})) return 1;
  FOEditAddFilter(form, kObjLXAccount, new ExcludeOnlineEnabledAccts());  // the field owns it
  return 0;
}

void COLBSetupSubFormIntro::Show() {
  m_pController->SetNextButtonNext();
  m_pController->EnableBackButton(false);
  m_pController->EnableCancelButton(true);
  m_pController->EnableNextButton(!Master().GetData().m_strTitle.IsEmpty());
  m_pController->SetPaneHeading(SetupText(8));
  ShowSubForm();
  if (HWND form = Form()) FormMgrSelectObj(form, kObjLXAccount, 2);
}

void COLBSetupSubFormIntro::OnObjectChanged(int32_t object) {
  if (object != kObjLXAccount) return;
  CAccnt account(m_pController->GetChosenLXAccount());
  if (account.IsValid()) {
    if (account.GetRecNum() < 1) return;
    Master().SetSelectedLXAccount(static_cast<uint32_t>(account.GetRecNum()));
    m_pController->RefreshSelectionTitle();
    m_pController->EnableNextButton(true);
  } else {
    m_pController->EnableNextButton(false);
  }
  if (HWND form = Form()) FormMgrRefreshObj(form, kObjLXAccount);
}

bool COLBSetupSubFormIntro::ValidateUserEntry() {
  // Each test warns on its own, so one Next may say all that is wrong.
  HWND form = Form();
  CAccnt account(m_pController->GetChosenLXAccount());
  bool valid = true;
  if (!account.IsValid()) {
    COLBSetupUIController::ValidationWarnMsg(form, 67, kObjLXAccount);
    valid = false;
  }
  if (!Master().IsUserEntryValid(kOLBSetupValidateLXAccountNotOnline)) {
    COLBSetupUIController::ValidationWarnMsg(form, 66, kObjLXAccount);
    valid = false;
  }
  if (!account.IsUSDCurrency()) {
    COLBSetupUIController::ValidationWarnMsg(form, 68, -1);
    valid = false;
  }
  return valid;
}

// ---- the connection type ---------------------------------------------------------------------

namespace {
constexpr int32_t kObjFirstLine = 925;
constexpr int32_t kObjDirectConnect = 970;
constexpr int32_t kObjWebConnect = 971;
constexpr int32_t kObjFeeLine = 973;
constexpr int32_t kObjExplain = 974;
constexpr int32_t kObjFree = 976;
constexpr int32_t kObjCompare = 977;
constexpr int32_t kObjExplainPicture = 4047;
}  // namespace

COLBSetupSubFormConnectionType::COLBSetupSubFormConnectionType(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1103,
                      {kObjFirstLine, 969, kObjDirectConnect, kObjWebConnect, 972, kObjFeeLine,
                       kObjExplain, kObjExplainPicture, 975, kObjFree, kObjCompare}) {}

long COLBSetupSubFormConnectionType::OnSubFormInit(HWND form) {
  m_pFormMgr = form;
  bool bound = FormWinSetOffsets(form, {m_pController->MakeConnectionTypeBinder(kObjDirectConnect),
                                        m_pController->MakeConnectionTypeBinder(kObjWebConnect)});
  if (!bound) return 1;
  FormWinSetObjColor(form, kObjFeeLine, kGreen);
  FormWinSetObjColor(form, kObjFree, kGreen);
  FormWinSetObjColor(form, kObjDirectConnect, 0);
  FormWinSetObjColor(form, kObjWebConnect, 0);
  return 0;
}

void COLBSetupSubFormConnectionType::Show() {
  const COLBSetupData& data = Master().GetData();
  // Every visit offers Direct Connect first.
  m_pController->SetChosenConnectionType(COLBSetupData::kConnectionTypeDirectConnect);
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(true);
  m_pController->SetPaneHeading(SetupText(11, data.m_strFIName.c_str()));
  HWND form = Form();
  if (!form) return;
  FormMgrSetObjTitle(form, kObjFirstLine,
                     "Your financial institution provides two ways to connect:");
  const Util::TString& fee = data.GetConnectionTypePageBankFeeDisplayText();
  FormMgrSetObjTitle(form, kObjFeeLine, fee.c_str());
  ShowSubForm();
  bool explain = !data.GetFees().IsEmpty() &&
                 Util::CompareStrings(fee.c_str(), SetupText(63).c_str(), Util::kCaseSensitive) !=
                     Util::kEqual;
  if (!explain) {
    FormMgrHideObj(m_pFormMgr, kObjExplain);
    FormMgrHideObj(m_pFormMgr, kObjExplainPicture);
  }
  FormMgrRefreshObj(form, 0);
}

long COLBSetupSubFormConnectionType::OnObjClick(int32_t object) {
  switch (object) {
    case kObjDirectConnect:
    case kObjWebConnect:
      return -1;  // the binding keeps the choice
    case kObjExplain:
      LaunchBrowser(nullptr, Master().GetData().GetFees().c_str(), 1, 0, 0);
      return -1;
    default:
      Util::GetOps().Log(Util::kLevelError, Util::kEventAssert, LX_HERE,
                         "Invalid object passed into OnOjbClick in COLBSetupSubFormConnectionType");
      return 0;
  }
}

bool COLBSetupSubFormConnectionType::GetLinkInfo(int32_t object, Util::TString& kind,
                                                 Util::TString& text, Util::TString& command) {
  if (object == kObjCompare) {
    kind = "Default";
    text = SetupText(70);
    command = WizardHelpCommand("SETUPWIZ_SELECT_CONNECTION_TYPE");
  } else if (object == kObjExplain) {
    kind = "Tip";
    text = SetupText(71);
  }
  return true;
}

// ---- Web Connect -------------------------------------------------------------------------------

namespace {
constexpr int32_t kObjSetupLine = 929;
constexpr int32_t kObjRequired = 4031;
constexpr int32_t kObjInstructions = 4104;
}  // namespace

COLBSetupSubFormWebConnectInfo::COLBSetupSubFormWebConnectInfo(COLBSetupUIController* controller)
    : CWizardPaneBase(
          controller, 1098,
          {kObjSetupLine, kObjRequired, 4105, 4106, 4107, 4108, 4109, kObjInstructions}) {}

void COLBSetupSubFormWebConnectInfo::Show() {
  const COLBSetupData& data = Master().GetData();
  m_pController->ShowWebSiteButtons();
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(false);
  if (HWND form = Form()) {
    FormMgrSetObjTitle(form, kObjRequired, SetupText(31, data.m_strFIName.c_str()).c_str());
    FormMgrSetObjTitle(form, kObjSetupLine, SetupText(30, data.m_strFIName.c_str()).c_str());
  }
  m_pController->SetPaneHeading(SetupText(17));
  ShowSubForm();
}

bool COLBSetupSubFormWebConnectInfo::GetLinkInfo(int32_t object, Util::TString& kind,
                                                 Util::TString& text, Util::TString& command) {
  if (object != kObjInstructions) return false;
  kind = "Default";
  text = SetupText(68);
  command = WizardHelpCommand("HOW_DOWNLOAD_FROM_WEBSITE");
  return true;
}

// ---- the completed setup ---------------------------------------------------------------------

namespace {
constexpr int32_t kObjMainLine = 4036;
constexpr int32_t kObjLogo = 4040;
constexpr int32_t kObjDownloadLine = 4037;
constexpr int32_t kObjPicture = 4103;
constexpr int32_t kObjCentreLine = 4102;
constexpr int32_t kObjBillPayOffer = 4038;
constexpr int32_t kObjBillPay = 4039;
constexpr int32_t kDefaultLogo = 5163;
}  // namespace

COLBSetupSubFormSuccess::COLBSetupSubFormSuccess(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1100,
                      {kObjMainLine, kObjLogo, kObjDownloadLine, kObjPicture, kObjCentreLine,
                       kObjBillPayOffer, kObjBillPay}) {}

COLBSetupSubFormSuccess::~COLBSetupSubFormSuccess() {
  // The host's bank logos are its own to free; this one the pane loaded itself.
  if (m_hDefaultLogo) DeleteObject(m_hDefaultLogo);
}

long COLBSetupSubFormSuccess::OnSubFormInit(HWND form) {
  if (!FormWinSetOffsets(form, {m_pController->MakeBillPayBinder(kObjBillPay)})) return 1;
  FormWinSetObjColor(form, kObjMainLine, 0x0066FF);
  FormWinSetObjColor(form, kObjDownloadLine, kGreen);
  FormWinSetObjColor(form, kObjBillPay, 0);
  return 0;
}

void COLBSetupSubFormSuccess::Show() {
  COLBSetupMasterController& master = Master();
  const COLBSetupData& data = master.GetData();
  m_pController->SetNextButtonFinish();
  m_pController->EnableNextButton(true);
  // The account is linked and downloaded: neither Back nor Cancel may undo it now.
  m_pController->EnableBackButton(false);
  m_pController->EnableCancelButton(false);
  m_pController->ShowFILogo(false);
  HWND form = Form();
  if (!form) return;
  HBITMAP logo = data.GetFILogo();
  if (!logo) {
    if (!m_hDefaultLogo) m_hDefaultLogo = LoadModuleBitmap(GetOnlineInstance(), kDefaultLogo);
    logo = m_hDefaultLogo;
  }
  FormObjSendMessage(FormWinGetObjHandle(form, kObjLogo), kObjMsgSetBitmap,
                     reinterpret_cast<intptr_t>(logo));
  FormMgrRefreshObj(form, kObjLogo);
  ShowSubForm();
  const char* title = data.m_strTitle.c_str();
  const char* fiName = data.m_strFIName.c_str();
  if (master.IsSelectedFIBillPayService()) {
    // The bill-payment service downloads nothing and offers nothing more.
    FormMgrSetObjTitle(form, kObjMainLine, SetupText(65, title, fiName).c_str());
    for (int32_t object : {kObjBillPayOffer, kObjBillPay, kObjCentreLine, kObjPicture})
      FormMgrHideObj(form, object);
  } else {
    FormMgrSetObjTitle(form, kObjMainLine, SetupText(32, title, fiName).c_str());
    COLBFIAccountInfo selected;
    if (data.GetSelectedFIAccount(selected) == kOLBSetupSuccess)
      FormMgrSetObjTitle(form, kObjDownloadLine,
                         SetupText(33, master.GetNumDownloadedTxnsString().c_str(),
                                   selected.m_strDisplayName.c_str())
                             .c_str());
    if (data.IsSelectedFIAccountBillPaySupported()) {
      FormMgrSetObjTitle(form, kObjBillPayOffer, SetupText(34, fiName).c_str());
    } else {
      FormMgrHideObj(form, kObjBillPayOffer);
      FormMgrHideObj(form, kObjBillPay);
    }
  }
  m_pController->SetPaneHeading(SetupText(18));
  FormMgrSelectObj(form, kObjNext, 2);
  FormMgrRefreshObj(form, 0);
}

// ---- the setup's error -------------------------------------------------------------------------

namespace {
constexpr int32_t kObjErrorText = 961;
}  // namespace

COLBSetupSubFormError::COLBSetupSubFormError(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1106, {kObjErrorText}) {}

void COLBSetupSubFormError::Show() {
  m_pController->SetNextButtonNext();
  m_pController->EnableNextButton(false);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(false);
  m_pController->SetPaneHeading(SetupText(19));
  HWND form = Form();
  if (!form) return;
  FormMgrSetObjTitle(form, kObjErrorText, Master().GetErrorText().c_str());
  ShowSubForm();
  FormMgrSelectObj(form, kObjBack, 2);
}
