// What the form engine and its lists share: binding a CTabList to a list object.
#pragma once

#include <cstdint>

#include "host/formlib.h"

namespace Forms {

// Binds the list to the form's list object (or register pane); false when the form has no list
// object of that id.
bool AttachList(HWND form, int32_t object, CTabList* list);
// The form an object belongs to, and its id (null and 0 for no object).
HWND OwnerOf(FormObjHandle object);
int32_t IdOf(FormObjHandle object);
// Unbinds the list from every object that shows it (the list is going).
void DetachList(CTabList* list);

}  // namespace Forms
