// The user at the terminal: every question is printed, and the answer read from standard
// input (a PIN without echo).
#pragma once

#include <string>

#include "hostenv/hostui.h"

// One line of standard input, without echo when secret is set and it is a terminal.
bool ReadTerminalLine(std::string& line, bool secret);

class TerminalUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override;
};
