// The host's colours: its palette by colour number, and the colour handles forms draw with.
#include <map>

#include "host/formlib.h"

namespace {

std::map<short, GlueColorTag>& Handles() {
  static std::map<short, GlueColorTag> handles;
  return handles;
}

constexpr short kMaxHandles = 4096;

}  // namespace

// Widens 8 bits to 16 so that both ends of the range are met: 255 * 257 = 65535, and 128 becomes
// 32896.
GlueColorTag GlueColorFromRGB(uint8_t red, uint8_t green, uint8_t blue) {
  return {static_cast<uint16_t>(red * 257), static_cast<uint16_t>(green * 257),
          static_cast<uint16_t>(blue * 257)};
}

GlueColorTag GetRGBForColor(short number) {
  switch (number) {
    case 1:
      return GlueColorFromRGB(255, 255, 255);
    case 2:
      return GlueColorFromRGB(128, 128, 128);
    case 3:
      return GlueColorFromRGB(236, 233, 216);
    case 4:
      return GlueColorFromRGB(49, 106, 197);
    default:
      return GlueColorFromRGB(0, 0, 0);
  }
}

// Gives out the lowest free number from 1, so a destroyed handle's number is used again and must
// not be kept. Returns 0, never a valid handle, when all 4096 are taken.
short CreateTollaColor(const GlueColorTag& color) {
  std::map<short, GlueColorTag>& handles = Handles();
  for (short h = 1; h <= kMaxHandles; ++h) {
    if (handles.count(h)) continue;
    handles[h] = color;
    return h;
  }
  return 0;
}

void DestroyTollaColor(short handle) { Handles().erase(handle); }

// On an unknown handle, color keeps what the caller had in it.
bool GetTollaColor(short handle, GlueColorTag& color) {
  auto it = Handles().find(handle);
  if (it == Handles().end()) return false;
  color = it->second;
  return true;
}
