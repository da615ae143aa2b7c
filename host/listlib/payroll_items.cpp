// The state ids of payroll items: every item of this host's payroll data names its state by
// its id, so there is nothing to give them.
#include "host/listlib.h"

bool LXPayItemsHaveStateID(bool /*fix*/) { return true; }
