// The installation's value of the payroll debug-settings code as a file may hold it: any text
// is read or refused without a crash, and a value read lies inside its bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "olengine/payroll_auth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PayrollAuth::Value value;
  if (!PayrollAuth::ParseValue(std::string(reinterpret_cast<const char*>(data), size), value))
    return 0;
  if (value.iterations < 10000 || value.iterations > 10000000 || value.salt.size() < 16 ||
      value.salt.size() > 64 || value.key.size() != PayrollAuth::kKeySize)
    std::abort();
  return 0;
}
