// The texts the match engine reads from downloaded rows and rules: check-number texts, the
// amounts of advanced conditions and payees split into their parts. Any text is read without a
// crash; a check number is the digits it kept, and a payee's parts are never longer than it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/matching_rule_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three texts, one a line, as the row and the rule hold them (host texts end at a NUL).
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  size_t at = 0;
  for (std::string& part : parts) {
    size_t end = text.find('\n', at);
    part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  uint32_t check = 0;
  ExtractCheckNumber(parts[0].c_str(), &check);
  if (std::strpbrk(parts[0].c_str(), "0123456789") == nullptr && check != 0) std::abort();
  for (int32_t type = 5; type <= 9; ++type)
    COLBWorkFlowMatchingRuleEngine::IsAdvancedAmountMatch(BalType::FromCents(12345),
                                                          parts[1].c_str(), type);
  Util::TString payee(parts[2].c_str());
  Util::TString first;
  Util::TString second;
  SplitPayee(payee, first, second);
  size_t length = std::strlen(payee.c_str());
  if (std::strlen(first.c_str()) > length || std::strlen(second.c_str()) > length) std::abort();
  return 0;
}
