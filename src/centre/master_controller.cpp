// The centre controller is made on first use and kept until the module is unloaded.
// Map: construction and teardown; the bridge; the centre data handed to the front end; the run
// operations and their windows; the advanced centre's notices. The commands are in
// center_dispatch.cpp.
#include "centre/master_controller.h"

#include <string>
#include <utility>

#include "host/editioncore.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"
#include "host/winuser.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/lock_manager.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "centre/center_sinks.h"
#include "centre/center_tx_lists.h"
#include "centre/data/center_data_provider.h"
#include "centre/data/center_view.h"
#include "centre/inbox_list.h"
#include "centre/model/center_data.h"
#include "centre/model/center_xml.h"
#include "payments/outbox_list.h"

namespace {

constexpr int32_t kFrontEndForm = 198;
constexpr int32_t kAdvancedForm = 229;
constexpr int32_t kViewText = 2;
constexpr long kNoBridge = -319;
constexpr long kNoEntry = -308;
constexpr long kNoBank = -312;
constexpr size_t kBankNameSize = 64;
// The host's warnings for a user without the centre's rights: in an edition that restricts
// the centre (its behaviour key says so), and in any other.
constexpr int32_t kWarnRestrictedEdition = 673;
constexpr int32_t kWarnNoCentreRights = 674;
constexpr const char* kRestrictedEditionKey = "EBK_RestrictedOnlineBankingCenter";
constexpr const char* kLiveConnectionText =
    "A live connection with the Bank is active. Please wait till operation is complete.";
constexpr const char* kCentreCaption = "Vero Reviz";
constexpr const char* kCentreHelpTopic = "HAP_OLB_ONLINE_BANKING_CENTER";
constexpr const char* kCardOfferHelpTopic = "HAP_OLB_AMEX_INFO";
constexpr const char* kAdvancedHelpTopic = "article000187";
constexpr int32_t kMinimumWidth = 525;
using LoadDataFn = void (*)(const char* a, const char* b, const char* xml, int32_t mode);

// The front end's launch: the centre data in, the window's lines to the sink; nonzero when
// its window was made.
using ViewSink = void (*)(void* context, const char* text, uint32_t length);
using LaunchFn = int32_t (*)(const char* data, int32_t mode, ViewSink sink, void* context);
using NoticeFn = void (*)();
// A front end's view longer than this is cut (the window shows what fits).
constexpr uint32_t kMaxView = 1u << 20;

void KeepView(void* context, const char* text, uint32_t length) {
  if (text) static_cast<std::string*>(context)->assign(text, length > kMaxView ? kMaxView : length);
}

std::vector<std::string> BanksWithOnlineAccounts() {
  std::vector<std::string> banks;
  short count = GetNumBanksWithOnlineAccnts(kServiceEither);
  for (short n = 0; n < count; ++n) {
    char name[kBankNameSize + 1] = {};
    if (GetNthBankWithOnlineAccntsName(kServiceEither, n, name, kBankNameSize))
      banks.push_back(name);
  }
  return banks;
}

// The accounts of the bank, in the host's list order: (record number, name).
std::vector<std::pair<int32_t, std::string>> AccountsAt(const std::string& bank) {
  std::vector<std::pair<int32_t, std::string>> accounts;
  EdListViewIter list(kListTypeAccounts);
  for (int32_t recNum = list.First(); recNum != -1; recNum = list.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && IsAccntAtBank(bank.c_str(), account))
      accounts.emplace_back(recNum, account.GetName().c_str());
  }
  return accounts;
}

// Tabs and line ends in a name would break the rows apart.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// Each online account with its downloaded transactions as the store holds them ("F"): all of
// them, those matched to the register and those still to review. The counts are the store's,
// as "downloaded" lists them, not the workflow's window of unmatched rows.
std::string AdvancedData(const std::vector<std::string>& banks) {
  std::string data;
  for (const std::string& bank : banks) {
    for (const auto& [recNum, name] : AccountsAt(bank)) {
      size_t downloaded = 0, matched = 0, toReview = 0;
      CAccnt account(recNum);
      OLStmtIterator rows(account, nullptr, false, kMatchStateUnmatched);
      OnlineStmtTxTag row{};
      for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
        ++downloaded;
        if (row.MatchedStateType == kMatchStateMatched) ++matched;
        if (row.MatchedStateType == kMatchStateUnmatched) ++toReview;
      }
      data += "F\t" + Field(name) + "\t" + Field(bank) + "\t" + std::to_string(downloaded) + "\t" +
              std::to_string(matched) + "\t" + std::to_string(toReview) + "\n";
    }
  }
  return data;
}

