// The module's outer shell: the library entry point, module start and stop in their fixed
// order, and the hook for a company file that closes.
#include <memory>

#include "host/ofxaux.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/recovery.h"
#include "host/uicmd.h"

#include "accounts/known_banks.h"
#include "accounts/lock_manager.h"
#include "bankfeeds/controller/workflow_controller.h"
#include "bankfeeds/provider/name_hooks.h"
#include "classic/center_exports.h"
#include "classic/matching_command.h"
#include "connect/download_command.h"
#include "connect/olb_tools.h"
#include "connect/online_cds.h"
#include "core/boundary.h"
#include "core/module_queries.h"
#include "core/module_state.h"
#include "core/online_profile.h"
#include "core/system_handler.h"
#include "directory/fi_directory_update.h"
#include "payments/discovery_opportunity.h"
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
  m.openFileSink = std::make_unique<COnlineSystemHandler>();
  PAL_InitPalette(0);
  RegisterMatchingCommand();
  RegisterOsuLinkGetErrorCommand();
  OnlineBankingCenterInitMod();
  RegisterBankFeedsNameHooks();
  LXCommands.Add(new LXGenericCommand(m.instance, "online_signup", OnlineSignupCommand));
  LXCommands.Add(new CDownloadTransactionsCmd(GetOnlineInstance(), "download_transactions"));
  LXKnownBidInfo::LXBIDsInit();
  return true;
}

// The fixed stop order: the online manager first (its session and profile adapters go with
// it), then the class factory and the adapters, the sink of file opens last.
void StopModule() {
  ModuleState& m = Module();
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

extern "C" LX_EXPORT HINSTANCE GetOnlineInstance() { return Module().instance; }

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
