// The host's clock, which the console and the tests can set.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <cstdint>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- clock --------------------------------------------------------------------------------
// Seconds since 1970 UTC. A set clock stays fixed until it is set again; 0 lets it run again.
int64_t Now();
void SetClock(int64_t secondsSince1970);
// The running clock starts at the given time and advances with the real one; 0 makes it the
// real clock. A process starts it from LORVANIX_CLOCK (seconds since 1970) when that is set,
// so a console run can be put on another day than the machine's.
void StartClockAt(int64_t secondsSince1970);

}  // namespace Host

#pragma GCC visibility pop
