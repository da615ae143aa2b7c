// The wizard's user interface controller.
//   the account list ... bound values and their setters ... pick list and account list ...
//   warnings and contact texts ... the window, its pages and its procedure ... navigation
#include "setup/wizard/setup_ui_controller.h"

#include <cstring>
#include <string>

#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/memory.h"

#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/wizard/setup_wizard_dialogs.h"

namespace {

using Data = COLBSetupData;

constexpr int32_t kWizardForm = 1091;
constexpr int32_t kAccountColumns = 939;
constexpr int32_t kObjHeading = 957;
constexpr int32_t kObjTitle = 937;
constexpr int32_t kObjAccountLine = 925;
constexpr int32_t kObjFICombo = 912;
constexpr int32_t kObjUpdateDirectory = 910;
constexpr int32_t kObjFeeText = 1104;
constexpr int32_t kObjDirectConnect = 1116;
constexpr int32_t kObjWebConnect = 1117;
constexpr int32_t kObjLoginInfo = 4100;
constexpr int32_t kObjSupportInfo = 4101;
constexpr int32_t kObjAccountInfoHtml = 945;
constexpr int32_t kObjUserID = 920;
constexpr int32_t kObjUserHint = 956;
constexpr int32_t kObjPIN = 922;
constexpr int32_t kObjPINHint = 955;
constexpr int32_t kObjConfirmPIN = 924;
constexpr int32_t kObjFIAccounts = 938;
constexpr int32_t kObjAccountType = 4095;
constexpr int32_t kObjFirstTypeRadio = 4090;
constexpr int32_t kObjAccountNumber = 4098;
constexpr int32_t kObjRoutingNumber = 4099;
constexpr int32_t kObjWebConnectText = 4112;
constexpr int32_t kObjOutcome = 4110;
constexpr int32_t kObjBillPay = 4111;
constexpr int32_t kObjErrorText = 4113;
constexpr int32_t kObjBack = 908;
constexpr int32_t kObjWebBack = 4033;
constexpr int32_t kObjNext = 907;
constexpr int32_t kObjWebSite = 4032;
constexpr int32_t kObjCancel = 909;
constexpr int32_t kObjHelp = 53;
constexpr long kCancelAnswer = 0xFFFF;
constexpr short kNoInstitutionChosen = 46;

struct PaneObjects {
  WizardPane pane;
  std::vector<int32_t> objects;
};
const PaneObjects kPaneObjects[] = {
    {WizardPane::kSelectFI, {kObjAccountLine, kObjFICombo, kObjUpdateDirectory}},
    {WizardPane::kConnectionType, {kObjFeeText, 1102, kObjDirectConnect, kObjWebConnect}},
    {WizardPane::kUserNamePIN,
     {kObjLoginInfo, kObjSupportInfo, kObjAccountInfoHtml, kObjUserID, kObjUserHint, kObjPIN,
      kObjPINHint, kObjConfirmPIN, 932}},
    {WizardPane::kAccountInfo, {kObjFIAccounts}},
    {WizardPane::kAccountNumber,
     {kObjAccountType, 4090, 4091, 4092, 4093, 4094, kObjAccountNumber, kObjRoutingNumber}},
    {WizardPane::kWebConnectInfo, {kObjWebConnectText}},
    {WizardPane::kSuccess, {kObjOutcome, kObjBillPay}},
    {WizardPane::kError, {kObjErrorText}},
};

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

Util::TString Text(short entry, const char* first = nullptr, const char* second = nullptr) {
  return SetupText(entry, first, second);
}

bool ClassicMode() { return PrefGetPrefHandle()->GetBankFeedsMode() == 1; }

std::string Help(const char* topic) {
  return std::string(ClassicMode() ? "HAP_OLBC_" : "HAP_OLB_") + topic;
}

}  // namespace

// ---- the account list -------------------------------------------------------------------------

