// The running edition's multi-user features and behaviours: the names the company file's
// preferences "EditionMultiUserFeatures" and "EditionBehaviorKeys" list, separated by commas.
#include <string>

#include "host/editioncore.h"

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

bool CActiveSKU::GetEditionBehaviorKey(const char* key) const {
  return Listed("EditionBehaviorKeys", key);
}
