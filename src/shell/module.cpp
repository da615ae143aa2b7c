// The module's outer shell: the library entry point, module start and stop in their fixed
// order, and the hook for a company file that closes.
#include <memory>

#include "host/formlib.h"
#include "host/ofxaux.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/recovery.h"
#include "host/uicmd.h"

#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "accounts/online_profile.h"
#include "bankfeeds/workflow/name_hooks.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "centre/center_exports.h"
#include "centre/download_command.h"
#include "centre/master_controller.h"
#include "connect/olb_tools.h"
#include "directory/fi_directory_update.h"
#include "lxonline/entry_points.h"
#include "matching/matching_command.h"
#include "payments/discovery_opportunity.h"
#include "payroll/send_window.h"
#include "shell/hooks.h"
#include "shell/module_queries.h"
#include "shell/module_state.h"
#include "shell/online_cds.h"
#include "shell/system_handler.h"
#include "update/update_commands.h"

namespace {

bool StartModule() {
  ModuleState& m = Module();
  ModuleMakers& make = Makers();
  m.prefs = PrefGetPrefHandle();
  m.classFactory = make.classFactory();
  m.fileAdapter = make.fileAdapter();
  m.uiAdapter = make.uiAdapter();
  if (m.uiAdapter) m.uiAdapter->progressFlag = 0;
  m.utilityAdapter = make.utilityAdapter();
  m.dateAdapter = make.dateAdapter();
  m.memoryAdapter = make.memoryAdapter();
  m.testAdapter = make.testAdapter();
  m.onlineManager = make.onlineManager();
  // The directory updater rests while the test servers answer instead of the maker's.
  COLBUpdateFIDIR::SetTestServerSwitch([] { return OLBTools::IsServerZorbEnabled(); });
  // What was made stays referenced until module stop, also when start fails here.
  if (!m.classFactory || !m.fileAdapter || !m.uiAdapter || !m.utilityAdapter || !m.dateAdapter ||
      !m.memoryAdapter || !m.testAdapter || !m.onlineManager || !m.onlineManager->Init())
    return false;

  InitGlobals(m.classFactory.get(), m.fileAdapter.get(), m.memoryAdapter.get(), m.uiAdapter.get(),
              m.utilityAdapter.get(), m.dateAdapter.get(), m.testAdapter.get(),
              m.onlineManager->GetSession(), m.onlineManager->GetProfBrand());
  RegisterRoomHooks();
  m.openFileSink = std::make_unique<COnlineSystemHandler>();
  PAL_InitPalette(0);
  RegisterMatchingCommand();
  RegisterOsuLinkGetErrorCommand();
  Util::TString unused;
  OLBrowserInitMod(unused);
  OnlineBankingCenterInitMod();
  RegisterBankFeedsNameHooks();
  LXCommands.Add(new LXGenericCommand(m.instance, "online_signup", OnlineSignupCommand));
  LXCommands.Add(new CDownloadTransactionsCmd(GetOnlineInstance(), "download_transactions"));
  LXKnownBidInfo::LXBIDsInit();
  PayrollInitMod();
  return true;
}

// A centre the host left open closes before anything it holds goes: its windows, its data and
// the register lists of its provider, its bridge, and its exclusive use. Left to the end of the
// process it would close its lists over a host and an engine already gone. (The classic
// centre's data goes with its window.)
void CloseOpenCentre() {
  COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
  bool open = centre->GetCenterData() || centre->GetDataProvider() || centre->CentreWindow() ||
              centre->AdvancedCentreWindow() ||
              centre->LastRun() != COLBCenterMasterController::Centre::kNone;
  if (!open) return;
  centre->Reset();
  OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
}

// The fixed stop order: what the host left open first (the centre, then the module's other
// windows), the rooms' hooks next, so that nothing reaches what goes after them, then the online
// manager (its session and profile adapters go with it), the class factory and the adapters,
// the sink of file opens last.
void StopModule() {
  ModuleState& m = Module();
  CloseOpenCentre();
  FormWinAbortAll(GetOnlineInstance());  // any other window the host left open
  ClearRoomHooks();
  OLBrowserTermMod();
  m.onlineManager.reset();
  m.classFactory.reset();
  m.fileAdapter.reset();
  m.uiAdapter.reset();
  m.utilityAdapter.reset();
  m.dateAdapter.reset();
  m.memoryAdapter.reset();
  m.testAdapter.reset();
  m.openFileSink.reset();
  OLBLockMgr::ReleaseAtModuleStop();  // nothing of the module's lock outlives the module
  OnlineCDS::UninitComponent();       // the host's context manager keeps no source that is gone
  EndDiscoveryMessages();
  OnlineBankingCenterTermMod();
  UnregisterBankFeedsNameHooks();
  COLBWorkflowMasterController::DeleteInstance();
  COnlineProfile::Delete();
  COLBUpdateFIDIR::DeleteInstance();
  PayrollTermMod();
}

}  // namespace

extern "C" LX_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
  ModuleState& m = Module();
  if (reason == DLL_PROCESS_ATTACH) {
    if (m.attachCount++ == 0) {
      m.instance = module;
      DisableThreadLibraryCalls(module);
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    --m.attachCount;
  }
  return TRUE;
}

extern "C" LX_EXPORT unsigned char LXBankInitModule() {
  return Guarded(LX_HERE, "OLB::LXBankInitModule", false, StartModule) ? 1 : 0;
}

extern "C" LX_EXPORT void OnlineTermModule() {
  GuardedVoid(LX_HERE, "OLB::OnlineTermModule", StopModule);
}

extern "C" LX_EXPORT void LXBankCloseSystem() {
  GuardedVoid(LX_HERE, "OLB::LXBankCloseSystem", [] {
    VEBBillPay billPay(nullptr);
    VEBXfer transfers(nullptr);
    EtSetup::EtCacheAcctFreeInfo();
    EBCache::ResetAcctNameList();
    EBCache::ResetAcctInfoList();
    EBCache::ResetBankFileList();
    EBCache::ResetBankInfoList();
    VEBEPay::CleanupOnFileClose();
    billPay.CleanupOnFileClose();
    transfers.CleanupOnFileClose();
    EBCache::FreeOlFIInfoCache();
    if (LXBOnlineManager* manager = Module().onlineManager.get()) manager->FreeAlertList();
  });
}

extern "C" LX_EXPORT void OnlineProfileTermMod() { COnlineProfile::Delete(); }

LX_EXPORT short ErrorRecovery::IsUpgrade() { return m_upgrade; }

LX_EXPORT void ErrorRecovery::SetUpgrade(short upgrade) { m_upgrade = upgrade; }

LX_EXPORT void ErrorRecovery::SetBank(uint32_t bid) { m_bank = bid; }
