// "centre BANK --go-online": the centre's Go Online for the bank, every item of its outbox
// marked as a freshly opened centre has them. The statement requests of its accounts and the
// payments, transfers and messages waiting for it go by the road its accounts prefer; the PIN
// of a Direct Connect session is asked at the terminal (or taken from the answers file). Prints
// the items, the road, the unmatched downloads before and after, and the session's summary.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "hostenv/messages.h"

#include "centre_online.h"
#include "console.h"
#include "lxonline/entry_points.h"
#include "store_failure.h"

namespace {

using GoOnlineFn = decltype(&LXBCentreGoOnline);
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

const char* RoadText(int32_t road) {
  switch (road) {
    case 1:
      return "the Web Connect provider's bank feeds";
    case 2:
      return "the Web Connect provider";
    case 3:
      return "Web Connect (the bank's download page)";
    case 4:
      return "Direct Connect";
    default:
      return "none";
  }
}

}  // namespace

int RunCentreGoOnline(Console& console, const std::string& bank, const std::string& user) {
  std::string hostUser = Util::Utf8ToCp1252(user);
  if (hostUser.size() > 32) return Fail("a user ID has at most 32 characters");
  auto goOnline = console.module().FindAs<GoOnlineFn>("LXBCentreGoOnline");
  auto changeId = console.module().FindAs<ChangeCustomerIdFn>("LXBChangeSSNForAccntsAtBank");
  if (!goOnline || !changeId) return Fail("the online module cannot go online from the centre");
  std::string hostBank = Util::Utf8ToCp1252(bank);
  if (!hostUser.empty() && changeId(hostBank.c_str(), hostUser.c_str()) != 0)
    return Fail(NotStoredMessage("the customer id for " + bank) + "; nothing was sent");
  bool headed = false;
  LXBCentreRunReport report{};
  std::vector<char> result(kResultSize, '\0');
  int32_t code =
      goOnline(hostBank.c_str(), PrintItem, &headed, &report, result.data(), kResultSize);
  Host::PumpMessages();
  console.ReportPostedCommands();
  if (!headed && code == 0) std::printf("Nothing was marked to send.\n");
  if (report.lockFailed)
    std::printf("Items another user is editing were left unticked and not sent.\n");
  std::string text = PrintableSummary(result.data());
  switch (code) {
    case 0:
      break;
    case -304:
      return Fail(bank + " has no online accounts, or its name is too long");
    case -309:
      return Fail("no online bank named " + bank);
    case -310:
      return Fail("Go Online to " + bank + " did not complete" +
                  (text.empty() ? std::string(".") : ": " + text));
    default:
      return Fail("Go Online to " + bank + " failed (error " + std::to_string(code) + ")" +
                  (text.empty() ? std::string(".") : ": " + text));
  }
  std::printf("Went online to %s by %s.\n", bank.c_str(), RoadText(report.road));
  if (report.road == 4)
    std::printf("Downloaded transactions to review: %d before, %d after.\n", report.unmatchedBefore,
                report.unmatchedAfter);
  if (!text.empty()) std::printf("%s\n", text.c_str());
  return kExitDone;
}
