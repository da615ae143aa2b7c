// "alerts [BANK]": the alerts the banks sent (service-provider and payment-processing changes,
// payees the bank added or changed, payments it reports), as the company file keeps them, in
// the order the inbox shows them: kind, date, bank, title and text.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

// The module's alert listing (payments/payment_entries.h): one call per alert.
using AlertProc = void (*)(void* context, int32_t kind, uint32_t bid, uint32_t date,
                           const char* title, const char* text, uint32_t state, int32_t resolved);
using ListAlertsFn = int32_t (*)(const char* bank, AlertProc proc, void* context);

const char* KindName(int32_t kind) {
  switch (kind) {
    case 1:
      return "service-provider change";
    case 2:
      return "payment-processing change";
    case 4:
      return "payment";
    case 5:
      return "payment status change";
    case 6:
      return "payee";
    default:
      return "notice";
  }
}

std::string Utf8(const char* cp1252) { return Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""); }

void PrintAlert(void* /*context*/, int32_t kind, uint32_t bid, uint32_t date, const char* title,
                const char* text, uint32_t state, int32_t resolved) {
  DateType32 day = DateType32::FromValue(date);
  char dateText[kDateTextSize];
  const char* bank = EBCache::MapBIDToBankName(bid);
  std::string notes;
  if (state == 1) notes += "  (nothing is sent while it waits)";
  if (resolved) notes += "  (acted on)";
  std::printf("%-26s %-10s  %s  %s%s\n", KindName(kind), DateToString(dateText, day, 2),
              bank ? Utf8(bank).c_str() : ("BID " + std::to_string(bid)).c_str(),
              Utf8(title).c_str(), notes.c_str());
  std::string body = Utf8(text);
  if (!body.empty()) std::printf("    %s\n", body.c_str());
}

int CmdAlerts(Console& console, const std::vector<std::string>& args) {
  if (args.size() > 1) return Fail("alerts takes at most one bank name");
  auto list = console.module().FindAs<ListAlertsFn>("LXBListAlerts");
  if (!list) return Fail("the online module lists no alerts");
  std::string bank = args.empty() ? std::string() : Util::Utf8ToCp1252(args[0]);
  if (!bank.empty() && EBCache::MapBankNameToBID(bank.c_str()) == 0)
    return Fail("no online bank named " + args[0]);
  int32_t listed = list(bank.c_str(), PrintAlert, nullptr);
  if (listed < 0) return Fail("the alerts could not be read");
  if (listed == 0) std::printf("No alerts%s.\n", args.empty() ? "" : (" from " + args[0]).c_str());
  return 0;
}

CommandRegistrar kAlertCommands({
    {"alerts", "alerts [BANK]", true, true, CmdAlerts},
});

}  // namespace
