// The product metadata text as its file holds it once unprotected: any text is read or refused
// without a crash, and what is read answers the lookups the product information makes.
#include "crypto/product/product_metadata.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  LXProductMetadata metadata;
  if (metadata.Parse(text)) {
    uint32_t count = 0;
    metadata.GetGroupNames(&count);
    for (int32_t id = 0; id < 4; ++id) {
      metadata.FindGroup(id);
      metadata.GetGroupEditionClass(id);
    }
  }
  return 0;
}
