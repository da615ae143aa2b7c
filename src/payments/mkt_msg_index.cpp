// Key names of the marketing-message index and their marketing features.
#include "payments/mkt_msg_index.h"

#include "host/toollib/strings.h"
#include "host/utilcore/tstring.h"

#include "core/module_state.h"
#include "core/string_lists.h"

namespace {

constexpr short kFirstKeyName = 1;
constexpr short kLastKeyName = 20;

// String-list entry of a key name -> the engine's marketing feature id.
struct FeatureOfEntry {
  uint32_t entry;
  int32_t feature;
};
constexpr FeatureOfEntry kFeatures[] = {{2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},
                                        {7, 0},   {8, 6},   {9, 7},   {10, 8},  {11, 9},
                                        {12, 10}, {20, 11}, {17, 12}, {19, 13}, {18, 14}};

}  // namespace

LXParseMktMsgIndex::LXParseMktMsgIndex(uint32_t bid) : m_bid(bid) {
  for (short entry = kFirstKeyName; entry <= kLastKeyName; ++entry) {
    char name[256] = {};
    GetIndStringC(name, Module().instance, StringList::kMarketingMessages, entry, sizeof name);
    if (name[0]) m_keyNames.emplace(Util::TString(name), static_cast<uint32_t>(entry));
  }
}

int32_t LXParseMktMsgIndex::GetFeatureIDForKey(const char* key) const {
  if (!key) return 0;
  auto it = m_keyNames.find(Util::TString(key));
  if (it == m_keyNames.end()) return 0;
  for (const FeatureOfEntry& f : kFeatures)
    if (f.entry == it->second) return f.feature;
  return 0;
}
