// "setup [BANK or --bid N]" runs the module's "Online Banking Setup Interview" page by page at
// the terminal (or from --answers): each page is printed with its fields and buttons, and the
// answer names the fields and the button. Leaving keeps the pages' data in the company file,
// so the next run resumes where the user left. At the end the accounts of the bank are shown
// as they are now set up for online banking.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"
#include "host/win.h"
#include "hostenv/messages.h"

#include "centre_window.h"
#include "console.h"
#include "lxonline/entry_points.h"

namespace {

int CmdSetup(Console& console, const ParsedArgs& args) {
  ULONG bid = 0;
  if (args.Given("--bid")) {
    const std::string text = args.Value("--bid");
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value == 0 || value > 0xFFFFFFFFul)
      return Fail("--bid takes a number");
    bid = static_cast<ULONG>(value);
  } else if (args.Given("BANK")) {
    auto idOf = LX_MODULE_ENTRY(console.module(), GetPersistantID);
    bid = idOf ? idOf(Util::Utf8ToCp1252(args.Value("BANK")).c_str()) : 0;
    if (bid == 0) return Fail("no online bank named " + args.Value("BANK"));
  }
  auto setup = LX_MODULE_ENTRY(console.module(), LorvanixOnlineSetup);
  if (!setup) return Fail("the online module has no setup interview");
  setup(bid, 0, 0, 0);
  Host::PumpMessages();
  console.ReportPostedCommands();
  CloseOpenCentre(console);  // the finished interview opens the centre on the bank

  // What the interview left: the online accounts of each bank.
  auto numBanks = LX_MODULE_ENTRY(console.module(), LXBGetNumBanks);
  auto nthBank = LX_MODULE_ENTRY(console.module(), LXBGetNthBankName);
  auto numAccnts = LX_MODULE_ENTRY(console.module(), LXBGetNumAllAccntsForBank);
  auto nthAccnt = LX_MODULE_ENTRY(console.module(), LXBGetNthAccntForBank);
  if (!numBanks || !nthBank || !numAccnts || !nthAccnt) return kExitDone;
  bool any = false;
  for (short b = 0, banks = numBanks(kServiceEither); b < banks; ++b) {
    char name[80] = {};
    if (!nthBank(kServiceEither, b, name, sizeof name)) continue;
    short count = numAccnts(name);
    for (short i = 0; i < count; ++i) {
      CAccnt account;
      if (!nthAccnt(&account, i, name) || !account.IsValid()) continue;
      if (!any) std::printf("Accounts set up for online banking:\n");
      any = true;
      std::string services;
      if (account.GetOnlineBanking()) services = " online account access";
      if (account.GetOnlineBillPmt())
        services += (services.empty() ? " " : ", ") + std::string("online payment");
      std::printf("  %s at %s:%s\n", Util::Cp1252ToUtf8(account.GetName().c_str()).c_str(),
                  Util::Cp1252ToUtf8(name).c_str(), services.c_str());
    }
  }
  if (!any) std::printf("No account is set up for online banking yet.\n");
  return kExitDone;
}

CommandRegistrar kSetupCommands({
    {95,
     "setup",
     {Word("BANK").OneOf(1), Option("--bid", "N", "preselects the bank of that BID").OneOf(1)},
     "runs the Online Banking Setup Interview page by page: sets up a bank's accounts for online "
     "banking",
     "Prints each page with its texts, fields and buttons; an answer is a button's text, or the\n"
     "page's fields by their labels (NAME=VALUE, separated by tabs) ending with button=TEXT.\n"
     "BANK (or --bid N) preselects the bank. Leave asks first; the next run resumes on the page\n"
     "that was left. At the end it lists the accounts set up for online banking.\n",
     CompanyUse::kChanges,
     true,
     CmdSetup},
});

}  // namespace
