// The host's message queues: deferred application messages, window messages and the menu
// commands the module posts or runs.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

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

}  // namespace Host

#pragma GCC visibility pop
