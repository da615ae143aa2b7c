// The payroll send centre's entry points that the host (and the console) find by name in
// liblxonline.so, declared once for the module's definitions and the console's look-ups.
#pragma once

#include "host/win.h"

extern "C" {
// Prepares the payroll data and opens the send centre on its payroll tab (after the current
// handler returns). closeWindows: other windows are closed while it is open (and restored).
LX_EXPORT void OLPayrollService(bool initFlag, bool closeWindows);
// The E-File & Pay tab, which this system does not offer: only the rights are checked.
LX_EXPORT void OLEFilePayService();
// Opens (or brings forward) the payroll messages window.
LX_EXPORT void OLPayrollBasicMsgs();
// 1 when the computer is online for the payroll service; 0 also when the features bridge or
// its entry point is missing. The argument is not read.
LX_EXPORT unsigned char OLPayrollCheckICConnection(unsigned char unused);
// Asks the payroll service PIN (form 851): pin (26 bytes) receives it, or "" when nothing was
// asked or the user cancelled. Always 1.
LX_EXPORT unsigned char OLPayrollGetPin(char* pin, short formId);
// Asks the authorisation code of the payroll service's debug-setting changes named: 1 only
// when the user confirmed and the code matched the installation's value.
LX_EXPORT unsigned char OLPChangeDebugSettingOk(const char* requestedChanges);
}
