// Where print jobs go, and which were printed.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- printing -----------------------------------------------------------------------------
// Print jobs become PDF files in the print folder (by default Prints/ of the settings folder).
void SetPrintDir(const std::string& dir);
std::string PrintDir();
// The PDF files printed since the last call, in the order they were written.
std::vector<std::string> TakePrintedFiles();

}  // namespace Host

#pragma GCC visibility pop
