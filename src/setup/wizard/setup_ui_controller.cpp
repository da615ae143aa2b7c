// The wizard's user interface controller.
//   the account list ... the controller and its panes ... bound values and their setters ...
//   bindings ... pick list and account list ... warnings and contact texts ... the window, its
//   pages and its procedure ... the frame's wrappers ... navigation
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
constexpr int32_t kObjFICombo = 912;
constexpr int32_t kObjLXAccount = 947;
constexpr int32_t kObjUserID = 920;
constexpr int32_t kObjPIN = 922;
constexpr int32_t kObjFIAccounts = 938;
constexpr int32_t kObjAccountTypes[] = {4095, 963};
constexpr int32_t kObjAccountNumbers[] = {4098, 4097, 4096};
constexpr int32_t kObjRoutingNumbers[] = {4099, 916};
constexpr int32_t kObjDirectConnect = 970;
constexpr int32_t kObjWebConnect = 971;
constexpr int32_t kObjSpecialYes[] = {4050, 4043, 4052};
constexpr int32_t kObjSpecialNo[] = {4049, 4044, 4051};
constexpr int32_t kObjBack = 908;
constexpr int32_t kObjWebBack = 4033;
constexpr int32_t kObjNext = 907;
constexpr int32_t kObjWebSite = 4032;
constexpr int32_t kObjCancel = 909;
constexpr int32_t kObjHelp = 53;
constexpr long kCancelAnswer = 0xFFFF;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

Util::TString Text(short entry, const char* first = nullptr, const char* second = nullptr) {
  return SetupText(entry, first, second);
}

template <size_t N>
bool OneOf(const int32_t (&objects)[N], int32_t object) {
  for (int32_t o : objects)
    if (o == object) return true;
  return false;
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

void CTabListEx::Click(int32_t row, bool select) {
  CTabList::Click(row, select);
  if (m_onSelect) m_onSelect();
}

// ---- the controller and its panes ----------------------------------------------------------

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
  m_pFrame = std::make_unique<COLBSetupWizardFrame>(this, m_pForm);
  struct Made {
    std::unique_ptr<IOLBSetupWizardPane> pane;
    std::vector<int32_t> pages;
    const char* topic;
  };
  Made made[] = {
      {std::make_unique<COLBSetupSubFormSelectFI>(this),
       {Data::kSetupPageSelectFI},
       "SETUPWIZ_SELECT_FI"},
      {std::make_unique<COLBSetupSubFormUserNamePIN>(this),
       {Data::kSetupPageUserNamePIN},
       "SETUPWIZ_SIGN_IN_TO_ACCT"},
      {std::make_unique<COLBSetupSubFormAccountInfo>(this),
       {Data::kSetupPageAccountInfo},
       "SETUPWIZ_SELECT_ACCOUNT"},
      {std::make_unique<COLBSetupSubFormAccountRoutingNum>(this),
       {Data::kSetupPageAccountRoutingNum},
       "SETUPWIZ_BANK_ACCT_INFO"},
      {std::make_unique<COLBSetupSubFormSuccess>(this),
       {Data::kSetupPageSuccess},
       "SETUPWIZ_SETUP_COMPLETE"},
      {std::make_unique<COLBSetupSubFormIntro>(this),
       {Data::kSetupPageIntro},
       "CHOOSE_ACCOUNT_TO_SETUP"},
      {std::make_unique<COLBSetupSubFormWebConnectInfo>(this),
       {Data::kSetupPageWebConnectInfo},
       "HOW_DOWNLOAD_FROM_WEBSITE"},
      {std::make_unique<COLBSetupSubFormError>(this),
       {Data::kSetupPageError, Data::kSetupPageCancel},
       "SETUPWIZ_ERROR"},
      {std::make_unique<COLBSetupSubFormCreditCardAccountNum>(this),
       {Data::kSetupPageCreditCardAccountNum},
       "SETUPWIZ_CC_ACCT_INFO"},
      {std::make_unique<COLBSetupSubFormOtrLiabAccntRoutingNum>(this),
       {Data::kSetupPageOtrLiabAccntRoutingNum},
       "SETUPWIZ_OTHER_LIABILITIES_ACCT_INFO"},
      {std::make_unique<COLBSetupSubFormConnectionType>(this),
       {Data::kSetupPageConnectionType},
       "SETUPWIZ_SELECT_CONNECTION_TYPE"},
      {std::make_unique<COLBSetupSubFormContactAccessPIN>(this),
       {Data::kSetupPageContactAccessPIN},
       "SETUPWIZ_FI_CONTACT_INFO"},
      {std::make_unique<COLBSetupSubFormContactAccessFIAccess>(this),
       {Data::kSetupPageContactAccessFIAccess},
       "SETUPWIZ_FI_CONTACT_INFO"},
      {std::make_unique<COLBSetupSubFormContactAccessPINFIAccess>(this),
       {Data::kSetupPageContactAccessPINFIAccess},
       "SETUPWIZ_FI_CONTACT_INFO"},
      {std::make_unique<COLBSetupSubFormAskNeedSpecialFIAccess>(this),
       {Data::kSetupPageAskNeedSpecialFIAccess},
       "ACTIVATE_ONLINE_SERVICES"},
      {std::make_unique<COLBSetupSubFormAskNeedSpecialPIN>(this),
       {Data::kSetupPageAskNeedSpecialPIN},
       "ACTIVATE_ONLINE_SERVICES"},
      {std::make_unique<COLBSetupSubFormAskNeedSpecialPINFIAccess>(this),
       {Data::kSetupPageAskNeedSpecialPINFIAccess},
       "ACTIVATE_ONLINE_SERVICES"},
  };
  // The topic of each pane, by the bank-feeds mode of the moment the panes are made.
  for (Made& m : made) {
    IOLBSetupWizardPane* pane = m.pane.get();
    for (int32_t page : m.pages) m_mapPanes.emplace(page, pane);
    m_mapHelpIds.emplace(pane, WizardHelpId(m.topic));
    m_vecPanes.push_back(std::move(m.pane));
  }
}

