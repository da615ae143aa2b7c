// "send BANK [--user ID]": the bank's Send/Receive from the online banking centre: the
// statement requests of its accounts, the payments, transfers and messages waiting for it,
// each ticked when it is free, go in one session after the going-online checks; the PIN is
// asked at the terminal (or taken from the answers file). Prints what was sent and the
// session's summary or error. A connection with the bank left interrupted is completed
// instead, and what then waits is named, for the next send.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "console.h"
#include "interrupted_connection.h"
#include "output.h"
#include "store_failure.h"

namespace {

using SendItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected);
using SendToBankFn = int32_t (*)(const char* bank, SendItemProc proc, void* context, char* result,
                                 uint32_t size);
using ChangeCustomerIdFn = int32_t (*)(const char* bank, const char* newId);

constexpr uint32_t kResultSize = 32000;

// An item's text of the outbox, as a line of the terminal shows it.
std::string ItemText(const char* text) {
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : line.substr(start);
}

void PrintItem(void* context, const char* text, int32_t /*kind*/, int32_t selected) {
  auto* headed = static_cast<bool*>(context);
  if (!*headed) {
    std::printf("Items to send:\n");
    *headed = true;
  }
  std::printf("  [%c] %s\n", selected ? 'x' : ' ', ItemText(text).c_str());
}

// The requests that wait for the bank, ticked or not, as the outbox lists them.
void CollectWaiting(void* context, const char* text, int32_t /*kind*/, int32_t /*selected*/,
                    uint32_t /*id*/) {
  static_cast<std::vector<std::string>*>(context)->push_back(EscapeText(ItemText(text)));
}

// The bank's name as a word of a command line.
std::string Argument(const std::string& word) {
  if (word.find_first_of(" '\"\\$`") == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int CmdSend(Console& console, const ParsedArgs& args) {
  const std::string given = args.Value("BANK");
  std::string user = Util::Utf8ToCp1252(args.Value("--user"));
  if (user.size() > 32) return Fail("a user ID has at most 32 characters");
  std::string bank = Util::Utf8ToCp1252(given);
  if (EBCache::MapBankNameToBID(bank.c_str()) == 0) return Fail("no online bank named " + given);
  const ModuleLoader& m = console.module();
  auto send = m.FindAs<SendToBankFn>("LXBSendToBank");
  auto changeId = m.FindAs<ChangeCustomerIdFn>("LXBChangeSSNForAccntsAtBank");
  if (!send || !changeId) return Fail("the online module cannot send to a bank");
  if (!user.empty() && changeId(bank.c_str(), user.c_str()) != 0)
    return Fail(NotStoredMessage("the customer id for " + given) + "; nothing was sent");

  // The going-online checks complete an interrupted connection with the bank and stop there.
  InterruptedConnection earlier(m, bank);
  bool headed = false;
  std::vector<char> result(kResultSize, '\0');
  int32_t sent = send(bank.c_str(), PrintItem, &headed, result.data(), kResultSize);
  Host::PumpMessages();  // the centre opens once the send has returned
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  if (sent < 0) return Fail(given + " has no online accounts; link one with account link first");
  if (sent == 0 && earlier.Completed()) {
    // What went unanswered was sent again; what was queued after it waits for the next send.
    std::vector<std::string> waiting;
    auto list = LX_MODULE_ENTRY(m, LXBListOutboxItems);
    const std::string again = "lorvanix send " + Argument(given);
    if (!list || list(bank.c_str(), nullptr, CollectWaiting, &waiting) < 0)
      return earlier.RestNotDone(text, "what else waits for " + given + " cannot be read",
                                 again + " sends what waits");
    if (waiting.empty()) {
      earlier.SayCompleted(text);
      std::printf("Nothing else waits to be sent to %s.\n", given.c_str());
      return kExitDone;
    }
    const size_t n = waiting.size();
    std::string why = "the send stops once the interrupted connection is completed; " +
                      std::to_string(n) + (n == 1 ? " request" : " requests") + " waiting for " +
                      given + (n == 1 ? " was" : " were") + " not sent:";
    for (const std::string& item : waiting) why += "\n  " + item;
    return earlier.RestNotDone(text, why, again + (n == 1 ? " sends it" : " sends them"));
  }
  if (sent == 0)
    return Fail("Send to " + given + " did not complete" +
                (text.empty() ? std::string(".") : ": " + text));
  std::printf("Send to %s completed.\n", given.c_str());
  if (!text.empty()) std::printf("%s\n", text.c_str());
  return kExitDone;
}

CommandRegistrar kSendCommands({
    {138,
     "send",
     {Word("BANK").Required(),
      Option("--user", "ID",
             "the customer id at the bank (32 characters at most), kept for its accounts")},
     "sends what waits in the bank's outbox and takes in its answers",
     "The bank's Send/Receive: the statement requests of its accounts and the payments,\n"
     "transfers and messages waiting for it, each ticked when it is free, go in one session\n"
     "after the going-online checks; the bank's answers update the register (a refused item\n"
     "stays as it was, to send again) and the session's summary is printed. The PIN is asked\n"
     "at the terminal without echo (or taken from --answers). A connection with the bank an\n"
     "earlier run left interrupted is completed instead, sending again what went unanswered\n"
     "under the same ids; what waits then is named for the next send (exit status 1, or 0\n"
     "when nothing waits).\n",
     CompanyUse::kChanges,
     true,
     CmdSend},
});

}  // namespace
