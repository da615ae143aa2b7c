// The workflow controller's set-up, loading and reactions: the bridge and its entries, the
// open of an account under its locks, the full load with recognition and matching, the
// notices of changes made elsewhere and the register lists' callbacks.
#include "bankfeeds/workflow/workflow_controller.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/tracklib.h"
#include "host/uicmd.h"
#include "host/utilcore/files.h"
#include "host/utilcore/folders.h"
#include "host/utilcore/strings.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/service/advanced_bank_feeds.h"
#include "bankfeeds/workflow/notify_sinks.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// SetUp writes both margins into every new data object, so margins set on the data elsewhere last
// only until the next SetUp.
constexpr uint32_t kMatchDaysBefore = 60;
constexpr uint32_t kMatchDaysAfter = 30;
// OnAutoMatchTxnDeleted answers this when it has no target or no data to look in; the register's
// counterpart answers 0 in that case.
constexpr long kCandidateAbsent = -189;
constexpr const char* kWorkflowIndent = "     ";
constexpr int32_t kTrackTextEvent = 197;
constexpr short kNoUSDTransactionList = 112;
constexpr short kNoUSDRulesList = 113;
constexpr short kProductName = 7;

// Returned by reference to the static pointer, so GetInstance and DeleteInstance can assign
// through it as well as read it.
COLBWorkflowMasterController*& Instance() {
  static COLBWorkflowMasterController* instance = nullptr;
  return instance;
}

PrefsTag* Prefs() { return PrefGetPrefHandle(); }

}  // namespace

// Creates the controller on the first call and again after a DeleteInstance. The pointer stays
// owned here: callers must not delete it, nor keep it across DeleteInstance.
COLBWorkflowMasterController* COLBWorkflowMasterController::GetInstance() {
  if (!Instance()) Instance() = new COLBWorkflowMasterController();
  return Instance();
}

// May answer null. It is for callers that must not bring a controller into being merely by asking.
COLBWorkflowMasterController* COLBWorkflowMasterController::GetExistingInstance() {
  return Instance();
}

// The pointer is nulled only after the destructor has run, so code reached while the forms close
// still gets this controller and not a second, new one. With no instance, the delete does nothing.
void COLBWorkflowMasterController::DeleteInstance() {
  delete Instance();
  Instance() = nullptr;
}

// The provider is made here and not left to SetUp, because methods such as HandleNameMerge use
// m_provider without a null check and may be called before any account is open.
COLBWorkflowMasterController::COLBWorkflowMasterController()
    : m_provider(std::make_unique<COLBWorkflowDataProvider>()),
      m_commands([](const std::string& a, const std::string& b) {
        // CompareStrings decides both order and identity of the keys: two command names it calls
        // equal count as the same key, whatever operator== would say.
        return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
      }),
      m_helpTopics([](const std::string& a, const std::string& b) {
        return Util::CompareStrings(a.c_str(), b.c_str(), 0) == Util::kLess;
      }) {
  InsertCommands();
  InsertMatchingCommands();
  InsertRuleCommands();
  InsertCreationCommands();
  // A new controller starts a new batch of date questions.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  SetWorkflowListener(this);  // the provider's lists report here from now on
}

COLBWorkflowMasterController::~COLBWorkflowMasterController() {
  // The forms close while the controller they report to is still whole.
  CloseWorkflowForms();
  // Steps down only if still registered, so a listener that took over in the meantime is not
  // cleared.
  if (WorkflowListener() == this) SetWorkflowListener(nullptr);
  // The lists go first: closing them tells nobody, and no callback may reach a dead data.
  m_provider.reset();
  if (m_sinks) m_sinks->DeleteAll();
  m_reconcileLock.reset();
  UnloadBridge();
}

// ---- the bridge --------------------------------------------------------------------------------

