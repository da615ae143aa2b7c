// The setup wizard's entry: the setup front end that the setup entry launches. It opens a
// setup run for a host account, goes to the institution page and runs the wizard's window
// until the run is finished, cancelled or left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "setup/engine/setup_data.h"
#include "setup/engine/setup_ui.h"

// The account the next wizard sets up (0: the first account that can go online and is not).
void SetSetupWizardAccount(uint32_t recordNumber);
// The front end of the setup entry.
void RunSetupWizard();
// The next wizard opens its window at step 2 on this page (0: the institution page, as a
// setup run does): the introduction (1), or a question of special access (10 to 12) on its
// own step. No decision of the step engine leads to these pages.
void SetSetupWizardNativePage(int32_t page);
// Runs just before the window opens, on the session as it then is (tests prepare the
// institution's values with it); null for none.
void SetSetupWizardOpening(std::function<void(COLBSetupData&)> prepare);
// The wizard's user interface for the master controller.
std::unique_ptr<IOLBSetupUI> MakeSetupUI();
// How the last wizard ended: 1 set up, 0 not.
// How the last wizard ended: 1 set up and downloaded, 2 handed to the institution's site
// (Web Connect), 0 neither.
int32_t LastSetupWizardOutcome();
