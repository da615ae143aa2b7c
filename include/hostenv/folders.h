// The settings folder and the installation folder the console and the tests set up.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <string>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- folders ------------------------------------------------------------------------------
// The settings folder holds lxw.ini, lxwdebug.ini, the registry and Logs/ (the data access
// keys lie beside their company files).
// The folder is made at once when missing; with make false (a run that writes nothing there),
// only by the first file written in it.
void SetSettingsDir(const std::string& dir, bool make = true);
const std::string& SettingsDir();
// The installation folder: binaries under bin/ and lib/, data files beside them.
void SetInstallDir(const std::string& dir);
const std::string& InstallDir();
std::string LogDir();

}  // namespace Host

#pragma GCC visibility pop
