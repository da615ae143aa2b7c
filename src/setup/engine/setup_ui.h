// What the setup's steps ask of the wizard's user interface, declared here so that the steps
// reach the wizard above them: its window, its two dialogs, the bill-pay choice and the
// institution pick list. The wizard hands in a maker of it; without one the steps do without.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class IOLBSetupUI {
 public:
  virtual ~IOLBSetupUI() = default;
  // Runs the wizard's window the first time (it is modal); later calls do nothing. Answers 0.
  virtual int32_t EnsureWizardWindow() = 0;
  // Ends the modal wizard window. Answers 0.
  virtual int32_t CloseWizardModalDlg() = 0;
  // The branch dialog: the chosen branch becomes the selected institution.
  virtual int32_t RunSelectFIBranchDialog() = 0;
  // The change-PIN dialog: the new PIN, or the change settled without one, lands in the
  // session data. Answers 0.
  virtual int32_t RunChangePinDialog() = 0;
  virtual bool GetBillPaySelection() const = 0;
  // Fills the institution pick list again from the session's list.
  virtual void FillFIPickList() = 0;
};

using SetupUIFactory = std::function<std::unique_ptr<IOLBSetupUI>()>;