void COLBWorkflowMasterController::LoadBridge() {
  // SetUp calls this on every open; a library already loaded is kept with its entries. When the
  // library cannot be loaded the entries stay null, so each use has to test its entry first, as
  // ReadPatternFiles and the DoesText methods do.
  if (m_bridge.library) return;
  // By its absolute path in the installation's folder: a library of that name elsewhere on
  // the search path never runs in the host.
  void* library = LoadNetBridge();
  if (!library) return;
  m_bridge.library = library;
  auto entry = [library](const char* name) { return Util::GetLibraryEntry(library, name); };
  // Takes the function type from the slot itself, so the cast and the field cannot disagree.
  // Nothing checks that the library's function really has that signature: a change to a slot's
  // type needs the same change on the library's side.
  auto typed = [&entry](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(entry(name));
  };
  m_bridge.runWorkflow = entry("RunOLBWorkflow");
  typed(m_bridge.handleNotification, "HandleOLBWorkflowNotification");
  typed(m_bridge.handleDataChange, "HandleOLBWorkflowDataChange");
  m_bridge.runAliasMgmt = entry("RunOLBAliasMgmt");
  m_bridge.runAddMultiple = entry("RunOLBAddMultiple");
  m_bridge.handleAliasNotification = entry("HandleOLBAliasNotification");
  m_bridge.cleanPayeeName = entry("OLBWorkflowCleanPayeeName");
  typed(m_bridge.readPatternFiles, "OLBWorkflowReadPatternFiles");
  typed(m_bridge.startsWith, "DoesTextStartWith");
  typed(m_bridge.endsWith, "DoesTextEndWith");
  typed(m_bridge.contains, "DoesTextContain");
  m_bridge.loadAliasMgmtData = entry("LoadOLBAliasMgmtData");
  typed(m_bridge.runWPFWorkflow, "RunOLBWPFWorkflow");
  m_bridge.cleanWorkflow = entry("CleanOLBWorkflow");
  m_bridge.getRect = entry("GetRectForOlbWorkFlowView");
  m_bridge.finishLater = entry("TransactionListFinishLater");
  m_bridge.resetSelectedItem = entry("ResetSelectedItemInGrid");
  m_bridge.focusAdvanced = entry("FocusAdvancedBankfeeds");
  m_bridge.cleanAccountSummary = entry("CleanAccountSummary");
  typed(m_bridge.resetUnmatchedFlag, "ResetUnmatchedFlag");
}

// Replacing the whole structure nulls the entries together with the library. An entry left behind
// would still pass the null tests and lead a call into unloaded code.
void COLBWorkflowMasterController::UnloadBridge() {
  if (m_bridge.library) Util::FreeCheckedLibrary(m_bridge.library);
  m_bridge = CWorkflowBridge();
}

// An answer of 0 means either that there is no entry or that the files were not read. SetUp
// ignores the answer, so an account still opens without the patterns. As LoadBridge returns early
// for a loaded library, an entry nulled here stays null through later SetUps.
long COLBWorkflowMasterController::ReadPatternFiles() {
  if (!m_bridge.readPatternFiles) return 0;
  std::string folder = Util::ReDirectFile::GetDirectoryFromId(1) + "components/olb/workflow/";
  long answer = m_bridge.readPatternFiles(folder.c_str());
  // Files that cannot be read are not asked for again until the bridge is loaded again.
  if (static_cast<int32_t>(answer) == 0) m_bridge.readPatternFiles = nullptr;
  return answer;
}

// ---- set-up and clean-up ---------------------------------------------------------------------

long COLBWorkflowMasterController::SetUp() {
  // Rebuilds the state for one account from nothing; only the bridge carries over.
  // OpenWorkflowForAccount and StartWorkflow run CleanUp first, so that pending accepts are sent
  // while the data they belong to still exists.
  LoadBridge();
  // The lists go before the data their callbacks fill.
  m_provider.reset();
  m_sinks.reset();
  m_engine.reset();
  // m_data is only a view, normally of m_ownData, and is nulled first because the assignment below
  // destroys the object it points to.
  m_data = nullptr;
  m_ownData = std::make_unique<COLBWorkflowData>();
  m_data = m_ownData.get();
  m_data->SetMatchDaysBefore(kMatchDaysBefore);
  m_data->SetMatchDaysAfter(kMatchDaysAfter);
  m_provider = std::make_unique<COLBWorkflowDataProvider>();
  // The engine holds on to this controller and asks it for the mode, the date threshold and the
  // text comparisons. Its rule sets must be initialised before ApplyRulesAndMatch first uses it.
  m_engine = std::make_unique<COLBWorkFlowMatchingRuleEngine>(*this);
  m_engine->InitRuleSets();
  ReadPatternFiles();
  long result = m_provider->LoadUIStrings();
  // Without the interface strings there are no sinks, which is why they are null-tested wherever
  // they are used. The flags below are reset even then, and the failure is returned at the end for
  // the caller to stop on.
  if (result == 0) m_sinks = std::make_unique<COLBWorkflowNotifySinks>();
  m_pendingRefresh = false;
  m_reactToRegisterChanges = true;
  m_namesChanged = m_classesChanged = m_accountsChanged = false;
  m_preferencesChanged = 0;
  m_registerReloadNeeded = true;
  m_ignoreNameChanges = false;
  m_gridRowActive = false;
  m_windowClosed = false;
  m_notices.clear();
  m_refreshes = 0;
  m_manualMatchRefreshes = 0;
  return result;
}

