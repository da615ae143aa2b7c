// Application parameters as an INI file of the settings folder ("lxparams.ini"): one section
// per main key and level, one key per name, the value in decimal.
#include <cstdlib>
#include <string>

#include "host/appbase.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"

namespace {

std::string File() { return Host::SettingsDir() + "/lxparams.ini"; }

std::string Section(int32_t mainKey, int32_t level) {
  return "Key" + std::to_string(mainKey) + "." + std::to_string(level);
}

bool Usable(const char* name) { return name && *name && !Host::SettingsDir().empty(); }

}  // namespace

int32_t CAppParameters::ReadValueData(int32_t mainKey, int32_t level, const char* name,
                                      uint32_t* value) {
  if (!Usable(name) || !value) return kAppParameterAbsent;
  char text[32] = {};
  _UtilGetPrivateProfileString(Section(mainKey, level).c_str(), name, "", text, sizeof text,
                               File().c_str());
  if (!*text) return kAppParameterAbsent;
  char* end = nullptr;
  unsigned long read = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || read > 0xFFFFFFFFul) return kAppParameterAbsent;
  *value = static_cast<uint32_t>(read);
  return 0;
}

int32_t CAppParameters::WriteValueData(int32_t mainKey, int32_t level, const char* name,
                                       uint32_t value) {
  if (!Usable(name)) return 1;
  return _UtilWritePrivateProfileString(Section(mainKey, level).c_str(), name,
                                        std::to_string(value).c_str(), File().c_str())
             ? 0
             : 1;
}

int32_t CAppParameters::DeleteValueNameData(int32_t mainKey, int32_t level, const char* name) {
  if (!Usable(name)) return 1;
  return _UtilWritePrivateProfileString(Section(mainKey, level).c_str(), name, nullptr,
                                        File().c_str())
             ? 0
             : 1;
}
