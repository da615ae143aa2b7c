// The form engine's windows as the rest of the host's user interface reaches them.
#pragma once

#include <cstdint>

#include "host/win.h"

namespace Forms {

// Calls the open form's procedure with the event; 0 when the form is not open.
long SendToForm(HWND form, short event, int32_t object, intptr_t param);

}  // namespace Forms