IOLBSetupWizardPane* COLBSetupUIController::GetPaneForPage(int32_t page) const {
  auto found = m_mapPanes.find(page);
  return found == m_mapPanes.end() ? nullptr : found->second;
}

int32_t COLBSetupUIController::GetHelpTopic(Util::TString* topic) const {
  if (!topic) return 1;
  auto found = m_mapHelpIds.find(m_pCurrentPane);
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

// ---- bindings ---------------------------------------------------------------------------------

FormBinding COLBSetupUIController::MakeUserIDBinder(int32_t object) {
  return {kBindHostString, object, &m_strEnteredUserID, 32};
}

FormBinding COLBSetupUIController::MakePINBinder(int32_t object) {
  return {kBindHostString, object, &m_strEnteredPIN, 32};
}

FormBinding COLBSetupUIController::MakeConfirmPINBinder(int32_t object) {
  return {kBindHostString, object, &m_strEnteredConfirmPIN, 32};
}

FormBinding COLBSetupUIController::MakeAccountNumberBinder(int32_t object) {
  return {kBindHostString, object, &m_strEnteredAccountNumber, 48};
}

FormBinding COLBSetupUIController::MakeRoutingNumberBinder(int32_t object) {
  return {kBindHostString, object, &m_strEnteredRoutingNumber, 9};
}

FormBinding COLBSetupUIController::MakeAccountTypeBinder(int32_t object) {
  return {kBindPickList, object, &m_nEnteredAccountType, 2};
}

FormBinding COLBSetupUIController::MakeConnectionTypeBinder(int32_t object) {
  return {kBindRadio, object, &m_eChosenConnectionType, 4};
}

FormBinding COLBSetupUIController::MakeBillPayBinder(int32_t object) {
  return {kBindCheck, object, &m_bBillPayChecked, 1};
}

FormBinding COLBSetupUIController::MakeSpecialAccessYesBinder(int32_t object) {
  return {kBindRadio, object, &m_bSpecialAccessYes, 1};
}

FormBinding COLBSetupUIController::MakeSpecialAccessNoBinder(int32_t object) {
  return {kBindRadio, object, &m_bSpecialAccessNo, 1};
}

FormBinding COLBSetupUIController::MakeLXAccountBinder(int32_t object) {
  return {kBindAccount, object, &m_nChosenLXAccount, 4};
}

FormBinding COLBSetupUIController::MakeFIComboBinder(int32_t object) {
  return {kBindPickList, object, &m_nPickedFI, 4};
}

PickListHandle COLBSetupUIController::NewAccountTypePickList(int32_t resource) {
  // The host's lists of account types: a bank account's three (and the blank one of no type
  // chosen), a card's, a line of credit's.
  struct Item {
    int32_t resource;
    int32_t id;
    const char* text;
  };
  static const Item kItems[] = {{1567, 0, "Checking"},     {1567, 1, "Savings"},
                                {1567, 3, "Money Market"}, {1567, 6, ""},
                                {1597, 2, "Credit Card"},  {1598, 4, "Line of Credit"}};
  PickListHandle list = PickListNew();
  for (const Item& item : kItems)
    if (item.resource == resource) PickListAddItem(list, item.id, item.text);
  return list;
}

void COLBSetupUIController::SetSpecialAccessYes(bool on) {
  m_bSpecialAccessYes = on ? 1 : 0;
  m_bSpecialAccessNo = on ? 0 : 1;  // the other answer of the pair
  Master().SetSpecialAccessAnswer(on);
}

void COLBSetupUIController::SetSpecialAccessNo(bool on) {
  m_bSpecialAccessNo = on ? 1 : 0;
  m_bSpecialAccessYes = on ? 0 : 1;
  Master().SetSpecialAccessAnswer(!on);
}

Util::TString COLBSetupUIController::GetPickedFIName() const {
  if (m_nPickedFI >= 0 && static_cast<size_t>(m_nPickedFI) < m_vecFINames.size())
    return m_vecFINames[static_cast<size_t>(m_nPickedFI)];
  return Util::TString();
}

// ---- the window --------------------------------------------------------------------------------

int32_t COLBSetupUIController::EnsureWizardWindow() {
  if (m_bWizardCreated) return 0;
  m_bWizardCreated = 1;  // once per run, even after the window has closed
  CreateWizardWindow();
  return 0;
}

void COLBSetupUIController::CreateWizardWindow() {
  FillFIPickList();
  const Util::TString& title = Master().GetData().m_strTitle;
  if (!title.IsEmpty()) m_strSelectionTitle = title;
  m_nChosenLXAccount = static_cast<int32_t>(Master().GetData().m_nLXAccountRecNum);
  std::vector<FormBinding> bindings = {{kBindHostString, kObjTitle, &m_strSelectionTitle, 0}};
  FormWinCreate(GetOnlineInstance(), kWizardForm, &COLBSetupUIController::FormProc, this, this,
                nullptr, true, nullptr, bindings);
  m_pForm = nullptr;  // the modal window has closed
  m_pFrame->SetForm(nullptr);
}

int32_t COLBSetupUIController::CloseWizardModalDlg() {
  if (m_pForm && FormWinIsOpen(m_pForm)) FormWinAbort(m_pForm);
  return 0;
}

long COLBSetupUIController::ForwardListMessage(int32_t object, short message, int32_t row,
                                               int32_t flags) {
  if (object != kObjFIAccounts || !m_pFIAccountList) return 0;
  return m_pFIAccountList->FormMsgHandler(message, row, flags);
}

long COLBSetupUIController::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  auto* self = static_cast<COLBSetupUIController*>(FormWinGetRefCon(form));
  if (!self) return 0;
  IOLBSetupWizardPane* pane = self->m_pCurrentPane;
  switch (event) {
    case kFormEventInit:
      self->m_pForm = form;
      self->m_pFrame->SetForm(form);
      self->m_pFIAccountList = std::make_unique<CTabListEx>();
      if (!self->m_pFIAccountList->SetFormObj(form, kObjFIAccounts, GetOnlineInstance(),
                                              kAccountColumns))
        LogError(LX_HERE, "OLB::setup wizard: the account list has no columns");
      self->m_pFIAccountList->SetOnSelect([self] {
        if (self->m_pCurrentPane) self->m_pCurrentPane->OnObjectChanged(kObjFIAccounts);
      });
      self->GiveFormPickList();
      FormWinSetObjColor(form, kObjHeading, 0x666600);
      FormWinSetObjColor(form, kObjTitle, 0x666600);
      for (const auto& each : self->m_vecPanes)
        if (each->OnSubFormInit(form) != 0)
          LogError(LX_HERE, "OLB::setup wizard: the objects of pane [%d] could not be bound",
                   static_cast<int>(each->GetSubFormId()));
      self->ShowCurrentPage();
      return 0;
    case kFormEventButton: {
      if (object == kObjNext || object == kObjWebSite) {
        if (self->ValidateUserEntry()) self->m_pFrame->OnNext();
        return 0;
      }
      if (object == kObjBack || object == kObjWebBack) {
        self->m_pFrame->OnBack();
        return 0;
      }
      if (object == kObjCancel) {
        self->m_pFrame->OnCancel();
        return kCancelAnswer;
      }
      if (object == kObjHelp) {
        Util::TString topic;
        self->GetHelpTopic(&topic);
        ExecuteCommand(HelpCommandFor(topic).c_str());
        return 0;
      }
      if (!pane) return 0;
      // A link runs its command; any other object of the pane is a click for the pane.
      Util::TString kind;
      Util::TString text;
      Util::TString command;
      if (pane->GetLinkInfo(object, kind, text, command) && !command.IsEmpty()) {
        ExecuteCommand(command.c_str());
        return 0;
      }
      return pane->OnObjClick(object);
    }
    case kFormEventValueChanged:
      if (object == kObjUserID) {
        self->SetEnteredUserID(self->m_strEnteredUserID);
      } else if (object == kObjPIN) {
        self->SetEnteredPIN(self->m_strEnteredPIN);
      } else if (OneOf(kObjAccountNumbers, object)) {
        self->SetEnteredAccountNumber(self->m_strEnteredAccountNumber);
      } else if (OneOf(kObjRoutingNumbers, object)) {
        self->SetEnteredRoutingNumber(self->m_strEnteredRoutingNumber);
      } else if (OneOf(kObjAccountTypes, object)) {
        self->SetEnteredAccountType(self->m_nEnteredAccountType);
      } else if (object == kObjDirectConnect || object == kObjWebConnect) {
        self->SetChosenConnectionType(self->m_eChosenConnectionType);
      } else if (OneOf(kObjSpecialYes, object)) {
        self->SetSpecialAccessYes(true);
      } else if (OneOf(kObjSpecialNo, object)) {
        self->SetSpecialAccessNo(true);
      }
      if (pane) pane->OnObjectChanged(object);
      return 0;
    case kFormEventDestroy:
      self->m_pFIAccountList.reset();
      self->m_pForm = nullptr;
      self->m_pFrame->SetForm(nullptr);
      return 0;
    case kFormEventHelp:
      return self->GetHelpTopic(reinterpret_cast<Util::TString*>(param));
    case kFormEventInitialFocus:
      return pane && pane == self->GetPaneForPage(Data::kSetupPageSelectFI) ? kObjFICombo
                                                                            : kObjLXAccount;
    default:
      return 0;
  }
}

