// The host's message queues: deferred application messages, window messages and the menu
// commands the module posts or runs.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/winuser.h"

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- deferred application messages --------------------------------------------------------
// Processes the queued messages, and those they post, until none is left; answers how many.
size_t PumpMessages();
size_t PendingMessages();

// ---- window messages ------------------------------------------------------------------------
// Whether a quit was asked for (PostQuitMessage) and not yet taken; takes it, with its code.
bool TakeQuitRequest(int* exitCode = nullptr);
// Window messages waiting in the thread's queue.
size_t PendingWindowMessages();
// Empties the queue and drops a quit request.
void ClearWindowMessages();

// ---- host menu commands posted by the module ----------------------------------------------
struct PostedCommand {
  int command;
  int arg1;
  int arg2;
};
std::vector<PostedCommand> TakePostedCommands();
// Menu commands the module ran at once (DoMenuCommand), and what the host does for them.
std::vector<PostedCommand> TakeRunMenuCommands();
void SetMenuCommandHandler(std::function<void(int command)> handler);

// ---- windows that forms carry, and the host's menus ----------------------------------------
struct SentWindowMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// What the host knows of a window: a library's, or a form's (then only the fields the calls
// above set: visible, minimised, the order it was brought up in).
struct WindowState {
  HWND parent = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = true;
  bool minimised = false;
  int32_t broughtUp = 0;  // how often it was brought to the top
  int32_t focused = 0;    // how often it took the focus
};
// False for a handle the host never saw.
bool GetWindowState(HWND window, WindowState& state);
// The messages sent to a library's window since the last call, in order.
std::vector<SentWindowMessage> TakeSentMessages(HWND window);
// What SendMessageA answers for the window from now on.
void SetWindowAnswer(HWND window, LRESULT answer);
void SetWindowMinimised(HWND window, bool minimised);
// The screen GetSystemMetrics reports (1920 by 1080 until set).
void SetScreenSize(int width, int height);
void SetClipboardHasText(bool hasText);
// A menu of the host, and the state of its items: enabled (1), disabled (0), never touched
// (-1); the text last put into an item.
HMENU MakeMenu();
int ItemEnabled(HMENU menu, int32_t item);
std::string ItemText(HMENU menu, int32_t item);

}  // namespace Host

#pragma GCC visibility pop
