// The classic centre's flat exports and its registrations. The commands and documents stay
// in the host's tables after stop (the host drops a module's commands when it unloads it);
// the toolbar handler and the check-reorder sink live from start to stop. The alias store is
// told of the names list's changes over the same span.
#include "centre/center_exports.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/preflib.h"
#include "host/tracklib.h"
#include "host/uicmd.h"
#include "host/utilcore/dce.h"
#include "host/utilcore/diagnostics.h"

#include "accounts/lock_manager.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/usage_event.h"
#include "centre/center_commands.h"
#include "centre/center_lists.h"
#include "centre/center_messages.h"
#include "centre/center_state.h"
#include "centre/master_controller.h"
#include "connect/centre_notices.h"
#include "matching/alias_store.h"
#include "matching/matching_window.h"

namespace {

constexpr int kMultiUserRefused = -183;
constexpr int32_t kListActionEdit = 5;
// The usage tracker's event codes of the centre's numbered and text events.
constexpr int32_t kCentreNumberEvent = 54;
constexpr int32_t kCentreTextEvent = 197;

std::unique_ptr<CheckReorderNotify> g_checkReorderSink;

// What going online tells the centre.
void ChooseCentreBank(uint32_t bid) { LXOnlineBanking::SetBID(bid); }
void EnterCentre(int32_t passes) {
  new DelayedOLBCEntry(passes);  // posted by its construction; the host frees it
}
void UpdateCentre(int32_t passes) {
  new DelayedOLBCUpdate(passes);  // posted by its construction; the host frees it
}

// The front end's buffer of a text: exactly its characters, no NUL.
_stXMLData FrontEndText(const char* text) {
  _stXMLData data;
  size_t length = text ? std::strlen(text) : 0;
  if (length == 0) return data;
  data.data = static_cast<char*>(CoTaskMemAlloc(length));
  if (!data.data) return data;
  std::memcpy(data.data, text, length);
  data.size = static_cast<uint32_t>(length);
  return data;
}

// A decimal field of the map: leading blanks, digits (a sign for a key), nothing after them
// that is a digit. No digits, or a number out of range, throws as the standard readers do.
int64_t ReadField(const std::string& field, bool signedKey) {
  size_t at = field.find_first_not_of(" \t");
  if (at == std::string::npos) throw std::invalid_argument("no digits");
  const char* start = field.c_str() + at;
  if (!signedKey && (*start == '-' || *start == '+')) throw std::invalid_argument("a sign");
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(start, &end, 10);
  if (end == start) throw std::invalid_argument("no digits");
  bool inRange = signedKey ? value >= INT32_MIN && value <= INT32_MAX : value <= UINT32_MAX;
  if (errno == ERANGE || !inRange) throw std::out_of_range("out of range");
  return value;
}

}  // namespace

CheckReorderNotify* CheckReorderSink() { return g_checkReorderSink.get(); }

// ---- exports -------------------------------------------------------------------------------

extern "C" LX_EXPORT void LXOnlineBanking(bool flag) { LXOnlineBanking::OnlineBankingCenter(flag); }

extern "C" LX_EXPORT int LXRefreshDirectConnect(char* fiName, char* accountsUpdate) {
  if (MultiUserMode()) return kMultiUserRefused;
  return Guarded(LX_HERE, "OLB::LXRefreshDirectConnect", -1, [&]() -> int {
    COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
    centre->SetDisplay(false);
    LXOnlineBanking::OnlineBankingCenter(true);
    // The buffers and the centre's lock are given back however the commands end.
    struct Buffers {
      _stXMLData name;
      _stXMLData accounts;
      ~Buffers() {
        CoTaskMemFree(name.data);
        CoTaskMemFree(accounts.data);
        OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
      }
    } buffers{FrontEndText(fiName), FrontEndText(accountsUpdate)};
    centre->ExecuteCommand("HandleFISelectionChange", &buffers.name);
    centre->ExecuteCommand("UpdateOnlineAccountsCollection", &buffers.accounts);
    long result = centre->ExecuteCommand("RunGoOnline", &buffers.name);
    return static_cast<int>(result);
  });
}

extern "C" LX_EXPORT void LXReset() {
  GuardedVoid(LX_HERE, "OLB::LXReset", [] {
    COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
    centre->SetDisplay(true);
    if (!centre->IsAdvancedOLBCenterRunning() && !centre->IsWPFOLBCenterRunning())
      centre->Cleanup();
  });
}

