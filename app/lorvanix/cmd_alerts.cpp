// "alerts [BANK] [--handle N]": the alerts the banks sent (service-provider and
// payment-processing changes, payees the bank added or changed, payments it reports), as the
// company file keeps them, in the order the inbox shows them: kind, date, bank, title and
// text; or one of them opened and acted on as the inbox does.
#include <cstdio>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/toollib/dates.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

// Shows the alerts held by the online module, or has the module act on one of them. CmdAlerts
// checks the bank name first, then either hands a position to LXBHandleAlert or passes ListAlert
// to LXBListAlerts as a callback. The callback appends to a string owned by CmdAlerts, which
// reaches it through the context pointer, and the text is paged only after the module has returned
// a positive count.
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

// A null text becomes an empty one, so ListAlert can pass on the module's pointers unchecked.
std::string Utf8(const char* cp1252) {
  return EscapeText(Util::Cp1252ToUtf8(cp1252 ? cp1252 : ""));
}

// The context must be the std::string given to LXBListAlerts, since the cast is unchecked.
void ListAlert(void* context, int32_t kind, uint32_t bid, uint32_t date, const char* title,
               const char* text, uint32_t state, int32_t resolved) {
  std::string& listing = *static_cast<std::string*>(context);
  DateType32 day = DateType32::FromValue(date);
  char dateText[kDateTextSize];
  const char* bank = EBCache::MapBIDToBankName(bid);
  std::string notes;
  if (state == 1) notes += "  (nothing is sent while it waits)";
  if (resolved) notes += "  (acted on)";
  // Only the padded kind and the date go through this buffer. The longest kind,
  // "payment-processing change", has 25 characters and fits its 26-wide column; bank and title are
  // appended as strings, so their length has no limit here.
  char line[96];
  std::snprintf(line, sizeof line, "%-26s %-10s  ", KindName(kind), DateToString(dateText, day, 2));
  listing +=
      line + (bank ? Utf8(bank) : "BID " + std::to_string(bid)) + "  " + Utf8(title) + notes + "\n";
  std::string body = Utf8(text);
  if (!body.empty()) listing += "    " + body + "\n";
}

int CmdAlerts(Console& console, const ParsedArgs& parsed) {
  auto list = LX_MODULE_ENTRY(console.module(), LXBListAlerts);
  if (!list) return Fail("the online module lists no alerts");
  std::string given = parsed.Value("BANK");
  std::string bank = Util::Utf8ToCp1252(given);
  // A mistyped bank is refused here, as otherwise it could pass for a bank without alerts.
  if (!bank.empty() && EBCache::MapBankNameToBID(bank.c_str()) == 0) {
    Fail("no online bank named " + given);
    Advise("lorvanix banks lists the banks");
    return kExitRefused;
  }
  if (parsed.Given("--handle")) {
    const std::string& text = parsed.Value("--handle");
    // At most four digits reach std::stoi, so it can neither throw nor overflow: "12" gives 12,
    // while "0", "-1" and "10000" are refused.
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1)
      return Fail("--handle takes the alert's position in the listing: 1, 2, ...");
    auto handle = LX_MODULE_ENTRY(console.module(), LXBHandleAlert);
    if (!handle) return Fail("the online module handles no alerts");
    int32_t handled = handle(bank.c_str(), std::stoi(text));
    // Three outcomes share one number: negative means no such alert, zero means it was left in
    // place, and positive means acted on and deleted.
    if (handled < 0) {
      Fail("there is no alert " + text + (given.empty() ? "" : " from " + given));
      Advise("lorvanix alerts lists them");
      return kExitRefused;
    }
    std::printf(handled ? "The alert was acted on and deleted.\n"
                        : "The alert stays in the inbox.\n");
    return kExitDone;
  }
  std::string listing;
  int32_t listed = list(bank.c_str(), ListAlert, &listing);
  if (listed < 0) return Fail("the alerts could not be read");
  if (listed == 0) {
    std::printf("No alerts%s.\n", given.empty() ? "" : (" from " + given).c_str());
    return kExitDone;
  }
  Page(listing);
  return kExitDone;
}

// BANK is not marked as required, so CmdAlerts must cope with an empty value.
CommandRegistrar kAlertCommands({
    {125,
     "alerts",
     {Word("BANK"),
      Option("--handle", "N",
             "opens the Nth alert of the listing as the inbox does: a payment status change voids "
             "the payment, a payee alert records the bank's payee into a name; an alert acted on "
             "is deleted")},
     "lists the alerts the banks sent, as the inbox orders them, or acts on one",
     "Each alert with its kind (service-provider or payment-processing change, payee, payment,\n"
     "payment status change, notice), its date, bank, title and text; an alert that holds\n"
     "back what is sent until it is read, and one acted on, say so. A BANK lists its alerts\n"
     "alone.\n",
     CompanyUse::kExisting,
     true,
     CmdAlerts},
});

}  // namespace
