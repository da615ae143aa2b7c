// The tests' doors of product update: what the product-context component was told, a sleep
// that answers at once, and the computer's answers (the host program's version and processes,
// the administrator, the system's commands) set by the test.
#include "hostenv/update_doors.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/product_context.h"
#include "hostenv/door_hooks.h"

namespace {

// The hook is built on first use, so it can be set even while other files' static objects are
// still being initialized.
std::function<void(uint32_t)>& SleepHook() {
  static std::function<void(uint32_t)> hook;
  return hook;
}

// Calls the hook without a test, since SetSleepHook installs this function only for a hook that is
// set; an empty std::function would throw.
void Slept(uint32_t milliseconds) { SleepHook()(milliseconds); }

// Wider than the build it holds, so that even 4294967295 stays distinct from -1.
int64_t g_build = -1;      // -1: the host's own release
int32_t g_processes = -2;  // -2: as /proc says
int g_admin = -1;          // -1: the process's own rights

// False means the test has set nothing; the caller's value is then left as it was.
bool Build(uint32_t& build) {
  if (g_build < 0) return false;
  build = static_cast<uint32_t>(g_build);
  return true;
}

bool Processes(int32_t& count) {
  // The mark is -2, so a count of -1 set by a test is still handed on as an answer.
  if (g_processes == -2) return false;
  count = g_processes;
  return true;
}

bool Admin(bool& admin) {
  if (g_admin < 0) return false;
  // 1 answers administrator, 0 and other positive numbers answer no, and a negative number gives
  // the question back to the process's own rights.
  admin = g_admin == 1;
  return true;
}

using Runner =
    std::function<bool(const std::string&, const std::vector<std::string>&, std::string&)>;

Runner& CommandRunner() {
  static Runner runner;
  return runner;
}

bool Run(const std::string& command, const std::vector<std::string>& arguments,
         std::string& output) {
  return CommandRunner()(command, arguments, output);
}

std::function<void(const std::string&)>& InstallStepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void InstallStep(const char* step) { InstallStepHook()(step); }

bool g_exchangeRefused = false;

bool ExchangeRefused() { return g_exchangeRefused; }

}  // namespace

const Host::ProductContextState& Host::ProductContext() { return HostComponents::ContextState(); }

void Host::ResetProductContext(bool failing) {
  // The recorded state returns to its defaults before the failing switch is set, so nothing from
  // an earlier test remains.
  HostComponents::ContextState() = ProductContextState();
  HostComponents::ContextFailing() = failing;
}

void Host::SetSleepHook(std::function<void(uint32_t milliseconds)> hook) {
  SleepHook() = std::move(hook);
  // An empty hook takes the door out again, which Slept depends on.
  DoorHooks::sleep = SleepHook() ? Slept : nullptr;
}

void Host::SetHostFileBuild(uint32_t build) {
  g_build = build;
  DoorHooks::hostFileBuild = Build;
}

void Host::SetHostProcessCount(int32_t count) {
  g_processes = count;
  DoorHooks::hostProcessCount = Processes;
}

void Host::SetUserIsAdmin(int admin) {
  g_admin = admin;
  DoorHooks::userIsAdmin = Admin;
}

void Host::SetSystemCommandRunner(Runner runner) {
  CommandRunner() = std::move(runner);
  // As with the sleep hook, the door is open only while there is a runner to call, so Run never
  // meets an empty one.
  DoorHooks::systemCommand = CommandRunner() ? Run : nullptr;
}

void Host::SetInstallStepHook(std::function<void(const std::string& step)> hook) {
  InstallStepHook() = std::move(hook);
  DoorHooks::installStep = InstallStepHook() ? InstallStep : nullptr;
}

void Host::SetRenameExchangeRefused(bool refused) {
  g_exchangeRefused = refused;
  DoorHooks::renameExchangeRefused = refused ? ExchangeRefused : nullptr;
}
