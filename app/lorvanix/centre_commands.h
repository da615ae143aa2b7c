// The online banking centre's front-end commands in the terminal: the centre opened on a bank
// without its window, one command run as its front end sends it, or outbox items marked,
// unmarked and items deleted by their ids.
#pragma once

#include <string>
#include <vector>

class Console;
class ParsedArgs;

// "centre [BANK] --run CMD [--value TEXT]": prints the command's reply and its result.
int RunCentreCommand(Console& console, const std::string& bank, const std::string& command,
                     const std::string& value);
// "centre BANK --mark ITEM", "--unmark ITEM" (each repeatable) or "--delete ITEM".
int RunCentreItems(Console& console, const ParsedArgs& args);
