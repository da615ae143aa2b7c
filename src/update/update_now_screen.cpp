// The Update Now tab.
#include "update/update_now_screen.h"

#include "host/appbase.h"
#include "host/toollib/strings.h"

OSUUpdateNowScreen::OSUUpdateNowScreen(OneStepUpdateDlg* window)
    : UpdateUISubForm(window, UpdateForms::kUpdateNow) {}

OSUUpdateNowScreen::~OSUUpdateNowScreen() = default;

bool OSUUpdateNowScreen::OnInit(HWND subForm) {
  // Not built yet: the channel table, Get Updates, Stop Updates and Reset Update.
  FormMgrSetObjTitle(subForm, 3452,
                     GetIndString(GetLXWinInstance(), UpdateForms::kHostTexts, 3).c_str());
  m_initialized = true;
  return true;
}

// Not built yet: the update-now data.
bool OSUUpdateNowScreen::LoadData() { return true; }

// Not built yet: stopping an update.
int OSUUpdateNowScreen::CancelUpdate() { return 0; }
