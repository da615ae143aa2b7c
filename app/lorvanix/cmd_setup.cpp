// "setup [--account NAME]" runs the module's setup wizard page by page at the terminal (or from
// --answers): the institution from the directory, its sign-in, the account of the institution
// linked to the host account and its first download. "setup --interview [BANK or --bid N]"
// runs the "Online Banking Setup Interview" instead: leaving keeps the pages' data in the
// company file, so the next run resumes where the user left. Each page is printed with its
// fields and buttons, and the answer names the fields and the button. At the end the accounts
// are shown as they are now set up for online banking.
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

// "setup --native": the wizard's window opened at its introduction (cmd_setup_native.cpp).
int RunNativeSetup(Console& console, const ParsedArgs& args);

namespace {

// The wizard for the account named (or the first that can go online and is not yet).
int RunWizard(Console& console, const ParsedArgs& args) {
  int32_t record = 0;
  if (args.Given("--account")) {
    record = FindAccountNamed(Util::Utf8ToCp1252(args.Value("--account")));
    if (record <= 0) return Fail("no account named " + args.Value("--account"));
  }
  auto wizard = LX_MODULE_ENTRY(console.module(), LXOLBRunSetupWizard);
  if (!wizard) return Fail("the online module has no setup wizard");
  int32_t outcome = wizard(record);
  Host::PumpMessages();
  console.ReportPostedCommands();
  CloseOpenCentre(console);  // a finished setup opens the centre on the bank
  if (outcome == 1)
    std::printf("The account is set up for online banking and its first statement downloaded.\n");
  else if (outcome == 2)
    std::printf("Web Connect goes on at the institution's Web site.\n");
  else
    std::printf("The setup did not finish.\n");
  return outcome == 0 ? kExitPartly : kExitDone;
}

void ListOnlineAccounts(Console& console);

int CmdSetup(Console& console, const ParsedArgs& args) {
  if (args.Has("--native")) return RunNativeSetup(console, args);
  if (!args.Has("--interview")) {
    if (args.Given("BANK") || args.Given("--bid"))
      return Fail("BANK and --bid go with --interview");
    int result = RunWizard(console, args);
    ListOnlineAccounts(console);
    return result;
  }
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
  auto outcome = LX_MODULE_ENTRY(console.module(), LXBSetupInterviewOutcome);
  if (!setup || !outcome) return Fail("the online module has no setup interview");
  setup(bid, 0, 0, 0);
  Host::PumpMessages();
  console.ReportPostedCommands();
  CloseOpenCentre(console);  // the finished interview opens the centre on the bank
  ListOnlineAccounts(console);
  if (outcome() == kLXBInterviewNotWritten)
    return Fail(
        "the accounts of the interview were not set up: the company file refused the "
        "write, and nothing of the interview's end was saved");
  return kExitDone;
}

// What the setup left: the online accounts of each bank.
void ListOnlineAccounts(Console& console) {
  auto numBanks = LX_MODULE_ENTRY(console.module(), LXBGetNumBanks);
  auto nthBank = LX_MODULE_ENTRY(console.module(), LXBGetNthBankName);
  auto numAccnts = LX_MODULE_ENTRY(console.module(), LXBGetNumAllAccntsForBank);
  auto nthAccnt = LX_MODULE_ENTRY(console.module(), LXBGetNthAccntForBank);
  if (!numBanks || !nthBank || !numAccnts || !nthAccnt) return;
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
}

CommandRegistrar kSetupCommands({
    {95,
     "setup",
     {Option("--account", "NAME",
             "the host account to set up (default: the first that can go "
             "online and is not yet)"),
      Flag("--interview", "runs the Online Banking Setup Interview instead of the wizard"),
      Flag("--native",
           "opens the wizard at its introduction (the host account chosen there) or, with "
           "--page, at a question of special access"),
      Option("--page", "PAGE",
             "with --native: intro (the default), access, pin or pin-access: the question "
             "whether the account is activated, the special PIN is at hand, or both")
          .With("--native"),
      Word("BANK").OneOf(1),
      Option("--bid", "N", "preselects the interview's bank of that BID").OneOf(1)},
     "runs the setup wizard page by page: links a host account to its institution's account and "
     "downloads it (--interview: the Online Banking Setup Interview)",
     "Prints each page with its texts, fields and buttons; an answer is a button's text, or the\n"
     "page's fields by their labels (NAME=VALUE, separated by tabs) ending with button=TEXT; a\n"
     "list's rows are clicked by number (938=1 for the first institution account).\n"
     "The wizard: the institution from the installed directory (a branch asked for a parent),\n"
     "the connection type, the sign-in (a new password when the institution demands one), the\n"
     "institution's accounts not linked yet, then the link, the first download and the bill-pay\n"
     "question; Web Connect opens the institution's Web site instead. Cancel removes the link.\n"
     "Exit status 1 when the setup did not finish.\n"
     "--interview [BANK or --bid N]: the interview, the bank preselected; Leave asks first and\n"
     "the next run resumes on the page that was left, the same page however often it is left\n"
     "at once (an account's information page resumes at the choice of the account, or of the\n"
     "bank while none of its accounts is entered). A review table cuts an account number to\n"
     "32 characters: a line after the page gives a longer one whole.\n"
     "At the end it lists the accounts set up for online banking.\n"
     "--native [--page PAGE]: the wizard's window opens at its introduction, where the host\n"
     "account is chosen (accounts online already are not offered), then goes on as above;\n"
     "--page access, pin or pin-access opens it at the question whether the account is\n"
     "activated for online services, the institution's special PIN is at hand, or both: Yes\n"
     "goes to the sign-in, No to how to reach the institution, whose Next (Set up Later)\n"
     "ends the setup, and Back to the institution page.\n",
     CompanyUse::kChanges,
     true,
     CmdSetup},
});

}  // namespace
