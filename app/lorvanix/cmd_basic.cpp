// The console's first commands: a new company file (start, sample), the module's host commands
// (run) and its exit reminder.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/uicmd.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/strings.h"
#include "hostenv/company.h"
#include "hostenv/messages.h"

#include "centre_window.h"
#include "console.h"
#include "sample_company.h"

namespace {

// Connects the console with the host's command table, the module's exit reminder and the sample
// company. CmdRun carries the most state: it turns NAME=VALUE words into a CArguments, executes
// the command, pumps the messages it left and then looks at the commands posted to the host. Those
// decide whether the centre window opens. The reminder follows the same order of call, pump and
// report, while the start and sample handlers mostly print results.
constexpr int kCommandOpenCentre = 757;

// Lists only names registered under this module's instance, not the whole command table.
int CmdStart(Console& console, const ParsedArgs& /*args*/) {
  std::printf("Company file %s is open; the online module registered these host commands:\n",
              Host::CompanyPath().c_str());
  for (const std::string& name : LXCommands.NamesOf(console.module().Instance()))
    std::printf("  %s\n", name.c_str());
  return kExitDone;
}

int CmdRun(Console& console, const ParsedArgs& args) {
  const std::string command = args.Value("NAME");
  // Looked up before the arguments are read, so an unknown command is refused without any account
  // being loaded.
  if (!LXCommands.Find(command.c_str())) {
    Fail("no host command named " + command);
    Advise("lorvanix --company FILE start lists the host commands");
    return kExitRefused;
  }
  CArguments arguments;
  // Owns the accounts while the arguments refer to them by plain pointer, so it has to outlive
  // Execute. Holding them through unique_ptr keeps their addresses fixed when the vector grows.
  std::vector<std::unique_ptr<CAccnt>> accounts;  // the elements the arguments name
  for (const std::string& given : args.Values("ARG=VALUE")) {
    // Splits at the first equals sign: "A=b=c" gives the value "b=c", "BID=" gives an empty value,
    // and "=5" is refused for want of a name.
    size_t eq = given.find('=');
    if (eq == std::string::npos || eq == 0)
      return Fail("a host command's arguments are NAME=VALUE: " + given);
    std::string name = given.substr(0, eq);
    std::string value = given.substr(eq + 1);
    // Any letter case is accepted, but the element is stored under the exact name "Account".
    if (Util::CompareStrings(name.c_str(), "Account", Util::kCaseInsensitive) == Util::kEqual) {
      // An account argument is the account element of that name, as the host's menus pass it.
      int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(value));
      if (!recNum) return Fail("no account named " + value + " (lorvanix accounts lists them)");
      accounts.push_back(std::make_unique<CAccnt>(recNum));
      arguments.PutEdListElem("Account", accounts.back().get());
      continue;
    }
    arguments.PutString(name.c_str(), value.c_str());
  }
  long result = LXCommands.Execute(command.c_str(), arguments);
  // Pumped before the posted commands are taken, so that those posted while messages are handled
  // are seen too.
  Host::PumpMessages();
  std::printf("%s returned %ld\n", command.c_str(), result);
  // A command given a bank asks the host to open the centre on it (command 757); the console
  // does, as the host's menu would.
  bool openCentre = false;
  for (const Host::PostedCommand& c : Host::TakePostedCommands()) {
    std::printf("posted host command %d (%d, %d)\n", c.command, c.arg1, c.arg2);
    // Stays true once set, so a later command in the list cannot cancel the request.
    openCentre = openCentre || c.command == kCommandOpenCentre;
  }
  // Needs both the posted request and a BID argument. The exit status is then that of the centre,
  // whereas the path below returns kExitDone whatever number the command returned.
  if (openCentre && arguments.Has("BID")) return RunCentre(console, "");
  RunOpenCentre(console);  // online_banking_select opens it itself
  return kExitDone;
}

int CmdExitReminders(Console& console, const ParsedArgs& /*args*/) {
  auto reminder = LX_MODULE_ENTRY(console.module(), OnlineRemindersOnExit);
  if (!reminder) return Fail("the online module has no OnlineRemindersOnExit");
  // Nonzero means the host may exit. Both answers end with kExitDone, so a script has to read the
  // printed line to tell them apart.
  bool mayExit = reminder() != 0;
  Host::PumpMessages();
  std::printf("%s\n", mayExit ? "The host may exit." : "The host stays open.");
  console.ReportPostedCommands();
  return kExitDone;
}

int CmdSample(Console& /*console*/, const ParsedArgs& /*args*/) {
  std::string error;
  // On refusal the filler supplies the reason in error, which is printed as it stands.
  if (!FillSampleCompany(error)) return Fail(error);
  std::printf(
      "Sample company written to %s: Checking, Savings, Money Market, Business Visa, "
      "Fuel Card, Line of Credit.\n",
      Host::CompanyPath().c_str());
  return kExitDone;
}

// "NAME" and "ARG=VALUE" are also the keys CmdRun reads. The latter is repeatable and not
// required, so its loop may run zero times.
CommandRegistrar kBasicCommands({
    {10,
     "start",
     {},
     "opens (or makes) the company file and lists the module's host commands",
     "Opens the company file, making a new empty one when it is missing, loads and starts the\n"
     "online module, lists the host commands it registered and stops it again.\n",
     CompanyUse::kCreates,
     true,
     CmdStart},
    {20,
     "sample",
     {},
     "fills a new company file with the bundled sample accounts",
     "Makes the company file when it is missing and adds the sample accounts: Checking,\n"
     "Savings, Money Market, Business Visa, Fuel Card and Line of Credit, each with its online\n"
     "account type. A company file that has accounts already is refused.\n",
     CompanyUse::kCreates,
     false,
     CmdSample},
    {150,
     "run",
     {Word("NAME").Required(), Word("ARG=VALUE").Repeatable()},
     "runs one of the module's host commands",
     "Starts the module and runs the host command NAME with the arguments given as NAME=VALUE\n"
     "(lorvanix start lists the host commands), then prints what it returned, e.g.\n"
     "  lorvanix --company my.lxc run online_signup\n"
     "  lorvanix --company my.lxc run online_banking_select BID=N\n"
     "An argument Account=NAME is the host account of that name; a command that asks the host\n"
     "to open the centre on a bank (download_transactions BID=N) opens it, as centre does.\n",
     CompanyUse::kExisting,
     true,
     CmdRun},
    {160,
     "exit-reminders",
     {},
     "runs the module's exit reminder: may the host exit?",
     "Runs the reminder the host runs before it exits (unsent items, for one) and says whether\n"
     "the host may exit.\n",
     CompanyUse::kExisting,
     true,
     CmdExitReminders},
});

}  // namespace
