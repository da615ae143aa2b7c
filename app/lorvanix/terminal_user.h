// The user at the terminal: every question is printed, and the answer read from standard
// input (a PIN without echo).
#pragma once

#include "hostenv/hostui.h"

class TerminalUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override;
};
