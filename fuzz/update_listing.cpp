// The update server's listing as the delivery agent reads it: whatever a server sends is a
// listing within its bounds, or refused whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<Delivery::ListedChannel> channels;
  std::string error;
  if (Delivery::ParseListing(input, channels, error)) {
    for (const Delivery::ListedChannel& c : channels) {
      if (!Delivery::RelativePathIsSafe(c.package)) __builtin_trap();
      if (c.name.size() > Delivery::kMaxNameLength) __builtin_trap();
    }
  }
  return 0;
}
