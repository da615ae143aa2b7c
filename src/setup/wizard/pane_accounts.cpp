// The panes of the institution account: one row of the institution's list of accounts, or
// the account's numbers (and a bank account's type) typed by the user.
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/engine/setup_rule_engine.h"
#include "setup/wizard/setup_ui_controller.h"
#include "setup/wizard/wizard_panes.h"

namespace {

constexpr int32_t kObjFIAccounts = 938;
constexpr int32_t kObjCaption = 913;
constexpr int32_t kObjHeadingLine = 928;
constexpr int32_t kObjHint = 968;
constexpr int32_t kObjLocate = 967;
constexpr short kNoAccountChosen = 60;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

}  // namespace

// ---- the institution's list of accounts -----------------------------------------------------

COLBSetupSubFormAccountInfo::COLBSetupSubFormAccountInfo(COLBSetupUIController* controller)
    : CWizardPaneBase(controller, 1101, {kObjCaption, kObjFIAccounts}) {}

void COLBSetupSubFormAccountInfo::Show() {
  const COLBSetupData& data = Master().GetData();
  m_pController->FillFIAccountList();
  m_nSelectedFIAccount = -1;
  Master().SelectFIAccount(-1);
  m_pController->SetNextButtonNext();
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(true);
  m_pController->SetPaneHeading(SetupText(16, data.m_strFIName.c_str()));
  if (HWND form = Form())
    FormMgrSetObjTitle(form, kObjCaption, SetupText(35, data.m_strFIName.c_str()).c_str());
  ShowSubForm();
}

void COLBSetupSubFormAccountInfo::OnObjectChanged(int32_t object) {
  if (object != kObjFIAccounts) return;
  CTabListEx* list = m_pController->GetFIAccountList();
  m_nSelectedFIAccount = static_cast<int16_t>(list ? list->GetSelRow() : -1);
  Master().SelectFIAccount(m_nSelectedFIAccount);
}

bool COLBSetupSubFormAccountInfo::ValidateUserEntry() {
  if (Master().IsUserEntryValid(kOLBSetupValidateAccountNumber)) return true;
  COLBSetupUIController::ValidationWarnMsg(Form(), kNoAccountChosen, -1);
  return false;
}

// ---- an account typed by the user -------------------------------------------------------------

COLBSetupSubFormTypedAccount::COLBSetupSubFormTypedAccount(COLBSetupUIController* controller,
                                                           TypedAccountPane layout)
    : CWizardPaneBase(
          controller, layout.subForm,
          [&layout] {
            std::vector<int32_t> objects = {kObjHeadingLine, layout.typeList, layout.accountNumber};
            if (layout.routingNumber) objects.push_back(layout.routingNumber);
            objects.push_back(kObjHint);
            objects.push_back(kObjLocate);
            return objects;
          }()),
      m_layout(std::move(layout)) {}

long COLBSetupSubFormTypedAccount::OnSubFormInit(HWND form) {
  std::vector<FormBinding> bindings = {
      m_pController->MakeAccountTypeBinder(m_layout.typeList),
      m_pController->MakeAccountNumberBinder(m_layout.accountNumber)};
  if (m_layout.routingNumber)
    bindings.push_back(m_pController->MakeRoutingNumberBinder(m_layout.routingNumber));
  return FormWinSetOffsets(form, bindings) ? 0 : 1;
}

void COLBSetupSubFormTypedAccount::Show() {
  // Every visit starts from the preset type and empty numbers.
  m_pController->SetEnteredAccountType(m_layout.presetType);
  m_pController->SetEnteredAccountNumber(Util::TString());
  m_pController->SetEnteredRoutingNumber(Util::TString());
  m_pController->SetNextButtonNext();
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(true);
  m_pController->SetPaneHeading(SetupText(15));
  HWND form = Form();
  if (!form) return;
  // The labels are shared by the three panes; the type list offers this pane's types alone.
  FormMgrSetObjTitle(form, kObjHeadingLine, m_layout.heading);
  FormMgrSetObjTitle(form, kObjHint, m_layout.hint);
  FormMgrSetObjTitle(form, kObjLocate, m_layout.locate);
  FormMgrSetObjPickListHandle(form, m_layout.typeList,
                              COLBSetupUIController::NewAccountTypePickList(m_layout.typeResource));
  ShowSubForm();
  FormMgrRefreshObj(form, 0);
  FormMgrSelectObj(form, m_layout.focus, 2);
}

bool COLBSetupSubFormTypedAccount::ValidateUserEntry() {
  COLBSetupMasterController& master = Master();
  master.AddUserEnteredFIAccount(false);
  for (const TypedAccountPane::Check& check : m_layout.checks) {
    if (master.IsUserEntryValid(static_cast<enumOLBSetup_ValidationKey>(check.key))) continue;
    COLBSetupUIController::ValidationWarnMsg(Form(), check.warning, check.focus);
    return false;
  }
  return true;
}

COLBSetupSubFormAccountRoutingNum::COLBSetupSubFormAccountRoutingNum(
    COLBSetupUIController* controller)
    : COLBSetupSubFormTypedAccount(
          controller,
          {1099,
           "Bank Account Information",
           "The routing number is always nine digits. It is usually enclosed between these "
           "symbols: ",
           "Locate Account and Routing Numbers",
           4095,
           1567,
           6,
           4098,
           4099,
           4095,
           {{kOLBSetupValidateAccountType, 65, 4095},
            {kOLBSetupValidateAccountNumber, 55, 4098},
            {kOLBSetupValidateRoutingNumber, 56, 4099}}}) {}

COLBSetupSubFormOtrLiabAccntRoutingNum::COLBSetupSubFormOtrLiabAccntRoutingNum(
    COLBSetupUIController* controller)
    : COLBSetupSubFormTypedAccount(
          controller,
          {1108,
           "Line of Credit Account Information",
           "The routing number is always 9 digits. It is usually enclosed between these symbols:",
           "Locate Account and Routing Numbers",
           963,
           1598,
           4,
           4097,
           916,
           4097,
           {{kOLBSetupValidateAccountNumber, 55, 4097},
            {kOLBSetupValidateRoutingNumber, 56, 916}}}) {}

COLBSetupSubFormCreditCardAccountNum::COLBSetupSubFormCreditCardAccountNum(
    COLBSetupUIController* controller)
    : COLBSetupSubFormTypedAccount(
          controller,
          {1107,
           "Credit Card Account Information",
           "The account number is usually the same as the number found on the front of your "
           "credit card.",
           "Locate Your Account Number",
           963,
           1597,
           2,
           4096,
           0,
           4096,
           {{kOLBSetupValidateCreditCardNumber, 55, 4096}}}) {}
