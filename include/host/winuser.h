// The Windows keyboard state and window messages the module asks, as the host's user
// interface answers them. A headless host has no keyboard: a key counts as held only while
// the host (the console, or a test) says so. Window messages wait in the thread's queue for
// the windows of the host's form engine; a form's procedure gets a dispatched one as the
// event kFormEventWindowMessage (formlib.h).
#pragma once

#include <cstdint>

#include "host/win.h"

#pragma GCC visibility push(default)

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct MSG {
  HWND hwnd;  // null for a message of the thread itself
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Queues a message for the window (null: for the thread). FALSE for a window that is gone.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the thread to quit: WM_QUIT is taken once no other message waits.
void PostQuitMessage(int exitCode);
// The first waiting message of the window (null: any) in the range (0, 0: any); with
// PM_REMOVE it leaves the queue. FALSE when none waits.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
// Hands the message to its window's procedure; answers what the procedure answered.
LRESULT DispatchMessageA(const MSG* message);
// Whether the window is an open window of the form engine.
BOOL IsWindow(HWND window);

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;

// The high bit (0x8000) is set while the key is held down.
int16_t GetAsyncKeyState(int virtualKey);

namespace Host {
// Holds a key down (or lets it go) for the module's next questions.
void SetKeyDown(int virtualKey, bool down);
}  // namespace Host

#pragma GCC visibility pop
