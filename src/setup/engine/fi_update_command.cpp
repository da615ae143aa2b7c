// The directory update command of the setup.
#include "setup/engine/fi_update_command.h"

#include "host/formlib.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "directory/fi_directory_update.h"
#include "setup/engine/setup_controller.h"

namespace {

// Execute returns this one failure value for every refusal, and Guarded receives it as well as its
// own fallback result.
constexpr long kEFail = static_cast<long>(0x80004005);
constexpr int32_t kSetupContext = 2;

}  // namespace

long COLBUpdateFIDIRCommand::Execute(const CArguments& args, const LXCommandMap* /*map*/) {
  return Guarded(LX_HERE, "OLB::COLBUpdateFIDIRCommand::Execute", kEFail, [&]() -> long {
    // Checked before the arguments are read, so a refused call updates nothing.
    if (!OLBLockMgr::IsLockedForContext(kSetupContext)) {
      LXWarnMsgO(nullptr, LX_HERE,
                 "This functionality can only be performed within the Online Banking Setup Wizard",
                 false);
      return kEFail;
    }
    Util::TString value;
    // A missing argument leaves force false, as does a text that matches neither "true" nor "1".
    bool force = args.GetString("ForceUpdateCheck", value) &&
                 (Util::CompareStrings(value.c_str(), "true", 0) == Util::kEqual ||
                  Util::CompareStrings(value.c_str(), "1", 0) == Util::kEqual);
    // The update comes first because RefreshFIList rereads the list; when it fails, the run keeps
    // the list it has.
    if (COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(force) != 0) return kEFail;
    return COLBSetupMasterController::GetInstance().RefreshFIList() != 0 ? kEFail : 0;
  });
}

void RegisterUpdateFIDIRCommand() {
  // Init calls this for each run, so the lookup keeps a second run from adding the command twice.
  if (!LXCommands.Find(COLBUpdateFIDIRCommand::kName))
    LXCommands.Add(new COLBUpdateFIDIRCommand(GetOnlineInstance()));
}
