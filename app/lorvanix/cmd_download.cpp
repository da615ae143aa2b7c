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
#include "hostenv/messages.h"

#include "console.h"
#include "engine_status.h"
#include "interrupted_connection.h"
#include "store_failure.h"

namespace {

constexpr uint32_t kResultSize = 32000;

int CmdDownload(Console& console, const ParsedArgs& parsed) {
  const std::string name = parsed.Value("NAME");
  std::string user = Util::Utf8ToCp1252(parsed.Value("--user"));
  if (user.size() > 32) return Fail("a user ID has at most 32 characters");
  int32_t recNum = FindAccountNamed(Util::Utf8ToCp1252(name));
  if (!recNum) return Fail("no account named " + name + " (lorvanix accounts lists them)");

  const ModuleLoader& m = console.module();
  auto send = LX_MODULE_ENTRY(m, LXBSendStatementRequest);
  auto changeId = LX_MODULE_ENTRY(m, LXBChangeSSNForAccntsAtBank);
  auto outcome = LX_MODULE_ENTRY(m, LXBGetLastRunOutcome);
  if (!send || !changeId || !outcome) return Fail("the online module cannot download statements");
  const std::string notOnline =
      name + " is not an online account; lorvanix account link makes it one";
  if (!user.empty()) {
    CAccnt account(recNum);
    const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
    if (!account.GetOnlineEnabled() || !bank) return Fail(notOnline);
    // The user ID the bank's sign-on takes; without it nothing is sent. The name is copied:
    // a refused change lets the engine's lists go.
    const std::string bankName = bank;
    if (changeId(bankName.c_str(), user.c_str()) != 0)
      return Fail(NotStoredMessage("the customer id for " + Util::Cp1252ToUtf8(bankName)) +
                  "; nothing was sent");
  }

  // A connection that broke off is completed before anything new is sent.
  InterruptedConnection earlier(m);

  std::vector<char> result(kResultSize, '\0');
  short sent = send(recNum, result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  std::string text = PrintableSummary(result.data());
  int32_t status = 0;
  int32_t stored = 0;
  int32_t failed = 0;
  bool ran = outcome(&status, &stored, &failed) != 0;
  switch (sent) {
    case 1:
      std::printf("Statement download for %s completed.\n", name.c_str());
      if (!text.empty()) std::printf("%s\n", text.c_str());
      return kExitDone;
    case -1:
      return Fail(notOnline);
    case -2:
      return Fail("exclusive use of online banking was not granted; nothing was sent");
    default:
      if (ran && stored > 0) {
        // The statements are in the company file; what the bank left unanswered is said.
        std::printf("Statement download for %s completed in part: %d statement%s stored.\n",
                    name.c_str(), stored, stored == 1 ? "" : "s");
        std::string why = status != 0 ? ": " + EngineStatusWords(status) : std::string();
        std::fprintf(stderr, "lorvanix: %d request%s of the session %s not answered%s\n", failed,
                     failed == 1 ? "" : "s", failed == 1 ? "was" : "were", why.c_str());
        if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
        return kExitPartly;
      }
      // The earlier connection completed is work done, whatever became of the new request.
      if (earlier.Completed())
        return earlier.RestNotDone(
            text,
            "the statement download for " + name + " that followed it was not completed" +
                (ran && status != 0 ? ": " + EngineStatusWords(status) : std::string()),
            "lorvanix download " + name + " asks again");
      Fail("statement download for " + name + " failed" +
           (ran && status != 0 ? ": " + EngineStatusWords(status) : std::string()));
      if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
      return kExitRefused;
  }
}

CommandRegistrar kDownloadCommands({
    {120,
     "download",
     {Word("NAME").Required(),
      Option("--user", "ID",
             "the user ID the bank's sign-on takes (kept for the bank's accounts)")},
     "downloads the account's statement from its bank",
     "Queues a statement request for the online account and sends it to its bank's OFX\n"
     "server; the PIN is asked at the terminal without echo (or taken from --answers). With\n"
     "[Online] SessionType=Local in lxw.ini it asks for an OFX file instead. A connection an\n"
     "earlier run left interrupted is completed first, with the same requests and the same\n"
     "PIN; when only that part succeeds, the exit status is 1 (done in part).\n",
     CompanyUse::kChanges,
     true,
     CmdDownload},
});

}  // namespace
