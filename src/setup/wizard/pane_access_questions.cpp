// The panes of special access: the questions whether the user has the institution's special
// PIN, an account activated for online services, or both; and how to reach the institution
// for what is still missing, with the offer to set the account up later.
#include <string>

#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/wizard/setup_ui_controller.h"
#include "setup/wizard/wizard_panes.h"

namespace {

constexpr int32_t kObjNote = 4045;
constexpr int32_t kObjNoteIcon = 4046;
constexpr int32_t kObjAnswer = 4042;
constexpr int32_t kObjClosing = 4041;
constexpr int32_t kObjContactHeading = 4073;
constexpr uint32_t kRed = 0x0000FF;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

std::vector<int32_t> AskObjects(const AskAccessPane& layout) {
  std::vector<int32_t> objects = {layout.question};
  if (layout.note) {
    objects.push_back(kObjNoteIcon);
    objects.push_back(kObjNote);
  }
  for (int32_t object : {kObjAnswer, layout.yes, layout.no, kObjClosing}) objects.push_back(object);
  return objects;
}

std::vector<int32_t> ContactObjects(const ContactAccessPane& layout) {
  std::vector<int32_t> objects = {kObjContactHeading, layout.webSite, layout.phone,
                                  layout.nextStep};
  if (layout.pinAvailability) objects.push_back(layout.pinAvailability);
  for (int32_t object : {layout.fees, layout.explain, layout.bullet, layout.instructions})
    objects.push_back(object);
  return objects;
}

}  // namespace

// ---- the questions ------------------------------------------------------------------------------

COLBSetupSubFormAskAccess::COLBSetupSubFormAskAccess(COLBSetupUIController* controller,
                                                     AskAccessPane layout)
    : CWizardPaneBase(controller, layout.subForm, AskObjects(layout)), m_layout(layout) {}

long COLBSetupSubFormAskAccess::OnSubFormInit(HWND form) {
  bool bound = FormWinSetOffsets(form, {m_pController->MakeSpecialAccessYesBinder(m_layout.yes),
                                        m_pController->MakeSpecialAccessNoBinder(m_layout.no)});
  if (!bound) return 1;
  FormWinSetObjColor(form, kObjNote, kRed);
  FormWinSetObjColor(form, m_layout.yes, 0);
  FormWinSetObjColor(form, m_layout.no, 0);
  return 0;
}

void COLBSetupSubFormAskAccess::Show() {
  const COLBSetupData& data = Master().GetData();
  const char* pinTerm = data.GetPINLabel().c_str();
  const char* fiName = data.m_strFIName.c_str();
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(true);
  // The activation's heading names the institution alone; the PIN's the PIN term first.
  m_pController->SetPaneHeading(m_layout.questionText ? SetupText(m_layout.heading, pinTerm, fiName)
                                                      : SetupText(m_layout.heading, fiName));
  // Each visit starts from the answer that the user has the access.
  m_pController->SetSpecialAccessNo(false);
  m_pController->SetSpecialAccessYes(true);
  HWND form = Form();
  if (!form) return;
  std::string question;
  if (m_layout.questionText) {
    question = SetupText(m_layout.questionText, pinTerm).c_str();
  } else {
    question = std::string(SetupText(43).c_str());
  }
  FormMgrSetObjTitle(form, m_layout.question, question.c_str());
  if (m_layout.yesText)
    FormMgrSetObjTitle(form, m_layout.yes, SetupText(m_layout.yesText, pinTerm).c_str());
  if (m_layout.noText)
    FormMgrSetObjTitle(form, m_layout.no, SetupText(m_layout.noText, pinTerm).c_str());
  ShowSubForm();
  FormMgrRefreshObj(form, 0);
}

COLBSetupSubFormAskNeedSpecialFIAccess::COLBSetupSubFormAskNeedSpecialFIAccess(
    COLBSetupUIController* controller)
    : COLBSetupSubFormAskAccess(controller, {1110, 4048, 4050, 4049, false, 41, 0, 0, 0}) {}

