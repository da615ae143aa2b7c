// What the form engine and its lists share: binding a CTabList to a list object.
#pragma once

#include <cstdint>

#include "host/formlib.h"

namespace Forms {

// Binds the list to the form's list object; false when the form has no list object of that id.
bool AttachList(HWND form, int32_t object, CTabList* list);
// Unbinds the list from every object that shows it (the list is going).
void DetachList(CTabList* list);

}  // namespace Forms