extern "C" LX_EXPORT void OnlineBankingCenterInitMod() {
  GuardedVoid(LX_HERE, "OLB::OnlineBankingCenterInitMod", [] {
    delete g_olbcToolbarHandler;
    g_olbcToolbarHandler = new (std::nothrow) OnlineBankingCenterBatchHandler();
    if (_PLxxCommandsMgr) {
      _PLxxCommandsMgr->Add(kAccountsXMLAddress, AccountsXMLProvider);
      _PLxxCommandsMgr->Add(kPVSAccountsXMLAddress, PVSAccountsXMLProvider);
    }
    HINSTANCE instance = GetOnlineInstance();
    LXCommands.Add(new SetKMAccountUniqueIDCommand(instance));
    LXCommands.Add(new SetCheckReorderCommand(instance));
    LXCommands.Add(new OLBSelectCommand(instance));
    g_checkReorderSink.reset(new (std::nothrow) CheckReorderNotify());
    RegisterAliasHooks();
    SetMatchingDoneSink(RebuildOpenCentreInbox);
    SetCentreNotices({ChooseCentreBank, EnterCentre, UpdateCentre});
  });
}

extern "C" LX_EXPORT void OnlineBankingCenterTermMod() {
  GuardedVoid(LX_HERE, "OLB::OnlineBankingCenterTermMod", [] {
    delete g_olbcToolbarHandler;
    g_olbcToolbarHandler = nullptr;
    // The host keeps its pages after the module is unloaded: no address may point into it.
    if (_PLxxCommandsMgr) {
      _PLxxCommandsMgr->Remove(kAccountsXMLAddress, AccountsXMLProvider);
      _PLxxCommandsMgr->Remove(kPVSAccountsXMLAddress, PVSAccountsXMLProvider);
    }
    g_checkReorderSink.reset();
    UnregisterAliasHooks();
    SetMatchingDoneSink(nullptr);
    SetCentreNotices({});
  });
}

// ---- the online banking centre's front end ----------------------------------------------------

extern "C" LX_EXPORT long LXOLBCenter_ExecuteCmd(const char* command, _stXMLData* data) {
  return Guarded(LX_HERE, "OLB::error in LXOLBCenter_ExecuteCmd", kCentreUnexpected, [&] {
    return COLBCenterMasterController::GetInstance()->ExecuteCommand(command, data);
  });
}

// The host's edit window of the account, opened on its Online Services tab, when the user may
// edit it.
extern "C" LX_EXPORT void LXOLBCenter_EditAccount(int recNum) {
  GuardedVoid(LX_HERE, "OLB::error in LXOLBCenter_EditAccount", [recNum] {
    CEdListEditor* list = GetAccntListPtr();
    std::unique_ptr<CAbstractEdListElement> element(EdListInstantiateEditClass(list, recNum));
    if (!element) return;
    int32_t view = list->GetNumViews() > 1 ? element->GetView() : 0;
    if (!ListPermissionAvailable(list->GetListType(), view, kListActionEdit, element.get(), true,
                                 0))
      return;
    // Not modal; a new element keeps its view and takes no default type.
    HWND form = EdListDoEdit(list, view, element.release(), nullptr, nullptr, false, 0, 0,
                             "");  // the window owns the element from here
    SubTabHandle tabs = form ? FOSubTabGetSubTabHandle(form, kAccountEditTabs) : nullptr;
    if (!Util::GetOps().Verify(form != nullptr, LX_HERE, "hSubForm") ||
        !Util::GetOps().Verify(tabs != nullptr, LX_HERE, "hSubTab"))
      return;
    FOSubTabSetActiveTab(tabs, kAccountEditOnlineTab, true);
  });
}

extern "C" LX_EXPORT long LXOLBCenter_RunOLBWorkflow(const char* account) {
  GuardedVoid(LX_HERE, "OLB::error in LXOLBCenter_RunOLBWorkflow", [account] {
    COLBCenterMasterController* centre = COLBCenterMasterController::GetInstance();
    centre->SetWorkflowRunning(true);
    COLBWorkflowMasterController::GetInstance()->RunOLBWorkflow(account);
    centre->SetWorkflowRunning(false);
  });
  return 0;
}

// The front end's usage events go to the host's tracker, when the host has one: a numbered
// event as a number, a text event as its text.
extern "C" LX_EXPORT long LXOLBCenter_TrackEvents(unsigned int event) {
  GuardedVoid(LX_HERE, "OLB::error in LXOLBCenter_TrackEvents", [event] {
    if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
      tracker->LogCounter(kCentreNumberEvent, static_cast<int32_t>(event), 0);
  });
  return 0;
}

