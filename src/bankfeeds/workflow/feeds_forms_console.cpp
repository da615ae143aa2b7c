// The console's doors to the front end's windows: one opened as the front end's button opens
// it, what the host's forms then hold described, and every one of them closed again.
#include <string>

#include "host/formlib.h"
#include "host/winuser.h"

#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "lxonline/entry_points.h"

namespace {

// Opens one bank-feeds window by keyword, and reports then closes the windows that are open.
// Opening maps the keyword to a call on the workflow controller and returns its status. Closing
// runs in a fixed order: each form found is described through the caller's callback, the forms are
// closed, and the controller is cleaned up last. Without a callback, or for a form that is not
// open, no description is sent, but closing still goes ahead.
void Describe(HWND form, const char* what, LXBFeedsTextFn each, void* context) {
  if (!each || !FormWinIsOpen(form)) return;
  LXWindowRect place = WMGetWindowRect(form);
  std::string line =
      std::string(what) + ": form " + std::to_string(FormWinGetFormId(form)) + " \"" +
      FormMgrGetObjTitle(form, 0) + "\", " + std::to_string(place.right - place.left) + " x " +
      std::to_string(place.bottom - place.top) + (IsWindowVisible(form) ? ", shown" : ", hidden");
  each(context, line.c_str());
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsOpenWindow(int32_t recordNumber, const char* which,
                                                LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsOpenWindow", kWorkflowUnexpected, [&]() -> int32_t {
    auto* controller = COLBWorkflowMasterController::GetInstance();
    // A null keyword becomes an empty string, which matches no branch and ends in -1.
    std::string window = which ? which : "";
    if (window == "list")
      return static_cast<int32_t>(controller->RunOLBWorkflow(std::to_string(recordNumber).c_str()));
    // This branch and the summary one ignore recordNumber.
    if (window == "rules") return static_cast<int32_t>(controller->RunAliasMgmtUI());
    if (window == "summary") return static_cast<int32_t>(controller->RunAcctSummaryUI());
    if (window == "add-multiple") {
      // The window is the open workflow's: the account's, without the list's locks.
      if (int32_t status = controller->StartWorkflow(recordNumber)) return status;
      // Sent before the call below, which does not return until the window is closed.
      if (each) each(context, "add-multiple: form 196, modal, until it is closed");
      return static_cast<int32_t>(controller->RunAddMultipleUI());
    }
    return -1;
  });
}

extern "C" LX_EXPORT void LXBFeedsCloseWindows(LXBFeedsTextFn each, void* context) {
  GuardedVoid(LX_HERE, "AOLB::LXBFeedsCloseWindows", [&] {
    const CWorkflowFormsState& forms = WorkflowForms();
    if (forms.transListForm)
      Describe(forms.transListForm->GetFormWinHandle(), "Transactions List", each, context);
    // Looked up by window type and name within this module's instance, independently of
    // transListForm, so both list forms can be reported.
    if (HWND native = FindOurWindow(kWindowTypeForm, kWorkflowWindowForm, GetOnlineInstance()))
      Describe(native, "Transactions List (native)", each, context);
    if (forms.rulesListForm)
      Describe(forms.rulesListForm->GetFormWinHandle(), "Rules List", each, context);
    if (forms.accountSummaryForm)
      Describe(forms.accountSummaryForm->GetFormWinHandle(), "Account Summary", each, context);
    CloseWorkflowForms();
    if (auto* controller = COLBWorkflowMasterController::GetExistingInstance())
      controller->CleanUp();
  });
}
