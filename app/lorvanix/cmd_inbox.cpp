// "inbox BANK [--view N | --delete N]": what the bank has sent (its downloaded statements with
// their balances, messages, answers to payment inquiries, broadcasts and alerts), each with
// its number, kind, date, text and whether it is new; --view shows one, --delete deletes one
// after its question.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

// The module's inbox (accounts/inbox_list.h).
using InboxItemProc = void (*)(void* context, int32_t number, int32_t kind, const char* date,
                               const char* text, int32_t unread);
using ListInboxFn = int32_t (*)(const char* bank, InboxItemProc proc, void* context);
using InboxItemFn = int32_t (*)(const char* bank, int32_t number);

const char* KindName(int32_t kind) {
  switch (kind) {
    case 0:
      return "statement";
    case 4:
      return "message";
    case 5:
      return "broadcast";
    case 8:
      return "alert";
    case 9:
      return "card statement";
    case 10:
      return "inquiry answer";
    default:
      return "item";
  }
}

std::string Trimmed(const char* cp1252) {
  std::string line = Util::Cp1252ToUtf8(cp1252 ? cp1252 : "");
  size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : line.substr(start);
}

struct Listing {
  std::string bank;
  bool headed = false;
};

void PrintItem(void* context, int32_t number, int32_t kind, const char* date, const char* text,
               int32_t unread) {
  auto* listing = static_cast<Listing*>(context);
  if (!listing->headed) {
    std::printf("Inbox of %s:\n", listing->bank.c_str());
    listing->headed = true;
  }
  std::printf("  %2d  %-14s  %-10s  %s  (%s)\n", number, KindName(kind), date,
              Trimmed(text).c_str(), unread ? "new" : "read");
}

int CmdInbox(Console& console, const std::vector<std::string>& args) {
  std::string bank;
  std::string action;
  int32_t number = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--view" || args[i] == "--delete") {
      if (i + 1 >= args.size() || !action.empty()) return Fail(args[i] + " takes one item number");
      action = args[i];
      char* end = nullptr;
      long n = std::strtol(args[++i].c_str(), &end, 10);
      if (!end || *end || n < 1 || n > 100000) return Fail("an item number counts from 1");
      number = static_cast<int32_t>(n);
    } else if (bank.empty()) {
      bank = args[i];
    } else {
      return Fail("inbox takes one bank name");
    }
  }
  if (bank.empty()) return Fail("inbox needs the name of a bank");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  const ModuleLoader& m = console.module();

  if (action.empty()) {
    auto list = m.FindAs<ListInboxFn>("LXBListInboxItems");
    if (!list) return Fail("the online module has no inbox");
    Listing listing{bank};
    int32_t count = list(hostBank.c_str(), PrintItem, &listing);
    Host::PumpMessages();
    if (count < 0) return Fail("there is no online bank named " + bank);
    if (count == 0) std::printf("Nothing from %s is in the inbox.\n", bank.c_str());
    return 0;
  }
  auto act = m.FindAs<InboxItemFn>(action == "--view" ? "LXBViewInboxItem" : "LXBDeleteInboxItem");
  if (!act) return Fail("the online module has no inbox");
  int32_t done = act(hostBank.c_str(), number);
  Host::PumpMessages();  // what another user holds is reported from a posted message
  if (done < 0) return Fail("there is no online bank named " + bank);
  if (done == 0) return Fail("the inbox of " + bank + " has no item " + std::to_string(number));
  return 0;
}

CommandRegistrar kInboxCommands({
    {"inbox", "inbox BANK [--view N | --delete N]", true, true, CmdInbox},
});

}  // namespace
