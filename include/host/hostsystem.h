// The computer the host runs on, as product update asks it: how many of the host's programs
// run, the host program's file version, whether the user administers the computer, and one
// command of the system's configuration tools. Nothing here starts a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win.h"

#pragma GCC visibility push(default)

// The processes of the host's program ("lorvanix") running on this computer, this one among
// them; -1 when they cannot be counted.
int32_t CountHostProcesses();

// The host program's file version as its version resource holds it: major and minor in the
// high and low words of ms, the build (a release letter's number times 1000 and the release:
// 4001 for R1) and the revision in the high and low words of ls. False when it cannot be read.
bool GetHostFileVersion(DWORD* ms, DWORD* ls);

namespace Util {
// Whether the user may change the computer's configuration (the superuser here).
bool IsWindowsUserAnAdmin();
}  // namespace Util

// Runs one fixed command of the system's configuration tools with its arguments, each handed
// over as it stands (no shell reads them), and hands back its output. False when the command
// did not run: this platform has none of those tools, so it never runs one by itself.
bool executeSingleCommand(const char* command, const std::vector<std::string>& arguments,
                          std::string& output);

#pragma GCC visibility pop