void COLBSetupUIController::ShowCurrentPage() {
  if (!m_pForm) return;
  const Data& data = Master().GetData();
  IOLBSetupWizardPane* pane = m_pCurrentPane;
  switch (data.m_ePage) {
    case Data::kSetupPageEnableButtons:
      EnableBackButton(true);
      EnableNextButton(true);
      break;
    case Data::kSetupPageNone:
      return;
    default:
      if (IOLBSetupWizardPane* found = GetPaneForPage(data.m_ePage)) pane = found;
      if (data.m_ePage == Data::kSetupPageSelectFI) SetWizardTitle(data.m_strTitle);
      break;
  }
  FormMgrHideObj(m_pForm, kObjTitle);
  for (const auto& each : m_vecPanes)
    for (int32_t object : each->GetObjects()) FormMgrHideObj(m_pForm, object);
  m_pCurrentPane = pane;
  if (pane) pane->Show();
  // The account being set up stays in sight above every page.
  if (!m_strSelectionTitle.IsEmpty()) FormMgrShowObj(m_pForm, kObjTitle);
  FormMgrRefreshObj(m_pForm, 0);
}

// ---- the frame's wrappers ----------------------------------------------------------------------

void COLBSetupUIController::EnableNextButton(bool on) {
  on ? m_pFrame->EnableNext() : m_pFrame->DisableNext();
}

