// The categorization service's answer: any text is read or refused without a crash, and every
// value written back keeps to the answer's own size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bankfeeds/service/categorization_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string reply(reinterpret_cast<const char*>(data), size);
  CategorizationService service;
  CategorizationService::Result result;
  if (service.ParseJsonResponse(reply, result)) {
    for (const auto& entry : result)
      for (const auto& [name, value] : entry)
        if (value.size() > 2 * size + 16) std::abort();
  }
  return 0;
}
