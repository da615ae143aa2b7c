// The centre's data while a centre is open, and how a change made elsewhere reaches the shown
// centre's front end: a refresh request marks the data dirty, and a reload hands the data over
// again through the bridge's entries. Map: the centre's objects; the hand-over; the refresh
// requests and the advanced centre's notices.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/preflib.h"
#include "host/utilcore/files.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/workflow/workflow_forms.h"
#include "base/download_notifications.h"
#include "base/log.h"
#include "centre/center_sinks.h"
#include "centre/center_tx_lists.h"
#include "centre/data/center_data_provider.h"
#include "centre/master_controller.h"
#include "centre/model/center_data.h"
#include "centre/model/center_xml.h"

namespace {

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr long kNoEntry = -308;
constexpr long kCannotConvert = -306;
// The front end's view of the bank-feeds Transactions List: 0 while it is open, else 2.
constexpr int32_t kTransactionListOpen = 0;
constexpr int32_t kTransactionListClosed = 2;

int32_t TransactionListView() {
  return WorkflowForms().transListForm ? kTransactionListOpen : kTransactionListClosed;
}

using NotificationFn = long (*)(const char* a, const char* xml);
using LoadFn = void (*)(const char* a, const char* b, const char* xml, int32_t mode);
using AccountSummaryFn = void (*)(const char* xml);
using EdListFn = void (*)(int32_t listKind, unsigned char enabled, unsigned char selected,
                          unsigned char changed);
using AccountFn = void (*)(const char* xml, int32_t listKind, unsigned char enabled,
                           unsigned char selected, int32_t recNum);
using BalanceFn = void (*)(int32_t recNum, const char* balance);

bool AdvancedMode() {
  PrefsTag* prefs = PrefGetPrefHandle();
  return prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds;
}

}  // namespace

// ---- the centre's objects ----------------------------------------------------------------------

void COLBCenterMasterController::MakeCentreObjects() {
  InstallCentreListProcs();
  m_centerData = std::make_unique<COLBCenterData>();
  m_provider = std::make_unique<COLBCenterDataProvider>();
  m_sinks = std::make_unique<COLBCenterNotifySinks>();
  m_dirty = false;
  m_fdpReloadPending = true;
}

void COLBCenterMasterController::ReleaseCentreObjects() {
  if (m_sinks) m_sinks->DeleteAll();
  m_sinks.reset();
  m_provider.reset();
  m_centerData.reset();
  m_dirty = false;
}

// ---- the hand-over -----------------------------------------------------------------------------

long COLBCenterMasterController::LoadCenterData() {
  if (!m_centerData || !m_provider) return kCannotConvert;
  COLBCenterData& data = *m_centerData;
  long r = m_provider->LoadOnlineBanks(data);
  // The bank-feeds accounts once per centre, when the company has bank-feeds banks.
  if (r == 0 && m_fdpReloadPending && m_hasFdpBanks) {
    r = m_provider->LoadIdxAccounts(data);
    m_fdpReloadPending = false;
  }
  if (r == 0) r = m_provider->LoadOnlineAccounts(data);
  if (r == 0) r = m_provider->LoadBillPayAccounts(data);
  if (r == 0) r = m_provider->LoadInbox(data);
  if (r == 0) r = m_provider->LoadOutbox(data);
  m_provider->SetLoadingFlag(false);
  return r;
}

long COLBCenterMasterController::SelectFI(const char* name) {
  if (!m_centerData) return kCentreInitialization;
  m_centerData->SetSelectedFIName(Util::TString(name ? name : ""));
  LoadCenterData();  // its result is not the selection's
  return 0;
}

long COLBCenterMasterController::HandleFISelectionChange(Util::TString& inOut) {
  if (!m_centerData || !m_provider) return kCentreInitialization;
  if (!FitsCenterFIName(inOut)) return kCentreBankNameTooLong;
  m_provider->SetLoadingFlag(true);  // LoadCenterData clears it
  std::string name = inOut.c_str();
  SelectFI(name.c_str());
  inOut = "";
  return COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, inOut);
}

long COLBCenterMasterController::LoadAndConvert(Util::TString& xml) {
  xml = "";
  long r = LoadCenterData();
  if (r == 0)
    r = COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, xml);
  if (r != 0) xml = "";
  return r;
}

long COLBCenterMasterController::NotifyOLBCenterData(Util::TString& xml) {
  auto notify = reinterpret_cast<NotificationFn>(BridgeEntry("HandleOLBCenterNotification"));
  if (!notify) return kNoEntry;
  if (!m_centerData) return kCannotConvert;
  xml = "";
  if (COLBCenterXMLConverterRuleEngine::GetInstance()->CreateCenterDataXML(*m_centerData, xml) !=
      0) {
    xml = "";
    return kCannotConvert;
  }
  return notify("", xml.c_str());
}

