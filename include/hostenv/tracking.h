// What the usage tracking collected.
// The console's and the tests' view of the host; the module never includes it.
#pragma once

#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// ---- usage tracking and the context manager ------------------------------------------------
struct TrackedEvent {
  int event;
  std::string text;
};
// The usage-tracking events collected since the last call.
std::vector<TrackedEvent> TakeTrackedEvents();
struct TrackedCounter {
  int group;
  int counter;
};
// The usage-tracking counters counted since the last call.
std::vector<TrackedCounter> TakeTrackedCounters();

}  // namespace Host

#pragma GCC visibility pop
