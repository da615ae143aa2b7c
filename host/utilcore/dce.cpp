// The configuration engine of the host over a settings file, so that deployments and tests
// set its values the way the remote configuration would.
#include "host/utilcore/dce.h"

#include <string>

#include "host/utilcore/ini.h"
#include "hostenv/folders.h"

#include "hostenv/internal.h"

namespace FileSystem {
namespace {

std::string DcePath() { return Host::SettingsDir() + "/dce.ini"; }

bool Read(const char* section, const char* key, std::string& value) {
  if (!section || !key) return false;
  // A marker default tells an absent key from an empty value.
  const char* kAbsent = "\x01";
  char buffer[2048];
  _UtilGetPrivateProfileString(section, key, kAbsent, buffer, sizeof buffer, DcePath().c_str());
  if (std::string(buffer) == kAbsent) return false;
  value = buffer;
  return true;
}

}  // namespace

int32_t DCE::GetConfigEngineStatus() { return 2; }

std::string DCE::GetValue(const char* name) {
  std::string value;
  return Read("Values", name, value) ? value : std::string();
}

bool DCE::GetValue2(const char* group, const char* key, std::string& value) {
  return Read(group, key, value);
}

bool DCE::GetValue3(const char* group, const char* subgroup, const char* key, std::string& value) {
  if (!group || !subgroup) return false;
  return Read((std::string(group) + "/" + subgroup).c_str(), key, value);
}

}  // namespace FileSystem
