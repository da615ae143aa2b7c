// The computer the host runs on: the host's processes from /proc, its file version from the
// host's own version record, the superuser as the administrator, and system commands that
// only a test's runner answers.
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "host/appbase.h"
#include "host/hostsystem.h"

#include "hostenv/update_doors.h"

namespace {

constexpr const char* kHostProgram = "lorvanix";

int g_admin = -1;          // -1: the process's own rights
int64_t g_build = -1;      // -1: the host's own release
int32_t g_processes = -2;  // -2: as /proc says

std::function<bool(const std::string&, const std::vector<std::string>&, std::string&)>& Runner() {
  static std::function<bool(const std::string&, const std::vector<std::string>&, std::string&)>
      runner;
  return runner;
}

}  // namespace

int32_t CountHostProcesses() {
  if (g_processes != -2) return g_processes;
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  int32_t count = 0;
  while (dirent* entry = ::readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == kHostProgram) ++count;
  }
  ::closedir(proc);
  return count;
}

bool GetHostFileVersion(DWORD* ms, DWORD* ls) {
  const CLXSysVersion* version = GetCurrentSystemVersion();
  if (!version || !ms || !ls || g_build == 0) return false;
  *ms = static_cast<DWORD>(version->major) << 16 | static_cast<DWORD>(version->minor);
  DWORD build = g_build > 0 ? static_cast<DWORD>(g_build)
                            : static_cast<DWORD>(4000 + version->release);  // release R<n>
  *ls = build << 16;
  return true;
}

void Host::SetHostFileBuild(uint32_t build) { g_build = build; }

void Host::SetHostProcessCount(int32_t count) { g_processes = count; }

bool Util::IsWindowsUserAnAdmin() { return g_admin >= 0 ? g_admin == 1 : ::geteuid() == 0; }

bool executeSingleCommand(const char* command, const std::vector<std::string>& arguments,
                          std::string& output) {
  output.clear();
  if (!command || !Runner()) return false;
  return Runner()(command, arguments, output);
}

void Host::SetUserIsAdmin(int admin) { g_admin = admin; }

void Host::SetSystemCommandRunner(
    std::function<bool(const std::string& command, const std::vector<std::string>& arguments,
                       std::string& output)>
        runner) {
  Runner() = std::move(runner);
}