void COLBSetupUIController::EnableBackButton(bool on) {
  on ? m_pFrame->EnableBack() : m_pFrame->DisableBack();
}

void COLBSetupUIController::EnableCancelButton(bool on) {
  on ? m_pFrame->EnableCancel() : m_pFrame->DisableCancel();
}

void COLBSetupUIController::SetNextTitle(short entry) {
  m_pFrame->ShowWebSiteButtons(false);
  m_pFrame->SetNextTitle(Text(entry));
}

void COLBSetupUIController::SetNextButtonNext() { SetNextTitle(20); }
void COLBSetupUIController::SetNextButtonSignIn() { SetNextTitle(21); }
void COLBSetupUIController::SetNextButtonFinish() { SetNextTitle(23); }
void COLBSetupUIController::SetNextButtonSetUpLater() { SetNextTitle(24); }
void COLBSetupUIController::ShowWebSiteButtons() { m_pFrame->ShowWebSiteButtons(true); }

void COLBSetupUIController::ShowFILogo(bool show) {
  show ? m_pFrame->ShowFILogo() : m_pFrame->HideFILogo();
}

void COLBSetupUIController::SetPaneHeading(const Util::TString& text) {
  m_pFrame->SetPaneHeading(text);
}

void COLBSetupUIController::SetWizardTitle(const Util::TString& name) {
  m_pFrame->SetWindowTitle(Text(36, name.c_str()));
}

void COLBSetupUIController::RefreshSelectionTitle() {
  m_strSelectionTitle = Master().GetData().m_strTitle;
  if (!m_pForm) return;
  FormMgrSetObjTitle(m_pForm, kObjTitle, m_strSelectionTitle.c_str());
  if (!m_strSelectionTitle.IsEmpty()) FormMgrShowObj(m_pForm, kObjTitle);
  FormMgrRefreshObj(m_pForm, kObjTitle);
}

// ---- navigation -------------------------------------------------------------------------------

bool COLBSetupUIController::ValidateUserEntry() {
  return m_pCurrentPane ? m_pCurrentPane->ValidateUserEntry() : true;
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
