// The branch dialog (form 1092) and the change-PIN dialog (form 1094).
#include "setup/wizard/setup_wizard_dialogs.h"

#include <cstring>

#include "host/preflib.h"
#include "host/uicmd.h"

#include "base/module_instance.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/wizard/setup_ui_controller.h"

namespace {

constexpr int32_t kBranchForm = 1092;
constexpr int32_t kChangePinForm = 1094;
constexpr int32_t kObjBranchHeading = 978;
constexpr int32_t kObjBranchCombo = 912;
constexpr int32_t kObjBranchLink = 4029;
constexpr int32_t kObjHelp = 53;
constexpr int32_t kObjPinHeading = 4046;
constexpr int32_t kObjNewPin = 922;
constexpr int32_t kObjConfirmPin = 924;
constexpr int32_t kNoBranchChosenWarning = 671;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

// A help request of the form: event 69 fills the topic it is handed; the Help button shows it.
long AnswerHelp(intptr_t param, const Util::TString& id) {
  if (auto* topic = reinterpret_cast<Util::TString*>(param)) *topic = id;
  return 1;
}

}  // namespace

// ---- the branch dialog -------------------------------------------------------------------------

COLBSetupSelectFIBranchDLG::COLBSetupSelectFIBranchDLG() : m_pBranchList(PickListNew()) {}

COLBSetupSelectFIBranchDLG::~COLBSetupSelectFIBranchDLG() { PickListDelete(m_pBranchList); }

Util::TString COLBSetupSelectFIBranchDLG::HelpId() {
  return WizardHelpId("SETUPWIZ_DK_WHERE_ACCOUNT_HELD");
}

bool COLBSetupSelectFIBranchDLG::GetLinkInfo(int32_t object, Util::TString& kind,
                                             Util::TString& text, Util::TString& command) const {
  if (object == kObjBranchLink) {
    kind = "Default";
    text = SetupText(69);
    command = HelpCommandFor(HelpId());
  }
  return true;
}

int32_t COLBSetupSelectFIBranchDLG::Run() {
  // A sorted set: a branch the directory lists twice is offered once.
  for (const Util::TString& name : Master().GetMutableData().GetSelectedFIBranchNames()) {
    PickListAddItem(m_pBranchList, static_cast<int32_t>(m_vecBranches.size()), name.c_str());
    m_vecBranches.push_back(name);
  }
  PickListSortItems(m_pBranchList);
  std::vector<FormBinding> bindings;
  FormBinding combo{kBindPickList, kObjBranchCombo, &m_nChosen, 4};
  combo.list = m_pBranchList;
  bindings.push_back(combo);
  FormWinCreate(GetOnlineInstance(), kBranchForm, &COLBSetupSelectFIBranchDLG::FormProc, this, this,
                nullptr, true, nullptr, bindings);
  return kOLBSetupSuccess;
}

long COLBSetupSelectFIBranchDLG::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  auto* self = static_cast<COLBSetupSelectFIBranchDLG*>(FormWinGetRefCon(form));
  if (!self) return 0;
  switch (event) {
    case kFormEventInit:
      FormMgrSetObjTitle(form, kObjBranchHeading,
                         SetupText(10, Master().GetData().m_strFIName.c_str()).c_str());
      return 0;
    case kFormEventOK:
      if (self->m_nChosen < 0 ||
          static_cast<size_t>(self->m_nChosen) >= self->m_vecBranches.size()) {
        LXWarnMsgO(kNoBranchChosenWarning);
        return -1;  // the dialog stays
      }
      Master().SetSelectedFIName(self->m_vecBranches[static_cast<size_t>(self->m_nChosen)]);
      return 0;
    case kFormEventButton: {
      if (object == kFormObjCancel) return -2;
      // The link and Help show the help on where the account is held; the dialog stays.
      Util::TString kind;
      Util::TString text;
      Util::TString command;
      if (object == kObjBranchLink && self->GetLinkInfo(object, kind, text, command)) {
        ExecuteCommand(command.c_str());
        return -1;
      }
      if (object == kObjHelp) ExecuteCommand(HelpCommandFor(HelpId()).c_str());
      return 0;
    }
    case kFormEventHelp:
      return AnswerHelp(param, HelpId());
    default:
      return 0;
  }
}

// ---- the change-PIN dialog ---------------------------------------------------------------------

COLBSetupChangePinDLG::~COLBSetupChangePinDLG() {
  WipeTString(m_strNewPin);
  WipeTString(m_strConfirmPin);
}

int32_t COLBSetupChangePinDLG::Run() {
  std::vector<FormBinding> bindings = {{kBindHostString, kObjNewPin, &m_strNewPin, 32},
                                       {kBindHostString, kObjConfirmPin, &m_strConfirmPin, 32}};
  short result = kFormObjCancel;
  FormWinCreate(GetOnlineInstance(), kChangePinForm, &COLBSetupChangePinDLG::FormProc, this, this,
                nullptr, true, &result, bindings);
  if (result == kFormObjOK)
    Master().SetNewPin(m_strNewPin);
  else
    Master().SetPinChangeConfirmed();
  return kOLBSetupSuccess;
}

bool COLBSetupChangePinDLG::CheckEntry(HWND form) {
  COLBSetupMasterController& master = Master();
  if (master.IsUserEntryValid(kOLBSetupValidateNewPINReused, m_strNewPin)) {
    COLBSetupUIController::ValidationWarnMsg(form, 63, kObjNewPin);
    return false;
  }
  if (!master.IsUserEntryValid(kOLBSetupValidatePINText, m_strNewPin)) {
    COLBSetupUIController::ValidationWarnMsg(form, 58, kObjNewPin);
    return false;
  }
  if (std::strcmp(m_strNewPin.c_str(), m_strConfirmPin.c_str()) != 0) {
    COLBSetupUIController::ValidationWarnMsg(form, 61, kObjConfirmPin);
    return false;
  }
  return true;
}

Util::TString COLBSetupChangePinDLG::HelpId() { return WizardHelpId("SETUPWIZ_CHANGE_PIN"); }

long COLBSetupChangePinDLG::FormProc(HWND form, short event, int32_t object, intptr_t param) {
  auto* self = static_cast<COLBSetupChangePinDLG*>(FormWinGetRefCon(form));
  if (!self) return 0;
  switch (event) {
    case kFormEventInit:
      FormMgrSetObjTitle(form, kObjPinHeading,
                         SetupText(38, Master().GetData().m_strFIName.c_str()).c_str());
      return 0;
    case kFormEventOK:
      return self->CheckEntry(form) ? 0 : 0xFFFF;  // refused: the dialog stays
    case kFormEventButton:
      if (object == kObjHelp) ExecuteCommand(HelpCommandFor(HelpId()).c_str());
      return object == kFormObjCancel ? 0xFFFE : 0;
    case kFormEventHelp:
      return AnswerHelp(param, HelpId());
    default:
      return 0;
  }
}
