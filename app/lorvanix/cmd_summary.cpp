// "summary" shows the summary of the company file's last online session in its window (the
// terminal prints it, with its Print and Close buttons); "summary --print" prints it to a PDF
// file and says where.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"

namespace {

int CmdSummary(Console& console, const ParsedArgs& parsed) {
  bool print = parsed.Has("--print");
  auto show = LX_MODULE_ENTRY(console.module(), LXBShowLastSummary);
  if (!show) return Fail("the online module cannot show summaries");
  char path[4096] = {};
  switch (show(print ? 1 : 0, path, sizeof path)) {
    case 1:
      if (print) std::printf("The summary of the last online session was printed to %s\n", path);
      return kExitDone;
    case 0:
      // Only sessions with a bank keep their summary; an imported file's is shown as it runs.
      return Fail(
          "the company file keeps no summary of an online session yet: lorvanix download and "
          "send keep theirs; an import printed its summary when it ran");
    default:
      return Fail("the summary could not be printed");
  }
}

CommandRegistrar kSummaryCommands({
    {122,
     "summary",
     {Flag("--print", "prints the summary to a PDF file")},
     "shows the summary of the company file's last online session",
     "In its window, with Print and Close; --print writes it to a PDF file and says where.\n"
     "The summary kept is that of the last download or send; an import of a statement file\n"
     "prints its own summary as it runs and keeps none.\n",
     CompanyUse::kExisting,
     true,
     CmdSummary},
});

}  // namespace
