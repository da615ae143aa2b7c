// "context [NAME] [--track]": asks the host's application context manager for a value that
// the module's online context data source answers (by default the number of banks with online
// accounts); with --track the host asks for usage-tracking information, and the lines tracked
// are shown (tracking is on with [Tracking] Enabled=1 in lxw.ini).
#include <cstdio>
#include <string>
#include <vector>

#include "host/acm.h"
#include "host/appbase.h"
#include "host/utilcore/variant.h"
#include "hostenv/tracking.h"

#include "console.h"
#include "output.h"

namespace {

using ComponentFn = void (*)();
constexpr const char* kInitComponent = "_ZN9OnlineCDS13InitComponentEv";
constexpr const char* kUninitComponent = "_ZN9OnlineCDS15UninitComponentEv";

int CmdContext(Console& console, const ParsedArgs& parsed) {
  std::string name = parsed.Value("NAME", "OnlineBanking.GetNumBanksWithOnlineAccnts");
  bool track = parsed.Has("--track");
  auto init = console.module().FindAs<ComponentFn>(kInitComponent);
  auto uninit = console.module().FindAs<ComponentFn>(kUninitComponent);
  ACM::IAppContextManager* manager = ACM::GetAppContextManager();
  if (!init || !uninit || !manager) return Fail("no online context data source");
  init();
  Util::Variant value;
  Util::Status status = manager->GetValue(name.c_str(), value);
  if (status.Succeeded())
    std::printf("%s = %s\n", EscapeText(name).c_str(), value.GetText().c_str());
  else
    std::printf("%s: %s (%d)\n", EscapeText(name).c_str(), status.GetText().c_str(),
                status.GetCode());
  if (track) {
    Host::TakeTrackedEvents();
    CNotifyTracking asked(kTrackingSessionSummary);
    CNotify<CNotifyTracking>::NotifyAll(&asked);
    std::vector<Host::TrackedEvent> events = Host::TakeTrackedEvents();
    if (events.empty()) std::printf("Nothing was tracked (usage tracking is off).\n");
    for (const Host::TrackedEvent& e : events)
      std::printf("tracked %d: %s\n", e.event, EscapeText(e.text).c_str());
  }
  uninit();
  return status.Succeeded() ? kExitDone : kExitRefused;
}

CommandRegistrar kContextCommands({
    {142,
     "context",
     {Word("NAME"), Flag("--track",
                         "the host asks for usage-tracking information and the line tracked is "
                         "shown (usage tracking is on with [Tracking] Enabled=1 in lxw.ini)")},
     "asks the host's context manager for a value of the module's online data source",
     "NAME is OnlineBanking.GetNumBanksWithOnlineAccnts (the default), the number of banks with\n"
     "online accounts; another name is answered \"Unknown Value\" (-5100).\n",
     CompanyUse::kExisting,
     true,
     CmdContext},
});

}  // namespace
