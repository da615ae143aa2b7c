// The Windows keyboard state the module asks, as the host's user interface answers it. A
// headless host has no keyboard: a key counts as held only while the host (the console, or
// a test) says so.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;

// The high bit (0x8000) is set while the key is held down.
int16_t GetAsyncKeyState(int virtualKey);

namespace Host {
// Holds a key down (or lets it go) for the module's next questions.
void SetKeyDown(int virtualKey, bool down);
}  // namespace Host

#pragma GCC visibility pop
