// The host's frame as a headless host has it: the desktop put aside around a modal task, held
// back reminders, the domain bar and menus (nothing to draw), and switching the company file,
// which the console host does not do while the module runs.
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/uicmd.h"
#include "host/utilcore/diagnostics.h"

namespace {

int g_desktopsSaved = 0;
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

// Not built yet: switching the company file inside a run; the console host opens one company
// file per run, so the file stays open and no other is opened.
bool CloseSystem(int32_t /*askSave*/, int32_t /*closeWindows*/, int32_t /*reserved*/,
                 int32_t /*notify*/) {
  Note("the company file stays open: it is not switched while the module runs");
  return false;
}

int32_t OpenSystem(int32_t /*mode*/) { return 1; }

void ExecuteCommandDelayed(const char* commandWithArguments) {
  new DelayedCommand(commandWithArguments ? commandWithArguments : "");  // the queue owns it
}