void CTabListEx::DrawColField(LXDrawRec* draw, int32_t column, const LXRect& rect) {
  int32_t row = LXDrawRecGetRow(draw);
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 ||
      static_cast<size_t>(column) >= m_rows[static_cast<size_t>(row)].size())
    return;
  DrawStr(draw, m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].c_str(), rect,
          GetColJust(column));
}

char* CTabListEx::GetColText(int32_t row, int32_t column) {
  const char* text = "?";
  if (row >= 0 && static_cast<size_t>(row) < m_rows.size() && column >= 0 &&
      static_cast<size_t>(column) < m_rows[static_cast<size_t>(row)].size())
    text = m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].c_str();
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Util::GetMemoryManager()->Allocate(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// ---- the controller ---------------------------------------------------------------------------

COLBSetupUIController::COLBSetupUIController() : m_pFIPickList(PickListNew()) { CreatePanes(); }

COLBSetupUIController::~COLBSetupUIController() {
  WipeTString(m_strEnteredPIN);
  WipeTString(m_strEnteredConfirmPIN);
  WipeTString(m_strEnteredUserID);
  WipeTString(m_strEnteredAccountNumber);
  WipeTString(m_strEnteredRoutingNumber);
  PickListDelete(m_pFIPickList);
}

void COLBSetupUIController::CreatePanes() {
  // The topic of each page, by the bank-feeds mode of the moment the pages are made.
  const std::pair<WizardPane, const char*> kTopics[] = {
      {WizardPane::kSelectFI, "SETUPWIZ_SELECT_FI"},
      {WizardPane::kUserNamePIN, "SETUPWIZ_SIGN_IN_TO_ACCT"},
      {WizardPane::kConnectionType, "SETUPWIZ_SELECT_CONNECTION_TYPE"},
      {WizardPane::kAccountNumber, "SETUPWIZ_BANK_ACCT_INFO"},
      {WizardPane::kAccountInfo, "SETUPWIZ_SELECT_ACCOUNT"},
      {WizardPane::kWebConnectInfo, "HOW_DOWNLOAD_FROM_WEBSITE"},
      {WizardPane::kSuccess, "SETUPWIZ_SETUP_COMPLETE"},
      {WizardPane::kError, "SETUPWIZ_ERROR"},
  };
  for (const auto& [pane, topic] : kTopics) m_mapHelpIds.emplace(pane, Help(topic).c_str());
}

int32_t COLBSetupUIController::GetHelpTopic(Util::TString* topic) const {
  if (!topic) return 1;
  auto found = m_mapHelpIds.find(m_eCurrentPane);
  *topic = found == m_mapHelpIds.end() ? Util::TString("NO_HAP_ID") : found->second;
  return 1;
}

// ---- bound values ------------------------------------------------------------------------------

void COLBSetupUIController::SetEnteredUserID(const Util::TString& id) {
  m_strEnteredUserID = id;
  Master().SetUserID(id);
}

void COLBSetupUIController::SetEnteredPIN(const Util::TString& pin) {
  if (&pin != &m_strEnteredPIN) {
    WipeTString(m_strEnteredPIN);
    m_strEnteredPIN = pin;
  }
  Master().SetPin(m_strEnteredPIN);
}

void COLBSetupUIController::SetEnteredConfirmPIN(const Util::TString& pin) {
  if (&pin == &m_strEnteredConfirmPIN) return;
  WipeTString(m_strEnteredConfirmPIN);
  m_strEnteredConfirmPIN = pin;
}

void COLBSetupUIController::SetEnteredAccountNumber(const Util::TString& number) {
  m_strEnteredAccountNumber = number;
  Master().SetEnteredAccount(m_strEnteredAccountNumber, m_strEnteredRoutingNumber,
                             GetEnteredAccountType());
  Master().AddUserEnteredFIAccount(true);
}

void COLBSetupUIController::SetEnteredRoutingNumber(const Util::TString& number) {
  m_strEnteredRoutingNumber = number;
  Master().SetEnteredAccount(m_strEnteredAccountNumber, m_strEnteredRoutingNumber,
                             GetEnteredAccountType());
  Master().AddUserEnteredFIAccount(true);
}

void COLBSetupUIController::SetEnteredAccountType(int16_t type) {
  m_nEnteredAccountType = type;
  Master().SetEnteredAccount(m_strEnteredAccountNumber, m_strEnteredRoutingNumber,
                             GetEnteredAccountType());
}

int32_t COLBSetupUIController::GetEnteredAccountType() const {
  if (m_nEnteredAccountType >= 0 && m_nEnteredAccountType <= 4) return m_nEnteredAccountType;
  return COLBFIAccountInfo::kUnknown;
}

void COLBSetupUIController::SetChosenConnectionType(int32_t type) {
  m_eChosenConnectionType = type;
  Master().SetConnectionType(static_cast<Data::enumConnectionType>(type));
}

void COLBSetupUIController::SetEnteredFIName(int32_t pickListId) {
  m_nPickedFI = pickListId;
  Util::TString name;
  if (pickListId >= 0 && static_cast<size_t>(pickListId) < m_vecFINames.size())
    name = m_vecFINames[static_cast<size_t>(pickListId)];
  Master().SetSelectedFIName(name);
}

// ---- the pick list and the account list --------------------------------------------------------

void COLBSetupUIController::FillFIPickList() {
  // The combo box of the desktop filters as the user types; the headless engine offers the
  // names as one pick list.
  PickListDelete(m_pFIPickList);
  m_pFIPickList = PickListNew();
  m_vecFINames.clear();
  for (const Util::TString& name : Master().GetMutableData().GetFIList()) {
    PickListAddItem(m_pFIPickList, static_cast<int32_t>(m_vecFINames.size()), name.c_str());
    m_vecFINames.push_back(name);
  }
  m_nPickedFI = -1;
  if (m_pForm) GiveFormPickList();
}

void COLBSetupUIController::GiveFormPickList() {
  // The form's object keeps a copy of its own, so that a refill never pulls a list from under it.
  PickListHandle copy = PickListNew();
  for (int32_t i = 0, n = PickListCountItems(m_pFIPickList); i < n; ++i)
    PickListAddItem(copy, PickListGetItemID(m_pFIPickList, i),
                    PickListGetItemText(m_pFIPickList, i));
  FormMgrSetObjPickListHandle(m_pForm, kObjFICombo, copy);
  FormMgrRefreshObj(m_pForm, kObjFICombo);
}

void COLBSetupUIController::FillFIAccountList() {
  if (!m_pFIAccountList) return;
  std::vector<std::vector<Util::TString>> rows;
  if (Master().GetFIAccountsInfoForSelectedFI(rows) != kOLBSetupSuccess) return;
  int32_t count = static_cast<int32_t>(rows.size());
  m_pFIAccountList->SetRows(std::move(rows));
  m_pFIAccountList->SetRowCount(count);
  m_pFIAccountList->Click(-1, false);
  if (m_pForm) FormMgrRefreshObj(m_pForm, kObjFIAccounts);
}

// ---- warnings and contact texts ----------------------------------------------------------------

void COLBSetupUIController::ValidationWarnMsg(HWND form, short entry, int32_t object) {
  WarnMsgO(GetOnlineInstance(), StringList::kInterviewWarnings, entry);
  if (form && object >= 1) FormMgrSelectObj(form, object, 2);
}

void COLBSetupUIController::ValidationWarnMsg(HWND form, const Util::TString& text,
                                              int32_t object) {
  LXWarnMsgO(nullptr, LX_HERE, text.c_str(), false);
  if (form && object >= 1) FormMgrSelectObj(form, object, 2);
}

Util::TString COLBSetupUIController::GetPINAvailabilityText() const {
  const Data& data = Master().GetData();
  int32_t days = data.GetPINDeliveryDays();
  std::string text;
  if (days == 0) {
    text = Text(53, data.GetPINLabel().c_str()).c_str();
  } else {
    std::string when = days < 0 ? Text(54).c_str() : std::to_string(days);
    text = Text(52, data.GetPINLabel().c_str(), when.c_str()).c_str();
  }
  const char* method = data.GetSignUpPINDeliveryMethod().c_str();
  short suffix = std::strcmp(method, "Phone") == 0  ? 57
                 : std::strcmp(method, "Web") == 0  ? 55
                 : std::strcmp(method, "Mail") == 0 ? 56
                                                    : 62;
  text += Text(suffix).c_str();
  return Util::TString(text.c_str());
}

Util::TString COLBSetupUIController::GetActivationFollowUpText() const {
  return Text(50, Master().GetData().GetPINLabel().c_str());
}

Util::TString COLBSetupUIController::GetPINFollowUpText() const {
  return Text(51, Master().GetData().GetPINLabel().c_str());
}

Util::TString COLBSetupUIController::GetPhoneContactText() const {
  const Data& data = Master().GetData();
  Util::TString phone = data.GetFISignUpPhone();
  if (phone.IsEmpty()) phone = data.GetFISupportPhone();
  bool preferred = std::strcmp(data.GetPreferredContactMethod().c_str(), "Phone") == 0;
  return Text(preferred ? 48 : 49, HtmlEscaped(phone).c_str());
}

Util::TString COLBSetupUIController::GetWebContactText() const {
  const Data& data = Master().GetData();
  bool preferred = std::strcmp(data.GetPreferredContactMethod().c_str(), "Web") == 0;
  return Text(preferred ? 46 : 47, LinkValue(data.GetFIEnrollmentWebsite()).c_str(),
              HtmlEscaped(data.m_strFIName).c_str());
}

Util::TString COLBSetupUIController::GetSpecialInstructionsText() const {
  return Text(60, HtmlEscaped(Master().GetData().GetLXSpecialInstructions()).c_str());
}

Util::TString COLBSetupUIController::GetFeesMayApplyText() const { return Text(58); }

Util::TString COLBSetupUIController::GetFeesExplainLinkText() const {
  const Util::TString& fees = Master().GetData().GetFees();
  if (fees.IsEmpty()) return Util::TString();
  return Text(61, LinkValue(fees).c_str());
}

// ---- the dialogs -------------------------------------------------------------------------------

int32_t COLBSetupUIController::RunSelectFIBranchDialog() {
  COLBSetupSelectFIBranchDLG dialog;
  return dialog.Run();
}

int32_t COLBSetupUIController::RunChangePinDialog() {
  COLBSetupChangePinDLG dialog(*this);
  return dialog.Run();
}

// ---- the window --------------------------------------------------------------------------------

int32_t COLBSetupUIController::EnsureWizardWindow() {
  if (m_bWizardCreated) return 0;
  m_bWizardCreated = 1;  // once per run, even after the window has closed
  CreateWizardWindow();
  return 0;
}

std::vector<FormBinding> COLBSetupUIController::Bindings() {
  std::vector<FormBinding> b;
  b.push_back({kBindHostString, kObjTitle, &m_strSelectionTitle, 0});
  b.push_back({kBindPickList, kObjFICombo, &m_nPickedFI, 4});
  b.push_back({kBindRadio, kObjDirectConnect, &m_eChosenConnectionType, 4});
  b.push_back({kBindRadio, kObjWebConnect, &m_eChosenConnectionType, 4});
  b.push_back({kBindHostString, kObjUserID, &m_strEnteredUserID, 32});
  b.push_back({kBindHostString, kObjPIN, &m_strEnteredPIN, 32});
  b.push_back({kBindHostString, kObjConfirmPIN, &m_strEnteredConfirmPIN, 32});
  for (int32_t radio = kObjFirstTypeRadio; radio < kObjFirstTypeRadio + 5; ++radio)
    b.push_back({kBindRadio, radio, &m_nEnteredAccountType, 2});
  b.push_back({kBindHostString, kObjAccountNumber, &m_strEnteredAccountNumber, 48});
  b.push_back({kBindHostString, kObjRoutingNumber, &m_strEnteredRoutingNumber, 9});
  b.push_back({kBindCheck, kObjBillPay, &m_bBillPayChecked, 1});
  return b;
}

void COLBSetupUIController::CreateWizardWindow() {
  FillFIPickList();
  const Util::TString& title = Master().GetData().m_strTitle;
  if (!title.IsEmpty()) m_strSelectionTitle = title;
  FormWinCreate(GetOnlineInstance(), kWizardForm, &COLBSetupUIController::FormProc, this, this,
                nullptr, true, nullptr, Bindings());
  m_pForm = nullptr;  // the modal window has closed
}

int32_t COLBSetupUIController::CloseWizardModalDlg() {
  if (m_pForm && FormWinIsOpen(m_pForm)) FormWinAbort(m_pForm);
  return 0;
}

long COLBSetupUIController::FormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  auto* self = static_cast<COLBSetupUIController*>(FormWinGetRefCon(form));
  if (!self) return 0;
  switch (event) {
    case kFormEventInit:
      self->m_pForm = form;
      self->m_pFIAccountList = std::make_unique<CTabListEx>();
      if (!self->m_pFIAccountList->SetFormObj(form, kObjFIAccounts, GetOnlineInstance(),
                                              kAccountColumns))
        LogError(LX_HERE, "OLB::setup wizard: the account list has no columns");
      self->GiveFormPickList();
      FormWinSetObjColor(form, kObjHeading, 0x666600);
      FormWinSetObjColor(form, kObjTitle, 0x666600);
      self->ShowCurrentPage();
      return 0;
    case kFormEventButton:
      if (object == kObjNext || object == kObjWebSite) {
        if (self->ValidateUserEntry()) self->OnNext();
      } else if (object == kObjBack || object == kObjWebBack) {
        self->OnBack();
      } else if (object == kObjCancel) {
        self->OnCancel();
        return kCancelAnswer;
      } else if (object == kObjUpdateDirectory) {
        ExecuteCommand("lxw:online_banking_update_fidir?ForceUpdateCheck=true");
      } else if (object == kObjHelp) {
        Util::TString topic;
        self->GetHelpTopic(&topic);
        ExecuteCommand(
            ("lxw:lxhelp?action=show&mode=default&scope=topic&hapid=" + std::string(topic.c_str()))
                .c_str());
      }
      return 0;
    case kFormEventValueChanged:
      switch (object) {
        case kObjFICombo:
          self->SetEnteredFIName(self->m_nPickedFI);
          break;
        case kObjDirectConnect:
        case kObjWebConnect:
          self->SetChosenConnectionType(self->m_eChosenConnectionType);
          break;
        case kObjUserID:
          self->SetEnteredUserID(self->m_strEnteredUserID);
          break;
        case kObjPIN:
          self->SetEnteredPIN(self->m_strEnteredPIN);
          break;
        case kObjAccountNumber:
          self->SetEnteredAccountNumber(self->m_strEnteredAccountNumber);
          break;
        case kObjRoutingNumber:
          self->SetEnteredRoutingNumber(self->m_strEnteredRoutingNumber);
          break;
        default:
          if (object >= kObjFirstTypeRadio && object < kObjFirstTypeRadio + 5)
            self->SetEnteredAccountType(self->m_nEnteredAccountType);
          break;
      }
      return 0;
    case kFormEventDestroy:
      self->m_pFIAccountList.reset();
      self->m_pForm = nullptr;
      return 0;
    default:
      return 0;
  }
}

