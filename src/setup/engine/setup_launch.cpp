// The setup entry. Exclusive use of the setup context is held from the start to the end; a
// refusal leaves the desktop and the windows untouched.
#include "setup/engine/setup_launch.h"

#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/preflib.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"

#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "directory/fi_directory_update.h"
#include "directory/setup_logs.h"
#include "setup/engine/setup_controller.h"

namespace {

constexpr int32_t kSetupContext = 2;
constexpr int32_t kSetupCounterUpdateFailed = 2;
constexpr short kUpdateFailedEntry = 2;
constexpr OnlineServiceType kBankingService = static_cast<OnlineServiceType>(2);

SetupFrontEnd& FrontEnd() {
  static SetupFrontEnd frontEnd;
  return frontEnd;
}

using LaunchFn = int32_t (*)(HWND frame, int32_t, int32_t, int32_t, int32_t);

}  // namespace

void SetSetupFrontEnd(SetupFrontEnd frontEnd) { FrontEnd() = std::move(frontEnd); }

void LaunchSetupBridge() {
  if (FrontEnd()) {
    FrontEnd()();
    return;
  }
  void* library = LoadNetBridge();
  if (!library) return;
  if (auto launch = reinterpret_cast<LaunchFn>(Util::GetLibraryEntry(library, "Launch")))
    launch(WMFrontWindow(), 1, 1, 200, 200);
  Util::FreeCheckedLibrary(library);
}

void RunOLBSetupEx(int32_t accountRef, int32_t mode) {
  // The account is the front end's to choose; the request is logged as it came.
  LogProgress(LX_HERE, "OLB::RunOLBSetupEx: setup requested for account %d (mode %d)", accountRef,
              mode);
  GuardedVoid(LX_HERE, "OLB::RunOLBSetupEx", [] {
    if (!OLBLockMgr::LockForContext(kSetupContext, 0)) return;
    SaveTemporaryDesktop();
    if (CloseAllWindows(1, 0, nullptr)) {
      DisableReminders();
      int32_t status = COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(false);
      if (status != 0) {
        LogProgress(LX_HERE, "Updating branding file failed with error status [%d].", status);
        TrackSetupCounter(kSetupCounterUpdateFailed);
        Util::TString text;
        text.LoadStringA(GetOnlineInstance(), StringList::kDirectoryUpdate, kUpdateFailedEntry);
        LXErrorMsgO(nullptr, LX_HERE, text.c_str(), true);
      }
      LaunchSetupBridge();
      COLBSetupMasterController& controller = COLBSetupMasterController::GetInstance();
      if (controller.GetRestoreDesktop()) {
        RestoreTemporaryDesktop();
        if (controller.IsSetupSuccessful()) {
          if (GetNumOnlineAccts(kBankingService) != 0) GetPDynPrefs()->SetMatchingView(true);
          std::string command =
              "lxw:online_banking_select?BID=" +
              std::to_string(controller.HasData() ? controller.GetOLBTargetBID() : 0);
          LogProgress(LX_HERE, "OLB::RunOLBSetupEx: queued %s", command.c_str());
          ExecuteCommandDelayed(command.c_str());
        }
      }
      controller.Reset();
      EnableReminders(1);
    }
    OLBLockMgr::UnlockContext(kSetupContext);
    ShowOnlineBankingIfActive();
  });
}