// The bank of the first bank with online accounts; "" when there is none.
std::string FirstBankWithOnlineAccounts() {
  char name[kBankNameSize + 1] = {};
  GetNthBankWithOnlineAccntsName(kServiceEither, 0, name, kBankNameSize);
  return name;
}

// The online bank of the first account of that name; "" when no account has it.
std::string BankOfAccountNamed(const char* accountName) {
  EdListViewIter list(kListTypeAccounts);
  for (int32_t recNum = list.First(); recNum != -1; recNum = list.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() ||
        Util::CompareStrings(account.GetName().c_str(), accountName, 0) != Util::kEqual)
      continue;
    char bank[kBankNameSize + 1] = {};
    LXBCAccntToBankName(account, bank);
    return bank;
  }
  return "";
}

// The access gate of every run: a user without the centre's rights is told so, by the
// edition's warning where the edition restricts the centre, and nothing opens.
bool RefusedByAccessGate() {
  if (!IsOLBCenterAccessRestricted()) return false;
  LXWarnMsgO(CActiveSKU::Get().HasBehaviourKey(kRestrictedEditionKey) ? kWarnRestrictedEdition
                                                                      : kWarnNoCentreRights);
  return true;
}

const LXFormEventValues& EventValues(intptr_t param) {
  static const LXFormEventValues kNone;
  return param ? *reinterpret_cast<const LXFormEventValues*>(param) : kNone;
}

// The key event's first value points at a pointer to the key's code.
bool IsEscape(const LXFormEventValues& values) {
  if (!values.value1) return false;
  const auto* const* code = reinterpret_cast<const uint16_t* const*>(values.value1);
  return *code && **code == VK_ESCAPE;
}

}  // namespace

long CentreFormProc(HWND form, short event, int32_t /*object*/, intptr_t param) {
  COLBCenterMasterController* controller = COLBCenterMasterController::GetInstance();
  const bool advanced = FormWinGetFormId(form) == kAdvancedForm;
  switch (event) {
    case kFormEventDestroy:
      controller->OnCenterFormDestroyed(form);
      return 0;
    case kFormEventCloseRequest:
      if (controller->RefuseCloseWhileLive()) return 1;
      // The front end's right pane lets its account go before the centre closes.
      if (!advanced) controller->CallBridgeNotice("CleanupRightPaneAccountInfoUserControl");
      return 0;
    case kHostFormEventSize: {
      // The front end's centre lays its main view out in the form's new size.
      const LXFormEventValues& values = EventValues(param);
      if (!advanced) controller->OnGetRectForOlbCenterMain(values.value1, values.value2);
      return 0;
    }
    case kFormEventHelp:
      if (advanced) return reinterpret_cast<long>(kAdvancedHelpTopic);
      return reinterpret_cast<long>(controller->GetXPPEnabledUI() ? kCardOfferHelpTopic
                                                                  : kCentreHelpTopic);
    case kHostFormEventKey:
      // Escape closes the centre, but not from under a dialog of the front end.
      if (advanced || !IsEscape(EventValues(param))) return 0;
      if (!controller->IsPopupDialogOpen()) FormWinAbort(form);
      return 1;
    case kHostFormEventSizeQuery: {
      // The centre's smallest size: 525 wide, as high as the main screen.
      const LXFormEventValues& values = EventValues(param);
      if (advanced || !values.value1 || !values.value2) return 0;
      auto* smallest = reinterpret_cast<int32_t*>(values.value1);
      auto* largest = reinterpret_cast<int32_t*>(values.value2);
      smallest[0] = kMinimumWidth;
      smallest[1] = GetSystemMetrics(SM_CYSCREEN);
      largest[0] = largest[1] = 0;
      return 0;
    }
    case kHostFormEventActivate:
      if (advanced && EventValues(param).value1 == 1)
        COLBWorkflowMasterController::GetInstance()->FocusAdvancedBankfeeds();
      return 0;
    default:
      return 0;
  }
}

namespace {

const char* const kNames[] = {"none", "native", "front-end", "advanced"};

}  // namespace

