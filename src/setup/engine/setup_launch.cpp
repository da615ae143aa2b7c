// The setup wizard's entry. Until the wizard's panes exist, a launch is recorded in the log so
// that the request is not lost silently.
#include "setup/engine/setup_launch.h"

#include "base/log.h"

// Not built yet: the setup wizard itself.
void RunOLBSetupEx(int32_t accountRef, int32_t mode) {
  LogProgress(LX_HERE, "OLB::RunOLBSetupEx: setup requested for account %d (mode %d)", accountRef,
              mode);
}
