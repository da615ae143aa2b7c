// Test doors of product update: what the host's product-context component was told, the
// host's sleep, which a test makes return at once, the user's rights on the computer and the
// system's commands. The module never includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostenv/console_only.h"
#include "hostenv/product_context.h"

#pragma GCC visibility push(default)

namespace Host {

const ProductContextState& ProductContext();
// Back to a component that was told nothing; failing (true) makes its Initialise fail.
void ResetProductContext(bool failing = false);

// Sleep(ms) calls the hook instead of sleeping (null: sleeps again).
void SetSleepHook(std::function<void(uint32_t milliseconds)> hook);

// The build part of the host program's file version (4001 by default: release R1); 0 makes it
// unreadable.
void SetHostFileBuild(uint32_t build);
// How many of the host's programs run, as CountHostProcesses answers (-2: as the system says).
void SetHostProcessCount(int32_t count);
// Whether the user administers the computer: 1 yes, 0 no, -1 as the process's rights say.
void SetUserIsAdmin(int admin);
// What answers executeSingleCommand (null: nothing runs); it gets the command and its
// arguments as the module handed them over.
void SetSystemCommandRunner(
    std::function<bool(const std::string& command, const std::vector<std::string>& arguments,
                       std::string& output)>
        runner);

// The update agent's install: the hook hears each of its steps ("tree written", "old tree moved
// aside", "swapped") and may end the process there, as a crash would (null: none); refused
// makes the file system one without the exchange of two names.
void SetInstallStepHook(std::function<void(const std::string& step)> hook);
void SetRenameExchangeRefused(bool refused);

}  // namespace Host

#pragma GCC visibility pop
