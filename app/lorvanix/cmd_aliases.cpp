// "aliases --verify | --rebuild | --verify-feeds | --rebuild-feeds | --migrate | --dump |
// --raw-dump | --delete-all | --populate" runs one of the module's tools over every alias of
// the company file (the classic ones, or the bank-feeds table's) and prints the log lines it
// wrote (alias and name texts masked, as the log keeps them).
#include <cstdio>
#include <string>
#include <vector>

#include "host/toollib/records.h"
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
      "aliases --verify | --rebuild | --verify-feeds | --rebuild-feeds | --migrate | --dump | "
      "--raw-dump | --delete-all | --populate";
  if (args.size() != 1) return Fail(usage);
  const std::string& tool = args[0];
  bool changes = tool == "--rebuild" || tool == "--rebuild-feeds" || tool == "--migrate" ||
                 tool == "--delete-all" || tool == "--populate";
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
  if (tool == "--verify-feeds" || tool == "--rebuild-feeds") {
    auto verify = LX_MODULE_ENTRY(console.module(), DBRVerifyOnlineBankingAliases);
    if (!verify) return Fail("the online module cannot check bank-feeds aliases");
    unsigned char problems = verify(tool == "--rebuild-feeds" ? 1 : 0);
    PrintLog();
    if (!problems)
      std::printf("No problem was found.\n");
    else
      std::printf("Aliases of no name, or of a name deleted since, were found%s.\n",
                  tool == "--rebuild-feeds" ? " and deleted" : "");
    return problems && tool == "--verify-feeds" ? kExitPartly : kExitDone;
  }
  if (tool == "--migrate") {
    auto migrate = LX_MODULE_ENTRY(console.module(), MigrateOLBAliasesToSchema);
    if (!migrate) return Fail("the online module cannot move aliases");
    Util::Status status = migrate(DBMgr::DBManager::GetActiveFileMgr());
    PrintLog();
    if (!status.Succeeded()) return Fail("an alias could not be copied (see above)");
    std::printf("The aliases are in the bank-feeds alias table.\n");
    return kExitDone;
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
    {380, "aliases",
     "--verify or --rebuild or --verify-feeds or --rebuild-feeds or --migrate or --dump or "
     "--raw-dump or --delete-all or --populate",
     "checks, repairs, moves, dumps, deletes or populates every alias of the company file",
     "Runs one tool over the alias records of the company file and prints the log lines it\n"
     "wrote; alias and name texts are masked there, as in the log.\n\n"
     "options:\n"
     "  --verify       reports every bad alias record (exit status 1 when there is one)\n"
     "  --rebuild      reports and deletes every bad alias record\n"
     "  --verify-feeds reports bank-feeds aliases of no name or of a deleted name (status 1)\n"
     "  --rebuild-feeds  deletes those bank-feeds aliases\n"
     "  --migrate      copies the aliases into the bank-feeds alias table (once)\n"
     "  --dump         lists every valid alias of every name\n"
     "  --raw-dump     lists every entry of the alias index\n"
     "  --delete-all   deletes every valid alias of every name\n"
     "  --populate     gives every name [debugging] OLBAliasesToAdd aliases of lxwdebug.ini\n"
     "                 (default 10): a-NAME, b-NAME, ...\n",
     CompanyUse::kExisting, true, CmdAliases},
});

}  // namespace
