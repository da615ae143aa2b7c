// The centre's item commands: closing the centre and its form, and the workflow's testing
// mode. Closing gives back the centre's exclusive use at once and, in multi-user mode, offers
// to release the online feature's exclusive use after the command has returned.
#include "host/appbase.h"
#include "host/formlib.h"

#include "accounts/lock_manager.h"
#include "accounts/lock_messages.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "centre/master_controller.h"

namespace {

constexpr short kReleaseTitle = 46;
constexpr short kReleaseText = 47;

}  // namespace

long COLBCenterMasterController::ClosingOLBCenter(Util::TString& /*inOut*/) {
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
  if (MultiUserMode() &&
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kReleaseTitle, kReleaseText, 1, false) != 0)
    new LXOLDelayedExclusiveLockReleaseHandler();  // posted by its construction; the host frees it
  Cleanup();
  ReleaseBridge();
  return 0;
}

long COLBCenterMasterController::DoCloseLXForm(Util::TString& /*inOut*/) {
  HWND form = FormWinIsOpen(m_centreForm)     ? m_centreForm
              : FormWinIsOpen(m_advancedForm) ? m_advancedForm
                                              : nullptr;
  if (!form) return kCentreCloseFailed;
  FormWinClose(form);
  return 0;
}

long COLBCenterMasterController::SetTestingEnvironment(Util::TString& /*inOut*/) {
  COLBWorkflowMasterController::GetInstance()->SetTestingMode();
  return 0;
}