// ---- pages -------------------------------------------------------------------------------------

void COLBSetupUIController::SetHeading(const Util::TString& text) {
  FormMgrSetObjTitle(m_pForm, kObjHeading, Text(6, text.c_str()).c_str());
}

void COLBSetupUIController::SetNextTitle(short entry) {
  FormMgrShowObj(m_pForm, kObjNext);
  FormMgrShowObj(m_pForm, kObjBack);
  FormMgrHideObj(m_pForm, kObjWebSite);
  FormMgrHideObj(m_pForm, kObjWebBack);
  FormMgrSetObjTitle(m_pForm, kObjNext, Text(entry).c_str());
}

void COLBSetupUIController::ShowCurrentPage() {
  if (!m_pForm) return;
  const Data& data = Master().GetData();
  WizardPane pane = m_eCurrentPane;
  switch (data.m_ePage) {
    case Data::kSetupPageError:
    case Data::kSetupPageCancel:
      pane = WizardPane::kError;
      break;
    case Data::kSetupPageSelectFI:
      pane = WizardPane::kSelectFI;
      FormMgrSetObjTitle(m_pForm, 0, Text(36, data.m_strTitle.c_str()).c_str());
      break;
    case Data::kSetupPageUserNamePIN:
      pane = WizardPane::kUserNamePIN;
      break;
    case Data::kSetupPageConnectionType:
      pane = WizardPane::kConnectionType;
      break;
    case Data::kSetupPageCreditCardAccountNum:
    case Data::kSetupPageOtrLiabAccntRoutingNum:
    case Data::kSetupPageAccountRoutingNum:
      pane = WizardPane::kAccountNumber;
      break;
    case Data::kSetupPageAccountInfo:
      pane = WizardPane::kAccountInfo;
      break;
    case Data::kSetupPageWebConnectInfo:
      pane = WizardPane::kWebConnectInfo;
      break;
    case Data::kSetupPageEnableButtons:
      FormMgrEnableObj(m_pForm, kObjBack);
      FormMgrEnableObj(m_pForm, kObjNext);
      break;
    case Data::kSetupPageSuccess:
      pane = WizardPane::kSuccess;
      break;
    case Data::kSetupPageNone:
      return;
    default:
      // Not built yet: the introduction and the special-access pages; no step decision shows
      // them, and the page shown stays.
      break;
  }
  for (int32_t object : {kObjTitle}) FormMgrHideObj(m_pForm, object);
  for (const PaneObjects& group : kPaneObjects)
    for (int32_t object : group.objects) FormMgrHideObj(m_pForm, object);
  if (pane != WizardPane::kNone) ShowPane(pane);
  FormMgrRefreshObj(m_pForm, 0);
}

