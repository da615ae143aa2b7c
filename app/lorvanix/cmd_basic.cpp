// The console's first commands: a new company file (start, sample), the module's host commands
// (run) and its exit reminder.
#include <cstdio>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/uicmd.h"
#include "hostenv/hostenv.h"

#include "console.h"
#include "sample_company.h"

namespace {

int CmdStart(Console& console, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (!ParseArgs("start", args, {}, parsed)) return kExitRefused;
  std::printf("Company file %s is open; the online module registered these host commands:\n",
              Host::CompanyPath().c_str());
  for (const std::string& name : LXCommands.NamesOf(console.module().Instance()))
    std::printf("  %s\n", name.c_str());
  return kExitDone;
}

int CmdRun(Console& console, const std::vector<std::string>& args) {
  if (args.empty()) return Fail("run needs the name of a host command (lorvanix start lists them)");
  if (!LXCommands.Find(args[0].c_str())) {
    Fail("no host command named " + args[0]);
    Advise("lorvanix --company FILE start lists the host commands");
    return kExitRefused;
  }
  CArguments arguments;
  for (size_t i = 1; i < args.size(); ++i) {
    size_t eq = args[i].find('=');
    if (eq == std::string::npos || eq == 0)
      return Fail("a host command's arguments are NAME=VALUE: " + args[i]);
    arguments.PutString(args[i].substr(0, eq).c_str(), args[i].substr(eq + 1).c_str());
  }
  long result = LXCommands.Execute(args[0].c_str(), arguments);
  Host::PumpMessages();
  std::printf("%s returned %ld\n", args[0].c_str(), result);
  console.ReportPostedCommands();
  return kExitDone;
}

int CmdExitReminders(Console& console, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (!ParseArgs("exit-reminders", args, {}, parsed)) return kExitRefused;
  auto reminder = LX_MODULE_ENTRY(console.module(), OnlineRemindersOnExit);
  if (!reminder) return Fail("the online module has no OnlineRemindersOnExit");
  bool mayExit = reminder() != 0;
  Host::PumpMessages();
  std::printf("%s\n", mayExit ? "The host may exit." : "The host stays open.");
  console.ReportPostedCommands();
  return kExitDone;
}

int CmdSample(Console& /*console*/, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (!ParseArgs("sample", args, {}, parsed)) return kExitRefused;
  std::string error;
  if (!FillSampleCompany(error)) return Fail(error);
  std::printf(
      "Sample company written to %s: Checking, Savings, Money Market, Business Visa, "
      "Fuel Card, Line of Credit.\n",
      Host::CompanyPath().c_str());
  return kExitDone;
}

CommandRegistrar kBasicCommands({
    {10, "start", "", "opens (or makes) the company file and lists the module's host commands",
     "Opens the company file, making a new empty one when it is missing, loads and starts the\n"
     "online module, lists the host commands it registered and stops it again.\n",
     CompanyUse::kCreates, true, CmdStart},
    {20, "sample", "", "fills a new company file with the bundled sample accounts",
     "Makes the company file when it is missing and adds the sample accounts: Checking,\n"
     "Savings, Money Market, Business Visa, Fuel Card and Line of Credit, each with its online\n"
     "account type. A company file that has accounts already is refused.\n",
     CompanyUse::kCreates, false, CmdSample},
    {150, "run", "NAME [ARG=VALUE...]", "runs one of the module's host commands",
     "Starts the module and runs the host command NAME with the arguments given as NAME=VALUE\n"
     "(lorvanix start lists the host commands), then prints what it returned, e.g.\n"
     "  lorvanix --company my.lxc run online_signup\n",
     CompanyUse::kExisting, true, CmdRun},
    {160, "exit-reminders", "", "runs the module's exit reminder: may the host exit?",
     "Runs the reminder the host runs before it exits (unsent items, for one) and says whether\n"
     "the host may exit.\n",
     CompanyUse::kExisting, true, CmdExitReminders},
});

}  // namespace
