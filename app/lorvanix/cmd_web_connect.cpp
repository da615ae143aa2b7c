// "bank page BANK" opens the bank's Web Connect download page in the user's browser;
// "associate" makes this program the desktop's program of Web Connect files (and
// says whether it is, with --check).
#include <cstdio>
#include <string>
#include <vector>

#include "hostenv/messages.h"

#include "console.h"
#include "output.h"

namespace {

int CmdOpen(Console& console, const ParsedArgs& args) {
  const std::string bank = args.Value("BANK");
  auto open = LX_MODULE_ENTRY(console.module(), LXBWebConnectGoOnline);
  if (!open) return Fail("the online module cannot open Web Connect pages");
  int32_t answer = open(bank.c_str());
  Host::PumpMessages();
  console.ReportPostedCommands();
  if (answer == -1) return Fail("there is no online bank " + bank);
  if (answer != 1) return Fail("the Web Connect page of " + bank + " was not opened");
  std::printf("Opened the Web Connect page of %s in the browser.\n", bank.c_str());
  return kExitDone;
}

int CmdAssociate(Console& console, const ParsedArgs& parsed) {
  auto associate = LX_MODULE_ENTRY(console.module(), LXBWebConnectAssociation);
  if (!associate) return Fail("the online module cannot associate Web Connect files");
  int32_t answer = associate(parsed.Has("--check") ? 0 : 1);
  if (answer < 0) return Fail("the association of Web Connect files could not be written");
  if (answer == 0) {
    std::printf("Web Connect files (.lxo) do not open with Lorvanix.\n");
    return parsed.Has("--check") ? kExitPartly : kExitRefused;
  }
  std::printf("Web Connect files (.lxo) open with Lorvanix for this company file.\n");
  return kExitDone;
}

CommandRegistrar kWebConnectCommands({
    {300,
     "bank page",
     {Word("BANK").Required()},
     "opens the bank's Web Connect page in the browser",
     "Opens the page where the bank serves its Web Connect files, in the user's browser, after\n"
     "the checks before going online; the outbox's statement requests must be ticked. The\n"
     "page is the one the bank's profile names for the kind of its first account (banking or\n"
     "credit card).\n",
     CompanyUse::kExisting,
     true,
     CmdOpen},
    {301,
     "associate",
     {Flag("--check", "only says whether the association is there (exit status 1 when not)")},
     "makes Lorvanix open Web Connect (.lxo) files",
     "Writes a desktop entry and the MIME type application/vnd.bren.lxo in the user's data\n"
     "folder ($XDG_DATA_HOME, else ~/.local/share), so that a Web Connect file opened from the\n"
     "browser is imported into this company file (import --later). Nothing is written unless\n"
     "asked.\n",
     CompanyUse::kExisting,
     true,
     CmdAssociate},
});

}  // namespace
