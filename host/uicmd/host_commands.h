// Commands the host's own libraries answer (the payroll library's pages among them): run by
// ExecuteCommand when the command map has no command of the name.
#pragma once

#include "host/uicmd.h"

namespace HostCommands {

using Handler = long (*)(const CArguments& args);

// Registers a handler (at the library's load; a later one of the name replaces it).
void Register(const char* name, Handler handler);
// The handler of the name (letter case ignored); null for none.
Handler Find(const char* name);

// Registers its handler while the host's libraries are loaded.
struct Registrar {
  Registrar(const char* name, Handler handler) { Register(name, handler); }
};

}  // namespace HostCommands
