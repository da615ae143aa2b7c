// The setup's entry for the user: exclusive use of the setup, the desktop cleared and put
// back, the directory brought up to date, and the hosted setup front end run in between.
#pragma once

#include <cstdint>
#include <functional>

// Both arguments are ignored: the front end chooses the account.
void RunOLBSetupEx(int32_t accountRef, int32_t mode);

// Starts the hosted setup front end through the bridge library's "Launch" and returns when it
// has closed; nothing is launched when the library or its entry is missing.
void LaunchSetupBridge();
// What plays the front end while the setup runs (tests drive the controller through it);
// an empty one goes back to the bridge library.
using SetupFrontEnd = std::function<void()>;
void SetSetupFrontEnd(SetupFrontEnd frontEnd);
