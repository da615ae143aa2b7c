// The passes of a deferred action and the host's exit after a Web Connect import.
#include "base/delayed_execution.h"

#include "host/formlib.h"
#include "host/uicmd.h"
#include "host/winuser.h"

#include "base/boundary.h"

namespace {

constexpr int32_t kCommandExit = 117;

// Runs the window messages waiting for live windows; others are dropped. A quit request is
// put back for the host's own loop and ends the drain.
void DrainWindowMessages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(0);
      return;
    }
    if (message.hwnd && IsWindow(message.hwnd)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

}  // namespace

void DelayedExecution::ProcessMsg() {
  GuardedVoid(LX_HERE, "OLB::DelayedExecution::ProcessMsg", [this] {
    DrainWindowMessages();
    if (pass >= maxPasses) {
      Execute();
      return;
    }
    ++pass;
    Repost(maxPasses, pass);
  });
}

void DelayedAppExit::Execute() { PostCommand(WMFrontWindow(), kCommandExit, 0, 0); }

void DelayedAppExit::Repost(int32_t passes, int32_t made) {
  new DelayedAppExit(passes, made);  // posted by its construction; the host frees it
}
