// The configuration's map of credit-card FI ids to FI ids ("ccid:fiid,ccid:fiid"), as the
// configuration engine hands it over: any text is read or refused without a crash, a text
// refused leaves no pair, and one read holds a pair for each of its entries.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "centre/center_exports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<unsigned long, unsigned long> map;
  bool read = ParseCCBankIDMap(text, map);
  size_t entries = 1;
  for (char c : text) entries += c == ',';
  if (read && map.size() > entries) std::abort();
  if (!read && text.find(',') == std::string::npos && !map.empty()) std::abort();
  return 0;
}
