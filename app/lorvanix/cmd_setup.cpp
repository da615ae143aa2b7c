// "setup [BANK | --bid N]" runs the module's "Online Banking Setup Interview" page by page at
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
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

using OnlineSetupFn = void (*)(ULONG bid, short restart, unsigned char preset, int32_t useCase);
using PersistantIdFn = ULONG (*)(const char* bank);
using BankNameFn = unsigned char (*)(ULONG bid, char* buffer);
using NumAccntsFn = short (*)(const char* bank);
using NthAccntFn = CAccnt* (*)(CAccnt* out, short n, const char* bank);

int CmdSetup(Console& console, const std::vector<std::string>& args) {
  ULONG bid = 0;
  if (args.size() == 2 && args[0] == "--bid") {
    char* end = nullptr;
    unsigned long value = std::strtoul(args[1].c_str(), &end, 10);
    if (*end != '\0' || value == 0 || value > 0xFFFFFFFFul) return Fail("--bid takes a number");
    bid = static_cast<ULONG>(value);
  } else if (args.size() == 1) {
    auto idOf = console.module().FindAs<PersistantIdFn>("GetPersistantID");
    bid = idOf ? idOf(Util::Utf8ToCp1252(args[0]).c_str()) : 0;
    if (bid == 0) return Fail("no online bank named " + args[0]);
  } else if (!args.empty()) {
    return Fail("setup [BANK | --bid N]");
  }
  auto setup = console.module().FindAs<OnlineSetupFn>("LorvanixOnlineSetup");
  if (!setup) return Fail("the online module has no setup interview");
  setup(bid, 0, 0, 0);
  Host::PumpMessages();
  console.ReportPostedCommands();

  // What the interview left: the online accounts of each bank it may have set up.
  auto numBanks = console.module().FindAs<short (*)(int32_t)>("LXBGetNumBanks");
  auto nthBank =
      console.module().FindAs<unsigned char (*)(int32_t, short, char*, short)>("LXBGetNthBankName");
  auto numAccnts = console.module().FindAs<NumAccntsFn>("LXBGetNumAllAccntsForBank");
  auto nthAccnt = console.module().FindAs<NthAccntFn>("LXBGetNthAccntForBank");
  if (!numBanks || !nthBank || !numAccnts || !nthAccnt) return 0;
  bool any = false;
  for (short b = 0, banks = numBanks(2); b < banks; ++b) {
    char name[80] = {};
    if (!nthBank(2, b, name, sizeof name)) continue;
    short count = numAccnts(name);
    for (short i = 0; i < count; ++i) {
      CAccnt account;
      if (!nthAccnt(&account, i, name) || !account.IsValid()) continue;
      if (!any) std::printf("Accounts set up for online banking:\n");
      any = true;
      std::printf("  %s at %s:%s%s\n", Util::Cp1252ToUtf8(account.GetName().c_str()).c_str(),
                  Util::Cp1252ToUtf8(name).c_str(),
                  account.GetOnlineBanking() ? " online account access" : "",
                  account.GetOnlineBillPmt() ? " online payment" : "");
    }
  }
  if (!any) std::printf("No account is set up for online banking yet.\n");
  return 0;
}

CommandRegistrar kSetupCommands({
    {"setup", "setup [BANK | --bid N]", true, true, CmdSetup},
});

}  // namespace
