// The tests' clock: every test, and every console a test runs, starts on one fixed day and runs
// from there, so no outcome hangs on the machine's date (online work ends with 2027).
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <string>

#include "hostenv/clock.h"

namespace LxTest {

// Tuesday, June 16 2026, 09:00 UTC: a working day with no holiday near.
constexpr int64_t kTestClockStart = 1781600400;

// Consoles started from here on start on the tests' day, unless the test chose another.
inline void ExportTestClock() {
  ::setenv("LORVANIX_CLOCK", std::to_string(kTestClockStart).c_str(), 0);
}

// This process's host clock runs from the tests' day; consoles it starts do the same.
inline void StartTestClock() {
  Host::SetClock(0);
  Host::StartClockAt(kTestClockStart);
  ExportTestClock();
}

}  // namespace LxTest
