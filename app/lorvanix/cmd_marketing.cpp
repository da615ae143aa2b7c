// "marketing BANK [--refresh]": brings the bank's marketing messages up to date as the online
// engine does after a session: the bank's index (mkx<BID>.ini beside the company file) is
// fetched from the marketing server when it has expired (or with --refresh), read, and the
// content of each of its items fetched into the bank's folder beside the company file. An
// item whose name for its content would leave that folder is refused.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/olengine/values.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

std::string DateText(const OEDateTime& date) {
  if (!date.IsValid()) return "now";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", date.GetYear(),
                date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), date.GetSecond());
  return text;
}

const char* OutcomeText(MktMsgItemReport::Outcome outcome) {
  switch (outcome) {
    case MktMsgItemReport::Outcome::kFetched:
      return "fetched";
    case MktMsgItemReport::Outcome::kUpToDate:
      return "up to date";
    case MktMsgItemReport::Outcome::kRefused:
      return "refused";
    case MktMsgItemReport::Outcome::kFailed:
      return "failed";
  }
  return "";
}

int CmdMarketing(Console& /*console*/, const std::vector<std::string>& args) {
  bool refresh = false;
  std::string bank;
  for (const std::string& arg : args) {
    if (arg == "--refresh")
      refresh = true;
    else if (bank.empty())
      bank = arg;
    else
      return Fail("marketing BANK [--refresh]");
  }
  if (bank.empty()) return Fail("marketing BANK [--refresh]");
  uint32_t bid = EBCache::MapBankNameToBID(Util::Utf8ToCp1252(bank).c_str());
  if (!bid) return Fail("no online bank named " + bank);

  MktMsgReport report = UpdateMarketingMessages(bid, refresh);
  if (report.hasPrimary) {
    const char* primary = EBCache::MapBIDToBankName(report.primaryBid);
    std::printf("Primary bank for marketing: %s\n",
                primary ? Util::Cp1252ToUtf8(primary).c_str() : "none");
  }
  if (report.status != 0) return Fail(report.error);
  std::printf("Marketing index of %s (BID %u): %s%s\n", bank.c_str(), bid, report.indexFile.c_str(),
              report.indexFetched ? " (fetched)" : "");
  std::printf("Expires: %s\n", DateText(report.expires).c_str());
  if (report.items.empty()) std::printf("The index lists no marketing item.\n");
  int refused = 0;
  for (const MktMsgItemReport& item : report.items) {
    std::printf("%-9s %-10s %s", item.keyName.c_str(), OutcomeText(item.outcome), item.url.c_str());
    if (!item.localFile.empty()) std::printf(" -> %s", item.localFile.c_str());
    if (!item.why.empty()) std::printf(" (%s)", item.why.c_str());
    std::printf("\n");
    if (item.outcome != MktMsgItemReport::Outcome::kFetched &&
        item.outcome != MktMsgItemReport::Outcome::kUpToDate)
      ++refused;
  }
  return refused ? 1 : 0;
}

CommandRegistrar kMarketingCommands({
    {"marketing", "marketing BANK [--refresh]", true, true, CmdMarketing},
});

}  // namespace
