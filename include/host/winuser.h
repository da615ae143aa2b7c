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

// ---- windows of other libraries that a form carries ----------------------------------------
// A library of its own (the front end's bridge) makes a window that a form of the host then
// carries as its child. The headless host keeps each such window's parent, place, focus and
// the messages sent to it; a form of the form engine is a window to these calls as well.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_RESTORE = 9;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT CF_TEXT = 1;

// A new window of a library, without a parent; its handle fits in 32 bits.
HWND CreateChildWindow(const char* className);
// The window ends; its handle is no window from then on.
BOOL DestroyChildWindow(HWND window);
// What a library's window shows (lines apart by '\n'): the form that carries it shows it too.
BOOL SetWindowTextA(HWND window, const char* text);
// The previous parent, null for a handle that is no window.
HWND SetParent(HWND child, HWND parent);
HWND GetParent(HWND window);
// A library's window answers what it was told to answer (0 unless told otherwise); a form
// gets the message as kFormEventWindowMessage.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
// The window's client area: from 0, 0 to its width and height.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL ShowWindow(HWND window, int command);
BOOL BringWindowToTop(HWND window);
BOOL IsWindowVisible(HWND window);
// Whether the window is minimised.
BOOL IsIconic(HWND window);
// The screen's width (SM_CXSCREEN) and height (SM_CYSCREEN).
int GetSystemMetrics(int index);
// A message box of the host: the user sees the caption and the text; answers 1 (OK).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);
// Whether the clipboard holds data of the format (CF_TEXT).
BOOL IsClipboardFormatAvailable(UINT format);

// The host's menus: an item enabled or disabled, its text replaced.
struct HMENU__;
using HMENU = HMENU__*;
void GlueEnableMenuItem(HMENU menu, int32_t item);
void GlueDisableMenuItem(HMENU menu, int32_t item);
// The item takes the text, put into the host's menu text textId (the instance's).
void MenuReplaceItem(HINSTANCE instance, int32_t item, int32_t textId, HMENU menu, int32_t flags,
                     const char* text);

#pragma GCC visibility pop
