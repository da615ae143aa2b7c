// What the product-context component keeps of what it was told, and whether its Initialise
// fails, for the host's other parts and the tests' doors.
#pragma once

#include "hostenv/product_context.h"

namespace HostComponents {

Host::ProductContextState& ContextState();
bool& ContextFailing();

}  // namespace HostComponents
