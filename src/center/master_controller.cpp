// The centre controller is made on first use and kept until the process ends.
#include "center/master_controller.h"

COLBCenterMasterController* COLBCenterMasterController::GetInstance() {
  static COLBCenterMasterController* instance = new COLBCenterMasterController();
  return instance;
}
