// The setup wizard's controller, as far as the online session code asks it: whether a setup
// download runs, and the flag that the bank demanded a PIN change (its sign-on error 15000).
#pragma once

class COLBSetupMasterController {
 public:
  // The single instance, made with the module.
  static COLBSetupMasterController& GetInstance();

  // The flags of the single instance; callable as COLBSetupMasterController::IsSetupRunning().
  static bool IsSetupRunning();
  static void SetSetupRunning(bool running);
  static bool GetError15000();
  // Logged: "SetError15000(): setting m_bPINchangeRequiredError15000 to bool [%d]."
  static void SetError15000(bool required);

 private:
  COLBSetupMasterController() = default;
  unsigned char m_bPINchangeRequiredError15000 = 0;
  unsigned char m_bSetupRunning = 0;
};
