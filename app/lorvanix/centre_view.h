// The online banking centre as its front end shows it, written as the console's tables.
#pragma once

#include <string>

class Console;

// The centre on the bank named (empty: the centre's own choice), or with history the sent bill
// payments one may inquire about or cancel; answers the console's exit status.
int ShowCentreView(Console& console, const std::string& bank, bool history);
