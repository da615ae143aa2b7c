// The workflow controller's part that the provider, the model's notices and the console use.
#include "bankfeeds/workflow/workflow_controller.h"

#include <cstring>

#include "host/toollib/dates.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_source.h"

namespace {

constexpr uint32_t kMatchDaysBefore = 60;
constexpr uint32_t kMatchDaysAfter = 30;
constexpr long kNoRegisterCriteria = -124;
constexpr long kNoAutoMatchCriteria = -125;
constexpr long kCandidateAbsent = -189;

COLBWorkflowMasterController*& Instance() {
  static COLBWorkflowMasterController* instance = nullptr;
  return instance;
}

DateType32 DateOfPacked(uint32_t packed) {
  return DateType32(static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF),
                    static_cast<int>(packed >> 16));
}

// Every list the controller opens follows the register, so that changes reach the workflow.
TCritType* NewCriteria(int32_t accountRecNum, DateType32 low, DateType32 high) {
  auto* criteria = new TCritType();
  criteria->search.account = accountRecNum;
  criteria->lowDate = low;
  criteria->highDate = high;
  criteria->flags |= kCritFollowChanges;
  return criteria;
}

}  // namespace

COLBWorkflowMasterController* COLBWorkflowMasterController::GetInstance() {
  if (!Instance()) Instance() = new COLBWorkflowMasterController();
  return Instance();
}

void COLBWorkflowMasterController::DeleteInstance() {
  delete Instance();
  Instance() = nullptr;
}

COLBWorkflowMasterController::COLBWorkflowMasterController()
    : m_provider(std::make_unique<COLBWorkflowDataProvider>()) {
  InsertCommands();
  // A new controller starts a new batch of date questions.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  SetWorkflowListener(this);  // the provider's lists report here from now on
}

COLBWorkflowMasterController::~COLBWorkflowMasterController() {
  if (WorkflowListener() == this) SetWorkflowListener(nullptr);
  // The lists go first: closing them tells nobody, and no callback may reach a dead data.
  m_provider.reset();
  if (m_sinks) m_sinks->DeleteAll();
}

int32_t COLBWorkflowMasterController::StartWorkflow(int32_t accountRecNum) {
  CleanUpWorkflow();
  m_ownData = std::make_unique<COLBWorkflowData>();
  m_data = m_ownData.get();
  m_data->SetMatchDaysBefore(kMatchDaysBefore);
  m_data->SetMatchDaysAfter(kMatchDaysAfter);
  m_provider = std::make_unique<COLBWorkflowDataProvider>();
  m_provider->LoadUIStrings();
  m_sinks = std::make_unique<COLBWorkflowNotifySinks>();
  m_windowClosed = false;
  return LoadWorkflowData(accountRecNum, *m_data);
}

void COLBWorkflowMasterController::CleanUpWorkflow() {
  m_provider = std::make_unique<COLBWorkflowDataProvider>();
  if (m_sinks) m_sinks->DeleteAll();
  m_sinks.reset();
  m_data = nullptr;
  m_ownData.reset();
  m_notices.clear();
  m_refreshes = 0;
  m_manualMatchRefreshes = 0;
}

int32_t COLBWorkflowMasterController::LoadRegisterTransactions(COLBWorkflowData& data) {
  COLBWorkflowData* previous = m_data;
  m_data = &data;
  data.ClearLXRegisterTxns();
  data.ClearLXTxns();
  int32_t account = data.GetCurrentAccountRecNum();
  // The lists report their rows as they are made; the front end hears of it once, after.
  m_refreshGate = false;
  int32_t status = 0;
  TCritType* criteria = nullptr;
  COLBWorkFlowMatchingRuleEngine::GetRegisterCriteria(account, &criteria);
  status = static_cast<int32_t>(m_provider->OpenRegisterTxList(&criteria));
  delete criteria;
  criteria = nullptr;
  if (status == 0 &&
      COLBWorkFlowMatchingRuleEngine::GetAutoMatchCriteria(account, data, &criteria) == 0)
    m_provider->OpenAutoMatchTxList(&criteria, &data);
  delete criteria;
  m_refreshGate = true;
  if (&data != m_ownData.get()) {
    m_provider->CloseMatchLists();
    m_data = previous;
  }
  return status;
}

int32_t COLBWorkflowMasterController::GetCurrentAccountRecNum() const {
  return m_data ? m_data->GetCurrentAccountRecNum() : -1;
}

long COLBWorkflowMasterController::GetCurrentAccountType(Util::TString& out) const {
  if (m_data) m_data->GetCurrentAccountTypeName(out);
  return 0;
}

long COLBWorkflowMasterController::HandleDataChange(const COLBWorkflowDataChangeInfo& info) {
  CWorkflowNoticeRecord record;
  record.kind = info.GetKind().c_str();
  record.changeType = info.GetChangeType().c_str();
  record.oldLongName = info.GetOldLongName().c_str();
  record.newLongName = info.GetNewLongName().c_str();
  record.currentAccount = info.GetCurrentAccountFlag() != 0;
  record.nameType = info.GetNameTypeFlag() != 0;
  m_notices.push_back(record);
  if (record.currentAccount) {
    // The account the centre shows is gone: the window closes.
    m_windowClosed = true;
    return 0;
  }
  if (record.kind == "DownloadedTransactions") {
    if (m_data) m_provider->ReadDownloadedTransactions(*m_data);
    RefreshFrontEnd();
  } else if (record.kind == "LXNamesList") {
    m_namesChanged = true;
  } else if (record.kind == "Preferences") {
    if (m_data) GetWorkflowDataSource().ReadConstraints(*m_data);
  } else if (record.kind == "AccountsList") {
    if (m_data) m_provider->ReadLXAccounts(*m_data);
    m_accountsChanged = true;
  } else if (record.kind == "Classes") {
    m_classesChanged = true;
  }
  return 0;
}

