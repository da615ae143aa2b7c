// The windows of other libraries that the host knows, for the form engine's IsWindow and
// screen: not part of the contract.
#pragma once

#include <string>
#include <vector>

#include "host/win.h"

namespace HostedWindows {
bool IsChildWindow(HWND window);
// A form's window ended: what the host kept of it goes.
void ForgetWindow(HWND window);
int ScreenWidth();
int ScreenHeight();
// The texts of the library windows a form carries (its children), in the order they were made.
std::vector<std::string> CarriedTexts(HWND form);
}  // namespace HostedWindows
