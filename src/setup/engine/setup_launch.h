// Entry of the online banking setup wizard.
#pragma once

#include <cstdint>

// Runs the setup wizard for an account (0: none chosen); today it logs the request only.
void RunOLBSetupEx(int32_t accountRef, int32_t mode);
