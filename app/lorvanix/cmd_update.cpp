// "update": product update. Without options the update window opens in the terminal (its
// Overview, Options and Update Now tabs: "Tab=Options" switches, Close leaves). The options
// run the window for the user:
//   --status             its Overview, and each channel with its last check, the version it
//                        holds and what the update server offers now
//   --now [--channel N]  Update Now's Get Updates for the channels named (else those selected),
//                        the progress as it comes, then the restart prompts
//   --stop               stops the update that runs (in any lorvanix installing into the same
//                        folder); it opens no company file, which that update may hold
//   --options [...]      the Options tab: prints it, after changing and saving what is given
//   --critical CHANNELS  the critical update of a "~"-separated list, and its result
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/delivery.h"
#include "host/formlib.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/winuser.h"
#include "hostenv/clock.h"
#include "hostenv/hostui.h"

#include "console.h"
#include "console_notes.h"

namespace {

constexpr int32_t kUpdateWindow = 3426;
constexpr int32_t kClose = 3463;
constexpr int32_t kTabs = 3428;
constexpr int32_t kTabOptions = 3430;
constexpr int32_t kTabUpdateNow = 3431;
constexpr int32_t kUpdateTable = 3453;
constexpr int32_t kGetUpdates = 3456;
constexpr int32_t kAutomaticYes = 3443, kAutomaticNo = 3444, kAutomaticChoice = 3492;
constexpr int32_t kSharedYes = 3441, kSharedNo = 3442, kSharedChoice = 3493;
constexpr int32_t kFolder = 3445;
constexpr int32_t kSave = 3450;
constexpr const char* kCriticalEntry = "_Z20DoForegroundDownloadN4Util7TStringES0_S0_S0_";
constexpr int32_t kCancelled = static_cast<int32_t>(0x800404C7);

// Answers the update window with the steps it was given, one per question of the window, and
// hands every other question (messages, confirmations) to the console's user. Once the steps
// are used the window is closed.
class WindowDriver : public Host::User {
 public:
  using Step = std::function<bool(const Host::Prompt& prompt, Host::Answer& answer)>;
  WindowDriver(Host::User* user, std::vector<Step> steps, bool printLast)
      : m_user(user), m_steps(std::move(steps)), m_printLast(printLast) {}

  Host::Answer Ask(const Host::Prompt& prompt) override {
    if (prompt.kind != Host::Prompt::Kind::kForm || prompt.formId != kUpdateWindow) {
      if (m_user) return m_user->Ask(prompt);
      std::fputs(DescribeWithNotes(prompt).c_str(), stdout);
      return {};
    }
    Host::Answer answer;
    answer.given = true;
    if (m_next < m_steps.size()) {
      if (!m_steps[m_next++](prompt, answer)) m_failed = true;
      if (!m_failed) return answer;
    }
    if (m_printLast && !m_printed) std::fputs(DescribeWithNotes(prompt).c_str(), stdout);
    m_printed = true;
    answer = Host::Answer();
    answer.given = true;
    answer.button = kClose;
    return answer;
  }
  bool Failed() const { return m_failed; }
  bool Done() const { return m_next >= m_steps.size(); }

