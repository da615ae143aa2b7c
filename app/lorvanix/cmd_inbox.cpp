// "inbox BANK [--view N or --delete N]": what the bank has sent (its downloaded statements with
// their balances, messages, answers to payment inquiries, broadcasts and the alerts the centre
// shows), each with its number, kind, date, text and whether it is new; --view shows one,
// --delete deletes one after its question.
#include <cstdio>
#include <cstdlib>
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
  std::string line = EscapeText(Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""));
  size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : line.substr(start);
}

void ListItem(void* context, int32_t number, int32_t kind, const char* date, const char* text,
              int32_t unread) {
  char head[64];
  std::snprintf(head, sizeof head, "  %2d  %-14s  %-10s  ", number, KindName(kind), date);
  *static_cast<std::string*>(context) +=
      head + Trimmed(text) + "  (" + (unread ? "new" : "read") + ")\n";
}

// The module lists the alerts it holds, and a process holds none until something loads the
// stored ones: the centre's load reads them, so the inbox lists what the centre shows.
void LoadAlertsAsTheCentreDoes(const ModuleLoader& m, const std::string& hostBank) {
  if (auto view = LX_MODULE_ENTRY(m, LXBCentreView))
    view(hostBank.c_str(), kLXBCentreViewCentre, nullptr, nullptr);
}

bool ParseNumber(const std::string& text, int32_t& number) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || n < 1 || n > 100000) return false;
  number = static_cast<int32_t>(n);
  return true;
}

int CmdInbox(Console& console, const ParsedArgs& parsed) {
  const std::string bank = parsed.Value("BANK");
  std::string action = parsed.Given("--view")     ? "--view"
                       : parsed.Given("--delete") ? "--delete"
                                                  : "";
  int32_t number = 0;
  if (!action.empty() && !ParseNumber(parsed.Value(action), number))
    return Fail("an item number counts from 1");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  const ModuleLoader& m = console.module();
  LoadAlertsAsTheCentreDoes(m, hostBank);

  if (action.empty()) {
    auto list = LX_MODULE_ENTRY(m, LXBListInboxItems);
    if (!list) return Fail("the online module has no inbox");
    std::string listing;
    int32_t count = list(hostBank.c_str(), ListItem, &listing);
    Host::PumpMessages();
    if (count < 0) return Fail("there is no online bank named " + bank);
    if (count == 0) {
      std::printf("Nothing from %s is in the inbox.\n", bank.c_str());
      return kExitDone;
    }
    Page("Inbox of " + bank + ":\n" + listing);
    return kExitDone;
  }
  auto view = LX_MODULE_ENTRY(m, LXBViewInboxItem);
  auto remove = LX_MODULE_ENTRY(m, LXBDeleteInboxItem);
  if (!view || !remove) return Fail("the online module has no inbox");
  int32_t done = (action == "--view" ? view : remove)(hostBank.c_str(), number);
  Host::PumpMessages();  // what another user holds is reported from a posted message
  if (done < 0) return Fail("there is no online bank named " + bank);
  if (done == 0) return Fail("the inbox of " + bank + " has no item " + std::to_string(number));
  return kExitDone;
}

CommandRegistrar kInboxCommands({
    {132,
     "inbox",
     {Word("BANK", "the name of a bank").Required(),
      Option("--view", "N", "shows item N (a message is then read)").OneOf(1),
      Option("--delete", "N",
             "deletes item N after its question (a statement's transactions count as matched "
             "then)")
          .OneOf(1)
          .Writes()},
     "lists what the bank has sent",
     "Downloaded statements with their balance, messages, answers to payment inquiries,\n"
     "broadcasts and alerts (those the centre shows, a payment-processing change among them),\n"
     "each with its number, kind, date, text and whether it is new.\n",
     CompanyUse::kExisting,
     true,
     CmdInbox},
});

}  // namespace
