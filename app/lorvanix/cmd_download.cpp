// "download NAME" queues a statement request for an online account and runs the send session
// with its bank: the PIN is asked at the terminal (without echo) or taken from the answers
// file, and the session's summary or error is printed. A connection left interrupted by an
// earlier run is completed first (its PIN is asked too), and what it completed is printed. With
// [Online] SessionType=Local in the settings the module asks for an OFX file instead of connecting.
#include <cstdio>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"

#include "console.h"

namespace {

// The module's entry points (C linkage).
using SendStatementFn = short (*)(int32_t recordNumber, char* result, uint32_t size);
using ChangeCustomerIdFn = int32_t (*)(const char* bank, const char* newId);
using InterruptedConnectionFn = short (*)(char* bankName, uint32_t size);

constexpr uint32_t kResultSize = 32000;

int CmdDownload(Console& console, const std::vector<std::string>& args) {
  if (args.empty()) return Fail("download NAME [--user ID]");
  std::string user;
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail("missing value after " + args[i]);
    if (args[i] != "--user") return Fail("unknown option " + args[i] + " of download");
    user = Util::Utf8ToCp1252(args[i + 1]);
  }
  if (user.size() > 32) return Fail("a user ID has at most 32 characters");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(args[0]));
  if (!recNum) return Fail("no account named " + args[0]);

  const ModuleLoader& m = console.module();
  auto send = m.FindAs<SendStatementFn>("LXBSendStatementRequest");
  auto changeId = m.FindAs<ChangeCustomerIdFn>("LXBChangeSSNForAccntsAtBank");
  if (!send || !changeId) return Fail("the online module cannot download statements");
  if (!user.empty()) {
    CAccnt account(recNum);
    const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
    if (!account.GetOnlineEnabled() || !bank)
      return Fail(args[0] + " is not an online account; link it with account link first");
    changeId(bank, user.c_str());  // the user ID the bank's sign-on takes
  }

  // A connection that broke off is completed before anything new is sent.
  auto interrupted = m.FindAs<InterruptedConnectionFn>("LXBInterruptedConnection");
  char interruptedBank[65] = {};
  if (interrupted && interrupted(interruptedBank, sizeof interruptedBank))
    std::printf("The last online connection with %s was not completed; it is completed first.\n",
                Util::Cp1252ToUtf8(interruptedBank).c_str());

  std::vector<char> result(kResultSize, '\0');
  short sent = send(recNum, result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  switch (sent) {
    case 1:
      std::printf("Statement download for %s completed.\n", args[0].c_str());
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return 0;
    case -1:
      return Fail(args[0] + " is not an online account; link it with account link first");
    case -2:
      return Fail("exclusive use of online banking was not granted");
    default:
      return Fail("statement download for " + args[0] + " failed" +
                  (text.empty() ? std::string(".") : ": " + text));
  }
}

CommandRegistrar kDownloadCommands({
    {"download", "download NAME [--user ID]", true, true, CmdDownload},
});

}  // namespace
