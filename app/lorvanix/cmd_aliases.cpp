// "aliases --verify or --rebuild or --verify-feeds or --rebuild-feeds or --migrate or --dump or
// --raw-dump or --delete-all or --populate" runs one of the module's tools over every alias of
// the company file (the classic ones, or the bank-feeds table's) and prints the log lines it
// wrote (alias and name texts masked, as the log keeps them); the two dumps are listed in
// columns, their texts whole.
#include <cstdio>
#include <string>
#include <vector>

#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"
#include "hostenv/log_capture.h"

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

// The dumps are for the user who asked, not the log: their texts shown whole, in columns.
void AddDumpRow(void* context, const LXBAliasDumpRow* row) {
  auto& table = *static_cast<TextTable*>(context);
  auto text = [](const char* cp1252) { return Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""); };
  table.Add({text(row->alias), std::to_string(row->nameRecNum), text(row->name),
             row->timeStamp ? std::to_string(row->timeStamp) : ""});
}

int Dump(Console& console, bool raw) {
  auto dump = LX_MODULE_ENTRY(console.module(), LXBAliasDump);
  if (!dump) return Fail("the online module cannot list its aliases");
  TextTable table(
      raw ? std::vector<TextTable::Column>{{"Key"}, {"Recnum", true}}
          : std::vector<TextTable::Column>{{"Alias"}, {"Recnum", true}, {"Name"}, {"Stamp", true}});
  int32_t count = dump(raw ? 1 : 0, AddDumpRow, &table);
  Page((count ? table.Render() : std::string()) + std::to_string(count) +
       (raw ? " entries of the alias index.\n" : (count == 1 ? " alias.\n" : " aliases.\n")));
  return kExitDone;
}

// The tools by their option, in the order of the usage; those that write are refused up front
// when the company file is open for reading only.
struct Tool {
  const char* option;
  bool writes;
  const char* help;
};

constexpr Tool kTools[] = {
    {"--verify", false, "reports every bad alias record (exit status 1 when there is one)"},
    {"--rebuild", true, "reports and deletes every bad alias record"},
    {"--verify-feeds", false,
     "reports bank-feeds aliases of no name or of a deleted name (status 1)"},
    {"--rebuild-feeds", true, "deletes those bank-feeds aliases"},
    {"--migrate", true,
     "copies the aliases into the bank-feeds alias table (once; all of them or, when one "
     "cannot be copied, none)"},
    {"--dump", false, "lists every valid alias of every name"},
    {"--raw-dump", false, "lists every entry of the alias index"},
    {"--delete-all", true, "deletes every valid alias of every name"},
    {"--populate", true,
     "gives every name [debugging] OLBAliasesToAdd aliases of lxwdebug.ini (default 10): "
     "a-NAME, b-NAME, ..."},
};

std::vector<Arg> ToolArgs() {
  std::vector<Arg> args;
  for (const Tool& t : kTools) {
    Arg flag = Flag(t.option, t.help).Required().OneOf(1);
    args.push_back(t.writes ? flag.Writes() : flag);
  }
  return args;
}

int CmdAliases(Console& console, const ParsedArgs& parsed) {
  std::string tool;
  for (const Tool& t : kTools)
    if (parsed.Has(t.option)) tool = t.option;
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
  if (tool == "--dump" || tool == "--raw-dump") return Dump(console, tool == "--raw-dump");
  void (*run)() = nullptr;
  if (tool == "--delete-all")
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugDeleteAll);
  else
    run = LX_MODULE_ENTRY(console.module(), DoOLBAliasDebugPopulate);
  if (!run) return Fail("the online module has no alias tool " + tool);
  run();
  PrintLog();
  return kExitDone;
}

CommandRegistrar kAliasesCommands({
    {380, "aliases", ToolArgs(),
     "checks, repairs, moves, dumps, deletes or populates every alias of the company file",
     "Runs one tool over the alias records of the company file and prints the log lines it\n"
     "wrote; alias and name texts are masked there, as in the log. --dump and --raw-dump list\n"
     "the aliases in columns with their texts whole, for the user who asked.\n",
     CompanyUse::kExisting, true, CmdAliases},
});

}  // namespace
