// "aliases --verify | --rebuild | --dump | --raw-dump | --delete-all | --populate" runs one of
// the module's tools over every alias of the company file and prints the log lines it wrote
// (alias and name texts masked, as the log keeps them).
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"
#include "output.h"

namespace {

void PrintLog() {
  for (const Host::LogLine& line : Host::TakeLogLines()) {
    std::string shown = Util::Cp1252ToUtf8(line.text);
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    std::printf("%s\n", EscapeText(shown).c_str());
  }
}

int CmdAliases(Console& console, const std::vector<std::string>& args) {
  const char* usage =
      "aliases --verify | --rebuild | --dump | --raw-dump | --delete-all | --populate";
  if (args.size() != 1) return Fail(usage);
  const std::string& tool = args[0];
  bool changes = tool == "--rebuild" || tool == "--delete-all" || tool == "--populate";
  if (changes) {
    std::string refusal = ReadOnlyRefusal("aliases " + tool);
    if (!refusal.empty()) return Fail(refusal);
  }
  Host::TakeLogLines();
  if (tool == "--verify" || tool == "--rebuild") {
    auto verify = LX_MODULE_ENTRY(console.module(), VerifyOnlineBankingAliases);
    if (!verify) return Fail("the online module cannot check aliases");
    unsigned char problems = verify(tool == "--rebuild" ? 1 : 0);
    PrintLog();
    if (!problems) std::printf("No problem was found.\n");
    return problems && tool == "--verify" ? kExitPartly : kExitDone;
  }
  void (*run)() = nullptr;
  if (tool == "--dump")
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugDump);
  else if (tool == "--raw-dump")
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugRawIndexDump);
  else if (tool == "--delete-all")
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugDeleteAll);
  else if (tool == "--populate")
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugPopulate);
  else
    return Fail(usage);
  if (!run) return Fail("the online module has no alias tool " + tool);
  run();
  PrintLog();
  return kExitDone;
}

CommandRegistrar kAliasesCommands({
    {380, "aliases", "--verify or --rebuild or --dump or --raw-dump or --delete-all or --populate",
     "checks, repairs, dumps, deletes or populates every alias of the company file",
     "Runs one tool over the alias records of the company file and prints the log lines it\n"
     "wrote; alias and name texts are masked there, as in the log.\n\n"
     "options:\n"
     "  --verify       reports every bad alias record (exit status 1 when there is one)\n"
     "  --rebuild      reports and deletes every bad alias record\n"
     "  --dump         lists every valid alias of every name\n"
     "  --raw-dump     lists every entry of the alias index\n"
     "  --delete-all   deletes every valid alias of every name\n"
     "  --populate     gives every name [debugging] OLBAliasesToAdd aliases of lxwdebug.ini\n"
     "                 (default 10): a-NAME, b-NAME, ...\n",
     CompanyUse::kExisting, true, CmdAliases},
});

}  // namespace