void COLBWorkflowMasterController::CleanUp() {
  // Accepts that nothing sent to the service yet are sent now; what it refuses stays kept in
  // the company file for the account's next open.
  if (m_data && !m_pendingIdxUpdates.empty()) UpdateBulkIdxTransaction();
  // release() gives up ownership before the lock is handed over, so the smart pointer does not let
  // go of the same lock a second time.
  if (m_reconcileLock) ReleaseReconcileFeatureLock(m_reconcileLock.release());
  // The lists close before the data they fill goes.
  m_provider = std::make_unique<COLBWorkflowDataProvider>();
  if (m_sinks) m_sinks->DeleteAll();
  m_sinks.reset();
  m_data = nullptr;
  m_ownData.reset();
  // The data's rule list holds plain pointers into this store, so the store is emptied only after
  // the data is gone.
  m_ruleStore.clear();
  m_engine.reset();
  m_idxFlag = false;
  m_pendingIdxUpdates.clear();
  m_notices.clear();
  m_refreshes = 0;
  m_manualMatchRefreshes = 0;
}

// ---- opening an account ------------------------------------------------------------------------

bool COLBWorkflowMasterController::HasUSDAccount(bool forTransactionList) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (account.IsValid() && account.IsUSDCurrency()) return true;
  }
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kWorkflowErrors,
                   forTransactionList ? kNoUSDTransactionList : kNoUSDRulesList);
  MU_Message message;
  message.SetInstance(GetOnlineInstance());
  message.SetResGroup(StringList::kCategorization);
  message.SetTitleRes(kProductName);
  message.SetMessageString(text.c_str());
  message.ShowMessage();
  return false;
}

// Outside testing mode the text is a record number: "42abc" gives 42, and null or text without
// leading digits gives 0. The answer is 0 (success) even when no such account exists, with an
// empty name, so the caller must check the account itself. In testing mode the text is matched
// against short and qualified names. If none fits, recordNumber is untouched and qualifiedName
// holds the last account tried, so neither may be used.
long COLBWorkflowMasterController::ResolveAccount(const char* account, Util::TString& qualifiedName,
                                                  long& recordNumber) {
  const char* text = account ? account : "";
  if (!m_testingMode) {
    // A record number; what follows its digits is no part of it.
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    recordNumber = number;
    CAccnt found(static_cast<int32_t>(number), 1);
    qualifiedName = found.IsValid() ? found.GetQualifiedName() : Util::TString();
    // Its second answer asks for the preferences where currencies are set up.
    if (Prefs() && Prefs()->GetUseMultiCurrency() &&
        OneTimeMessage(nullptr, 2344, nullptr, nullptr) == 2)
      ExecuteCommand("lxw:preferences?tab=checkco");
    return 0;
  }
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt candidate(recNum, 1);
    if (!candidate.IsValid()) continue;
    qualifiedName = candidate.GetQualifiedName();
    if (Util::CompareStrings(candidate.GetName().c_str(), text, 0) == Util::kEqual ||
        Util::CompareStrings(qualifiedName.c_str(), text, 0) == Util::kEqual) {
      recordNumber = recNum;
      return 0;
    }
  }
  return kWorkflowAccountNotFound;
}

// Must run before LoadWorkflowData, which takes the record number and the name back out of the
// data. It does not test m_data, so SetUp has to have run.
void COLBWorkflowMasterController::SetCurrentAccount(int32_t recNum,
                                                     const Util::TString& qualifiedName) {
  CAccnt account(recNum, 1);
  Util::TString type;
  COLBWorkFlowValidationRuleEngine::GetAccountTypeName(account, type);
  m_data->SetCurrentAccountRecNum(recNum);
  m_data->SetCurrentAccountName(qualifiedName);
  m_data->SetCurrentAccountTypeName(type);
}

