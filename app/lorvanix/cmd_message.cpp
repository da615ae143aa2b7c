// "message BANK --subject S --text T [--account ACCOUNT]": a message to the bank about one of
// its online accounts (the first when none is named), saved in the outbox to go with the
// bank's next send.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "register_entry.h"

namespace {

using QueueMessageFn = uint32_t (*)(const char* bank, int32_t account, const char* subject,
                                    const char* text);

// Every check comes before the one call that saves anything, so a refused command leaves no
// message behind. Text for the module is converted to code page 1252, while args[0] stays UTF-8
// for what the terminal shows.
int CmdMessage(Console& console, const std::vector<std::string>& args) {
  const char* usage = "message BANK --subject S --text T [--account ACCOUNT]";
  if (args.empty() || args[0].rfind("--", 0) == 0) return Fail(usage);
  std::string subject, text, accountName;
  // Options are read in pairs, the name at i and its value at i + 1. With BANK --subject Hi
  // --text, size is 4 and i reaches 3, so the missing value is caught before args[4] is read. A
  // repeated option keeps its last value.
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    std::string value = Util::Utf8ToCp1252(args[i + 1]);
    if (args[i] == "--subject") {
      subject = value;
    } else if (args[i] == "--text") {
      text = value;
    } else if (args[i] == "--account") {
      accountName = value;
    } else {
      return Fail("unknown option " + args[i] + " of message");
    }
  }
  if (subject.empty() || text.empty()) return Fail(usage);
  // Counted after the conversion, where a character is one byte: an é, two bytes in UTF-8, counts
  // once here.
  if (subject.size() > 60) return Fail("a subject has at most 60 characters");
  std::string bank = Util::Utf8ToCp1252(args[0]);
  uint32_t bid = EBCache::MapBankNameToBID(bank.c_str());
  if (bid == 0) return Fail("no online bank named " + args[0]);
  int32_t account = 0;
  // An empty --account counts as none given, and account stays 0 for the module.
  if (!accountName.empty()) {
    account = OnlineAccountAtBank(accountName, bid, false);
    if (!account)
      return Fail(args[0] + " has no online account named " + Util::Cp1252ToUtf8(accountName));
  }
  auto queue = console.module().FindAs<QueueMessageFn>("LXBQueueBankMessage");
  if (!queue) return Fail("the online module cannot save messages");
  uint32_t id = queue(bank.c_str(), account, subject.c_str(), text.c_str());
  if (!id) return Fail("the message could not be saved; " + args[0] + " needs an online account");
  std::printf("Message %u \"%s\" waits to be sent to %s.\n", id,
              Util::Cp1252ToUtf8(subject).c_str(), args[0].c_str());
  return 0;
}

CommandRegistrar kMessageCommands({
    {"message", "message BANK --subject S --text T [--account ACCOUNT]", true, true, CmdMessage},
});

}  // namespace
