// The tests' doors into CNG: the nth call of a function answers a chosen status, and AES
// providers report another block length.
#include "hostenv/cng_doors.h"

#include <mutex>
#include <string>

#include "hostenv/door_hooks.h"

namespace {

std::mutex g_mutex;
struct Failure {
  std::string function;
  int countdown = 0;
  NTSTATUS status = STATUS_SUCCESS;
} g_failure;
ULONG g_blockLength = 0;

bool FailCall(const char* function, NTSTATUS* status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_failure.function != function || g_failure.countdown <= 0) return false;
  if (--g_failure.countdown != 0) return false;
  *status = g_failure.status;
  g_failure.function.clear();
  return true;
}

ULONG BlockLength() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_blockLength;
}

}  // namespace

namespace Host {

void CngFailCall(const std::string& function, int nth, NTSTATUS status) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failure = {function, function.empty() ? 0 : nth, status};
  DoorHooks::cngGate = FailCall;
}

void CngReportBlockLength(ULONG length) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_blockLength = length;
  DoorHooks::cngBlockLength = BlockLength;
}

}  // namespace Host
