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

using CheckNumberFn = int32_t (*)(int32_t kind, const char* number, const char* bank,
                                  unsigned char billPay);
using SetAccountOnlineFn = int32_t (*)(int32_t recordNumber, unsigned char online);

constexpr const char* kValidateUsage =
    "account validate --routing N | --acctid N | --custid N [--bank BANK] [--billpay]";

}  // namespace

int AccountValidate(Console& console, const std::vector<std::string>& args) {
  int32_t kind = -1;
  std::string number, bank;
  bool billPay = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--billpay") {
      billPay = true;
      continue;
    }
    if (i + 1 >= args.size()) return Fail("missing value after " + a);
    if (a == "--routing" || a == "--acctid" || a == "--custid") {
      if (kind >= 0) return Fail(kValidateUsage);
      kind = a == "--routing" ? 0 : a == "--acctid" ? 1 : 2;
      number = Util::Utf8ToCp1252(args[++i]);
    } else if (a == "--bank") {
      bank = Util::Utf8ToCp1252(args[++i]);
    } else {
      return Fail("unknown option " + a + " of account validate");
    }
  }
  if (kind < 0) return Fail(kValidateUsage);
  if (kind == 2 && bank.empty())
    return Fail("a customer id is checked against a bank: --bank BANK");
  auto check = console.module().FindAs<CheckNumberFn>("LXBCheckNumber");
  if (!check) return Fail("the online module cannot check numbers");
  int32_t message = check(kind, number.c_str(), bank.empty() ? nullptr : bank.c_str(), billPay);
  const char* what = kind == 0 ? "Routing number" : kind == 1 ? "Account number" : "Customer id";
  if (message == 0) {
    std::printf("%s %s: valid.\n", what, Util::Cp1252ToUtf8(number).c_str());
    return 0;
  }
  std::string text =
      message > 0 ? Util::Cp1252ToUtf8(
                        GetIndString(GetLXWinInstance(), 4000, static_cast<short>(message)).c_str())
                  : "it differs from the customer id of the other accounts at " +
                        Util::Cp1252ToUtf8(bank) + ".";
  std::printf("%s %s: invalid", what, Util::Cp1252ToUtf8(number).c_str());
  if (message > 0) std::printf(" (message %d)", message);
  std::printf(": %s\n", text.c_str());
  return 1;
}

int AccountSetOnline(Console& console, const std::vector<std::string>& args, bool online) {
  const char* verb = online ? "activate" : "deactivate";
  if (args.size() != 2) return Fail(std::string("account ") + verb + " NAME");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(args[1]));
  if (!recNum) return Fail("no account named " + args[1]);
  auto set = console.module().FindAs<SetAccountOnlineFn>("LXBSetAccountOnline");
  if (!set) return Fail("the online module cannot change accounts");
  switch (set(recNum, online ? 1 : 0)) {
    case 0:
      std::printf(online ? "The online part of %s is on again.\n"
                         : "The online part of %s is off; its last download date is kept.\n",
                  args[1].c_str());
      return 0;
    case -1:
      return Fail("no account named " + args[1]);
    case -2:
      return Fail(online ? args[1] + " keeps no online numbers; link it with account link"
                         : args[1] + " is not an online account");
    case -3:
      return Fail("the bank-feeds service refused to drop " + args[1] + "; it stays online");
    default:
      return Fail("the account " + args[1] + " could not be changed");
  }
}