void COLBSetupUIController::ShowPane(WizardPane pane) {
  m_eCurrentPane = pane;
  const Data& data = Master().GetData();
  for (const PaneObjects& group : kPaneObjects)
    if (group.pane == pane)
      for (int32_t object : group.objects) FormMgrShowObj(m_pForm, object);
  FormMgrEnableObj(m_pForm, kObjCancel);
  FormMgrEnableObj(m_pForm, kObjBack);
  FormMgrEnableObj(m_pForm, kObjNext);
  const Util::TString& fiName = data.m_strFIName;
  switch (pane) {
    case WizardPane::kSelectFI:
      SetNextTitle(20);
      // Next stays enabled: a headless form offers no disabled button to press once a name is
      // picked in the same answer, so an empty choice is refused when Next is pressed.
      FormMgrDisableObj(m_pForm, kObjBack);
      SetHeading(Text(9));
      FormMgrSetObjTitle(m_pForm, kObjAccountLine,
                         (std::string(Text(7).c_str()) + data.m_strTitle.c_str()).c_str());
      FormMgrSelectObj(m_pForm, kObjFICombo, 2);
      break;
    case WizardPane::kConnectionType: {
      SetNextTitle(20);
      SetHeading(fiName);
      auto fee = data.GetConnectionTypePageBankFeeDisplayText();
      FormMgrSetObjTitle(m_pForm, kObjFeeText, fee.c_str());
      // The choice stands as the session has it.
      m_eChosenConnectionType = data.m_eConnectionType == Data::kConnectionTypeWebConnect
                                    ? Data::kConnectionTypeWebConnect
                                    : Data::kConnectionTypeDirectConnect;
      Master().SetConnectionType(static_cast<Data::enumConnectionType>(m_eChosenConnectionType));
      break;
    }
    case WizardPane::kUserNamePIN: {
      SetNextTitle(21);
      SetEnteredPIN(Util::TString());
      SetEnteredConfirmPIN(Util::TString());
      SetEnteredUserID(Util::TString());
      SetHeading(Text(14, fiName.c_str()));
      const auto& html = data.GetSetupHTML();
      const std::pair<const char*, int32_t> kHtml[] = {
          {"SetupAccountLoginInfoHTML", kObjLoginInfo},
          {"SetupAccountSupportURLInfoHTML", kObjSupportInfo},
          {"SetupAccountInfoHTML", kObjAccountInfoHtml}};
      for (const auto& [key, object] : kHtml)
        if (auto found = html.find(key); found != html.end())
          FormMgrSetObjTitle(m_pForm, object, found->second.c_str());
      FormMgrSetObjTitle(m_pForm, kObjUserHint,
                         Text(25, data.GetCustomerIDLabel().c_str()).c_str());
      FormMgrSetObjTitle(m_pForm, kObjPINHint, Text(25, data.GetPINLabel().c_str()).c_str());
      FormMgrSelectObj(m_pForm, kObjUserID, 4);
      break;
    }
    case WizardPane::kAccountInfo:
      SetNextTitle(20);
      SetHeading(fiName);
      FillFIAccountList();
      break;
    case WizardPane::kAccountNumber: {
      SetNextTitle(20);
      SetHeading(fiName);
      int32_t page = data.m_ePage;
      if (page == Data::kSetupPageCreditCardAccountNum) FormMgrHideObj(m_pForm, kObjRoutingNumber);
      if (page != Data::kSetupPageAccountRoutingNum) {
        FormMgrHideObj(m_pForm, kObjAccountType);
        for (int32_t radio = kObjFirstTypeRadio; radio < kObjFirstTypeRadio + 5; ++radio)
          FormMgrHideObj(m_pForm, radio);
        SetEnteredAccountType(page == Data::kSetupPageCreditCardAccountNum
                                  ? COLBFIAccountInfo::kCreditCard
                                  : COLBFIAccountInfo::kCreditLine);
      }
      break;
    }
    case WizardPane::kWebConnectInfo:
      FormMgrHideObj(m_pForm, kObjBack);
      FormMgrHideObj(m_pForm, kObjNext);
      FormMgrShowObj(m_pForm, kObjWebBack);
      FormMgrShowObj(m_pForm, kObjWebSite);
      SetHeading(fiName);
      FormMgrSetObjTitle(m_pForm, kObjWebConnectText, Text(70, fiName.c_str()).c_str());
      break;
    case WizardPane::kSuccess:
      SetNextTitle(23);
      FormMgrDisableObj(m_pForm, kObjBack);
      // The account is linked and downloaded: a cancel here would unlink it under its
      // transactions.
      FormMgrDisableObj(m_pForm, kObjCancel);
      SetHeading(fiName);
      FormMgrSetObjTitle(
          m_pForm, kObjOutcome,
          Text(33, Master().GetNumDownloadedTxnsString().c_str(), fiName.c_str()).c_str());
      if (data.m_eConnectionType != Data::kConnectionTypeDirectConnect)
        FormMgrHideObj(m_pForm, kObjBillPay);
      break;
    case WizardPane::kError:
      SetNextTitle(20);
      FormMgrDisableObj(m_pForm, kObjNext);
      SetHeading(fiName);
      FormMgrSetObjTitle(m_pForm, kObjErrorText, Master().GetErrorText().c_str());
      break;
    case WizardPane::kNone:
      break;
  }
  if (!m_strSelectionTitle.IsEmpty()) FormMgrShowObj(m_pForm, kObjTitle);
}