COLBCenterMasterController* COLBCenterMasterController::GetInstance() {
  static COLBCenterMasterController instance;
  return &instance;
}

COLBCenterMasterController::COLBCenterMasterController()
    : m_commands([](const std::string& a, const std::string& b) {
        return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
      }) {
  InsertCommands();
}

COLBCenterMasterController::~COLBCenterMasterController() = default;

void COLBCenterMasterController::Cleanup() {
  ReleaseCentreObjects();
  m_running = Centre::kNone;
  m_fdpReloadPending = true;
}

void COLBCenterMasterController::SetCenterData(std::unique_ptr<COLBCenterData> data) {
  m_centerData = std::move(data);
}

void COLBCenterMasterController::SetDataProvider(std::unique_ptr<COLBCenterDataProvider> provider) {
  InstallCentreListProcs();
  m_provider = std::move(provider);
}

long COLBCenterMasterController::ReloadCentreData() {
  if (!m_centerData || !m_provider) return kCentreDataLoading;
  return LoadCentreData(*m_centerData, *m_provider, nullptr);
}

const Util::TString& COLBCenterMasterController::GetSelectedFIName() const {
  static const Util::TString kNone;
  return m_centerData ? m_centerData->GetSelectedFIName() : kNone;
}

// ---- the bridge --------------------------------------------------------------------------------

long COLBCenterMasterController::InitializeBridge() {
  if (!m_bridge) m_bridge = LoadNetBridge();
  if (!m_bridge) {
    LogError(LX_HERE, "OLB::centre: the front end's bridge could not be loaded");
    return kNoBridge;
  }
  // Any of the centres' entries is a sign of a usable bridge; "RunWPFOLBCenter" is only looked
  // for, never called.
  if (!BridgeEntry("RunOLBCenter") && !BridgeEntry("LoadOLBCenterData") &&
      !BridgeEntry("RunWPFOLBCenter") && !BridgeEntry("LaunchOLBCenter") &&
      !BridgeEntry("LaunchAdvancedBankFeeds")) {
    LogError(LX_HERE, "OLB::centre: the bridge has no centre front end");
    if (!m_centreForm && !m_advancedForm) ReleaseBridge();
    return kNoBridge;
  }
  Cleanup();
  MakeCentreObjects();
  return 0;
}

void* COLBCenterMasterController::BridgeEntry(const char* name) const {
  return m_bridge ? Util::GetLibraryEntry(m_bridge, name) : nullptr;
}

void COLBCenterMasterController::CallBridgeNotice(const char* entry) const {
  if (auto notice = reinterpret_cast<NoticeFn>(BridgeEntry(entry))) notice();
}

void COLBCenterMasterController::OnGetRectForOlbCenterMain(int64_t value1, int64_t value2) const {
  using RectFn = void (*)(int32_t, int32_t);
  if (auto rect = reinterpret_cast<RectFn>(BridgeEntry("GetRectForOlbCenterMain")))
    rect(static_cast<int32_t>(value1), static_cast<int32_t>(value2));
}

bool COLBCenterMasterController::RefuseCloseWhileLive() const {
  // Closing while going online would tear the centre down under the run.
  if (!m_liveConnection) return false;
  MessageBoxA(GetActiveWindow(), kLiveConnectionText, kCentreCaption, MB_OK);
  return true;
}

void COLBCenterMasterController::ReleaseBridge() {
  if (m_bridge) Util::FreeCheckedLibrary(m_bridge);
  m_bridge = nullptr;
}

// ---- the run operations ------------------------------------------------------------------------

long COLBCenterMasterController::Open(Centre centre, const char* entry, const std::string& data,
                                      int32_t mode) {
  auto launch = reinterpret_cast<LaunchFn>(BridgeEntry(entry));
  if (!launch) {
    LogError(LX_HERE, "OLB::centre: the bridge has no entry %s", entry);
    return kNoEntry;
  }
  std::string view;
  if (!launch(data.c_str(), mode, &KeepView, &view)) return 0;
  bool advanced = centre == Centre::kAdvanced;
  HWND form = advanced ? m_advancedForm : m_centreForm;
  if (!form) {
    form = FormWinCreate(GetOnlineInstance(), advanced ? kAdvancedForm : kFrontEndForm,
                         &CentreFormProc, nullptr, nullptr, nullptr, false, nullptr);
    if (form) FormWinAskBeforeClose(form, true);
  }
  if (form) FormMgrSetObjTitle(form, kViewText, view.c_str());
  return Running(centre, form);
}