void COLBWorkflowMasterController::RefreshCurrentAccountInfo() {
  if (!m_data) return;
  CAccnt account(m_data->GetCurrentAccountRecNum(), 1);
  // If the account can no longer be read, the last known name and details stay in place.
  if (!account.IsValid()) return;
  m_data->SetCurrentAccountName(account.GetQualifiedName());
  GetWorkflowDataSource().ReadCurrentAccount(m_data->GetCurrentAccountRecNum(), *m_data);
}

// The checks that may turn the request down come before CleanUp, so an unknown name or a missing
// right leaves the account now open untouched. From CleanUp on the earlier state is gone, even if
// a later step fails. Without a US dollar account the answer is 0 and the document stays as it
// was, because HasUSDAccount has already told the user.
long COLBWorkflowMasterController::OpenWorkflowForAccount(const char* account,
                                                          Util::TString& document) {
  if (!HasUSDAccount(true)) return 0;
  Util::TString qualified;
  long recNum = -1;
  if (long r = ResolveAccount(account, qualified, recNum)) return r;
  if (!FeaturePermissionAvailable(kBankFeedsFeature, 0, true)) return kWorkflowNoRight;
  CleanUp();
  if (long r = SetUp()) return r;
  CAccnt accountObject(static_cast<int32_t>(recNum), 1);
  if (!accountObject.IsValid()) return kWorkflowUnknownAccount;
  if (long r = TakeReconcileLock(accountObject)) return r;
  LockReturnInfoType info;
  accountObject.AcquireUseLock(&info);
  // Only these two states stop the open; with any other answer the load goes ahead.
  if (info.lockState == kLockStateChanged || info.lockState == kLockStateDeleted) {
    // Nobody else may be kept from reconciling an account this open could not use.
    ReleaseReconcileFeatureLock(m_reconcileLock.release());
    return kWorkflowCannotLockAccount;
  }
  if (long r = OpenAccount(static_cast<int32_t>(recNum), qualified)) return r;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateWorkflowDataXML(*m_data, document,
                                                                                  kWorkflowIndent);
}

// The acquire reports failure only as null, so the count of refused writes tells the reasons
// apart. If the count goes from 4 to 5 during the call, the file refused the write; if it stays at
// 4, the account could not be locked. The count must therefore be read before the acquire.
long COLBWorkflowMasterController::TakeReconcileLock(const CAccnt& account) {
  const uint32_t refusedBefore = CompanyWritesRefused();
  m_reconcileLock.reset(AcquireReconcileFeatureLock(account, true));
  if (m_reconcileLock) return 0;
  // A lock the file would not write is no other user's.
  return CompanyWritesRefused() != refusedBefore ? kWorkflowWriteRefused
                                                 : kWorkflowCannotLockAccount;
}

// Loading comes first because DropPendingRows, called within it, puts the accepts kept by an
// earlier run back into m_pendingIdxUpdates. What the bulk update answers is not looked at, so a
// service that cannot be told does not stop the account from opening.
long COLBWorkflowMasterController::OpenAccount(int32_t recNum, const Util::TString& qualifiedName) {
  SetCurrentAccount(recNum, qualifiedName);
  if (long r = LoadWorkflowData()) return r;
  // The service is told now of accepts an earlier run could not tell it.
  if (!m_provider->ReadAcceptsToTell(recNum).empty()) UpdateBulkIdxTransaction();
  return 0;
}

// Opens by record number without the currency check, the permission check, the locks or the XML of
// OpenWorkflowForAccount. A deleted account is refused here explicitly.
int32_t COLBWorkflowMasterController::StartWorkflow(int32_t accountRecNum) {
  CleanUp();
  if (long r = SetUp()) return static_cast<int32_t>(r);
  CAccnt account(accountRecNum, 1);
  if (!account.IsValid() || account.GetDeleted()) return kWorkflowUnknownAccount;
  return static_cast<int32_t>(OpenAccount(accountRecNum, account.GetQualifiedName()));
}

// Works on the account already open and ignores the one passed in. Only the downloaded rows are
// read again; the register rows and candidates are used as the list callbacks have kept them.
long COLBWorkflowMasterController::RefreshWorkflowXML(const char* /*account*/,
                                                      Util::TString& document) {
  if (!m_data || !m_engine) return kWorkflowNullBuffer;
  if (long r = ReloadDownloadedTransactions()) return r;
  if (long r = ApplyRulesAndMatch()) return r;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateWorkflowDataXML(*m_data, document,
                                                                                  kWorkflowIndent);
}

// ---- loading -----------------------------------------------------------------------------------

