// The host's sleep, which a test may answer at once.
#include <chrono>
#include <functional>
#include <thread>

#include "host/win.h"

#include "hostenv/update_doors.h"

namespace {

std::function<void(uint32_t)>& SleepHook() {
  static std::function<void(uint32_t)> hook;
  return hook;
}

}  // namespace

void Sleep(DWORD milliseconds) {
  if (SleepHook()) {
    SleepHook()(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Host::SetSleepHook(std::function<void(uint32_t milliseconds)> hook) {
  SleepHook() = std::move(hook);
}
