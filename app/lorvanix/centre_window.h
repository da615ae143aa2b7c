// The classic online banking centre in the terminal: the module opens it and the console puts
// it to the user until it closes.
#pragma once

#include <string>

class Console;

// Opens the centre of the company's bank-feeds mode on the bank named (empty: the one shown
// last) and runs its window; answers the console's exit status.
int RunCentre(Console& console, const std::string& bank);

// The classic centre's window that a host command of the module opened (online_banking_select,
// the end of the setup interview): RunOpenCentre puts it to the user until it closes,
// CloseOpenCentre closes it, saying so. Both answer false when none is open.
bool RunOpenCentre(Console& console);
bool CloseOpenCentre(Console& console);