long COLBWorkflowMasterController::LoadWorkflowData() {
  if (!m_data) return kWorkflowNullBuffer;
  // The account, its downloaded transactions, the window around them, the register and the
  // candidates, the account tree and the constraints.
  int32_t recNum = m_data->GetCurrentAccountRecNum();
  // Copied before the load and put back after it, so the qualified name the account was opened
  // with wins over whatever the load stores.
  Util::TString name = m_data->GetCurrentAccountName();
  // The leading :: is needed: inside the class the member of the same name hides the free
  // function.
  if (long r = ::LoadWorkflowData(recNum, *m_data)) return r;
  if (!name.IsEmpty()) m_data->SetCurrentAccountName(name);
  DropPendingRows();
  return ApplyRulesAndMatch();
}

// Has to run after each read of the downloaded rows and before matching. Example: row 5 carries
// service id "A17" and "A17" is among the kept accepts, so m_pendingIdxUpdates[5] becomes "A17"
// and row 5 leaves the data. A second run sets the same key again and adds nothing.
void COLBWorkflowMasterController::DropPendingRows() {
  // The service still lists a row whose accept waits for the bulk update, but its register
  // line is cleared already: offered again, it would be matched a second time. Those an
  // earlier run kept to tell wait again.
  std::vector<CDownloadedTxnItem> rows;
  m_data->GetDownloadedTxnList(rows);
  // The kept accepts are looked up by service id, so if no row has one there is nothing to compare
  // and they are not read.
  const bool served = std::any_of(rows.begin(), rows.end(), [](const CDownloadedTxnItem& d) {
    return !d.serviceTransactionId.IsEmpty();
  });
  if (served) {
    std::unordered_set<std::string> kept;
    for (const Util::TString& id : m_provider->ReadAcceptsToTell(m_data->GetCurrentAccountRecNum()))
      kept.insert(id.c_str());
    for (const CDownloadedTxnItem& d : rows)
      if (!d.serviceTransactionId.IsEmpty() && kept.count(d.serviceTransactionId.c_str())) {
        m_pendingIdxUpdates[d.id] = d.serviceTransactionId;
        m_idxFlag = true;
      }
  }
  // Covers the accepts of this session as well as those just added, so it runs even when no row
  // had a service id.
  for (const auto& [downloadedId, idx] : m_pendingIdxUpdates)
    m_data->DeleteDownloadedTxn(downloadedId);
}

long COLBWorkflowMasterController::ReloadDownloadedTransactions() {
  if (!m_data) return kWorkflowNullBuffer;
  if (long r = GetWorkflowDataSource().ReadDownloadedTransactions(*m_data)) return r;
  DropPendingRows();
  std::vector<CDownloadedTxnItem> items;
  // Fetched only after the pending rows are dropped, so that a row no longer on offer does not set
  // the start of the match window.
  m_data->GetDownloadedTxnList(items);
  DateType32 earliest;
  COLBWorkFlowMatchingRuleEngine::GetEarliestDownloadedTxnDate(items, earliest);
  m_data->SetMatchStartDate(earliest);
  return 0;
}

// Always answers 0, also without data; HandleDataChange passes that on as the result of a
// preferences notice.
long COLBWorkflowMasterController::LoadConstraints() {
  if (m_data) GetWorkflowDataSource().ReadConstraints(*m_data);
  return 0;
}