long COLBCenterMasterController::Running(Centre centre, HWND form) {
  if (!form) {
    // Nothing to close it later: the centre is not kept from the next open.
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextCenter);
    LogError(LX_HERE, "OLB::centre: the %s centre's window could not be made",
             kNames[static_cast<int>(centre)]);
    return kCentreInitialization;
  }
  bool advanced = centre == Centre::kAdvanced;
  (advanced ? m_advancedForm : m_centreForm) = form;
  m_running = centre;
  (advanced ? m_advancedShown : m_centreShown) = m_display;
  if (m_display) ++m_shown;
  LogProgress(LX_HERE, "OLB::centre: the %s centre is %s", kNames[static_cast<int>(centre)],
              m_display ? "shown" : "built");
  return 0;
}

long COLBCenterMasterController::RunOLBCenter(const char* text, int32_t mode) {
  if (RefusedByAccessGate()) return 0;
  if (HWND open = FindOurWindow(kWindowTypeForm, kFrontEndForm, GetOnlineInstance())) {
    WMSelectWindow(open);
    return 0;
  }
  long r = InitializeBridge();
  if (r != 0 || !OKToOpen()) return r;
  SetRemindOnLeaving(true);
  // An account named opens on its bank; a name no account has selects none.
  std::string bank = text ? BankOfAccountNamed(text) : FirstBankWithOnlineAccounts();
  r = SelectFI(bank.c_str());
  if (r != 0) return r;
  Util::TString xml;
  r = COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, xml);
  if (r != 0) return r;
  // The front end's window in the host form that carries it; the form closes the centre.
  using RunFn = int32_t (*)(const char* a, const char* xml, int32_t mode);
  auto run = reinterpret_cast<RunFn>(BridgeEntry("RunOLBCenter"));
  if (!run) {
    LogError(LX_HERE, "OLB::centre: the bridge has no entry RunOLBCenter");
    return kNoEntry;
  }
  int32_t window = run("", xml.c_str(), mode);
  HWND hosted = reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(window)));
  CLXFormHostingDotNetCtrl* host =
      window == 0
          ? nullptr
          : CLXFormHostingDotNetCtrl::Open(hosted, static_cast<uint32_t>(kFrontEndForm), false);
  return Running(Centre::kNative, host ? host->GetFormWindow() : nullptr);
}

long COLBCenterMasterController::RunWPFOLBCenter(const char* /*text*/, int32_t mode) {
  if (RefusedByAccessGate()) return 0;
  if (IsWPFOLBCenterRunning()) {
    WMSelectWindow(m_centreForm);
    return 0;
  }
  long r = InitializeBridge();
  if (r != 0 || !OKToOpen()) return r;
  Util::TString xml;
  r = SelectFI(FirstBankWithOnlineAccounts().c_str());
  if (r == 0)
    r = COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, xml);
  if (auto load = reinterpret_cast<LoadDataFn>(BridgeEntry("LoadOLBCenterData")))
    load("", "", xml.c_str(), mode);
  long opened = Open(Centre::kWPF, "LaunchOLBCenter", xml.c_str(), mode);
  return r != 0 ? r : opened;
}

long COLBCenterMasterController::RunAdvancedOLBCenter(const char* /*text*/, int32_t mode) {
  if (RefusedByAccessGate()) return 0;
  COLBWorkflowMasterController* workflow = COLBWorkflowMasterController::GetInstance();
  if (!workflow->HasUSDAccount(true)) return 0;  // it told the user why
  bool enabled = IsAdvancedOnlineBankingEnabled();
  if (enabled && IsAdvancedOLBCenterRunning()) {
    if (workflow->IsAccountSummaryOpen())
      workflow->ActivateAccountSummaryWindow();
    else
      WMSelectWindow(m_advancedForm);
    return 0;
  }
  long r = InitializeBridge();
  if (r != 0 || !OKToOpen()) return r;
  std::string first = FirstBankWithOnlineAccounts();
  Util::TString xml;
  if (first.empty()) {
    r = kNoBank;
  } else {
    r = SelectFI(first.c_str());
    if (r == 0)
      r = COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, xml);
  }
  // The host's switch of the advanced bank feeds is off unless its INI turns it on; the
  // advanced mode's centre opens either way, so that the mode the company chose shows.
  if (auto load = reinterpret_cast<LoadDataFn>(BridgeEntry("LoadAdvanceBankfeedsData")))
    load("", "", xml.c_str(), mode);
  long opened = Open(Centre::kAdvanced, "LaunchAdvancedBankFeeds",
                     AdvancedData(BanksWithOnlineAccounts()), mode);
  return r != 0 ? r : opened;
}