long COLBCenterMasterController::RefreshOLBCenterAndReply(Util::TString& reply) {
  auto notify = reinterpret_cast<NotificationFn>(BridgeEntry("HandleOLBCenterNotification"));
  if (!notify) return kNoEntry;
  if (LoadAndConvert(reply) != 0) return kCannotConvert;
  long r = notify("", reply.c_str());
  if (auto load = reinterpret_cast<LoadFn>(BridgeEntry("LoadOLBCenterData")))
    load("", "", reply.c_str(), TransactionListView());
  return r;
}

long COLBCenterMasterController::ReloadOLBCenterData() {
  auto notify = reinterpret_cast<NotificationFn>(BridgeEntry("HandleOLBCenterNotification"));
  if (!notify) return kNoEntry;
  if (!m_dirty) return 0;
  Util::TString xml;
  LoadAndConvert(xml);
  long r = notify("", xml.c_str());
  if (auto load = reinterpret_cast<LoadFn>(BridgeEntry("LoadOLBCenterData")))
    load("", "", xml.c_str(), TransactionListView());
  m_dirty = false;
  return r;
}

long COLBCenterMasterController::ReloadAdvanceBankfeedsData() {
  auto load = reinterpret_cast<LoadFn>(BridgeEntry("LoadAdvanceBankfeedsData"));
  if (!load) return kNoEntry;
  if (!m_dirty) return 0;
  Util::TString xml;
  long r = LoadAndConvert(xml);
  load("", "", xml.c_str(), 0);
  m_dirty = false;
  return r;
}

long COLBCenterMasterController::ReloadAccountSummaryData() {
  auto summary = reinterpret_cast<AccountSummaryFn>(
      BridgeEntry("HandleAdvanceBankfeedsAccountSummaryDataNotification"));
  if (!summary) return kNoEntry;
  if (!m_dirty) return 0;
  Util::TString xml;
  long r = LoadAndConvert(xml);
  summary(xml.c_str());
  m_dirty = false;
  return r;
}

// ---- refresh requests --------------------------------------------------------------------------

long COLBCenterMasterController::RequestRefresh(bool reloadNow) {
  if (!IsCentreVisible()) return 0;
  m_dirty = true;
  if (reloadNow) ReloadOLBCenterData();
  return 0;
}

long COLBCenterMasterController::OnOnlineItemsChanged() {
  // The advanced mode shows the account summary, never the express centre's window.
  if (AdvancedMode()) return OnAccountSummaryChanged();
  if (IsCentreVisible()) {
    m_dirty = true;
    ReloadOLBCenterData();
  }
  return 0;
}

long COLBCenterMasterController::OnAccountSummaryChanged() {
  if (IsAdvancedCentreVisible()) {
    m_dirty = true;
    ReloadAccountSummaryData();
  }
  return 0;
}

long COLBCenterMasterController::OnAdvancedTransactionsDownloaded(int32_t /*recNum*/) {
  if (IsAdvancedCentreVisible()) {
    m_dirty = true;
    ReloadAdvanceBankfeedsData();
  }
  return 0;
}

long COLBCenterMasterController::NotifyAccountBalanceChanged(int32_t recNum, const char* balance) {
  if (IsAdvancedCentreVisible()) {
    if (auto notify = reinterpret_cast<BalanceFn>(
            BridgeEntry("HandleAdvancedBankFeedsActBalChangedNotification")))
      notify(recNum, balance ? balance : "");
  }
  return OnAccountSummaryChanged();
}

long COLBCenterMasterController::RefreshAdvancedAccount(int32_t listKind, bool enabled,
                                                        bool selected, int32_t recNum) {
  if (!IsAdvancedCentreVisible()) return 0;
  auto notify =
      reinterpret_cast<AccountFn>(BridgeEntry("HandleAdvancedBankfeedsAccountNotification"));
  if (!notify) return kNoEntry;
  Util::TString xml;
  long r = LoadAndConvert(xml);
  notify(xml.c_str(), listKind, enabled ? 1 : 0, selected ? 1 : 0, recNum);
  return r;
}

long COLBCenterMasterController::NotifyAdvancedEdListChanged(int32_t listKind, bool enabled,
                                                             bool selected, bool changed) {
  if (!IsAdvancedCentreVisible()) return 0;
  if (auto notify =
          reinterpret_cast<EdListFn>(BridgeEntry("HandleAdvancedBankfeedsEdListNotification")))
    notify(listKind, enabled ? 1 : 0, selected ? 1 : 0, changed ? 1 : 0);
  return 0;
}

void COLBCenterMasterController::RefreshAccountFromManageConnection(const char* recNumText) {
  CNotifyDataTranxDownloaded data(recNumText ? std::atoi(recNumText) : 0);
  CNotify<CNotifyDataTranxDownloaded>::NotifyAll(&data);
}
