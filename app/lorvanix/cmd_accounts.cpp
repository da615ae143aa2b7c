// "account add" adds a host account of an online account type; "account link" makes it an
// online account of a recorded bank through the module, which keeps the account and routing
// numbers enciphered.
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

#include "console.h"

// The online part's subcommands (cmd_account_online.cpp).
int AccountValidate(Console& console, const std::vector<std::string>& args);
int AccountSetOnline(Console& console, const std::vector<std::string>& args, bool online);

namespace {

using LinkAccountFn = int32_t (*)(int32_t recordNumber, const char* bank, const char* routing,
                                  const char* number);

struct TypeName {
  const char* name;
  short onlineType;
  short hostType;
};

constexpr TypeName kTypes[] = {
    {"checking", 0, kAccntTypeBank},
    {"savings", 1, kAccntTypeBank},
    {"credit-card", 2, kAccntTypeCreditCard},
    {"money-market", 3, kAccntTypeBank},
    {"line-of-credit", 4, kAccntTypeOtherCurrentLiability},
};

bool AllOf(const std::string& text, const char* allowed) {
  return text.find_first_not_of(allowed) == std::string::npos;
}

int AccountAdd(const std::vector<std::string>& args) {
  if (args.size() != 4 || args[2] != "--type")
    return Fail("account add NAME --type checking|savings|credit-card|money-market|line-of-credit");
  const TypeName* type = nullptr;
  for (const TypeName& t : kTypes)
    if (args[3] == t.name) type = &t;
  if (!type) return Fail("unknown account type " + args[3]);
  std::string name = Util::Utf8ToCp1252(args[1]);
  if (name.empty() || name.size() > 31) return Fail("an account's name has 1 to 31 characters");
  if (FindAccountNamed(name)) return Fail("an account named " + args[1] + " exists already");
  CAccnt account;
  account.SetName(name.c_str());
  account.SetType(type->hostType);
  account.SetOnlineAccntType(type->onlineType);
  if (!account.Save()) return Fail("the account could not be written to the company file");
  std::printf("Added the %s account %s.\n", type->name, args[1].c_str());
  return 0;
}

int AccountLink(Console& console, const std::vector<std::string>& args) {
  std::string bank;
  std::string number;
  std::string routing;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    if (args[i] == "--bank")
      bank = Util::Utf8ToCp1252(args[i + 1]);
    else if (args[i] == "--acctid")
      number = args[i + 1];
    else if (args[i] == "--bankid")
      routing = args[i + 1];
    else
      return Fail("unknown option " + args[i] + " of account link");
  }
  if (args.size() < 2 || bank.empty() || number.empty())
    return Fail("account link NAME --bank BANK --acctid ACCT [--bankid ROUTING]");
  if (number.size() > 26 ||
      !AllOf(number, "0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
    return Fail("an account number has 1 to 26 letters, digits or dashes");
  if (routing.size() > 9 || !AllOf(routing, "0123456789"))
    return Fail("a routing number has at most 9 digits");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(args[1]));
  if (!recNum) return Fail("no account named " + args[1]);
  auto link = console.module().FindAs<LinkAccountFn>("LXBLinkAccountOnline");
  if (!link) return Fail("the online module cannot link accounts");
  switch (link(recNum, bank.c_str(), routing.c_str(), number.c_str())) {
    case 0:
      break;
    case -2:
      return Fail("no online bank named " + Util::Cp1252ToUtf8(bank));
    case -3:
      return Fail(Util::Cp1252ToUtf8(bank) +
                  " does not offer online banking for this account type");
    case -4:
      return Fail("another user is changing the account " + args[1]);
    default:
      return Fail("the account could not be made online");
  }
  const char* known = EBCache::MapBIDToBankName(EBCache::MapBankNameToBID(bank.c_str()));
  std::printf("Linked %s to %s (account number ending %s).\n", args[1].c_str(),
              Util::Cp1252ToUtf8(known ? known : bank).c_str(),
              number.substr(number.size() > 4 ? number.size() - 4 : 0).c_str());
  return 0;
}

int CmdAccount(Console& console, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "add") return AccountAdd(args);
  if (!args.empty() && args[0] == "link") return AccountLink(console, args);
  if (!args.empty() && args[0] == "validate") return AccountValidate(console, args);
  if (!args.empty() && args[0] == "deactivate") return AccountSetOnline(console, args, false);
  if (!args.empty() && args[0] == "activate") return AccountSetOnline(console, args, true);
  return Fail(
      "account add NAME --type TYPE | account link NAME --bank BANK --acctid ACCT | account "
      "validate ... | account deactivate NAME | account activate NAME");
}

CommandRegistrar kAccountCommands({
    {"account",
     "account add NAME --type checking|savings|credit-card|money-market|line-of-credit | account "
     "link NAME --bank BANK --acctid ACCT [--bankid ROUTING] | account validate --routing N | "
     "--acctid N | --custid N [--bank BANK] [--billpay] | account deactivate NAME | account "
     "activate NAME",
     true, true, CmdAccount},
});

}  // namespace