// ---- the windows -------------------------------------------------------------------------------

bool COLBCenterMasterController::IsWPFOLBCenterRunning() const {
  return m_running == Centre::kWPF && FormWinIsOpen(m_centreForm);
}

bool COLBCenterMasterController::IsAdvancedOLBCenterRunning() const {
  return m_running == Centre::kAdvanced && FormWinIsOpen(m_advancedForm);
}

bool COLBCenterMasterController::IsCentreVisible() const {
  return m_centreShown && FormWinIsOpen(m_centreForm);
}

bool COLBCenterMasterController::IsAdvancedCentreVisible() const {
  return m_advancedShown && FormWinIsOpen(m_advancedForm);
}

HWND COLBCenterMasterController::CentreWindow() const { return m_centreForm; }

HWND COLBCenterMasterController::AdvancedCentreWindow() const { return m_advancedForm; }

void COLBCenterMasterController::OnCenterFormDestroyed(HWND form) {
  if (!form || (form != m_centreForm && form != m_advancedForm)) return;
  if (form == m_centreForm) {
    m_centreForm = nullptr;
    m_centreShown = false;
  }
  if (form == m_advancedForm) {
    m_advancedForm = nullptr;
    m_advancedShown = false;
  }
  if (m_centreForm || m_advancedForm) return;
  // The last centre window: the bank feeds it showed close with it (a Transactions List the
  // user still works in keeps its workflow), then the centre closes as its front end closes
  // it, giving exclusive use back.
  COLBWorkflowMasterController* workflow = COLBWorkflowMasterController::GetInstance();
  if (!WorkflowForms().transListForm) workflow->CleanUp();
  if (auto clean = reinterpret_cast<NoticeFn>(BridgeEntry("CleanAdvanceBankfeeds"))) clean();
  Util::TString none;
  WorkflowFormCommands::CloseAccSummaryWindow(*workflow, none);
  if (m_centerData || m_bridge) {
    ClosingOLBCenter(none);
  } else {
    ReleaseCentreObjects();
  }
}

void COLBCenterMasterController::OnNativeCentreClosed(HWND form) {
  if (!form || form != m_centreForm) return;
  m_centreForm = nullptr;
  m_centreShown = false;
  // The close gives exclusive use back, asking once in multi-user mode.
  Util::TString none;
  ClosingOLBCenter(none);
}

long COLBCenterMasterController::NotifyAdvancedTransactionListChanged() {
  if (!IsAdvancedCentreVisible()) return 0;
  if (auto notify = reinterpret_cast<NoticeFn>(
          BridgeEntry("HandleAdvancedBankfeedsTransactionListNotification")))
    notify();
  return 0;
}

long COLBCenterMasterController::CloseWorkflowTransactionList(const char* /*argument*/) {
  return COLBWorkflowMasterController::GetInstance()->CloseTransactionsList();
}

long COLBCenterMasterController::CloseWorkflowTransactionList(Util::TString& inOut) {
  return CloseWorkflowTransactionList(inOut.c_str());
}

void COLBCenterMasterController::Reset() {
  // Forgotten before they close, so that closing them is no close of the centre.
  HWND forms[] = {m_centreForm, m_advancedForm};
  m_centreForm = m_advancedForm = nullptr;
  m_centreShown = m_advancedShown = false;
  for (HWND form : forms)
    if (FormWinIsOpen(form)) FormWinAbort(form);
  ReleaseCentreObjects();
  ReleaseBridge();
  m_running = Centre::kNone;
  m_shown = 0;
  m_hasFdpBanks = false;
  m_display = true;
  m_acquireCompleted = true;
  m_liveConnection = false;
  m_workflowRunning = false;
  m_popupDialogOpen = false;
  m_xppEnabledUI = false;
  m_dirty = false;
  m_fdpReloadPending = false;
}
