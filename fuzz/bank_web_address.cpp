// The bank's web address as its branding gives it, made into the value of the host browser
// link's "url": any text is accepted or refused without a crash, and what is accepted is an
// http or https address whose value holds nothing but unreserved characters and escapes, so
// that it can neither end the value nor add a parameter to the link.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bankfeeds/workflow/workflow_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string address(reinterpret_cast<const char*>(data), size);
  std::string encoded;
  bool accepted = EncodeBankWebAddress(address, encoded);
  if (!accepted && !encoded.empty()) std::abort();
  if (accepted) {
    std::string scheme = address.substr(0, address.find(':'));
    for (char& c : scheme)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme != "http" && scheme != "https") std::abort();
    for (char c : encoded) {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
      if (!plain) std::abort();
    }
  }
  return 0;
}
