// "fidir [--check FILE] [--find NAME]": checks a directory file of financial institutions as
// the module's export does (its two logs land in Logs/ of the current folder and are
// printed), or lists the institutions of the installed directory: parents, their branches,
// connection types and services.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/win.h"

#include "console.h"

namespace {

using VerifyFn = int32_t (*)(const char* path);
using DescribeFn = BOOL (*)(const char* find, char** listing);
using FreeFn = void (*)(char* block);

constexpr const char* kLogs[] = {"Logs/FIDir_MissingRequiredFields.txt",
                                 "Logs/FIDir_OtherErrors.txt"};

int CmdFidir(Console& console, const std::vector<std::string>& args) {
  std::string check, find;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--check" || args[i] == "--find") && i + 1 < args.size()) {
      (args[i] == "--check" ? check : find) = args[i + 1];
      ++i;
    } else {
      return Fail("fidir [--check FILE] [--find NAME]");
    }
  }
  std::string error;
  if (!console.module().Load(DefaultModulePath(), error)) return Fail(error);
  if (!check.empty()) {
    auto verify = console.module().FindAs<VerifyFn>("VerifyFIDirFileForLorvanix");
    if (!verify) return Fail("the online module has no check of directory files");
    for (const char* log : kLogs) std::remove(log);
    int32_t result = verify(check.c_str());
    for (const char* log : kLogs) {
      std::ifstream in(log);
      if (!in) continue;
      std::stringstream text;
      text << in.rdbuf();
      std::printf("%s:\n%s", log, Util::Cp1252ToUtf8(text.str()).c_str());
      if (!text.str().empty() && text.str().back() != '\n') std::printf("\n");
    }
    std::printf("%s %s (%d)\n", check.c_str(),
                result == 0 ? "is a clean directory file" : "is not a clean directory file",
                result);
    return result == 0 ? kExitDone : kExitPartly;
  }
  auto describe = console.module().FindAs<DescribeFn>("LXFIDirDescribe");
  auto release = console.module().FindAs<FreeFn>("LXFIDirFree");
  if (!describe || !release) return Fail("the online module has no directory listing");
  char* listing = nullptr;
  bool clean = describe(find.empty() ? nullptr : Util::Utf8ToCp1252(find).c_str(), &listing);
  if (listing) {
    std::fputs(Util::Cp1252ToUtf8(listing).c_str(), stdout);
    release(listing);
  }
  return clean ? kExitDone : kExitPartly;
}

CommandRegistrar kFidirCommands({
    {96, "fidir", "[--check FILE] [--find NAME]",
     "checks a directory file of financial institutions or lists the installed directory",
     "Without --check, lists the institutions the setup offers from the installed directory\n"
     "(components/olb/branding/filist/fidir.txt under the settings folder, seeded from the\n"
     "bundled share/lorvanix/fidir/ when missing): each institution with its BID, its\n"
     "branches, connection types and services, and the merge rules' error lines.\n\n"
     "options:\n"
     "  --check FILE   checks FILE as the module's VerifyFIDirFileForLorvanix does: the lines\n"
     "                 it refused and the merge rules' errors are written to\n"
     "                 Logs/FIDir_MissingRequiredFields.txt and Logs/FIDir_OtherErrors.txt of\n"
     "                 the current folder and printed; exit status 0 for a clean file, 1\n"
     "                 otherwise\n"
     "  --find NAME    lists only institutions whose name (or a branch's) holds NAME\n",
     CompanyUse::kNone, false, CmdFidir},
});

}  // namespace