 private:
  Host::User* m_user;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  bool m_printLast;
  bool m_printed = false;
  bool m_failed = false;
};

WindowDriver::Step ShowTab(int32_t tab) {
  return [tab](const Host::Prompt&, Host::Answer& answer) {
    answer.fields.emplace_back(kTabs, std::to_string(tab));
    return true;
  };
}

WindowDriver::Step Press(int32_t button) {
  return [button](const Host::Prompt& prompt, Host::Answer& answer) {
    for (const Host::PromptButton& b : prompt.buttons)
      if (b.id == button) {
        answer.button = button;
        return true;
      }
    return false;  // not offered now (disabled)
  };
}

const Host::PromptField* FieldOf(const Host::Prompt& prompt, int32_t id) {
  for (const Host::PromptField& f : prompt.fields)
    if (f.id == id) return &f;
  return nullptr;
}

// Prints the delivery service's progress as it comes.
class ProgressPrinter : public AbstractSubscriber {
 public:
  LONG OnChannelUpdatesComplete(void*) override { return 0; }
  LONG OnChannelStatus(void*, const char* text, const char* progress) override {
    std::printf("  %s %s\n", Util::Cp1252ToUtf8(text ? text : "").c_str(),
                Util::Cp1252ToUtf8(progress ? progress : "").c_str());
    std::fflush(stdout);
    return 0;
  }
  LONG OnChannelEvent(void*) override { return 0; }
};

HWND UpdateWindow(Console& console) {
  return FindOurWindow(kWindowTypeForm, kUpdateWindow, console.module().Instance());
}

// Opens the update window and runs it with the driver; false when it did not open.
bool RunWindow(Console& console, WindowDriver& driver) {
  auto open = LX_MODULE_ENTRY(console.module(), LXUpdateService);
  if (!open) return false;
  Host::User* previous = Host::GetUser();
  Host::SetUser(&driver);
  open();
  HWND window = UpdateWindow(console);
  if (window) Host::RunWindow(window);
  Host::SetUser(previous);
  return window != nullptr;
}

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

int PrintStatus(Console& console) {
  WindowDriver driver(nullptr, {}, true);
  if (!RunWindow(console, driver))
    return Fail("the update window did not open (no update channels)");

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
                 "address of one\n");
    return kExitPartly;
  }
  if (offered < 0) {
    std::fprintf(stderr, "lorvanix: the update server could not say what it offers (error %d)\n",
                 static_cast<int>(offered & 0xFFFF));
    return kExitPartly;
  }
  return kExitDone;
}

// The channels' display names, as the Update Now table shows them.
std::set<std::string> DisplayNames(const std::vector<std::string>& channels, std::string& unknown) {
  DeliverySystemServiceManagerChannel service;
  std::set<std::string> names;
  for (const std::string& channel : channels) {
    std::string name = Util::Utf8ToCp1252(channel);
    char display[256] = {};
    if (service.SetCurrentChannel(name.c_str()) < 0) {
      unknown = channel;
      continue;
    }
    service.GetDisplayName(name.c_str(), display, sizeof display);
    names.insert(Util::Cp1252ToUtf8(*display ? display : name.c_str()));
  }
  return names;
}

int GetUpdates(Console& console, const std::vector<std::string>& channels, bool reset) {
  std::string unknown;
  std::set<std::string> chosen = DisplayNames(channels, unknown);
  if (!unknown.empty()) return Fail("there is no update channel " + unknown);
  std::vector<WindowDriver::Step> steps = {ShowTab(kTabUpdateNow)};
  if (!channels.empty()) {
    // Ticks the channels named and unticks the others (an always-updated one stays).
    steps.push_back([chosen](const Host::Prompt& prompt, Host::Answer& answer) {
      const Host::PromptField* table = FieldOf(prompt, kUpdateTable);
      if (!table) return false;
      for (size_t row = 0; row < table->table.rows.size(); ++row) {
        const std::vector<std::string>& cells = table->table.rows[row];
        if (cells.size() < 2) continue;
        bool want = chosen.count(cells[1]) != 0;
        if ((cells[0] == "yes") != want)
          answer.cells.push_back({kUpdateTable, static_cast<int>(row), 0, want ? "yes" : "no"});
      }
      return true;
    });
  }
  // Reset first: Get Updates clicked with Ctrl held, which asks before it resets.
  WindowDriver::Step press = Press(kGetUpdates);
  steps.push_back([press, reset](const Host::Prompt& prompt, Host::Answer& answer) {
    Host::SetKeyDown(VK_CONTROL, reset);
    return press(prompt, answer);
  });
  // Then the tab as the update left it.
  steps.push_back([](const Host::Prompt& prompt, Host::Answer& answer) {
    Host::SetKeyDown(VK_CONTROL, false);
    std::fputs(DescribeWithNotes(prompt).c_str(), stdout);
    answer.button = kClose;
    return true;
  });
  WindowDriver driver(Host::GetUser(), steps, false);
  // The channels this update reaches: those named, else those selected (and always updated).
  std::vector<std::string> reached;
  {
    DeliverySystemServiceManagerChannel service;
    LONG count = 0;
    service.GetChannelCount(&count);
    for (LONG i = 0; i < count; ++i) {
      char name[64] = {};
      BOOL selected = FALSE, always = FALSE;
      service.SetCurrentChannel(i);
      service.GetChannelName(name, sizeof name);
      service.GetChannelForegroundDownloadEnabled(&selected);
      service.GetChannelAlwaysUpdate(&always);
      char display[256] = {};
      service.GetDisplayName(name, display, sizeof display);
      bool named = chosen.count(Util::Cp1252ToUtf8(*display ? display : name)) != 0;
      if (channels.empty() ? selected || always : named || always) reached.push_back(name);
    }
  }
  DeliverySystemServiceManagerChannelWithEvents events;
  ProgressPrinter progress;
  events.SetReportEventChannelStatus(&progress, nullptr);
  if (!RunWindow(console, driver))
    return Fail("the update window did not open (no update channels)");
  Host::SetKeyDown(VK_CONTROL, false);
  if (driver.Failed()) return Fail("the update could not start: another update runs");
  // The channels it reached that were not updated.
  DeliverySystemServiceManager service;
  int failed = 0;
  for (const std::string& name : reached) {
    LONG error = 0;
    service.GetError(name.c_str(), &error);
    if (error == 0) continue;
    ++failed;
    std::fprintf(stderr,
                 "lorvanix: %s was not updated (error %d; lorvanix run osu_link_geterror "
                 "Error=%d explains it)\n",
                 Util::Cp1252ToUtf8(name).c_str(), static_cast<int>(error),
                 static_cast<int>(error));
  }
  return failed ? kExitPartly : kExitDone;
}

