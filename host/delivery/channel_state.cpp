// The channels' settings in Update/update.ini: [Service] holds the channel list and the
// service's settings, [Channel NAME] each channel's.
#include "delivery/channel_state.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"
#include "hostenv/clock.h"
#include "hostenv/folders.h"

#include "hostenv/internal.h"

namespace Delivery {

namespace {

// The channels of a new installation: name, display name, background and foreground download,
// hidden. "Pro00" is the channel of the default edition, shown while the update window is.
struct DefaultChannel {
  const char* name;
  const char* display;
  int background;
  int foreground;
  int hidden;
};
constexpr DefaultChannel kDefaults[] = {
    {"Patch", "Maintenance Releases", 1, 1, 0}, {"ULIP0", "Program Updates", 1, 1, 0},
    {"Message", "Service Messages", 1, 1, 0},   {"Payroll", "Payroll Updates", 0, 0, 0},
    {"Pro00", "Edition Updates", 1, 1, 1},
};

std::string Section(const std::string& channel) { return "Channel " + channel; }

std::string Read(const std::string& section, const char* key, const char* fallback) {
  char value[1024];
  _UtilGetPrivateProfileString(section.c_str(), key, fallback, value, sizeof value,
                               StateFile().c_str());
  return value;
}

bool Write(const std::string& section, const char* key, const std::string& value) {
  Host::MakeDirectories(ServiceFolder());
  return _UtilWritePrivateProfileString(section.c_str(), key, value.c_str(), StateFile().c_str()) !=
         0;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string name = Host::Trimmed(list.substr(at, comma - at));
    if (!name.empty() && names.size() < kMaxChannels) names.push_back(name);
    at = comma + 1;
  }
  return names;
}

std::string Join(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ",") + name;
  return list;
}

// The defaults, written the first time the service is asked.
void MakeDefaults() {
  std::vector<std::string> names;
  for (const DefaultChannel& d : kDefaults) {
    names.push_back(d.name);
    std::string section = Section(d.name);
    Write(section, "DisplayName", d.display);
    Write(section, "Background", std::to_string(d.background));
    Write(section, "Foreground", std::to_string(d.foreground));
    Write(section, "Hidden", std::to_string(d.hidden));
  }
  Write("Service", "Channels", Join(names));
}

}  // namespace

std::string ServiceFolder() { return Host::SettingsDir() + "/Update/"; }

std::string StateFile() { return ServiceFolder() + "update.ini"; }

std::vector<std::string> ChannelNames() {
  std::string list = Read("Service", "Channels", "\x01");
  if (list == "\x01") {
    MakeDefaults();
    list = Read("Service", "Channels", "");
  }
  return Split(list);
}

int32_t FindChannel(const std::string& name) {
  if (name.empty()) return -1;
  std::vector<std::string> names = ChannelNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (Util::CompareStrings(names[i].c_str(), name.c_str(), 0) == Util::kEqual)
      return static_cast<int32_t>(i);
  return -1;
}

bool AddChannel(const std::string& name) {
  if (FindChannel(name) >= 0) return true;
  std::vector<std::string> names = ChannelNames();
  if (names.size() >= kMaxChannels) return false;
  names.push_back(name);
  return Write("Service", "Channels", Join(names));
}

std::string ReadChannel(const std::string& channel, const char* key, const char* fallback) {
  return Read(Section(channel), key, fallback);
}

int32_t ReadChannelInt(const std::string& channel, const char* key, int32_t fallback) {
  std::string text = ReadChannel(channel, key, "");
  return text.empty() ? fallback : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

bool WriteChannel(const std::string& channel, const char* key, const std::string& value) {
  return Write(Section(channel), key, value);
}

bool WriteChannelInt(const std::string& channel, const char* key, int32_t value) {
  return WriteChannel(channel, key, std::to_string(value));
}

std::string ReadService(const char* key, const char* fallback) {
  return Read("Service", key, fallback);
}

bool WriteService(const char* key, const std::string& value) {
  return Write("Service", key, value);
}

std::string ChannelFolder(const std::string& channel) {
  std::string root = ServiceFolder();
  std::string shared = ReadService("SharedDir");
  if (ReadService("Shared", "0") == "1" && !shared.empty()) {
    for (char& c : shared)
      if (c == '\\') c = '/';
    root = shared.back() == '/' ? shared : shared + "/";
  }
  return channel.empty() ? root : root + channel + "/";
}

std::string UpdateStamp() {
  time_t now = static_cast<time_t>(Host::Now());
  struct tm local {};
  localtime_r(&now, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace Delivery
