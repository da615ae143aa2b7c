// The marketing index's key names from string list 118 and the features they stand for.
#include "base/marketing_keys.h"

#include "host/toollib/strings.h"

#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// String-list entries of the key names the reader knows, in the order they are loaded, and
// the engine's marketing feature id each stands for.
struct FeatureOfEntry {
  short entry;
  MarketingFeatureID feature;
};
constexpr FeatureOfEntry kFeatures[] = {{2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},
                                        {7, 0},   {8, 6},   {9, 7},   {10, 8},  {11, 9},
                                        {12, 10}, {20, 11}, {17, 12}, {19, 13}, {18, 14}};

}  // namespace

MarketingKeyNames::MarketingKeyNames() {
  for (const FeatureOfEntry& f : kFeatures) {
    char name[256] = {};
    GetIndStringC(name, GetOnlineInstance(), StringList::kMarketingMessages, f.entry, sizeof name);
    m_names[Util::TString(name)] = static_cast<uint32_t>(f.entry);  // a later name wins
  }
}

MarketingFeatureID MarketingKeyNames::FeatureOf(const char* key) const {
  if (!key) return 0;
  auto it = m_names.find(Util::TString(key));
  if (it == m_names.end()) return 0;
  for (const FeatureOfEntry& f : kFeatures)
    if (static_cast<uint32_t>(f.entry) == it->second) return f.feature;
  return 0;
}
