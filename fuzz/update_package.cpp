// An update package (its manifest and files) as the delivery agent reads it once its signature
// holds: a package within its bounds whose every path stays in the channel's folder, or refused
// whole. The signature check takes the same bytes as a signature text.
#include <cstdint>
#include <string>
#include <string_view>

#include "delivery/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Delivery::Package package;
  std::string error;
  if (Delivery::ParsePackage(input, package, error)) {
    if (package.sequence == 0 || package.sequence > Delivery::kMaxSequence) __builtin_trap();
    size_t total = 0;
    for (const Delivery::PackageFile& f : package.files) {
      if (!Delivery::RelativePathIsSafe(f.path)) __builtin_trap();
      total += f.data.size();
    }
    if (total > Delivery::kMaxInstalledBytes || package.files.size() > Delivery::kMaxFiles)
      __builtin_trap();
  }
  std::string decoded;
  Delivery::Base64Decode(std::string(input.substr(0, 4096)), decoded);
  return 0;
}