COLBSetupSubFormAskNeedSpecialPIN::COLBSetupSubFormAskNeedSpecialPIN(
    COLBSetupUIController* controller)
    : COLBSetupSubFormAskAccess(controller, {1109, 4053, 4043, 4044, true, 12, 13, 39, 40}) {}

COLBSetupSubFormAskNeedSpecialPINFIAccess::COLBSetupSubFormAskNeedSpecialPINFIAccess(
    COLBSetupUIController* controller)
    : COLBSetupSubFormAskAccess(controller, {1111, 4054, 4052, 4051, true, 42, 13, 39, 40}) {}

// ---- how to reach the institution ---------------------------------------------------------------

COLBSetupSubFormContactAccess::COLBSetupSubFormContactAccess(COLBSetupUIController* controller,
                                                             ContactAccessPane layout)
    : CWizardPaneBase(controller, layout.subForm, ContactObjects(layout)), m_layout(layout) {}

void COLBSetupSubFormContactAccess::Show() {
  const COLBSetupData& data = Master().GetData();
  m_pController->SetNextButtonSetUpLater();
  m_pController->EnableNextButton(true);
  m_pController->EnableBackButton(true);
  m_pController->EnableCancelButton(true);
  m_pController->ShowFILogo(true);
  m_pController->SetPaneHeading(
      m_layout.activation ? SetupText(44, data.m_strFIName.c_str())
                          : SetupText(45, data.m_strFIName.c_str(), data.GetPINLabel().c_str()));
  HWND form = Form();
  if (!form) return;
  FormMgrSetObjTitle(form, m_layout.phone, m_pController->GetPhoneContactText().c_str());
  FormMgrSetObjTitle(form, m_layout.webSite, m_pController->GetWebContactText().c_str());
  FormMgrSetObjTitle(form, m_layout.nextStep,
                     (m_layout.activation ? m_pController->GetActivationFollowUpText()
                                          : m_pController->GetPINFollowUpText())
                         .c_str());
  if (m_layout.pinAvailability)
    FormMgrSetObjTitle(form, m_layout.pinAvailability,
                       m_pController->GetPINAvailabilityText().c_str());
  FormMgrSetObjTitle(form, m_layout.fees, m_pController->GetFeesMayApplyText().c_str());
  ShowSubForm();
  Util::TString explain = m_pController->GetFeesExplainLinkText();
  if (explain.IsEmpty())
    FormMgrHideObj(form, m_layout.explain);
  else
    FormMgrSetObjTitle(form, m_layout.explain, explain.c_str());
  Util::TString instructions = m_pController->GetSpecialInstructionsText();
  FormMgrSetObjTitle(form, m_layout.instructions, instructions.c_str());
  if (instructions.IsEmpty()) {
    FormMgrHideObj(form, m_layout.instructions);
    FormMgrHideObj(form, m_layout.bullet);
  }
  FormMgrRefreshObj(form, 0);
}

COLBSetupSubFormContactAccessFIAccess::COLBSetupSubFormContactAccessFIAccess(
    COLBSetupUIController* controller)
    : COLBSetupSubFormContactAccess(controller,
                                    {1113, 4061, 4062, 4063, 0, 4065, 4093, 4066, 4084, true}) {}

COLBSetupSubFormContactAccessPIN::COLBSetupSubFormContactAccessPIN(
    COLBSetupUIController* controller)
    : COLBSetupSubFormContactAccess(
          controller, {1112, 4055, 4056, 4057, 4058, 4059, 4091, 4060, 4078, false}) {}

COLBSetupSubFormContactAccessPINFIAccess::COLBSetupSubFormContactAccessPINFIAccess(
    COLBSetupUIController* controller)
    : COLBSetupSubFormContactAccess(
          controller, {1114, 4067, 4068, 4069, 4070, 4071, 4092, 4072, 4090, false}) {}
