// The console host's commands. Each names whether it needs a company file and the module.
#include <cstdio>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/uicmd.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"
#include "sample_company.h"

namespace {

using ReminderFn = unsigned char (*)();

int CmdStart(Console& console, const std::vector<std::string>& /*args*/) {
  for (const std::string& name : LXCommands.NamesOf(console.module().Instance()))
    std::printf("%s\n", name.c_str());
  return 0;
}

int CmdRun(Console& console, const std::vector<std::string>& args) {
  if (args.empty()) return Fail("run needs the name of a host command");
  if (!LXCommands.Find(args[0].c_str())) return Fail("no host command named " + args[0]);
  CArguments arguments;
  for (size_t i = 1; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    if (eq == std::string::npos) return Fail("command arguments are NAME=VALUE: " + args[i]);
    arguments.PutString(args[i].substr(0, eq).c_str(), args[i].substr(eq + 1).c_str());
  }
  long result = LXCommands.Execute(args[0].c_str(), arguments);
  Host::PumpMessages();
  std::printf("%s returned %ld\n", args[0].c_str(), result);
  console.ReportPostedCommands();
  return 0;
}

int CmdExitReminders(Console& console, const std::vector<std::string>& /*args*/) {
  auto reminder = console.module().FindAs<ReminderFn>("OnlineRemindersOnExit");
  if (!reminder) return Fail("the online module has no OnlineRemindersOnExit");
  bool mayExit = reminder() != 0;
  Host::PumpMessages();
  std::printf("%s\n", mayExit ? "The host may exit." : "The host stays open.");
  console.ReportPostedCommands();
  return 0;
}

int CmdSample(Console& /*console*/, const std::vector<std::string>& /*args*/) {
  std::string error;
  if (!FillSampleCompany(error)) return Fail(error);
  std::printf("sample company written to %s\n", Host::CompanyPath().c_str());
  return 0;
}

int CmdAccounts(Console& /*console*/, const std::vector<std::string>& /*args*/) {
  EdListViewIter accounts(kListTypeAccounts);
  int count = 0;
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    std::printf("%5d  %-32s  type %d%s\n", recNum,
                Util::Cp1252ToUtf8(account.GetName().c_str()).c_str(), account.GetType(),
                account.GetOnlineEnabled() ? "  online" : "");
    ++count;
  }
  if (count == 0) std::printf("The company file has no accounts.\n");
  return 0;
}

std::vector<CommandSpec>& Registry() {
  static std::vector<CommandSpec> commands;
  return commands;
}

CommandRegistrar kBasicCommands({
    {"start", "start", true, true, CmdStart},
    {"run", "run NAME [ARG=VALUE...]", true, true, CmdRun},
    {"exit-reminders", "exit-reminders", true, true, CmdExitReminders},
    {"sample", "sample", true, false, CmdSample},
    {"accounts", "accounts", true, false, CmdAccounts},
});

}  // namespace

CommandRegistrar::CommandRegistrar(std::initializer_list<CommandSpec> commands) {
  for (const CommandSpec& c : commands) Registry().push_back(c);
}

const std::vector<CommandSpec>& Commands() { return Registry(); }

const CommandSpec* FindCommand(const std::string& name) {
  for (const CommandSpec& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}
