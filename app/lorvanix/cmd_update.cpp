// "update [--status]": product update. Without options the update window opens in the
// terminal (its Overview, Options and Update Now tabs: "Tab=Options" switches, Close leaves);
// --status prints its Overview and each update channel with its last update, the version it
// holds and what the update server of lxw.ini ([Update] Address) offers now.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "host/delivery.h"
#include "host/formlib.h"
#include "host/utilcore/codepage.h"
#include "hostenv/hostenv.h"
#include "hostenv/hostui.h"

#include "console.h"

namespace {

constexpr int32_t kUpdateWindow = 3426;

// The window's first question, printed, and its Close pressed.
class StatusUser : public Host::User {
 public:
  Host::Answer Ask(const Host::Prompt& prompt) override {
    Host::Answer answer;
    answer.given = true;
    if (prompt.kind == Host::Prompt::Kind::kForm && prompt.formId == kUpdateWindow) {
      if (!m_printed) std::fputs(Host::DescribePrompt(prompt).c_str(), stdout);
      m_printed = true;
      if (const Host::PromptButton* close = Host::CancelButton(prompt)) answer.button = close->id;
      return answer;
    }
    // A message of the window (an update error): shown, and taken.
    std::fputs(Host::DescribePrompt(prompt).c_str(), stderr);
    if (const Host::PromptButton* ok = Host::AffirmativeButton(prompt)) answer.button = ok->id;
    return answer;
  }
  bool Printed() const { return m_printed; }

 private:
  bool m_printed = false;
};

// "YYYY_MM_DD_hh_mm_ss" as the Update Now tab shows it; "Never Updated" for none.
std::string LastUpdate(const std::string& stamp) {
  std::tm tm{};
  if (stamp.size() < 2 || std::sscanf(stamp.c_str(), "%d_%d_%d_%d_%d_%d", &tm.tm_year, &tm.tm_mon,
                                      &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
    return "Never Updated";
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  std::mktime(&tm);
  char text[64];
  std::strftime(text, sizeof text, "%a, %m/%d/%Y %I:%M %p", &tm);
  return text;
}

HWND UpdateWindow(Console& console) {
  return FindOurWindow(kWindowTypeForm, kUpdateWindow, console.module().Instance());
}

int PrintStatus(Console& console) {
  auto open = LX_MODULE_ENTRY(console.module(), LXUpdateService);
  if (!open) return Fail("the online module has no update window");
  StatusUser status;
  Host::User* previous = Host::GetUser();
  Host::SetUser(&status);
  open();
  Host::RunWindow(UpdateWindow(console));
  Host::SetUser(previous);
  if (!status.Printed()) return Fail("the update window did not open (no update channels)");

  DeliverySystemServiceManagerChannel service;
  LONG offered = service.CheckAvailable();
  LONG count = 0;
  service.GetChannelCount(&count);
  std::printf("\n%-10s %-24s %-26s %-12s %s\n", "Channel", "Update", "Last checked", "Installed",
              "Available");
  for (LONG i = 0; i < count; ++i) {
    char name[64] = {}, display[256] = {}, stamp[64] = {}, installed[80] = {}, available[80] = {};
    BOOL hidden = FALSE;
    service.SetCurrentChannel(i);
    service.GetChannelName(name, sizeof name);
    service.GetChannelHidden(&hidden);
    if (hidden) continue;
    service.GetDisplayName(name, display, sizeof display);
    service.GetLastUpdate(name, stamp, sizeof stamp);
    service.GetInstalledVersion(name, installed, sizeof installed);
    service.GetAvailableVersion(name, available, sizeof available);
    std::string offer = !*available ? "-"
                        : std::string(available) == installed
                            ? std::string(available) + " (installed)"
                            : std::string(available) + " (new)";
    std::printf("%-10s %-24s %-26s %-12s %s\n", name, Util::Cp1252ToUtf8(display).c_str(),
                LastUpdate(stamp).c_str(), *installed ? installed : "-", offer.c_str());
  }
  if (offered == kDSNotConfigured) {
    std::fprintf(stderr,
                 "lorvanix: no update server is set up: lxw.ini [Update] Address names the https "
                 "address of one, and the settings folder holds its public key "
                 "(update_public.key or [Update] PublicKeyFile)\n");
    return kExitPartly;
  }
  if (offered < 0) {
    std::fprintf(stderr, "lorvanix: the update server could not say what it offers (error %d)\n",
                 static_cast<int>(offered & 0xFFFF));
    return kExitPartly;
  }
  return kExitDone;
}

int CmdUpdate(Console& console, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  if (!ParseArgs("update", args, {0, 0, {}, {"--status"}}, parsed)) return kExitRefused;
  if (parsed.Has("--status")) return PrintStatus(console);
  auto open = LX_MODULE_ENTRY(console.module(), LXUpdateService);
  if (!open) return Fail("the online module has no update window");
  open();
  HWND window = UpdateWindow(console);
  if (!window) return Fail("the update window did not open (no update channels)");
  Host::RunWindow(window);
  return kExitDone;
}

CommandRegistrar kUpdateCommands({
    {185, "update", "[--status]", "opens the update window, or prints its overview of the updates",
     "Opens the update window \"Update Lorvanix Desktop\" with its tabs Overview, Options and\n"
     "Update Now (Tab=Options switches tabs; Close leaves, asking about unsaved options).\n"
     "  --status   prints the Overview and every update with its last check, the version it\n"
     "             holds and what the update server offers (lxw.ini [Update] Address, its\n"
     "             public key update_public.key in the settings folder)\n",
     CompanyUse::kExisting, true, CmdUpdate},
});

}  // namespace
