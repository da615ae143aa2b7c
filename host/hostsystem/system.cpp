// The computer the host runs on: the host's processes from /proc, its file version from the
// host's own version record, the superuser as the administrator, and system commands that
// only a test's door answers.
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/appbase.h"
#include "host/hostsystem.h"

#include "hostenv/door_hooks.h"

bool (*DoorHooks::hostFileBuild)(uint32_t& build) = nullptr;
bool (*DoorHooks::hostProcessCount)(int32_t& count) = nullptr;
bool (*DoorHooks::userIsAdmin)(bool& admin) = nullptr;
bool (*DoorHooks::systemCommand)(const std::string& command,
                                 const std::vector<std::string>& arguments,
                                 std::string& output) = nullptr;

namespace {

// The kernel cuts the names in /proc/<pid>/comm to 15 characters; this one has 8, so comparing the
// whole name works.
constexpr const char* kHostProgram = "lorvanix";

}  // namespace

// A test's door may answer first. Otherwise the count comes from /proc and includes the calling
// process if it bears the name; -1 means that /proc could not be opened, which differs from a
// count of 0.
int32_t CountHostProcesses() {
  int32_t told = 0;
  if (DoorHooks::hostProcessCount && DoorHooks::hostProcessCount(told)) return told;
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  int32_t count = 0;
  while (dirent* entry = ::readdir(proc)) {
    // Entries of /proc that start with a digit are processes; the others, such as "self", are
    // passed over, so the caller is not counted twice.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
    std::string name;
    // A process may end between the listing and this read; the line then fails to come and the
    // process is not counted.
    if (std::getline(comm, name) && name == kHostProgram) ++count;
  }
  ::closedir(proc);
  return count;
}

// Packs the version into two words of 16 bits each: major 12, minor 3 and release 7 give *ms =
// 0x000C0003 and *ls = 4007 << 16. On false neither output is touched.
bool GetHostFileVersion(DWORD* ms, DWORD* ls) {
  const CLXSysVersion* version = GetCurrentSystemVersion();
  if (!version || !ms || !ls) return false;
  auto build = static_cast<uint32_t>(4000 + version->release);  // release R<n>
  // A door may replace the build; if it answers with 0, the version counts as unreadable.
  if (DoorHooks::hostFileBuild && DoorHooks::hostFileBuild(build) && build == 0) return false;
  *ms = static_cast<DWORD>(version->major) << 16 | static_cast<DWORD>(version->minor);
  *ls = static_cast<DWORD>(build) << 16;
  return true;
}

bool Util::IsWindowsUserAnAdmin() {
  bool admin = false;
  if (DoorHooks::userIsAdmin && DoorHooks::userIsAdmin(admin)) return admin;
  // The effective user counts, so a process raised to root is an administrator whoever started it.
  return ::geteuid() == 0;
}

bool executeSingleCommand(const char* command, const std::vector<std::string>& arguments,
                          std::string& output) {
  output.clear();
  if (!command || !DoorHooks::systemCommand) return false;
  return DoorHooks::systemCommand(command, arguments, output);
}