// ---- navigation -------------------------------------------------------------------------------

bool COLBSetupUIController::ValidateUserEntry() {
  COLBSetupMasterController& master = Master();
  switch (m_eCurrentPane) {
    case WizardPane::kSelectFI:
      if (master.GetData().m_strFIName.IsEmpty()) {
        ValidationWarnMsg(m_pForm, kNoInstitutionChosen, kObjFICombo);
        return false;
      }
      return true;
    case WizardPane::kUserNamePIN: {
      Util::TString stored;
      if (!master.IsUserEntryValid(kOLBSetupValidateUserID)) {
        ValidationWarnMsg(m_pForm, 57, kObjUserID);
        return false;
      }
      if (!master.CheckLoginAgainstLinkedAccounts(stored)) {
        Util::TString format;
        format.LoadStringA(GetOnlineInstance(), StringList::kInterviewWarnings, 64);
        ValidationWarnMsg(m_pForm, FillText(format, stored.c_str()), kObjUserID);
        return false;
      }
      if (!master.IsUserEntryValid(kOLBSetupValidatePIN)) {
        ValidationWarnMsg(m_pForm, 58, kObjPIN);
        return false;
      }
      if (Util::CompareStrings(m_strEnteredPIN.c_str(), m_strEnteredConfirmPIN.c_str(),
                               Util::kCaseSensitive) != Util::kEqual) {
        ValidationWarnMsg(m_pForm, 61, kObjConfirmPIN);
        return false;
      }
      return true;
    }
    case WizardPane::kAccountInfo: {
      int32_t row = m_pFIAccountList ? m_pFIAccountList->GetSelRow() : -1;
      if (row < 0) {
        ValidationWarnMsg(m_pForm, 60, -1);
        return false;
      }
      master.SelectFIAccount(static_cast<int16_t>(row));
      return true;
    }
    case WizardPane::kAccountNumber: {
      int32_t page = master.GetData().m_ePage;
      if (page == Data::kSetupPageAccountRoutingNum && GetEnteredAccountType() == 5) {
        ValidationWarnMsg(m_pForm, 65, kObjAccountType);
        return false;
      }
      if (m_strEnteredAccountNumber.IsEmpty()) {
        ValidationWarnMsg(m_pForm, 55, kObjAccountNumber);
        return false;
      }
      if (page != Data::kSetupPageCreditCardAccountNum) {
        bool digits = m_strEnteredRoutingNumber.GetLength() == 9;
        for (const char* c = m_strEnteredRoutingNumber.c_str(); digits && *c; ++c)
          digits = *c >= '0' && *c <= '9';
        if (!digits) {
          ValidationWarnMsg(m_pForm, 56, kObjRoutingNumber);
          return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

void COLBSetupUIController::OnNext() {
  COLBSetupMasterController& master = Master();
  master.RunSetupStep(Data::kActionNext);
  // The institution's accounts are read on leaving the sign-in, and that step has no page of
  // its own: the list of them follows at once rather than the sign-in again.
  if (master.GetCurrentStep() == kStepReadFIAccounts && master.GetError() == kOLBSetupSuccess &&
      m_pForm && FormWinIsOpen(m_pForm))
    master.RunSetupStep(Data::kActionNext);
  if (m_pForm && FormWinIsOpen(m_pForm)) ShowCurrentPage();
}

void COLBSetupUIController::OnBack() {
  Master().RunSetupStep(Data::kActionBack);
  if (m_pForm && FormWinIsOpen(m_pForm)) ShowCurrentPage();
}

void COLBSetupUIController::OnCancel() { Master().RunSetupStep(Data::kActionCancel); }
