// Usage events of the module. The session identifier is a random UUID made once per process,
// so events of one run can be told apart without naming the user.
#include "base/usage_event.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/preflib.h"
#include "host/utilcore/ini.h"

namespace {

UsageTracker& Tracker() {
  static UsageTracker tracker;
  return tracker;
}

const std::string& SessionId() {
  static const std::string id = NewRandomUuid();
  return id;
}

}  // namespace

std::string NewRandomUuid() {
  unsigned char b[16] = {};
  if (!LXRandomBytes(b, sizeof b)) return "00000000-0000-0000-0000-000000000000";
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

void SetUsageTracker(UsageTracker tracker) { Tracker() = std::move(tracker); }

void TrackUsageText(int32_t code, const std::string& text) {
  if (Tracker()) Tracker()(code, text);
}

void LogUsageEvent(int32_t code, const Util::TString& event, const Util::TString& userAction,
                   const Util::TString& accessPoint, const Util::TString& params) {
  if (!Tracker()) return;
  std::string text;
  auto add = [&text](const char* name, const Util::TString& value) {
    if (value.IsEmpty()) return;
    text += name;
    text += value.c_str();
    text += ",";
  };
  add("Event=", event);
  add("UserAction=", userAction);
  add("AccessPoint=", accessPoint);
  add("PARAMS=", params);
  text += "SessionID=" + SessionId();
  Tracker()(code, text);
}

void SplitString(std::string text, char separator, std::vector<std::string>& parts) {
  std::istringstream in(std::move(text));
  for (std::string piece; std::getline(in, piece, separator);) parts.push_back(piece);
}

extern "C" LX_EXPORT bool LXGetMetricIniFileName(char* buffer) {
  if (!buffer) return false;
  std::string path = GetLXDataIniFileName();
  if (path.empty()) return false;
  // The data INI path ends in a file name; the metrics file sits beside it.
  size_t slash = path.find_last_of("/\\");
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "olbmtrc.ini";
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
