// The classic online banking centre in the terminal: the module opens it and the console puts
// it to the user until it closes.
#pragma once

#include <string>

class Console;

// Opens the centre of the company's bank-feeds mode on the bank named (empty: the one shown
// last) and runs its window; answers the console's exit status.
int RunCentre(Console& console, const std::string& bank);
