// "send BANK [--user ID]": the bank's Send/Receive from the online banking centre: the
// statement requests of its accounts, the payments, transfers and messages waiting for it,
// each ticked when it is free, go in one session after the going-online checks; the PIN is
// asked at the terminal (or taken from the answers file). Prints what was sent and the
// session's summary or error.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "console.h"

namespace {

using SendItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected);
using SendToBankFn = int32_t (*)(const char* bank, SendItemProc proc, void* context, char* result,
                                 uint32_t size);
using ChangeCustomerIdFn = int32_t (*)(const char* bank, const char* newId);

constexpr uint32_t kResultSize = 32000;

void PrintItem(void* context, const char* text, int32_t /*kind*/, int32_t selected) {
  auto* headed = static_cast<bool*>(context);
  if (!*headed) {
    std::printf("Items to send:\n");
    *headed = true;
  }
  std::string line = Util::Cp1252ToUtf8(text ? text : "");
  size_t start = line.find_first_not_of(' ');
  std::printf("  [%c] %s\n", selected ? 'x' : ' ',
              start == std::string::npos ? "" : line.substr(start).c_str());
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
  if (!user.empty()) changeId(bank.c_str(), user.c_str());

  bool headed = false;
  std::vector<char> result(kResultSize, '\0');
  int32_t sent = send(bank.c_str(), PrintItem, &headed, result.data(), kResultSize);
  Host::PumpMessages();  // the centre opens once the send has returned
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  if (sent < 0) return Fail(given + " has no online accounts; link one with account link first");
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
     "at the terminal without echo (or taken from --answers).\n",
     CompanyUse::kChanges,
     true,
     CmdSend},
});

}  // namespace
