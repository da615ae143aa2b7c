// The front end's refresh and state commands: the register read again, the list refreshed,
// whether a refresh waits, and whether the merchant service message is needed.
#include <cstring>

#include "host/merchlib.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"

namespace WorkflowFormCommands {

long ForceDataRefresh(COLBWorkflowMasterController& c, Util::TString&) {
  c.SetRegisterReloadNeeded(true);
  c.PostRefreshUINotification(true, false);
  return 0;
}

long DoForceDataGridRefresh(COLBWorkflowMasterController& c, Util::TString& io) {
  if (std::strcmp(io.c_str(), "Yes") == 0) c.RefreshIfReacting();
  return 0;
}

long IsLXActivatingOLBWorkflowWnd(COLBWorkflowMasterController& c, Util::TString& io) {
  io = c.GetPendingRefresh() ? "true" : "false";
  return 0;
}

// The answer is the result alone: -1 when the user lacks the merchant account service.
long IsZMSMessageNeeded(COLBWorkflowMasterController&, Util::TString&) {
  return CreditCardPayment::UserHasMAS() ? 0 : -1;
}

}  // namespace WorkflowFormCommands
