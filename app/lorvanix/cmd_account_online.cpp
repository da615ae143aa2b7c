// "account validate" checks a routing number, an account number or a customer id as the
// module does before an account goes online, and prints the verdict with the host's message;
// "account deactivate" switches an account's online part off (its last download date is
// kept) and "account activate" switches it on again with the numbers the account keeps.
#include <cstdio>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/toollib/strings.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

// The handlers look up an entry of the online module, call it and turn its integer answer into a
// message and an exit status; a module without the entry ends the command before anything is
// checked or changed. Text typed as UTF-8 becomes Windows-1252 for the host calls and is turned
// back for printing. Deactivation and activation are one routine with a flag, and the registrar at
// the end ties each command's words and options to its handler.
int AccountValidate(Console& console, const ParsedArgs& parsed) {
  // The kind is the module's own code: 0 routing number, 1 account number, 2 customer id. The 2 is
  // reached by elimination, which relies on the options below being one required group.
  int32_t kind = parsed.Given("--routing") ? 0 : parsed.Given("--acctid") ? 1 : 2;
  const char* option = kind == 0 ? "--routing" : kind == 1 ? "--acctid" : "--custid";
  std::string number = Util::Utf8ToCp1252(parsed.Value(option));
  std::string bank = Util::Utf8ToCp1252(parsed.Value("--bank"));
  // Only a customer id cannot be judged alone, since it is compared with the bank's other
  // accounts; the other kinds go on without a bank.
  if (kind == 2 && bank.empty())
    return Fail("a customer id is checked against a bank: --bank BANK");
  auto check = LX_MODULE_ENTRY(console.module(), LXBCheckNumber);
  if (!check) return Fail("the online module cannot check numbers");
  // A missing bank is passed as null, not as an empty name.
  int32_t message = check(kind, number.c_str(), bank.empty() ? nullptr : bank.c_str(),
                          parsed.Has("--billpay") ? 1 : 0);
  const char* what = kind == 0 ? "Routing number" : kind == 1 ? "Account number" : "Customer id";
  if (message == 0) {
    std::printf("%s %s: valid.\n", what, Util::Cp1252ToUtf8(number).c_str());
    return kExitDone;
  }
  // A positive answer is an index into the host's string list 4000, so 7 prints string 7 and
  // "(message 7)". A negative one has no host string and gets the customer id sentence, which can
  // name the bank because kind 2 required one.
  std::string text =
      message > 0 ? Util::Cp1252ToUtf8(
                        GetIndString(GetLXWinInstance(), 4000, static_cast<short>(message)).c_str())
                  : "it differs from the customer id of the other accounts at " +
                        Util::Cp1252ToUtf8(bank) + ".";
  std::printf("%s %s: invalid", what, Util::Cp1252ToUtf8(number).c_str());
  if (message > 0) std::printf(" (message %d)", message);
  std::printf(": %s\n", text.c_str());
  // An invalid number is a finished check, not a failed command, so it has its own exit status and
  // the verdict goes to stdout.
  return kExitPartly;
}

int AccountSetOnline(Console& console, const ParsedArgs& args, bool online) {
  const std::string name = args.Value("NAME");
  // Record number 0 means that no account has the name.
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");
  auto set = LX_MODULE_ENTRY(console.module(), LXBSetAccountOnline);
  if (!set) return Fail("the online module cannot change accounts");
  switch (set(recNum, online ? 1 : 0)) {
    case 0:
      // Both texts must keep exactly one %s, as they share the argument after them.
      std::printf(online ? "The online part of %s is on again.\n"
                         : "The online part of %s is off; its last download date is kept.\n",
                  name.c_str());
      return kExitDone;
    case -1:
      return Fail("no account named " + name);
    // The same code reads differently by direction: nothing to switch on with, or nothing to
    // switch off.
    case -2:
      return Fail(online ? name + " keeps no online numbers; link it with account link"
                         : name + " is not an online account");
    // The wording fits deactivation only, where the account has to be dropped at the service
    // first.
    case -3:
      return Fail("the bank-feeds service refused to drop " + name + "; it stays online");
    default:
      return Fail("the account " + name + " could not be changed");
  }
}

int AccountDeactivate(Console& console, const ParsedArgs& args) {
  return AccountSetOnline(console, args, false);
}

int AccountActivate(Console& console, const ParsedArgs& args) {
  return AccountSetOnline(console, args, true);
}

// The registrar is a namespace-scope object, so the commands are registered during static
// initialisation. The check is declared kExisting, while the two that switch an account are
// kChanges.
CommandRegistrar kAccountOnlineCommands({
    {62,
     "account validate",
     {Option("--routing", "N", "a routing number: nine digits").Required().OneOf(1),
      Option("--acctid", "N", "an account number, by the rules of the bank named with --bank")
          .Required()
          .OneOf(1),
      Option("--custid", "N", "a customer id, against the bank's other accounts (needs --bank)")
          .Required()
          .OneOf(1),
      Option("--bank", "BANK", "the bank whose rules apply"),
      Flag("--billpay", "the account number is for online bill payment too")},
     "checks a routing number, an account number or a customer id as account setup does",
     "Prints the verdict with the message the number is refused with (exit status 1 for an\n"
     "invalid number).\n",
     CompanyUse::kExisting,
     true,
     AccountValidate},
    {64,
     "account deactivate",
     {Word("NAME").Required()},
     "switches the account's online part off, keeping its numbers",
     "Its last download date is kept for a later activation; an account of the bank-feeds\n"
     "provider is dropped through the bridge, and stays online when the bridge refuses.\n",
     CompanyUse::kChanges,
     true,
     AccountDeactivate},
    {66,
     "account activate",
     {Word("NAME").Required()},
     "switches a deactivated account's online part on again",
     "With the numbers the account keeps.\n",
     CompanyUse::kChanges,
     true,
     AccountActivate},
});

}  // namespace
