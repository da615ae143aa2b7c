// The centre controller is made on first use and kept until the module is unloaded.
// Map: construction and teardown; the bridge; the centre data handed to the front end; the run
// operations and their windows; the advanced centre's notices. The commands are in
// center_dispatch.cpp.
#include "centre/master_controller.h"

#include <string>
#include <utility>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"
#include "host/winuser.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "centre/center_sinks.h"
#include "centre/data/center_data_provider.h"
#include "centre/data/center_view.h"
#include "centre/inbox_list.h"
#include "centre/model/center_data.h"
#include "payments/outbox_list.h"

namespace {

constexpr int32_t kFrontEndForm = 198;
constexpr int32_t kAdvancedForm = 229;
constexpr int32_t kViewText = 2;
constexpr long kNoBridge = -319;
constexpr long kNoEntry = -308;
constexpr long kNoBank = -312;
constexpr size_t kBankNameSize = 64;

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

// Each bank with its counts ("B"), then its accounts ("A"): the items the bank's outbox holds
// and those its inbox holds, as the company file has them.
std::string ExpressData() {
  std::string data;
  for (const std::string& bank : BanksWithOnlineAccounts()) {
    OutboxItems outbox;
    InboxItems inbox;
    size_t toSend = BuildBankOutbox(bank.c_str(), outbox);
    size_t received = BuildBankInbox(bank.c_str(), inbox, nullptr);
    data += "B\t" + Field(bank) + "\t" + std::to_string(toSend) + "\t" + std::to_string(received) +
            "\n";
    for (const auto& account : AccountsAt(bank)) data += "A\t" + Field(account.second) + "\n";
  }
  return data;
}

// Each online account with its downloaded and matched bank-feeds transactions ("F"). The
// workflow is started for each account and dropped again.
std::string AdvancedData(const std::vector<std::string>& banks) {
  std::string data;
  COLBWorkflowMasterController* workflow = COLBWorkflowMasterController::GetInstance();
  for (const std::string& bank : banks) {
    for (const auto& [recNum, name] : AccountsAt(bank)) {
      size_t downloaded = 0, matched = 0;
      if (workflow->StartWorkflow(recNum) == 0 && workflow->GetWorkflowData()) {
        COLBWorkflowData& feeds = *workflow->GetWorkflowData();
        downloaded = feeds.GetDownloadedTxns() ? feeds.GetDownloadedTxns()->GetItems().size() : 0;
        matched = feeds.GetMatchedPairs().size();
      }
      workflow->CleanUpWorkflow();
      data += "F\t" + Field(name) + "\t" + Field(bank) + "\t" + std::to_string(downloaded) + "\t" +
              std::to_string(matched) + "\n";
    }
  }
  return data;
}

long CentreFormProc(HWND form, short event, int32_t /*object*/, intptr_t /*param*/) {
  if (event == kFormEventDestroy)
    COLBCenterMasterController::GetInstance()->OnCenterFormDestroyed(form);
  return 0;
}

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
  if (!BridgeEntry("RunOLBCenter") && !BridgeEntry("LaunchOLBCenter") &&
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
  HWND& form = advanced ? m_advancedForm : m_centreForm;
  if (!form) {
    form = FormWinCreate(GetOnlineInstance(), advanced ? kAdvancedForm : kFrontEndForm,
                         &CentreFormProc, nullptr, nullptr, nullptr, false, nullptr);
    if (!form) return 0;
  }
  FormMgrSetObjTitle(form, kViewText, view.c_str());
  m_running = centre;
  (advanced ? m_advancedShown : m_centreShown) = m_display;
  if (m_display) ++m_shown;
  LogProgress(LX_HERE, "OLB::centre: the %s centre is %s", kNames[static_cast<int>(centre)],
              m_display ? "shown" : "built");
  return 0;
}

long COLBCenterMasterController::RunOLBCenter(const char* /*text*/, int32_t mode) {
  if (m_centreForm && m_running == Centre::kNative) {
    WMSelectWindow(m_centreForm);
    return 0;
  }
  long result = InitializeBridge();
  if (result != 0) return result;
  SetRemindOnLeaving(true);
  return Open(Centre::kNative, "RunOLBCenter", ExpressData(), mode);
}

long COLBCenterMasterController::RunWPFOLBCenter(const char* /*text*/, int32_t mode) {
  if (IsWPFOLBCenterRunning()) {
    WMSelectWindow(m_centreForm);
    return 0;
  }
  long result = InitializeBridge();
  if (result != 0) return result;
  return Open(Centre::kWPF, "LaunchOLBCenter", ExpressData(), mode);
}

long COLBCenterMasterController::RunAdvancedOLBCenter(const char* /*text*/, int32_t mode) {
  if (IsAdvancedOnlineBankingEnabled() && IsAdvancedOLBCenterRunning()) {
    WMSelectWindow(m_advancedForm);
    return 0;
  }
  long result = InitializeBridge();
  if (result != 0) return result;
  std::vector<std::string> banks = BanksWithOnlineAccounts();
  long opened = Open(Centre::kAdvanced, "LaunchAdvancedBankFeeds", AdvancedData(banks), mode);
  return banks.empty() ? kNoBank : opened;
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
  if (form == m_centreForm) {
    m_centreForm = nullptr;
    m_centreShown = false;
  }
  if (form == m_advancedForm) {
    m_advancedForm = nullptr;
    m_advancedShown = false;
  }
  if (!m_centreForm && !m_advancedForm) {
    ReleaseCentreObjects();
    ReleaseBridge();
  }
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
  for (HWND form : {m_centreForm, m_advancedForm})
    if (FormWinIsOpen(form)) FormWinAbort(form);
  m_centreForm = m_advancedForm = nullptr;
  m_centreShown = m_advancedShown = false;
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
