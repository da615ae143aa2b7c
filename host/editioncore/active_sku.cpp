// The running edition: its multi-user features, the names the company file's preference
// "EditionMultiUserFeatures" lists, separated by commas; its name, flavour and behaviour keys,
// from lxw.ini's [Edition].
#include <string>

#include "host/editioncore.h"
#include "host/utilcore/ini.h"

#include "preflib/prefs_store.h"

CActiveSKU& CActiveSKU::Get() {
  static CActiveSKU sku;
  return sku;
}

namespace {

bool Listed(const char* preference, const char* name) {
  if (!name || !*name) return false;
  std::string list = "," + Prefs::ReadString(preference, "") + ",";
  return list.find("," + std::string(name) + ",") != std::string::npos;
}

}  // namespace

bool CActiveSKU::MultiUserFeatureQuery(const char* feature) const {
  return Listed("EditionMultiUserFeatures", feature);
}

namespace {

std::string EditionValue(const char* key, const char* fallback) {
  char value[256];
  _UtilGetPrivateProfileString("Edition", key, fallback, value, sizeof value,
                               GetLXDataIniFileName());
  return value;
}

}  // namespace

std::string CActiveSKU::GetEditionName() const { return EditionValue("Name", "Pro"); }

std::string CActiveSKU::GetFlavorName() const { return EditionValue("Flavor", "pro"); }

bool CActiveSKU::HasBehaviourKey(const char* key) const {
  if (!key || !*key) return false;
  std::string list = "," + EditionValue("BehaviourKeys", "") + ",";
  std::string spaced;
  for (char c : list)
    if (c != ' ' && c != '\t') spaced += c;
  return spaced.find("," + std::string(key) + ",") != std::string::npos;
}
