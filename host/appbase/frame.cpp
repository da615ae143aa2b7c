// The host's frame as a headless host has it: the desktop put aside around a modal task, held
// back reminders, the domain bar and menus (nothing to draw), and switching the company file,
// which waits until the work that asked for it has ended.
#include <filesystem>
#include <string>
#include <system_error>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/uicmd.h"
#include "host/utilcore/diagnostics.h"
#include "hostenv/company.h"

namespace {

int g_desktopsSaved = 0;

// A switch of the company file asked for while work runs on the open one.
struct CompanySwitch {
  bool closing = false;
  std::string path;  // the file the user chose to open instead
};
CompanySwitch g_switch;
int g_remindersHeld = 0;

void Note(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "appbase: " + text);
}

class DelayedCommand : public AppMsg {
 public:
  explicit DelayedCommand(std::string command) : AppMsg(nullptr), m_command(std::move(command)) {}
  void ProcessMsg() override {
    if (ExecuteCommand(m_command.c_str()) == -1) Note("no host command runs " + m_command);
  }

 private:
  std::string m_command;
};

}  // namespace

void SaveTemporaryDesktop() { ++g_desktopsSaved; }

void RestoreTemporaryDesktop() {
  if (g_desktopsSaved > 0) --g_desktopsSaved;
}

void DisableReminders() { ++g_remindersHeld; }

void EnableReminders(int32_t /*showPending*/) {
  if (g_remindersHeld > 0) --g_remindersHeld;
}

bool RemindersDisabled() { return g_remindersHeld > 0; }

void ChooseWindow(HWND window) {
  if (window) Note("a window is brought to the front");
}

void ShowOnlineBankingIfActive() {}

void BuildAllMenus() {}

// A company file cannot close under the work that asks for it: the running import holds the
// file's exclusive use, caches and records. The close and the file the user chose are kept
// here, and the frame (the console) carries them out once that work has ended
// (Host::TakeCompanySwitch).
bool CloseSystem(int32_t /*askSave*/, int32_t /*closeWindows*/, int32_t /*reserved*/,
                 int32_t /*notify*/) {
  g_switch = CompanySwitch{};
  if (!Host::CompanyIsOpen()) return false;
  g_switch.closing = true;
  Note("the company file closes once the running work has ended");
  return true;
}

int32_t OpenSystem(int32_t /*mode*/) {
  if (!g_switch.closing) return Host::CompanyIsOpen() ? 0 : 1;
  char path[4096] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Company Files (*.lxc)\0*.lxc\0All Files (*.*)\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrTitle = "Open a Company File";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  std::error_code ignored;
  // The file open now is no other file to go to.
  if (!GetOpenFileNameA(&ofn) || std::filesystem::equivalent(path, Host::CompanyPath(), ignored)) {
    g_switch = CompanySwitch{};
    return 1;
  }
  g_switch.path = path;
  return 0;
}

bool Host::TakeCompanySwitch(std::string& path) {
  bool chosen = g_switch.closing && !g_switch.path.empty();
  if (chosen) path = g_switch.path;
  g_switch = CompanySwitch{};
  return chosen;
}

void ExecuteCommandDelayed(const char* commandWithArguments) {
  new DelayedCommand(commandWithArguments ? commandWithArguments : "");  // the queue owns it
}
