// The reader of a bank's marketing-message index, as far as the record store needs it: the
// index's section key names (string list 118) and the marketing feature each stands for.
#pragma once

#include <cstdint>
#include <map>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

class LXParseMktMsgIndex {
 public:
  explicit LXParseMktMsgIndex(uint32_t bid);
  uint32_t GetBank() const { return m_bid; }
  // The marketing feature id of a section key; 0 (no feature) for any other name.
  int32_t GetFeatureIDForKey(const char* key) const;

 private:
  struct Less {
    bool operator()(const Util::TString& a, const Util::TString& b) const {
      return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
    }
  };
  uint32_t m_bid;
  std::map<Util::TString, uint32_t, Less> m_keyNames;  // name -> entry of string list 118
};