extern "C" LX_EXPORT long LXOLBCenter_TrackStringEvent(const char* event) {
  GuardedVoid(LX_HERE, "OLB::error in LXOLBCenter_TrackStringEvent", [event] {
    if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
      tracker->LogEvent(kCentreTextEvent, event ? event : "", 0);
  });
  return 0;
}

// The workflow's Account Summary, Add Multiple and Rules List windows, which the workflow
// controller opens.
extern "C" LX_EXPORT long LXOLB_RunAcctSummaryUI() {
  return Guarded(LX_HERE, "OLB::error in LXOLB_RunAcctSummaryUI", 0L,
                 [] { return COLBWorkflowMasterController::GetInstance()->RunAcctSummaryUI(); });
}
extern "C" LX_EXPORT long LXOLB_RunAddMultipleUI() {
  return Guarded(LX_HERE, "OLB::error in LXOLB_RunAddMultipleUI", 0L,
                 [] { return COLBWorkflowMasterController::GetInstance()->RunAddMultipleUI(); });
}
extern "C" LX_EXPORT long LXOLB_RunAliasMgmtUI() {
  return Guarded(LX_HERE, "OLB::error in LXOLB_RunAliasMgmtUI", 0L,
                 [] { return COLBWorkflowMasterController::GetInstance()->RunAliasMgmtUI(); });
}

extern "C" LX_EXPORT unsigned char IsAcquireTransactionCompleted() {
  return COLBCenterMasterController::GetInstance()->IsAcquireTransactionCompleted() ? 1 : 0;
}

extern "C" LX_EXPORT void SetAcquireTransactionCompletedStatus(unsigned char completed) {
  COLBCenterMasterController::GetInstance()->SetAcquireTransactionCompleted(completed != 0);
}

extern "C" LX_EXPORT bool IsBankFeedsExpressMode() {
  return Guarded(LX_HERE, "OLB::error in IsBankFeedsExpressMode", false, [] {
    PrefsTag* prefs = PrefGetPrefHandle();
    return prefs && prefs->GetBankFeedsMode() == 0;
  });
}

// ---- the credit-card FI id map -------------------------------------------------------------

bool ParseCCBankIDMap(std::string text, std::map<unsigned long, unsigned long>& map) {
  try {
    std::vector<std::string> pairs;
    SplitString(text, ',', pairs);
    if (pairs.empty()) {
      LogError(LX_HERE,
               "ccscrap.EWC.C ParseCCBankIDMap: DCE Parsing for OLB EWC bankID pairs "
               "parsing failed!");
      return false;
    }
    for (const std::string& pair : pairs) {
      std::vector<std::string> fields;
      SplitString(pair, ':', fields);
      if (fields.size() != 2) {
        LogError(LX_HERE,
                 "ccscrap.EWC.C ParseCCBankIDMap: DCE Parsing for OLB EWC bankID "
                 "parsing failed!");
        return false;
      }
      // A negative key stands for the FI id its 32 bits make.
      auto key = static_cast<unsigned long>(static_cast<uint32_t>(ReadField(fields[0], true)));
      if (map.count(key)) {
        LogError(LX_HERE,
                 "ccscrap.EWC.C ParseCCBankIDMap: DCE Parsing for OLB EWC bankID "
                 "parsing failed. Key (%s) already present!",
                 fields[0].c_str());
        map.clear();
        return false;
      }
      map[key] = static_cast<unsigned long>(ReadField(fields[1], false));
    }
    return true;
  } catch (...) {
    LogError(LX_HERE, "ccscrap.EWC.C Exception during parsing bankID map");
    return false;
  }
}

LX_EXPORT bool GetCCFiID(unsigned long ccFiId, unsigned long& fiId) {
  try {
    std::string text;
    if (FileSystem::DCE::GetConfigEngineStatus() == 2)
      FileSystem::DCE::GetValue2("OlbEWC", "BankIDMap", text);
    if (text.empty()) return false;
    std::map<unsigned long, unsigned long> map;
    if (!ParseCCBankIDMap(text, map)) return false;
    auto found = map.find(ccFiId);
    if (found == map.end()) return false;
    if (found->second != 0) {
      fiId = found->second;
      return true;
    }
    LogError(LX_HERE,
             "ccscrap.EWC.C GetInstitutionRequest - ccFiId: %lu should not be non - positive!",
             found->second);
    return false;
  } catch (...) {
    LogError(LX_HERE, "ccscrap.EWC.C Exception in getting CCID");
    return false;
  }
}
