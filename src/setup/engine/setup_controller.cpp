// The setup controller's single instance and the two flags the online session code shares
// with the wizard.
#include "setup/engine/setup_controller.h"

#include "base/log.h"

COLBSetupMasterController& COLBSetupMasterController::GetInstance() {
  static COLBSetupMasterController instance;
  return instance;
}

bool COLBSetupMasterController::IsSetupRunning() { return GetInstance().m_bSetupRunning != 0; }

void COLBSetupMasterController::SetSetupRunning(bool running) {
  GetInstance().m_bSetupRunning = running ? 1 : 0;
}

bool COLBSetupMasterController::GetError15000() {
  return GetInstance().m_bPINchangeRequiredError15000 != 0;
}

void COLBSetupMasterController::SetError15000(bool required) {
  LogProgress(LX_HERE, "SetError15000(): setting m_bPINchangeRequiredError15000 to bool [%d].",
              required ? 1 : 0);
  GetInstance().m_bPINchangeRequiredError15000 = required ? 1 : 0;
}
