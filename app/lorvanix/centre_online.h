// "centre BANK --go-online": the centre's Go Online in the terminal.
#pragma once

#include <string>

class Console;

// Goes online from the centre for the bank (user, when not empty, kept first as the customer id
// of its accounts): prints the items sent, the road and what was downloaded; answers the
// console's exit status.
int RunCentreGoOnline(Console& console, const std::string& bank, const std::string& user);
