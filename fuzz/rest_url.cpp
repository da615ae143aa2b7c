// The REST client's reading of an address, as the remote configuration or a setting gives its
// base and a caller its path: the input's first line is the base, the rest the path. Any text
// is read or refused without a crash, and what is accepted is an https address of the service
// domain that reads back as itself.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/utilcore/tstring.h"

#include "connect/rest_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t line = text.find('\n');
  std::string base = text.substr(0, line);
  std::string path = line == std::string::npos ? std::string() : text.substr(line + 1);
  RestClient client(Util::TString(base.c_str()), "LXFuzzRestClient::", 10);
  Util::TString url = client.getUrl(Util::TString(path.c_str()));
  if (!url.IsEmpty()) {
    std::string scheme = std::string(url.c_str()).substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https://") std::abort();
    Util::TString again;
    if (!client.canonicalizeAndValidateUrl(url, again) || std::string(again.c_str()) != url.c_str())
      std::abort();
  }
  return 0;
}
