// The running edition's multi-user features: the names the company file's preference
// "EditionMultiUserFeatures" lists, separated by commas.
#include <string>

#include "host/editioncore.h"

#include "preflib/prefs_store.h"

CActiveSKU& CActiveSKU::Get() {
  static CActiveSKU sku;
  return sku;
}

bool CActiveSKU::MultiUserFeatureQuery(const char* feature) const {
  if (!feature || !*feature) return false;
  std::string list = "," + Prefs::ReadString("EditionMultiUserFeatures", "") + ",";
  return list.find("," + std::string(feature) + ",") != std::string::npos;
}
