// "import FILE" imports a Web Connect file (any OFX statement file) through the module: the
// statements of linked accounts are stored, transactions an earlier import stored are left
// out, and the run's summary is printed with what was skipped and why. A file refused in part
// exits 1, one refused whole 2.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/olengine/sessions.h"
#include "host/olengine/statements.h"
#include "hostenv/hostenv.h"

#include "console.h"
#include "engine_status.h"
#include "output.h"
#include "store_failure.h"

namespace {

constexpr uint32_t kResultSize = 64000;

int CmdImport(Console& console, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (!ParseArgs("import", args, {1, 1}, parsed)) return kExitRefused;
  const std::string& given = parsed.words[0];
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(given, ignored);
  if (!std::filesystem::exists(path, ignored)) return Fail("there is no file " + given);
  if (!std::filesystem::is_regular_file(path, ignored))
    return Fail(given + " is not a file that can be imported");
  auto import = LX_MODULE_ENTRY(console.module(), LXBImportWebConnectFile);
  auto outcome = LX_MODULE_ENTRY(console.module(), LXBGetLastRunOutcome);
  if (!import || !outcome) return Fail("the online module cannot import statement files");

  std::vector<char> result(kResultSize, '\0');
  // The path goes as the file system spells it; the module converts only what it shows.
  int32_t status = import(path.c_str(), result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  int32_t ranStatus = status;
  int32_t stored = 0;
  int32_t failed = 0;
  outcome(&ranStatus, &stored, &failed);
  switch (status) {
    case -1:
      return Fail("the online module is not started");
    case -2:
      return Fail("exclusive use of online banking was not granted; nothing was imported");
    case kEBStatusOk:
    case kEBStatusNoNewTransactions:
      std::printf("Imported %s%s\n", given.c_str(),
                  status == kEBStatusNoNewTransactions ? ": no new transactions." : ".");
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return kExitDone;
    default:
      break;
  }
  std::string why = EngineStatusWords(status);
  bool notStored = status == kEBStatusNotStored;
  if (stored > 0) {
    // What was stored is the result; what was not is said on standard error.
    std::printf("Imported %s in part.\n", given.c_str());
    if (!text.empty()) std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    Fail("the import of " + given + " was done in part: " + why +
         "; the summary above names each statement that was not imported and why");
    if (notStored) Advise(NotStoredMessage("a statement"));
    return kExitPartly;
  }
  Fail("nothing of " + given + " was imported: " + why);
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
  if (notStored) Advise(NotStoredMessage("the statement"));
  return kExitRefused;
}

CommandRegistrar kImportCommands({
    {100, "import", "FILE", "imports a Web Connect (OFX) statement file",
     "Any OFX statement file, SGML or XML. Each statement of a linked account is stored whole\n"
     "or not at all; transactions stored before are left out. The summary says what was added,\n"
     "what was already there and what was skipped and why. Exit status 1: some statements\n"
     "were imported and others not; 2: nothing was imported.\n",
     CompanyUse::kChanges, true, CmdImport},
});

}  // namespace
