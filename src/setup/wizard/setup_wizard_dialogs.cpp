// The branch dialog (form 1092) and the change-PIN dialog (form 1094).
#include "setup/wizard/setup_wizard_dialogs.h"

#include <cstring>

#include "host/preflib.h"

#include "base/module_instance.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/wizard/setup_ui_controller.h"

namespace {

constexpr int32_t kBranchForm = 1092;
constexpr int32_t kChangePinForm = 1094;
constexpr int32_t kObjBranchHeading = 978;
constexpr int32_t kObjBranchCombo = 912;
constexpr int32_t kObjPinHeading = 4046;
constexpr int32_t kObjNewPin = 922;
constexpr int32_t kObjConfirmPin = 924;
constexpr int32_t kNoBranchChosenWarning = 671;

COLBSetupMasterController& Master() { return COLBSetupMasterController::GetInstance(); }

}  // namespace

// ---- the branch dialog -------------------------------------------------------------------------

COLBSetupSelectFIBranchDLG::COLBSetupSelectFIBranchDLG() : m_pBranchList(PickListNew()) {}

COLBSetupSelectFIBranchDLG::~COLBSetupSelectFIBranchDLG() { PickListDelete(m_pBranchList); }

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

long COLBSetupSelectFIBranchDLG::FormProc(HWND form, short event, int32_t object,
                                          intptr_t /*param*/) {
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
    case kFormEventButton:
      return object == kFormObjCancel ? -2 : 0;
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

long COLBSetupChangePinDLG::FormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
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
      return object == kFormObjCancel ? 0xFFFE : 0;
    default:
      return 0;
  }
}
