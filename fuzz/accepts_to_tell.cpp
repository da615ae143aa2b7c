// The company-file value that keeps the accepts still to tell the bank-feeds service, as a
// damaged or hand-edited file may hold it: any text is read without a crash, every id read is
// one, and what is read is written back and read again as the same ids.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/workflow_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<Util::TString> ids = DecodedAcceptsToTell(text);
  for (const Util::TString& id : ids)
    if (id.IsEmpty()) abort();
  const std::vector<Util::TString> again = DecodedAcceptsToTell(EncodedAcceptsToTell(ids));
  if (again.size() != ids.size()) abort();
  for (size_t i = 0; i < ids.size(); ++i)
    if (std::string(again[i].c_str()) != ids[i].c_str()) abort();
  return 0;
}
