// The log lines the host wrote, as the tests read them back.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- log ----------------------------------------------------------------------------------
struct LogLine {
  int level;
  int eventType;
  std::string source;
  int line;
  std::string function;
  std::string text;
};
// Lines written since the last call (kept in memory as well as in the log file).
std::vector<LogLine> TakeLogLines();
// True when some captured line contains the text (the capture is kept).
bool LogContains(const std::string& text);
// Captures the lines of this level and above even where lxwdebug.ini's [Log] Level keeps them
// out of the file: the console learns from them what the module did.
void CaptureFromLevel(int level);

}  // namespace Host

#pragma GCC visibility pop
