// The section key names of a bank's marketing-message index (string list 118), each standing
// for one of the engine's marketing features. The record store keys marketing records by them
// and the index reader finds its sections by them.
#pragma once

#include <cstdint>
#include <map>

#include "host/olengine/marketing.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

class MarketingKeyNames {
 public:
  // Reads the names from the module's string list; a later entry of the same name wins.
  MarketingKeyNames();
  // The marketing feature id of a section key; 0 (no feature) for any other name.
  MarketingFeatureID FeatureOf(const char* key) const;

 private:
  struct Less {
    bool operator()(const Util::TString& a, const Util::TString& b) const {
      return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
    }
  };
  std::map<Util::TString, uint32_t, Less> m_names;  // name -> entry of string list 118
};
