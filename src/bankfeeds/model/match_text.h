// The text tests the match rules and the match engine share: equality as the host compares
// names (without regard to case), and a text without the blanks at either end.
#pragma once

#include <string>

#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

namespace MatchText {

inline bool SameText(const Util::TString& a, const Util::TString& b) {
  return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kEqual;
}

inline Util::TString Trimmed(const Util::TString& text) {
  std::string s = text.c_str();
  size_t begin = s.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string::npos) return Util::TString();
  size_t end = s.find_last_not_of(" \t\r\n\v\f");
  return Util::TString(s.substr(begin, end - begin + 1).c_str());
}

}  // namespace MatchText