// Brings old aliases into the rules, gets the rules for the current mode, then recognises and
// matches. The conversion must precede the rule read, or the rules it has just made would be
// missing from this pass. It works on whatever rows the data holds, so reloads call it after
// DropPendingRows.
long COLBWorkflowMasterController::ApplyRulesAndMatch() {
  if (!m_data || !m_engine) return kWorkflowNullBuffer;
  long result = 0;
  CAliases aliases;
  bool skipRead = false;
  // The classic aliases of the names list are the bank feeds' too (a file that cannot be
  // written keeps what it has).
  m_provider->TakeClassicAliases();
  if (m_provider->NeedsAliasConversion()) {
    // Name aliases of before become renaming rules once.
    m_provider->ReadAliases(aliases, true, false);
    uint32_t rows = 0;
    result = aliases.GetRowCount(&rows);
    // If the aliases cannot be counted, the classic mode skips the rule read and goes on with the
    // rules it already holds. The advanced mode returns this error if it still holds rules, and
    // queries them if it holds none.
    if (result != 0) {
      skipRead = true;
    } else if (rows > 0) {
      Util::TString out;
      m_provider->ConvertAliasesToTxnMappingRules(aliases, out);
      aliases.Clear();
    }
  }
  // The data gets an empty alias set on every path: what was converted now acts as rules and is
  // not to be applied twice.
  aliases.Clear();
  m_data->SetAliases(aliases);
  if (GetBankFeedsMode() != kAdvancedBankFeedsMode) {
    if (!skipRead) {
      // The data's list points into the store the read refills.
      m_data->SetRuleItemList({});
      result = m_provider->ReadTxnMappingRules(m_ruleStore, m_ruleText);
      if (result != 0) return result;
      // Plain pointers; m_ruleStore keeps ownership, so they hold only until the store is next
      // refilled or cleared.
      std::vector<CAliasTxnRule*> rules;
      for (const auto& rule : m_ruleStore) rules.push_back(rule.get());
      m_data->SetRuleItemList(rules);
    }
  } else {
    // Advanced rules that are still valid are kept and not queried again; only an empty list leads
    // to a query. The new rules reach the data through ClearAdvancedRules, which takes them as its
    // argument.
    std::vector<CAdvancedRule*>& kept = m_data->PurgeInvalidAdvancedRules();
    if (kept.empty()) {
      std::vector<CAdvancedRule*> rules;
      if (m_provider->QueryAllAdvancedRules(rules) != 0) return kWorkflowRulesUnread;
      m_data->ClearAdvancedRules(rules);
    } else if (result != 0) {
      return result;
    }
  }
  // Matching runs only if recognition succeeded, while the new alias rules are cleared either way.
  result = m_engine->ProcessAutoRecognition(*m_data);
  m_provider->ClearNewAliasRules();
  if (result == 0) result = m_engine->ProcessAutoMatch(*m_data);
  return result;
}

// Opening the two lists calls OnRegisterTxnAdded and OnAutoMatchTxnAdded for their rows, and those
// write to m_data. That is why m_data is pointed at the caller's object for the duration. Both
// collections are emptied first, since the callbacks only add.
int32_t COLBWorkflowMasterController::LoadRegisterTransactions(COLBWorkflowData& data) {
  COLBWorkflowData* previous = m_data;
  m_data = &data;
  data.ClearLXRegisterTxns();
  data.ClearLXTxns();
  int32_t account = data.GetCurrentAccountRecNum();
  int32_t status = 0;
  {
    // The lists report their rows as they are made; the front end hears of it once, after.
    CReactToRegisterChangesOff quiet(*this);
    TCritType* criteria = nullptr;
    // A criterion that cannot be made is the load's failure, not an empty list.
    status = static_cast<int32_t>(
        COLBWorkFlowMatchingRuleEngine::CreateAllDatesCriteria(account, &criteria));
    if (status == 0) {
      data.SetRegisterBulkRead(true);
      // The status is stored and not returned at once, so that the bulk flag comes off and the
      // criteria are freed after a failure too. The candidates' read below follows the same
      // pattern.
      status = static_cast<int32_t>(m_provider->OpenRegisterTxList(&criteria, &data));
      data.SetRegisterBulkRead(false);
    }
    delete criteria;
    // Nulled because the pointer is used again: if the next criteria are never made, the delete at
    // the end gets null and not memory already freed.
    criteria = nullptr;
    if (status == 0)
      status = static_cast<int32_t>(COLBWorkFlowMatchingRuleEngine::CreateMatchWindowCriteria(
          account, data.GetMatchDateRange(), data.GetMatchDateMargins(), &criteria));
    if (status == 0) {
      // The candidates go into their amounts' buckets together once the list is read.
      data.SetCandidatesBulkRead(true);
      status = static_cast<int32_t>(m_provider->OpenAutoMatchTxList(&criteria, &data));
      data.SetCandidatesBulkRead(false);
    }
    delete criteria;
  }
  // For the controller's own data the match lists stay open, and their callbacks keep it up to
  // date. For another object they are closed before m_data goes back, so no later callback writes
  // rows meant for that object into this one.
  if (&data != m_ownData.get()) {
    m_provider->CloseMatchLists();
    m_data = previous;
  }
  return status;
}

// ---- what the engine asks
// ------------------------------------------------------------------------

int32_t COLBWorkflowMasterController::GetBankFeedsMode() const {
  return Prefs() ? Prefs()->GetBankFeedsMode() : 0;
}

int32_t COLBWorkflowMasterController::GetPartialDateThreshold() const {
  return static_cast<int32_t>(GetDateThresholdForPartiallyMatched());
}

