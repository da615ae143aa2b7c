// The Update Now tab of the update window (sub-form 3434).
#pragma once

#include <cstdint>

#include "host/formlib.h"

#include "update/update_dialog.h"

class OSUUpdateNowScreen : public OneStepUpdateDlg::UpdateUISubForm {
 public:
  explicit OSUUpdateNowScreen(OneStepUpdateDlg* window);
  ~OSUUpdateNowScreen() override;
  bool OnInit(HWND subForm) override;
  bool LoadData() override;
  // Stops the update this tab started: 1 when it was stopped.
  int CancelUpdate();
};
