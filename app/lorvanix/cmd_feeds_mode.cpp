// "feeds-mode [MODE]" (express, classic or advanced): shows the company's bank-feeds mode, or sets
// it first. The mode decides which online banking centre "centre" opens.
#include <cstdio>
#include <string>
#include <vector>

#include "host/preflib.h"

#include "console.h"

namespace {

const char* const kModes[] = {"express", "classic", "advanced"};

int CmdFeedsMode(Console& /*console*/, const ParsedArgs& args) {
  PrefsTag* prefs = PrefGetPrefHandle();
  if (!prefs) return Fail("the company's preferences cannot be read");
  if (args.Given("MODE")) {
    int32_t mode = -1;
    for (int32_t m = 0; m < 3; ++m)
      if (args.Value("MODE") == kModes[m]) mode = m;
    if (mode < 0) return Fail("the bank-feeds mode is express, classic or advanced");
    prefs->SetBankFeedsMode(mode);
  }
  int32_t mode = prefs->GetBankFeedsMode();
  std::printf("Bank-feeds mode: %s\n", mode >= 0 && mode < 3 ? kModes[mode] : "unknown");
  return kExitDone;
}

CommandRegistrar kFeedsModeCommands({
    {540,
     "feeds-mode",
     {Word("MODE")},
     "shows the company's bank-feeds mode, after setting it to MODE (express, classic or "
     "advanced)",
     "The mode decides which centre \"centre\" opens: express (the banks' accounts with what\n"
     "each has to send and has received), classic (the bank's inbox and outbox window) or\n"
     "advanced (the accounts' bank-feeds transactions).\n",
     CompanyUse::kChanges,
     false,
     CmdFeedsMode},
});

}  // namespace
