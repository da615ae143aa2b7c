// "discovery [--direct]": the bill-pay discovery offer the host makes before an online payment:
// the company's customer group and experiment group (drawn once and kept), the pop-up with
// its message, and the link the host opens when the user asks to learn more.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"

namespace {

struct DiscoveryOffer {
  int32_t customerGroup;
  int32_t experimentalGroup;
  int32_t offered;
  int32_t learnMore;
  char text[256];
  char link[2084];
};
using RunOfferFn = int32_t (*)(int32_t direct, DiscoveryOffer* offer);

const char* GroupName(int32_t group) {
  static const char* const kNames[] = {"LXCCUser", "LXCCNonUser", "LXBPUser", "FIBillpayUser",
                                       "BillpayNonUser"};
  return group >= 0 && group <= 4 ? kNames[group] : "?";
}

int CmdDiscovery(Console& console, const std::vector<std::string>& args) {
  bool direct = args.size() == 1 && args[0] == "--direct";
  if (!args.empty() && !direct) return Fail("discovery [--direct]");
  auto run = console.module().FindAs<RunOfferFn>("LXBRunDiscoveryOffer");
  if (!run) return Fail("the online module has no discovery messages");
  DiscoveryOffer offer{};
  run(direct ? 1 : 0, &offer);
  std::printf("Customer group: %s (%d); experiment group: %c\n", GroupName(offer.customerGroup),
              offer.customerGroup, offer.experimentalGroup == 1 ? 'A' : 'B');
  if (!offer.offered) {
    std::printf("No discovery message for this company.\n");
    return 0;
  }
  std::printf("Message: %s\n", offer.text);
  if (offer.learnMore)
    std::printf("Learn more when done: %s\n", offer.link);
  else
    std::printf("Learn more when done: no\n");
  return 0;
}

CommandRegistrar kDiscoveryCommands({
    {"discovery", "discovery [--direct]", true, true, CmdDiscovery},
});

}  // namespace
