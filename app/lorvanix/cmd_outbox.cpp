// "outbox BANK [--add-statement ACCOUNT]": lists what waits to be sent to a bank (payments and
// transfers of its accounts, their cancellations and inquiries, saved messages), each with
// its kind and whether it is ticked. A statement request is the user's choice for this send;
// --add-statement puts one for the account first, ticked while its account is free.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

// The module's outbox listing (accounts/outbox_list.h): one call per item.
using OutboxItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected);
using ListOutboxFn = int32_t (*)(const char* bank, const char* statementAccount,
                                 OutboxItemProc proc, void* context);

const char* KindName(int32_t kind) {
  switch (kind) {
    case 0:
      return "statement request";
    case 1:
      return "transfer";
    case 2:
      return "message to the bank";
    case 3:
      return "payment inquiry message";
    case 4:
      return "payment inquiry";
    case 5:
      return "payment cancellation";
    case 6:
      return "payment";
    case 8:
      return "broadcast message";
    default:
      return "request";
  }
}

struct Listing {
  std::string bank;
  bool headed = false;
};

void PrintItem(void* context, const char* text, int32_t kind, int32_t selected) {
  auto* listing = static_cast<Listing*>(context);
  if (!listing->headed) {
    std::printf("Requests waiting to be sent to %s:\n", listing->bank.c_str());
    listing->headed = true;
  }
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  size_t start = line.find_first_not_of(' ');
  line = start == std::string::npos ? std::string() : line.substr(start);
  std::printf("  [%c] %s  (%s)\n", selected ? 'x' : ' ', line.c_str(), KindName(kind));
}

int CmdOutbox(Console& console, const std::vector<std::string>& args) {
  std::string bank;
  std::string account;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--add-statement") {
      if (i + 1 >= args.size() || !account.empty())
        return Fail("--add-statement takes one account name");
      account = args[++i];
    } else if (bank.empty()) {
      bank = args[i];
    } else {
      return Fail("outbox takes one bank name");
    }
  }
  if (bank.empty()) return Fail("outbox needs the name of a bank");
  auto list = console.module().FindAs<ListOutboxFn>("LXBListOutboxItems");
  if (!list) return Fail("the online module has no outbox");

  Listing listing{bank};
  std::string hostBank = Util::Utf8ToCp1252(bank);
  std::string hostAccount = Util::Utf8ToCp1252(account);
  int32_t count = list(hostBank.c_str(), hostAccount.c_str(), PrintItem, &listing);
  Host::PumpMessages();  // a lock another user holds is reported from a posted message
  if (count < 0) {
    if (!account.empty()) return Fail("the company file has no account named " + account);
    return Fail("the outbox of " + bank + " cannot be read");
  }
  if (count == 0) std::printf("No requests are waiting to be sent to %s.\n", bank.c_str());
  return 0;
}

CommandRegistrar kOutboxCommands({
    {"outbox", "outbox BANK [--add-statement ACCOUNT]", true, true, CmdOutbox},
});

}  // namespace