long COLBWorkflowMasterController::HandleNameMerge(int32_t mergedAway, int32_t kept) {
  return m_provider->HandleNameMerge(mergedAway, kept);
}

bool COLBWorkflowMasterController::IsTargetDownloaded(const TargType* target) const {
  return target && target->GetClearedState() == kClearedDownloaded;
}

void COLBWorkflowMasterController::RefreshFrontEnd() {
  if (m_refreshGate) ++m_refreshes;
}

void COLBWorkflowMasterController::PostManualMatchRefresh() {
  if (m_refreshGate) ++m_manualMatchRefreshes;
}

long COLBWorkflowMasterController::OnAutoMatchTxnAdded(const TargType* target) {
  CLXTxnItem item;
  bool valid = false;
  long result = m_provider->ReadAutoMatchLXTxnItemByTarg(target, item, valid);
  if (valid && m_data) m_data->AddLXTxnItem(item);
  RefreshFrontEnd();
  return result;
}

long COLBWorkflowMasterController::OnAutoMatchTxnDeleted(const TargType* target) {
  if (!target || !m_data) return kCandidateAbsent;
  CLXTxnItem item;
  long result = m_data->GetLXTxnItemByID(static_cast<int32_t>(target->GetThisTarg()), item);
  if (result == 0) result = m_data->DeleteLXTxnItem(item);
  RefreshFrontEnd();
  return result;
}

long COLBWorkflowMasterController::OnAutoMatchTxnChanged(const TargType* target) {
  if (!target) return 0;
  CLXTxnItem item;
  bool valid = false;
  long result = m_provider->ReadAutoMatchLXTxnItemByTarg(target, item, valid);
  if (m_data) {
    CLXTxnItem old;
    if (m_data->GetLXTxnItemByID(static_cast<int32_t>(target->GetThisTarg()), old) == 0)
      m_data->DeleteLXTxnItem(old);
    if (valid) m_data->AddLXTxnItem(item);
  }
  RefreshFrontEnd();
  return result;
}

long COLBWorkflowMasterController::OnRegisterTxnAdded(const TargType* target) {
  if (!m_data) return 0;
  CLXRegisterTxnItem item;
  bool valid = false;
  long result = m_provider->ReadLXRegisterTxnItemByTarg(target, item, valid, *m_data);
  if (valid) m_data->AddOrUpdateLXRegisterTxn(item);
  PostManualMatchRefresh();
  return result;
}

long COLBWorkflowMasterController::OnRegisterTxnDeleted(const TargType* target) {
  if (!target || !m_data) return 0;
  CLXRegisterTxnItem item;
  long result = m_data->GetLXRegisterTxnByID(static_cast<int32_t>(target->GetThisTarg()), item);
  if (result == 0) result = m_data->DeleteLXRegisterTxn(item.id);
  PostManualMatchRefresh();
  return result;
}

long COLBWorkflowMasterController::OnRegisterTxnChanged(const TargType* target) {
  if (!target || !m_data) return 0;
  CLXRegisterTxnItem item;
  bool valid = false;
  long result = m_provider->ReadLXRegisterTxnItemByTarg(target, item, valid, *m_data);
  m_data->DeleteLXRegisterTxn(static_cast<int32_t>(target->GetThisTarg()));
  if (valid) m_data->AddOrUpdateLXRegisterTxn(item);
  PostManualMatchRefresh();
  return result;
}

long COLBWorkflowMasterController::SetOpenBillsChanged() {
  m_openBillsChanged = true;
  return 0;
}

long COLBWorkflowMasterController::SetOpenInvoicesChanged() {
  m_openInvoicesChanged = true;
  return 0;
}

long COLBWorkflowMasterController::SetUndepositedFundsChanged() {
  m_undepositedFundsChanged = true;
  return 0;
}

bool COLBWorkflowMasterController::DidOpenAPTransactionsChange() {
  bool changed = m_openBillsChanged;
  m_openBillsChanged = false;
  return changed;
}

bool COLBWorkflowMasterController::DidOpenARTransactionsChange() {
  bool changed = m_openInvoicesChanged || m_undepositedFundsChanged;
  m_openInvoicesChanged = false;
  m_undepositedFundsChanged = false;
  return changed;
}

bool COLBWorkflowMasterController::DoesTextContain(const char* text, const char* pattern) const {
  return TextContains(text, pattern);
}

long COLBWorkFlowMatchingRuleEngine::GetRegisterCriteria(int32_t accountRecNum,
                                                         TCritType** criteria) {
  if (!criteria) return kNoRegisterCriteria;
  *criteria = NewCriteria(accountRecNum, DateType32(1, 1, 1901), DateType32(12, 31, 9999));
  return 0;
}

long COLBWorkFlowMatchingRuleEngine::GetAutoMatchCriteria(int32_t accountRecNum,
                                                          const COLBWorkflowData& data,
                                                          TCritType** criteria) {
  if (!criteria || !data.HasMatchStartDate()) return kNoAutoMatchCriteria;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t before = 0;
  uint32_t after = 0;
  COLBDatePair::GetFirst(data.GetMatchDateRange(), start);
  COLBDatePair::GetSecond(data.GetMatchDateRange(), end);
  COLBDatePair::GetFirst(data.GetMatchDateMargins(), before);
  COLBDatePair::GetSecond(data.GetMatchDateMargins(), after);
  *criteria = NewCriteria(accountRecNum, DateSub(DateOfPacked(start), static_cast<int32_t>(before)),
                          DateAdd(DateOfPacked(end), static_cast<int32_t>(after)));
  return 0;
}
