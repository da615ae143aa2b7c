// Kill switches: a feature key in the data INI switches a feature on ("1"); an absent key
// leaves it off, so nothing a switch guards runs until the installation turns it on.
#include "host/toollib/kill_switch.h"

#include "host/utilcore/dce.h"
#include "host/utilcore/ini.h"

KillSwitchHelper* KillSwitchHelper::getInstance() {
  static KillSwitchHelper helper;
  return &helper;
}

bool KillSwitchHelper::IsFeatureEnabled(const char* feature, const char* key) {
  if (!feature || !*feature || !key || !*key) return false;
  return _UtilGetPrivateProfileInt(feature, key, 0, GetLXDataIniFileName()) == 1;
}

bool KillSwitchHelper::IsFeatureEnabled(const char* feature, const char* key, const char* part) {
  return IsFeatureEnabled(feature, key) && IsFeatureEnabled(feature, part);
}

std::string KillSwitchHelper::GetKeyValueFromIniOrDCE(const char* feature, const char* key) {
  if (!feature || !*feature || !key || !*key) return {};
  char value[2048] = {};
  _UtilGetPrivateProfileString(feature, key, "", value, sizeof value, GetLXDataIniFileName());
  if (value[0]) return value;
  std::string remote;
  return FileSystem::DCE::GetValue2(feature, key, remote) ? remote : std::string();
}
