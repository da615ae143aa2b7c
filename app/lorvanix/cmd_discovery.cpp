// "discovery [--direct]": the bill-pay discovery offer the host makes before an online payment:
// the company's customer group and experiment group (drawn once and kept), the pop-up with
// its message, and the link the host opens when the user asks to learn more.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

const char* GroupName(int32_t group) {
  static const char* const kNames[] = {"LXCCUser", "LXCCNonUser", "LXBPUser", "FIBillpayUser",
                                       "BillpayNonUser"};
  return group >= 0 && group <= 4 ? kNames[group] : "?";
}

int CmdDiscovery(Console& console, const ParsedArgs& parsed) {
  bool direct = parsed.Has("--direct");
  auto run = LX_MODULE_ENTRY(console.module(), LXBRunDiscoveryOffer);
  if (!run) return Fail("the online module has no discovery messages");
  LXBDiscoveryOffer offer{};
  run(direct ? 1 : 0, &offer);
  std::printf("Customer group: %s (%d); experiment group: %c\n", GroupName(offer.customerGroup),
              offer.customerGroup, offer.experimentalGroup == 1 ? 'A' : 'B');
  if (!offer.offered) {
    std::printf("No discovery message for this company.\n");
    return kExitDone;
  }
  std::printf("Message: %s\n", EscapeText(Util::Cp1252ToUtf8(offer.text)).c_str());
  if (offer.learnMore)
    std::printf("Learn more when done: %s\n", EscapeText(Util::Cp1252ToUtf8(offer.link)).c_str());
  else
    std::printf("Learn more when done: no\n");
  return kExitDone;
}

CommandRegistrar kDiscoveryCommands({
    {137,
     "discovery",
     {Flag("--direct", "the link as it is, not through the host's browser")},
     "makes the bill-pay discovery offer shown before an online payment",
     "Shows the company's customer group and its experiment group (drawn once from a random\n"
     "source and kept in the settings), the pop-up with its message and, when the user ticks\n"
     "\"learn more\", the link the host opens afterwards.\n",
     CompanyUse::kExisting,
     true,
     CmdDiscovery},
});

}  // namespace
