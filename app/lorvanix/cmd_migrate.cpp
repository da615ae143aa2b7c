// "migrate BANK": the service-provider migration wizard of a bank whose online service moved
// to another provider, in the terminal: what changed, a new user id when the provider needs
// one, the payments to stop and redirect, and the change made current.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

int CmdMigrate(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("BANK");
  std::string bank = Util::Utf8ToCp1252(given);
  if (EBCache::MapBankNameToBID(bank.c_str()) == 0) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  auto migrate = LX_MODULE_ENTRY(console.module(), LXBMigrateBank);
  if (!migrate) return Fail("the online module runs no migration wizard");
  int32_t done = migrate(bank.c_str());
  if (done < 0) return Fail(given + " announces no change of its service provider");
  std::printf(done ? "The online service update of %s is done; the next send completes it.\n"
                   : "The online service update of %s waits; lorvanix migrate resumes it.\n",
              given.c_str());
  return kExitDone;
}

CommandRegistrar kMigrateCommands({
    {361,
     "migrate",
     {Word("BANK").Required()},
     "walks through a bank's change of its online service provider",
     "The wizard of the bank's service-provider change, one pane at a time: what changed (its\n"
     "button named for the bank opens the bank's https site in your browser), a new user id\n"
     "when the provider may have given one, the list of the payments the old provider holds\n"
     "(payee, amount, date; stopped, to be sent again through the new one), and Finish, which\n"
     "makes the change current; the bank's accounts take the user id. Leaving the wizard keeps\n"
     "its place.\n",
     CompanyUse::kChanges,
     true,
     CmdMigrate},
});

}  // namespace
