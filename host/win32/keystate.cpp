// The keyboard of a headless host: the keys the console or a test holds down.
#include <set>

#include "host/winuser.h"

namespace {

std::set<int>& HeldKeys() {
  static std::set<int> keys;
  return keys;
}

}  // namespace

int16_t GetAsyncKeyState(int virtualKey) {
  return HeldKeys().count(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

void Host::SetKeyDown(int virtualKey, bool down) {
  if (down)
    HeldKeys().insert(virtualKey);
  else
    HeldKeys().erase(virtualKey);
}
