// "outbox BANK [--add-statement ACCOUNT]": lists what waits to be sent to a bank (payments and
// transfers of its accounts, their cancellations and inquiries, saved messages), each with
// its kind, whether it is ticked and the item id the centre's commands take. A statement
// request is the user's choice for this send; --add-statement puts one for the account first,
// ticked while its account is free.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "console.h"
#include "output.h"

namespace {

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
  std::string text;
};

void PrintItem(void* context, const char* text, int32_t kind, int32_t selected, uint32_t id) {
  auto* listing = static_cast<Listing*>(context);
  if (listing->text.empty())
    listing->text = "Requests waiting to be sent to " + listing->bank + ":\n";
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  size_t start = line.find_first_not_of(' ');
  line = start == std::string::npos ? std::string() : line.substr(start);
  // The item's id is what centre BANK --mark, --unmark and --delete take.
  std::string item = id ? ", item " + std::to_string(id) : "";
  listing->text += std::string("  [") + (selected ? 'x' : ' ') + "] " + EscapeText(line) + "  (" +
                   KindName(kind) + item + ")\n";
}

int CmdOutbox(Console& console, const ParsedArgs& parsed) {
  const std::string bank = parsed.Value("BANK");
  std::string account = parsed.Value("--add-statement");
  if (parsed.Given("--add-statement") && account.empty())
    return Fail("--add-statement takes one account name");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  auto bidOf = LX_MODULE_ENTRY(console.module(), GetPersistantID);
  auto list = LX_MODULE_ENTRY(console.module(), LXBListOutboxItems);
  if (!bidOf || !list) return Fail("the online module has no outbox");
  if (bidOf(hostBank.c_str()) == 0) {
    Fail("no online bank named " + bank);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }

  Listing listing{bank, ""};
  std::string hostAccount = Util::Utf8ToCp1252(account);
  int32_t count = list(hostBank.c_str(), hostAccount.c_str(), PrintItem, &listing);
  Host::PumpMessages();  // a lock another user holds is reported from a posted message
  if (count < 0) {
    if (!account.empty()) return Fail("the company file has no account named " + account);
    return Fail("the outbox of " + bank + " cannot be read");
  }
  if (count == 0) {
    std::printf("No requests are waiting to be sent to %s.\n", bank.c_str());
    return kExitDone;
  }
  Page(listing.text);
  return kExitDone;
}

CommandRegistrar kOutboxCommands({
    {130,
     "outbox",
     {Word("BANK").Required(), Option("--add-statement", "ACCOUNT",
                                      "adds a statement request for the account to this listing")},
     "lists the requests waiting to be sent to the bank",
     "Payments and transfers of its accounts with their cancellations and inquiries, and\n"
     "saved messages, each ticked [x] when it goes with the next send, with the item id that\n"
     "lorvanix centre BANK --mark, --unmark and --delete take.\n",
     CompanyUse::kExisting,
     true,
     CmdOutbox},
});

}  // namespace