int StopUpdates() {
  DeliverySystemServiceManager service;
  BOOL busy = FALSE;
  service.GetUpdateNowBusy(&busy);
  if (!busy) {
    std::printf("No update runs.\n");
    return kExitDone;
  }
  if (service.CancelUpdates() < 0) return Fail("the update could not be asked to stop");
  for (int poll = 0; poll < 30 && busy; ++poll) {
    Sleep(1000);
    service.GetUpdateNowBusy(&busy);
  }
  if (busy) return Fail("the update was asked to stop and still runs");
  std::printf("The update stopped.\n");
  return kExitDone;
}

int Options(Console& console, const ParsedArgs& parsed) {
  std::vector<WindowDriver::Step> steps = {ShowTab(kTabOptions)};
  bool change = parsed.Given("--auto") || parsed.Given("--shared") || parsed.Given("--folder");
  for (const char* option : {"--auto", "--shared"}) {
    if (!parsed.Given(option)) continue;
    std::string value = parsed.Value(option);
    if (value != "on" && value != "off") return Fail(std::string(option) + " is on or off");
  }
  if (change) {
    steps.push_back([&parsed](const Host::Prompt& prompt, Host::Answer& answer) {
      if (parsed.Given("--auto")) {
        const Host::PromptField* choice = FieldOf(prompt, kAutomaticChoice);
        if (!choice || !choice->enabled) return false;
        for (const Host::PromptOption& o : choice->options)
          if (!o.enabled) return false;
        answer.fields.emplace_back(
            kAutomaticChoice,
            std::to_string(parsed.Value("--auto") == "on" ? kAutomaticYes : kAutomaticNo));
      }
      if (parsed.Given("--shared"))
        answer.fields.emplace_back(
            kSharedChoice,
            std::to_string(parsed.Value("--shared") == "on" ? kSharedYes : kSharedNo));
      if (parsed.Given("--folder")) answer.fields.emplace_back(kFolder, parsed.Value("--folder"));
      return true;
    });
    steps.push_back(Press(kSave));
  }
  WindowDriver driver(Host::GetUser(), steps, true);
  if (!RunWindow(console, driver))
    return Fail("the update window did not open (no update channels)");
  if (driver.Failed())
    return Fail("automatic update cannot be turned off here: the configuration keeps it on");
  return kExitDone;
}

