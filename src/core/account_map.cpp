// The account map record (6, 0, 59). Its header begins with the 16-bit entry count.
#include "core/account_map.h"

#include "host/toollib.h"

uint32_t hasOnlineEnabledAccounts() {
  unsigned char header[2] = {};
  uint32_t size = 0;
  if (DBRecord(6, 0, 59).Read(header, sizeof header, &size) != kDBFound || size < 2) return 0;
  auto count = static_cast<int16_t>(header[0] | (header[1] << 8));
  return static_cast<uint32_t>(static_cast<int32_t>(count));
}
