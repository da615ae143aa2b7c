// The thread's queue of window messages, as a Windows message loop keeps it: posted messages
// in order, a quit request taken once nothing else waits. A dispatched message goes to its
// form's procedure; one whose window is gone reaches nobody.
#include <deque>

#include "host/formlib.h"
#include "host/toollib/dates.h"
#include "host/winuser.h"
#include "hostenv/messages.h"

#include "formlib/form_windows.h"
#include "win32/hosted_windows.h"

namespace {

struct Queue {
  std::deque<MSG> messages;
  bool quit = false;
  int quitCode = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !FormWinIsOpen(window)) return FALSE;
  TheQueue().messages.push_back({window, message, wParam, lParam, GetLXSystemTime()});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  TheQueue().quit = true;
  TheQueue().quitCode = exitCode;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  Queue& q = TheQueue();
  for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
    if (!Matches(*it, window, first, last)) continue;
    if (message) *message = *it;
    if (remove & PM_REMOVE) q.messages.erase(it);
    return TRUE;
  }
  if (q.quit && (!window) && Matches({nullptr, WM_QUIT, 0, 0, 0}, nullptr, first, last)) {
    if (message)
      *message = {nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetLXSystemTime()};
    if (remove & PM_REMOVE) q.quit = false;
    return TRUE;
  }
  return FALSE;
}

// The headless host has no keyboard, so there is no character message to make.
BOOL TranslateMessage(const MSG* /*message*/) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
  if (!message || !message->hwnd || !FormWinIsOpen(message->hwnd)) return 0;
  return Forms::SendToForm(message->hwnd, kFormEventWindowMessage,
                           static_cast<int32_t>(message->message), message->lParam);
}

BOOL IsWindow(HWND window) {
  return window && (FormWinIsOpen(window) || HostedWindows::IsChildWindow(window)) ? TRUE : FALSE;
}

namespace Host {

bool TakeQuitRequest(int* exitCode) {
  Queue& q = TheQueue();
  if (!q.quit) return false;
  if (exitCode) *exitCode = q.quitCode;
  q.quit = false;
  return true;
}

size_t PendingWindowMessages() { return TheQueue().messages.size(); }

void ClearWindowMessages() {
  TheQueue().messages.clear();
  TheQueue().quit = false;
}

}  // namespace Host