// The names of a "~"-separated list as the critical update reads them, blanks around each
// removed (an empty one is the module's to refuse).
std::vector<std::string> CriticalNames(const std::string& channels) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= channels.size()) {
    size_t tilde = channels.find('~', at);
    if (tilde == std::string::npos) tilde = channels.size();
    std::string name = channels.substr(at, tilde - at);
    size_t first = name.find_first_not_of(" \t");
    if (first != std::string::npos)
      names.push_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
    at = tilde + 1;
  }
  return names;
}

int Critical(Console& console, const std::string& channels) {
  using CriticalFn = LONG (*)(Util::TString, Util::TString, Util::TString, Util::TString);
  auto run = console.module().FindAs<CriticalFn>(kCriticalEntry);
  if (!run) return Fail("the online module has no critical update");
  std::string unknown;
  DisplayNames(CriticalNames(channels), unknown);
  if (!unknown.empty()) return Fail("there is no update channel " + unknown);
  DeliverySystemServiceManagerChannelWithEvents events;
  ProgressPrinter progress;
  events.SetReportEventChannelStatus(&progress, nullptr);
  LONG result = run(Util::Utf8ToCp1252(channels).c_str(), "", "", "");
  if (result == 0) {
    std::printf("The critical update is complete.\n");
    return kExitDone;
  }
  if (result == static_cast<LONG>(0x80004005))
    return Fail("\"" + channels + "\" is not a list of channel names separated by ~");
  if (result == kCancelled) {
    std::fprintf(stderr,
                 "lorvanix: the critical update was stopped or a channel did not complete "
                 "(0x800404C7)\n");
    return kExitPartly;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
  std::fprintf(stderr, "lorvanix: the critical update failed (%s: error %d)\n", text,
               static_cast<int>(result & 0xFFFF));
  return kExitRefused;
}

int CmdUpdate(Console& console, const ParsedArgs& parsed) {
  if (parsed.Has("--status")) return PrintStatus(console);
  if (parsed.Has("--now"))
    return GetUpdates(console, parsed.Values("--channel"), parsed.Has("--reset"));
  if (parsed.Has("--stop")) return StopUpdates();  // on no company file: see the table
  if (parsed.Given("--critical")) return Critical(console, parsed.Value("--critical"));
  if (parsed.Has("--options")) return Options(console, parsed);
  auto open = LX_MODULE_ENTRY(console.module(), LXUpdateService);
  if (!open) return Fail("the online module has no update window");
  open();
  HWND window = UpdateWindow(console);
  if (!window) return Fail("the update window did not open (no update channels)");
  Host::RunWindow(window);
  return kExitDone;
}

CommandRegistrar kUpdateCommands({
    {185,
     "update",
     {Flag("--status",
           "prints the Overview and every update with its last check, the version it holds "
           "and what the update server offers")
          .OneOf(1),
      Flag("--now",
           "Get Updates on the Update Now tab, for the channels named (else those selected); "
           "prints the progress, then asks to restart where a new release waits")
          .OneOf(1),
      Option("--channel", "NAME", "a channel to update (Patch, ULIP0, Message ...)")
          .Repeatable()
          .With("--now"),
      Flag("--reset", "downloads them whole again (as Ctrl+click on Get Updates, after asking)")
          .With("--now"),
      Flag("--stop",
           "stops the update that runs in any lorvanix installing into the same folder; it "
           "needs no company file, and opens none when one is given")
          .OneOf(1),
      Flag("--options", "prints the Options tab, after saving what is given with it").OneOf(1),
      Option("--auto", "on/off", "turns automatic update on or off").With("--options"),
      Option("--shared", "on/off", "shares the downloads in the download folder, or not")
          .With("--options"),
      Option("--folder", "DIR", "the download folder of shared downloads").With("--options"),
      Option("--critical", "CHANNELS",
             "the critical update of the channels (Patch~ULIP0) and its result")
          .OneOf(1)},
     "opens the update window, gets, stops or sets up updates, or runs a critical update",
     "Opens the update window \"Update Lorvanix Desktop\" with its tabs Overview, Options and\n"
     "Update Now (Tab=Options switches tabs; Close leaves, asking about unsaved options). The\n"
     "update server is lxw.ini's [Update] Address (https), its public key update_public.key in\n"
     "the settings folder.\n",
     CompanyUse::kExisting,
     true,
     CmdUpdate,
     "--stop"},
});

}  // namespace
