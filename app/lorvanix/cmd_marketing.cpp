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
#include "output.h"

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

int CmdMarketing(Console& /*console*/, const ParsedArgs& parsed) {
  bool refresh = parsed.Has("--refresh");
  const std::string bank = parsed.Value("BANK");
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
    std::printf("%-9s %-10s %s", item.keyName.c_str(), OutcomeText(item.outcome),
                EscapeText(item.url).c_str());
    if (!item.localFile.empty()) std::printf(" -> %s", item.localFile.c_str());
    if (!item.why.empty()) std::printf(" (%s)", EscapeText(item.why).c_str());
    std::printf("\n");
    if (item.outcome != MktMsgItemReport::Outcome::kFetched &&
        item.outcome != MktMsgItemReport::Outcome::kUpToDate)
      ++refused;
  }
  return refused ? kExitPartly : kExitDone;
}

CommandRegistrar kMarketingCommands({
    {136,
     "marketing",
     {Word("BANK").Required(), Flag("--refresh", "fetches the index even when it has not expired")},
     "brings the bank's marketing messages up to date",
     "Names the primary bank for marketing, fetches the bank's index mkx<BID>.ini beside the\n"
     "company file from the marketing server when it has expired (never later than 90 days on),\n"
     "reads it, and fetches each item's content into the folder <BID> beside the company file.\n"
     "An item whose content name would leave that folder is refused and named. Exit status 1:\n"
     "an item was refused or could not be fetched.\n",
     CompanyUse::kChanges,
     true,
     CmdMarketing},
});

}  // namespace