// With no bridge entry the answer is false, so a missing library reads as "no match" and not as an
// error. Null text or pattern is passed as an empty string. The two methods below do the same.
bool COLBWorkflowMasterController::DoesTextContain(const char* text, const char* pattern) const {
  return m_bridge.contains && m_bridge.contains(text ? text : "", pattern ? pattern : "");
}

bool COLBWorkflowMasterController::DoesTextStartWith(const char* text, const char* pattern) const {
  return m_bridge.startsWith && m_bridge.startsWith(text ? text : "", pattern ? pattern : "");
}

bool COLBWorkflowMasterController::DoesTextEndWith(const char* text, const char* pattern) const {
  return m_bridge.endsWith && m_bridge.endsWith(text ? text : "", pattern ? pattern : "");
}

bool COLBWorkflowMasterController::ValidateLXName(const Util::TString& name,
                                                  Util::TString& qualified) {
  COLBWorkFlowValidationRuleEngine validation;
  return validation.ValidateLXName(name, qualified);
}

// count is written only on success, so the caller has to give it a starting value or test the
// result.
long COLBWorkflowMasterController::CountAccountAssociations(const Util::TString& name,
                                                            int32_t& count) {
  CLXAccountAssociations associations;
  PrefsTag* prefs = Prefs();
  long result = m_provider->ReadAccountAssociations(
      name, prefs && prefs->GetPrefillAccounts(), static_cast<uint32_t>(GetCurrentAccountRecNum()),
      associations);
  if (result == 0) count = associations.CountByName(name);
  return result;
}

void COLBWorkflowMasterController::TrackText(const char* text) {
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogEvent(kTrackTextEvent, text, 0);
}

// ---- notices and callbacks ---------------------------------------------------------------------

int32_t COLBWorkflowMasterController::GetCurrentAccountRecNum() const {
  // -1 means that no data is loaded.
  return m_data ? m_data->GetCurrentAccountRecNum() : -1;
}

long COLBWorkflowMasterController::GetCurrentAccountType(Util::TString& out) const {
  if (!m_data) return kWorkflowNullBuffer;
  m_data->GetCurrentAccountTypeName(out);
  return 0;
}

