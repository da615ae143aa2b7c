// The host's sleep, which a test's door may answer at once.
#include <chrono>
#include <thread>

#include "host/win.h"

#include "hostenv/door_hooks.h"

void (*DoorHooks::sleep)(uint32_t milliseconds) = nullptr;

void Sleep(DWORD milliseconds) {
  if (DoorHooks::sleep) {
    DoorHooks::sleep(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
