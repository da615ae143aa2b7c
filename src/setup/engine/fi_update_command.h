// The host command "lxw:online_banking_update_fidir" that the setup's institution pane runs
// ("ForceUpdateCheck=true"): refused outside a setup run; otherwise the directory is updated
// and the run's institution list read again.
#pragma once

#include "host/uicmd.h"

class COLBUpdateFIDIRCommand : public LXCommand {
 public:
  static constexpr const char* kName = "online_banking_update_fidir";
  explicit COLBUpdateFIDIRCommand(HINSTANCE instance) : LXCommand(instance, kName) {}
  // 0 on success, 0x80004005 otherwise.
  long Execute(const CArguments& args, const LXCommandMap* map) override;
};

// Adds the command to the host's table unless it is there.
void RegisterUpdateFIDIRCommand();