// Every notice is recorded first, even one that is then ignored or of an unknown kind. The
// current-account flag outranks the kind: such a notice closes the window and returns before the
// kind is looked at.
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
    // The account the list shows changed under it: the window closes.
    m_windowClosed = true;
    if (HWND window = FindOurWindow(kWindowTypeForm, kWorkflowWindowForm, GetOnlineInstance()))
      FormWinClose(window);
    m_transListFormOpen = false;
    return 0;
  }
  auto is = [&record](const char* kind) {
    return Util::CompareStrings(record.kind.c_str(), kind, 0) == Util::kEqual;
  };
  if (is("DownloadedTransactions")) {
    if (!m_data) return 0;
    // If the reload or the matching fails, the error goes back to the sender and the front end is
    // not told to refresh.
    if (long r = ReloadDownloadedTransactions()) return r;
    if (long r = ApplyRulesAndMatch()) return r;
    RefreshFrontEnd();
  } else if (is("LXNamesList")) {
    if (m_ignoreNameChanges) return 0;
    m_namesChanged = true;
    if (record.nameType) PostRefreshUINotification(true, false);
  } else if (is("Preferences")) {
    long r = LoadConstraints();
    RefreshCurrentAccountInfo();
    m_preferencesChanged = 1;
    if (m_data) PostRefreshUINotification(false, false);
    return r;
  } else if (is("AccountsList")) {
    // The account details are refreshed and the flag is set even if the read fails; the failure is
    // still returned.
    long r = m_data ? m_provider->ReadLXAccounts(*m_data) : 0;
    RefreshCurrentAccountInfo();
    m_accountsChanged = true;
    return r;
  } else if (is("Classes")) {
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

// m_refreshes counts only refreshes that got past the switch. Those suppressed are not made up for
// later, so whoever turns the switch off must see to a refresh afterwards.
void COLBWorkflowMasterController::RefreshFrontEnd() {
  if (!m_reactToRegisterChanges) return;
  ++m_refreshes;
  if (GetBankFeedsMode() == kAdvancedBankFeedsMode)
    NotifyAdvancedCentreListChanged();
  else
    PostRefreshUINotification(false, false);
}

long COLBWorkflowMasterController::OnAutoMatchTxnAdded(const TargType* target) {
  bool valid = false;
  long result = 0;
  // StartLXTxnItem gives a slot only during a bulk read. Each slot must be closed with
  // EndLXTxnItem, on failure as well, where false says that the row is not to be kept. Outside a
  // bulk read the item is built locally and moved in.
  if (CLXTxnItem* waiting = m_data ? m_data->StartLXTxnItem() : nullptr) {
    // A bulk read: the item is read into its place among those waiting for their buckets.
    result = m_provider->ReadAutoMatchLXTxnItemByTarg(target, *waiting, valid);
    m_data->EndLXTxnItem(result == 0 && valid);
  } else {
    CLXTxnItem item;
    result = m_provider->ReadAutoMatchLXTxnItemByTarg(target, item, valid);
    if (result == 0 && valid && m_data) m_data->AddLXTxnItem(std::move(item));
  }
  if (result != 0) return result;
  RefreshFrontEnd();
  return 0;
}

// The delete takes a whole item, so the stored one is looked up by the target's number first. If
// it is not found, that error is returned and nothing is refreshed.
long COLBWorkflowMasterController::OnAutoMatchTxnDeleted(const TargType* target) {
  if (!target || !m_data) return kCandidateAbsent;
  CLXTxnItem item;
  long result = m_data->GetLXTxnItemByID(static_cast<int32_t>(target->GetThisTarg()), item);
  if (result == 0) result = m_data->DeleteLXTxnItem(item);
  if (result != 0) return result;
  RefreshFrontEnd();
  return 0;
}

// A change is a removal followed by an add, because a new amount may belong in another bucket. A
// transaction that no longer qualifies is removed and not put back. The front end is refreshed
// whatever the read answered.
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
  // Read into its place in the list: the rows of a large register are not moved one by one.
  CLXRegisterTxnItem& item = m_data->StartLXRegisterTxn();
  bool valid = false;
  long result = m_provider->ReadLXRegisterTxnItemByTarg(target, item, valid, *m_data);
  // Closes the row opened by StartLXRegisterTxn and must run before the error return, or a failed
  // read would leave the row open.
  m_data->EndLXRegisterTxn(result == 0 && valid);
  if (result != 0) return result;
  PostManualMatchRefresh();
  return 0;
}

long COLBWorkflowMasterController::OnRegisterTxnDeleted(const TargType* target) {
  if (!target || !m_data) return 0;
  CLXRegisterTxnItem item;
  long result = m_data->GetLXRegisterTxnByID(static_cast<int32_t>(target->GetThisTarg()), item);
  if (result == 0) result = m_data->DeleteLXRegisterTxn(item.id);
  if (result != 0) return result;
  PostManualMatchRefresh();
  return 0;
}

long COLBWorkflowMasterController::OnRegisterTxnChanged(const TargType* target) {
  if (!target || !m_data) return 0;
  CLXRegisterTxnItem item;
  bool valid = false;
  long result = m_provider->ReadLXRegisterTxnItemByTarg(target, item, valid, *m_data);
  // Deleted by the target's number and not by item.id, which a failed read may not have filled in.
  // The old row is thus removed in any case, and the new one added only if valid.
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

// Reading the flag resets it: after one change the first call answers true and the next false, so
// only one consumer can rely on it.
bool COLBWorkflowMasterController::DidOpenAPTransactionsChange() {
  bool changed = m_openBillsChanged;
  m_openBillsChanged = false;
  return changed;
}

// Invoices and undeposited funds share one answer, and both flags are reset together; a caller
// cannot learn which of the two changed.
bool COLBWorkflowMasterController::DidOpenARTransactionsChange() {
  bool changed = m_openInvoicesChanged || m_undepositedFundsChanged;
  m_openInvoicesChanged = false;
  m_undepositedFundsChanged = false;
  return changed;
}

void COLBWorkflowMasterController::NotifyAdvancedCentreListChanged() {
  const AdvancedCentreListener& centre = GetAdvancedCentreListener();
  if (centre.transactionListChanged) centre.transactionListChanged();
}

// Also drops the flags that the two methods above report, so ask them before calling this. The
// recorded notices and the closed-window flag are left alone.
void COLBWorkflowMasterController::ClearChangeFlags() {
  m_namesChanged = m_classesChanged = m_accountsChanged = false;
  m_preferencesChanged = 0;
  m_openInvoicesChanged = m_undepositedFundsChanged = m_openBillsChanged = false;
}
