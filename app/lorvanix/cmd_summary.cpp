// "summary" shows the summary of the company file's last online session in its window (the
// terminal prints it, with its Print and Close buttons); "summary --print" prints it to a PDF
// file and says where.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"

namespace {

using ShowLastSummaryFn = short (*)(unsigned char print, char* path, uint32_t size);

int CmdSummary(Console& console, const std::vector<std::string>& args) {
  bool print = false;
  for (const std::string& a : args) {
    if (a != "--print") return Fail("summary [--print]");
    print = true;
  }
  auto show = console.module().FindAs<ShowLastSummaryFn>("LXBShowLastSummary");
  if (!show) return Fail("the online module cannot show summaries");
  char path[4096] = {};
  switch (show(print ? 1 : 0, path, sizeof path)) {
    case 1:
      if (print) std::printf("The summary of the last online session was printed to %s\n", path);
      return 0;
    case 0:
      return Fail("the company file has no online session yet");
    default:
      return Fail("the summary could not be printed");
  }
}

CommandRegistrar kSummaryCommands({
    {"summary", "summary [--print]", true, true, CmdSummary},
});

}  // namespace
