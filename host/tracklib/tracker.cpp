// Usage tracking: events go to Logs/usage.log of the settings folder (readable by its owner
// only), one line each, and to the capture tests read.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/tracklib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/clock.h"
#include "hostenv/folders.h"
#include "hostenv/tracking.h"

#include "hostenv/internal.h"

namespace {

// Appends events and counters to usage.log and keeps a copy of each in memory until a TakeTracked
// function collects it. Settings come from one section of the ini file: GetTracker hands out the
// single Tracker only when Enabled is 1, and LogEvent drops the events that DisabledEvents lists.
// Counters do not pass through that list.
constexpr const char* kSection = "Tracking";

std::vector<Host::TrackedEvent>& Captured() {
  static std::vector<Host::TrackedEvent> events;
  return events;
}

std::string Value(const char* key) {
  char buffer[512] = {};
  _UtilGetPrivateProfileString(kSection, key, "", buffer, sizeof buffer, GetLXDataIniFileName());
  return buffer;
}

std::vector<Host::TrackedCounter>& CapturedCounters() {
  static std::vector<Host::TrackedCounter> counters;
  return counters;
}

}  // namespace

namespace TrackLib {

// Whatever strtol cannot read as a number separates entries, so "12, 15;20" disables 12, 15 and
// 20. A minus sign belongs to the number after it: "12-15" means 12 and -15, not a range.
bool Tracker::IsEventEnabled(int32_t event) const {
  std::string list = Value("DisabledEvents");
  const char* at = list.c_str();
  while (*at) {
    char* end = nullptr;
    long number = std::strtol(at, &end, 10);
    // Nothing was read here, so one character is stepped over; without this the loop would stay on
    // it forever.
    if (end == at) {
      ++at;
      continue;
    }
    if (number == event) return false;
    at = end;
  }
  return true;
}

uint32_t Tracker::GetNumericId() const {
  uint32_t id = static_cast<uint32_t>(std::strtoul(Value("ClientId").c_str(), nullptr, 10));
  if (id) return id;
  // Zero stands for no id, so a random zero is drawn again. The loop also ends when no random
  // bytes can be had; then 0 is returned and nothing is stored, which lets a later call try again.
  while (!id && LXRandomBytes(&id, sizeof id)) {
  }
  if (!id) return 0;
  _UtilWritePrivateProfileString(kSection, "ClientId", std::to_string(id).c_str(),
                                 GetLXDataIniFileName());
  return id;
}

void Tracker::LogEvent(int32_t event, const char* text, int32_t /*flags*/) {
  if (!IsEventEnabled(event)) return;
  std::string line = text ? text : "";
  // Keeps one event on one log line; each character is replaced singly, so "\r\n" becomes two
  // spaces.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  // Captured before the log is opened, so the event is kept here even when the file cannot be
  // written.
  Captured().push_back({event, line});
  Host::MakeDirectories(Host::LogDir());
  std::string path = Host::LogDir() + "/usage.log";
  if (FILE* out = Util::_LXfopen(path.c_str(), "a", LX_HERE)) {
    std::time_t now = static_cast<std::time_t>(Host::Now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(out, "%s %d %s\n", stamp, event, line.c_str());
    std::fclose(out);
  }
}

void Tracker::LogCounter(int32_t group, int32_t counter, int32_t /*flags*/) {
  CapturedCounters().push_back({group, counter});
  Host::MakeDirectories(Host::LogDir());
  std::string path = Host::LogDir() + "/usage.log";
  if (FILE* out = Util::_LXfopen(path.c_str(), "a", LX_HERE)) {
    std::fprintf(out, "counter %d %d\n", group, counter);
    std::fclose(out);
  }
}

// The setting is read at each call, so callers must expect null whenever tracking is off.
Tracker* GetTracker() {
  static Tracker tracker;
  return _UtilGetPrivateProfileInt(kSection, "Enabled", 0, GetLXDataIniFileName()) == 1 ? &tracker
                                                                                        : nullptr;
}

}  // namespace TrackLib

namespace Host {

std::vector<TrackedCounter> TakeTrackedCounters() {
  std::vector<TrackedCounter> taken;
  // The swap leaves the shared list empty, so each entry is handed out once.
  taken.swap(CapturedCounters());
  return taken;
}

std::vector<TrackedEvent> TakeTrackedEvents() {
  std::vector<TrackedEvent> taken;
  taken.swap(Captured());
  return taken;
}

}  // namespace Host
