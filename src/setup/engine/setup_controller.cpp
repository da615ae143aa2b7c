// The setup master controller: a run's start (Init), one step per request (RunSetupStep, which
// steps re-enter), the error texts of string list 130, the run's end (Reset), and the steps
// the step engine's map names.
//   flags the session code shares ... Init, RunSetupStep, HandleError, texts ... setters and
//   account helpers ... the steps
#include "setup/engine/setup_controller.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/browlib.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/uicmd.h"
#include "host/utilcore/ini.h"

#include "accounts/account_deactivation.h"
#include "accounts/account_queries.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/sensitive_data.h"
#include "base/service_url.h"
#include "base/string_lists.h"
#include "connect/olb_tools.h"
#include "directory/fi_directory_update.h"
#include "directory/setup_logs.h"
#include "setup/engine/fi_update_command.h"
#include "setup/engine/setup_test_data_provider.h"

namespace {

// Entries 1 to 36 and entry 38 of the string list are loaded. An error code is the negative of its
// entry number, which is how GetErrorText finds the text from m_eError.
constexpr int32_t kFirstErrorEntry = 1;
constexpr int32_t kLastErrorEntry = 36;
constexpr int32_t kOnline15502Entry = 38;

// The factory lives outside the controller's members, so Reset leaves it alone and one call to
// SetProviderFactory serves every later Init. Being a local static, it is built on first use and
// can be set before the controller exists.
COLBSetupMasterController::ProviderFactory& Factory() {
  static COLBSetupMasterController::ProviderFactory factory;
  return factory;
}

SetupUIFactory& UIFactory() {
  static SetupUIFactory factory;
  return factory;
}

constexpr uint32_t kTestFrameworkBid = 10564;
constexpr const char* kTestBankName = "_Server Zorb FIAT Test";
constexpr size_t kBankNameRoom = 80;
constexpr int32_t kLowestBrowserVersion = 302;

const char* WebConnectHelpId() {
  return PrefGetPrefHandle()->GetBankFeedsMode() == 1 ? "HAP_OLBC_HOW_DOWNLOAD_FROM_WEBSITE"
                                                      : "HAP_OLB_HOW_DOWNLOAD_FROM_WEBSITE";
}

// The directory files fetched again, forced, and the user told how it went.
void UpdateDirectoryAgain(const char* succeeded, const char* failed) {
  // The two message arguments are used differently: succeeded is printed as plain text, while
  // failed is itself the format and must hold exactly one integer conversion for the status. The
  // user sees entry 1 or 2 of the directory string list, never these log texts.
  int32_t updated = COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(true);
  Util::TString outcome;
  if (updated == kOLBSetupSuccess) {
    LogProgress(LX_HERE, "%s", succeeded);
    outcome.LoadStringA(GetOnlineInstance(), StringList::kDirectoryUpdate, 1);
    LXInfoMsgO(nullptr, LX_HERE, outcome.c_str(), true);
  } else {
    LogProgress(LX_HERE, failed, updated);
    outcome.LoadStringA(GetOnlineInstance(), StringList::kDirectoryUpdate, 2);
    LXErrorMsgO(nullptr, LX_HERE, outcome.c_str(), true);
  }
}

}  // namespace

// Both switches must be on. Init picks the provider by this answer, and WriteLXAccntInfo and
// CheckLoginAgainstLinkedAccounts ask again later, so it should not change while a run is under
// way.
bool UseTestDataProvider() {
  return OLBTools::IsTestFrameworkEnabled(nullptr) && OLBTools::IsServerZorbEnabled();
}

// Reset gives the members their starting values here too, so a new run state is described in one
// place.
COLBSetupMasterController::COLBSetupMasterController() { Reset(); }

COLBSetupMasterController& COLBSetupMasterController::GetInstance() {
  static COLBSetupMasterController instance;
  return instance;
}

bool COLBSetupMasterController::IsSetupRunning() { return GetInstance().m_bSetupRunning != 0; }

// Init clears this flag, so a caller that marks a run as running has to do so after Init. Reset
// leaves the flag as it is.
void COLBSetupMasterController::SetSetupRunning(bool running) {
  GetInstance().m_bSetupRunning = running ? 1 : 0;
}

bool COLBSetupMasterController::GetError15000() {
  return GetInstance().m_bPINchangeRequiredError15000 != 0;
}

// The flag outlives Reset, and only the next Init or another call here clears it. Code that reads
// it after a run has been reset still gets the last answer.
void COLBSetupMasterController::SetError15000(bool required) {
  LogProgress(LX_HERE, "SetError15000(): setting m_bPINchangeRequiredError15000 to bool [%d].",
              required ? 1 : 0);
  GetInstance().m_bPINchangeRequiredError15000 = required ? 1 : 0;
}

void COLBSetupMasterController::SetProviderFactory(ProviderFactory factory) {
  Factory() = std::move(factory);
}

void COLBSetupMasterController::SetUIFactory(SetupUIFactory factory) {
  UIFactory() = std::move(factory);
}

// The UI is created on first request and kept until Reset. With no factory set the result is null,
// and the steps then go on without windows, so each caller has to test the pointer.
IOLBSetupUI* COLBSetupMasterController::GetUIController() {
  if (!m_pUIController && UIFactory()) m_pUIController = UIFactory()();
  return m_pUIController.get();
}

// The step is held by the rule engine, not by the controller. Before an engine exists, or with an
// engine of another class, the answer is kStepNone.
int32_t COLBSetupMasterController::GetCurrentStep() const {
  const auto* engine = dynamic_cast<const COLBSetupRuleEngine*>(m_pRuleEngine.get());
  return engine ? engine->m_nCurrentStep : kStepNone;
}

// Creates the engine when there is none, so a step can be set before the first RunSetupStep. An
// engine of another class has no such field, and the call then changes nothing.
void COLBSetupMasterController::SetCurrentStep(int32_t step) {
  if (!m_pRuleEngine) m_pRuleEngine = std::make_unique<COLBSetupRuleEngine>(*this);
  if (auto* engine = dynamic_cast<COLBSetupRuleEngine*>(m_pRuleEngine.get()))
    engine->m_nCurrentStep = step;
}

// Tells a link this run made from one the account had before. RemoveLXOnlineAccntInfo undoes only
// the former, and LoadAvailableLXAccounts keeps such accounts selectable although they are online.
bool COLBSetupMasterController::IsLinkedByRun(uint32_t recordNumber) const {
  return std::find(m_vecRunLinks.begin(), m_vecRunLinks.end(), recordNumber) != m_vecRunLinks.end();
}

// Replaces the provider of the current run only; the next Reset, and so the next Init, drops it.
// SetProviderFactory is the way to supply a provider for every run.
void COLBSetupMasterController::SetDataProvider(std::unique_ptr<IOLBSetupDataProvider> provider) {
  m_pDataProvider = std::move(provider);
}

bool COLBSetupMasterController::IsSetupLoggingEnabled() { return SetupLogs::Get().IsEnabled(); }

void COLBSetupMasterController::EnableFIDirVerificationLogs() {
  SetupLogs::Get().EnableFIDirVerificationLogs();
}

void COLBSetupMasterController::WriteLogFile(const Util::TString& text, int32_t kind) const {
  SetupLogs::Get().WriteLogFile(text, kind);
}

// Starts a run in a fixed order: flags and error texts, then Reset, then the provider, the account
// list and the selection. Reset must come before the provider is made because it discards any
// provider, and the list must be loaded before an account is selected from it.
enumOLBSetup_Error COLBSetupMasterController::Init(uint32_t recordNumber) {
  m_bPINchangeRequiredError15000 = 0;
  m_bSetupRunning = 0;
  m_mapErrorText.clear();
  // Entry 37 is the one number in this range that is passed over.
  for (int32_t entry = kFirstErrorEntry; entry <= kOnline15502Entry; ++entry) {
    if (entry > kLastErrorEntry && entry != kOnline15502Entry) continue;
    Util::TString text;
    text.LoadStringA(GetOnlineInstance(), StringList::kSetupErrors, static_cast<short>(entry));
    // A text shows its own entry number where it has "%1": in entry 12 that becomes "12", and the
    // text is stored under the key -12.
    TStringReplaceAll(text, "%1", std::to_string(entry).c_str(), Util::kCaseSensitive);
    m_mapErrorText[-entry] = text;
  }
  Reset();
  SetupLogs::Get().InsertSetupPaths();
  RegisterUpdateFIDIRCommand();
  // A set factory wins over everything else; after it comes the test provider, if the test
  // switches are on, and otherwise the normal one.
  if (Factory())
    m_pDataProvider = Factory()();
  else if (UseTestDataProvider())
    m_pDataProvider = std::make_unique<COLBSetupTestDataProvider>();
  else
    m_pDataProvider = std::make_unique<COLBSetupDataProvider>();
  if (m_eError == kOLBSetupSuccess) {
    if (m_pDataProvider) m_pDataProvider->Init();
    LoadAvailableLXAccounts();
    // The result of the selection is not returned by Init. It stays in the data's m_eStatus, which
    // WriteLXAccntInfo checks before it links the account.
    GetMutableData().SetSelectedLXAccount(recordNumber);
  }
  return m_eError;
}

// Asks the rule engine which method follows from the action and runs it. Steps call this again
// from inside themselves, so calls nest: the inner step sets m_eError first, and the return value
// of the outer step then replaces it. A step therefore has to return the status it wants to stand,
// which most do by ending in HandleError.
enumOLBSetup_Error COLBSetupMasterController::RunSetupStep(
    COLBSetupData::enumDesiredUserAction action) {
  if (!m_pRuleEngine) m_pRuleEngine = std::make_unique<COLBSetupRuleEngine>(*this);
  COLBSetupData& data = GetMutableData();
  OLBSetupStepMethod method = nullptr;
  enumOLBSetup_Error r = m_pRuleEngine->GetNextAction(action, data, method);
  if (r != kOLBSetupSuccess) {
    LogProgress(LX_HERE, "Error inside RunSetupStep(): GetNextAction failed. Error code [%d]", r);
    m_eError = r;
    return r;
  }
  // Success from the engine without a method means that no step follows the action, which is an
  // error of its own and must be caught before the call through the pointer.
  if (!method) {
    LogProgress(LX_HERE,
                "Error inside RunSetupStep(): GetNextAction doesn't returned a valid function "
                "pointer.");
    m_eError = kOLBSetupErrorNoNextStep;
    return m_eError;
  }
  m_eError = (this->*method)();
  return m_eError;
}

// The common ending of the steps: it does nothing on success, and otherwise records the error text
// on the trail and runs the error action.
enumOLBSetup_Error COLBSetupMasterController::HandleError() {
  if (m_eError == kOLBSetupSuccess) return kOLBSetupSuccess;
  Util::TString record(
      ("HandleError called - error: " + std::string(GetErrorText().c_str())).c_str());
  LogProgress(LX_HERE, "HandleError(): error text is [%s].", record.c_str());
  m_vecStepTrail.push_back(record);
  // RunSetupStep overwrites m_eError with whatever the error step returns, or with a failure to
  // find one. The copy makes sure the caller gets the error that started it all.
  enumOLBSetup_Error error = m_eError;
  RunSetupStep(COLBSetupData::kActionError);
  m_eError = error;
  return m_eError;
}

// Looks up the text Init prepared for the current error; a code without one, or a call before
// Init, falls back to entry 1 of the string list.
Util::TString COLBSetupMasterController::GetErrorText() const {
  Util::TString text;
  auto found = m_mapErrorText.find(m_eError);
  if (found != m_mapErrorText.end())
    text = found->second;
  else
    text.LoadStringA(GetOnlineInstance(), StringList::kSetupErrors, kFirstErrorEntry);
  // A request the institution refused says why first; the text's number follows.
  const bool online = m_eError == kOLBSetupErrorFIInfo || m_eError == kOLBSetupErrorDownloadFailed;
  // The institution's own words are put in front only for the two errors that come from a request
  // to it. They are escaped because the joined text is markup, so a "<" in them shows as a
  // character instead of opening a tag.
  if (online && m_pData && !m_pData->m_strFIErrorText.IsEmpty())
    text = HtmlEscaped(m_pData->m_strFIErrorText) + "<p>" + text;
  return text;
}

// A const method cannot create the data, so a call before any exists is reported through Verify
// and answered with a shared empty object. GetMutableData creates the data instead.
const COLBSetupData& COLBSetupMasterController::GetData() const {
  if (m_pData) return *m_pData;
  Verify(false, LX_HERE, "m_pData");
  static const COLBSetupData empty;
  return empty;
}

COLBSetupData& COLBSetupMasterController::GetMutableData() {
  if (!m_pData) m_pData = std::make_unique<COLBSetupData>();
  return *m_pData;
}

// Without an engine no entry counts as valid. The engine is not created here; RunSetupStep,
// SetCurrentStep or GetFIAccountsInfoForSelectedFI has to have done that since the last Reset.
bool COLBSetupMasterController::IsUserEntryValid(enumOLBSetup_ValidationKey key) {
  if (!m_pRuleEngine) {
    LogProgress(LX_HERE,
                "Error inside IsUserEntryValid(): Setup Rule Engine is not set, returning false.");
    return false;
  }
  return m_pRuleEngine->IsUserEntryValid(key);
}

bool COLBSetupMasterController::IsUserEntryValid(enumOLBSetup_ValidationKey key,
                                                 const Util::TString& text) {
  if (!m_pRuleEngine) {
    LogProgress(LX_HERE,
                "Error inside IsUserEntryValid(): Setup Rule Engine is not set, returning false.");
    return false;
  }
  return m_pRuleEngine->IsUserEntryValid(key, text);
}

// Ends a run and leaves the controller ready for another. The running flag, the PIN change flag
// and the loaded error texts are not touched here; those belong to Init. Pointers taken from the
// controller, such as the UI or the selected account, must not be used after this.
void COLBSetupMasterController::Reset() {
  if (m_pDataProvider) {
    // The provider gets the chance to clean up its own state before it is destroyed.
    m_pDataProvider->Reset();
    m_pDataProvider.reset();
  }
  m_pUIController.reset();
  m_pRuleEngine.reset();
  m_pData.reset();
  m_eError = kOLBSetupSuccess;
  m_vecStepTrail.clear();
  m_bSetupSuccessful = 0;
  m_bRestoreDesktop = 1;
  m_nDownloadedCount = 0;
  m_vecRunLinks.clear();
  SetupLogs::Get().ClearVerifying();
  // The account and routing numbers the user typed are wiped, not just emptied, so they do not
  // linger in memory after the run.
  WipeTString(m_strEnteredAccountNumber);
  WipeTString(m_strEnteredRoutingNumber);
  m_nEnteredAccountType = COLBFIAccountInfo::kUnknown;
}

// Reads the list through GetFIList, so a failure also runs the error step and stays in m_eError.
// The UI pointer is used directly, not through GetUIController, because a refresh should fill an
// open pick list and not create a UI for it.
enumOLBSetup_Error COLBSetupMasterController::RefreshFIList() {
  enumOLBSetup_Error status = GetFIList();
  // A list that could not be read leaves the pick list as it was.
  if (status == kOLBSetupSuccess && m_pUIController) m_pUIController->FillFIPickList();
  return status;
}

// Rebuilds the list of accounts the user may choose from: valid, not deleted, not hidden, of a
// type that can go online, and not online yet. It cannot fail itself and returns the error that
// already stood.
enumOLBSetup_Error COLBSetupMasterController::LoadAvailableLXAccounts() {
  COLBSetupData::LXAccountList accounts;
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (!account.IsValid() || account.GetDeleted() || account.GetIsHidden()) continue;
    // The account this run linked is still this run's to set up (its download, its bill pay).
    if (IsAccountTypeOnlineCapable(account) &&
        (!account.GetOnlineEnabled(false) || IsLinkedByRun(static_cast<uint32_t>(rec))))
      accounts.emplace_back(static_cast<uint32_t>(rec), account.GetName());
  }
  GetMutableData().SetLXAccounts(accounts);
  return m_eError;
}

// Undoes the link this run made to the selected account, and reports success when there is nothing
// to undo. It starts by clearing m_eError, so a caller that still needs an earlier error has to
// keep a copy, as DownloadAcctTransactions does. Having no account selected is an error.
enumOLBSetup_Error COLBSetupMasterController::RemoveLXOnlineAccntInfo() {
  m_eError = kOLBSetupSuccess;
  CAccnt* account = GetMutableData().GetSelectedLXAccount();
  if (!account) {
    m_eError = kOLBSetupErrorInvalidAccount;
    return m_eError;
  }
  // Only a link this run made is undone: an account that was online before the run keeps its
  // link, whichever institution the run chose.
  const uint32_t recordNumber = static_cast<uint32_t>(account->GetRecNum());
  if (!IsLinkedByRun(recordNumber)) return kOLBSetupSuccess;
  LXBAccntTag record{};
  const bool known = LXBReadAccount(*account, &record) != 0;
  // The read only serves to learn whether the engine knows the account. The record can hold the
  // login and account number, so it is wiped before anything else happens, on either answer.
  WipeSensitiveBuffer(&record, sizeof record);
  if (!known) return kOLBSetupSuccess;
  // The engine's record and the account's flags go together or not at all.
  CompanyWriteScope write;
  account->SetOnlineEnabled(false);
  account->SetShowOnlineTab(false);
  LXBDeleteAccount(*account);
  // Nothing is saved to disk when the write scope did not begin, and End is then told that the
  // change failed.
  bool written = write.Began() && account->WriteToDisk(2);
  if (!write.End(written)) {
    // The flags were already switched off in memory, so the account is read again to match what is
    // stored. The record number stays in m_vecRunLinks, and a later call can try once more.
    account->Reload();
    m_eError = kOLBSetupErrorWritingAccount;
  } else {
    std::erase(m_vecRunLinks, recordNumber);
  }
  return m_eError;
}

void COLBSetupMasterController::SetEnteredAccount(const Util::TString& accountNumber,
                                                  const Util::TString& routingNumber,
                                                  int32_t type) {
  m_strEnteredAccountNumber = accountNumber;
  m_strEnteredRoutingNumber = routingNumber;
  // A type outside the range from kChecking to kCreditLine becomes kUnknown, so an odd value from
  // the page never reaches AddFIAccount.
  m_nEnteredAccountType =
      type >= COLBFIAccountInfo::kChecking && type <= COLBFIAccountInfo::kCreditLine
          ? type
          : COLBFIAccountInfo::kUnknown;
}

// Hands the account kept by SetEnteredAccount to the run's data. With handleError false the caller
// gets the plain status and no error step runs; with true, a failure goes through HandleError like
// that of a step.
enumOLBSetup_Error COLBSetupMasterController::AddUserEnteredFIAccount(bool handleError) {
  enumOLBSetup_Error r =
      GetMutableData().AddFIAccount(Util::TString(), m_strEnteredAccountNumber,
                                    m_strEnteredRoutingNumber, m_nEnteredAccountType, !handleError);
  m_eError = r;
  if (handleError) r = HandleError();
  return r;
}

enumOLBSetup_Error COLBSetupMasterController::SetSelectedLXAccount(uint32_t recordNumber) {
  // The list is rebuilt first because accounts may have been added, hidden or linked since Init,
  // and the selection is made from the current list. Unlike in Init, the result goes into
  // m_eError.
  LoadAvailableLXAccounts();
  m_eError = GetMutableData().SetSelectedLXAccount(recordNumber);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SelectFIAccount(int16_t index) {
  COLBSetupData& data = GetMutableData();
  // A negative index means no choice and clears the selection; an index the data refuses sets the
  // error.
  if (index < 0)
    data.ClearFIAccountSelection();
  else if (!data.SelectFIAccount(index))
    m_eError = kOLBSetupErrorFIAccountIndex;
  return m_eError;
}

void COLBSetupMasterController::SetConnectionType(COLBSetupData::enumConnectionType type) {
  GetMutableData().SetConnectionType(type);
}

void COLBSetupMasterController::SetSpecialAccessAnswer(bool has) {
  GetMutableData().SetHasSpecialAccess(has);
}

// Like the setters after it, this stores the value without checking it and returns the error that
// already stood, so the result says nothing about the value. Checking is the job of
// IsUserEntryValid.
enumOLBSetup_Error COLBSetupMasterController::SetUserID(const Util::TString& id) {
  GetMutableData().SetUserID(id);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SetPin(const Util::TString& pin) {
  GetMutableData().SetPIN(pin);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SetNewPin(const Util::TString& pin) {
  GetMutableData().SetNewPIN(pin);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SetSelectedFIName(const Util::TString& name) {
  GetMutableData().SetSelectedFIName(name);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SetPinChangeConfirmed() {
  GetMutableData().SetPinChangeConfirmed(true);
  return m_eError;
}

bool COLBSetupMasterController::IsSelectedFIBillPayService() {
  return GetMutableData().IsSelectedFIBillPayService();
}

uint32_t COLBSetupMasterController::GetOLBTargetBID() const { return GetData().GetOLBTargetBID(); }

// Collects routing number first and account number second for every host account already online
// with this institution. The output is emptied before the walk, so no match leaves it empty. The
// status returned is the run's standing error, not a result of the walk.
enumOLBSetup_Error COLBSetupMasterController::GetUsedFIAccountsFromLXAccounts(
    uint32_t bid, std::vector<std::pair<Util::TString, Util::TString>>& pairs) const {
  pairs.clear();
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (!account.IsValid() || account.GetOnlineBankID() != bid) continue;
    if (!IsAccountTypeOnlineCapable(account) || !account.GetOnlineEnabled(false)) continue;
    pairs.emplace_back(account.GetOnlineRoutingNum(), account.GetOnlineAccntNum());
  }
  LogProgress(LX_HERE, "GetUsedFIAccountsFromLXAccounts(): Returning status code [%d]", m_eError);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::HandleFirstTimeChangePin() {
  Trail("HandleFirstTimeChangePin");
  COLBSetupData& data = GetMutableData();
  // Without a provider the answer is no. It is stored in the data as a pending change and not
  // returned, since the return value carries only the error status.
  bool required = m_pDataProvider && m_pDataProvider->IsPasswordChangeRequiredOnFirstConnect(&data);
  data.SetPinChangePending(required);
  LogProgress(LX_HERE,
              "HandleFirstTimeChangePin(): IsPasswordChangeRequiredOnFirstConnect returned bool "
              "[%d].",
              required ? 1 : 0);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::GetFIAccountsInfoForSelectedFI(
    std::vector<std::vector<Util::TString>>& rows) {
  Trail("GetFIAccountsInfoForSelectedFI");
  COLBSetupData& data = GetMutableData();
  if (!m_pRuleEngine) m_pRuleEngine = std::make_unique<COLBSetupRuleEngine>(*this);
  // The engine interface has no GetFIAccounts, hence the cast. It relies on m_pRuleEngine being a
  // COLBSetupRuleEngine, which is the class created wherever this controller fills the pointer.
  m_eError = static_cast<COLBSetupRuleEngine&>(*m_pRuleEngine).GetFIAccounts(data, rows);
  LogProgress(LX_HERE, "GetFIAccountsInfoForSelectedFI(): GetFIAccounts returned with status [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::GetFIList() {
  Trail("GetFIList");
  COLBSetupData& data = GetMutableData();
  // A missing provider is treated like a directory that cannot be read. On success this also
  // clears an earlier error, because the status is assigned either way.
  m_eError = m_pDataProvider ? m_pDataProvider->ReadFIList(&data) : kOLBSetupErrorReadingFIDir;
  if (m_eError != kOLBSetupSuccess)
    LogError(LX_HERE, "GetFIList(): ReadFIList returned [%d].", m_eError);
  else
    LogProgress(LX_HERE, "GetFIList(): ReadFIList returned [%d].", m_eError);
  return HandleError();
}

// ---- the steps ----------------------------------------------------------------------------

enumOLBSetup_Error COLBSetupMasterController::OnError() {
  Trail("OnError");
  if (m_eError == kOLBSetupSuccess) return kOLBSetupSuccess;
  m_bSetupSuccessful = 0;
  LogProgress(LX_HERE,
              "Setup Error OnError(): error code [%d]. Setting setup successfull to false.",
              m_eError);
  return m_eError;
}

// Reads the institution list and, if that works, moves straight on to the next step, whose status
// is the one returned. If it fails, the directory files are fetched again so that a later run can
// find good ones.
enumOLBSetup_Error COLBSetupMasterController::InitializeSetup() {
  Trail("InitializeSetup");
  m_eError = GetFIList();
  if (m_eError == kOLBSetupSuccess) {
    RunSetupStep(COLBSetupData::kActionNext);
    return m_eError;
  }
  // The first error is kept and put back at the end: even when the new download succeeds, this run
  // has no list and still fails. GetFIList has already run HandleError, so it is not called again
  // here.
  enumOLBSetup_Error error = m_eError;
  LogProgress(LX_HERE,
              "Error inside InitializeSetup(): GetFIList returned  error status [%d]. Will update "
              "the branding files again.",
              error);
  LXErrorMsgO(nullptr, LX_HERE, GetErrorText().c_str(), true);
  UpdateDirectoryAgain("InitializeSetup(): Success updating branding files this time.",
                       "Error inside InitializeSetup(): Branding file update failed even second "
                       "time,  error status [%d]");
  m_eError = error;
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SelectLXAcct() {
  Trail("SelectLXAcct");
  // The wizard window is needed from this step on; without a UI the step passes with the status
  // unchanged.
  if (IOLBSetupUI* ui = GetUIController()) ui->EnsureWizardWindow();
  LogProgress(LX_HERE, "SelectLXAcct(): Done with selecting LX acct. Status code [%d]", m_eError);
  return m_eError;
}

// No request is made here. The step only moves on, and HandleError then deals with whatever the
// nested steps left in m_eError.
enumOLBSetup_Error COLBSetupMasterController::GoOnlineToGetFinancialInstitutionInfo() {
  Trail("GoOnlineToGetFinancialInstitutionInfo");
  RunSetupStep(COLBSetupData::kActionNext);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::SelectFinancialInstitution() {
  Trail("SelectFinancialInstitution");
  LogProgress(LX_HERE, "SelectFinancialInstitution(): Done with selecting FI. Status code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::SelectFinancialInstitutionBranch() {
  Trail("SelectFinancialInstitutionBranch");
  // The dialog stores the branch itself; closed without a choice, the step goes on all the same.
  if (IOLBSetupUI* ui = GetUIController()) ui->RunSelectFIBranchDialog();
  RunSetupStep(COLBSetupData::kActionNext);
  LogProgress(LX_HERE,
              "SelectFinancialInstitutionBranch(): Done with selecting FI branch. Status code "
              "[%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::SelectConnectionType() {
  Trail("SelectConnectionType");
  COLBSetupData& data = GetMutableData();
  IFIRecord* record = nullptr;
  // This reads the direct connect record, where ReadBrandAndProfileInfoForSelectedFI takes the
  // general one. The step also does not move on by itself, because the user still has to choose.
  m_eError = data.GetSelectedFIDirectConnectRecord(&record);
  if (m_eError == kOLBSetupSuccess)
    m_eError = m_pDataProvider ? m_pDataProvider->ReadInfoForSelectedFI(record, &data)
                               : kOLBSetupErrorUnexpected;
  LogProgress(LX_HERE,
              "SelectConnectionType(): Done with selecting connection type. Status code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ReadBrandAndProfileInfoForSelectedFI() {
  Trail("ReadBrandAndProfileInfoForSelectedFI");
  COLBSetupData& data = GetMutableData();
  IFIRecord* record = nullptr;
  m_eError = data.GetSelectedFIRecord(&record);
  if (m_eError == kOLBSetupSuccess) {
    LogProgress(LX_HERE,
                "ReadBrandAndProfileInfoForSelectedFI(): Success Getting FI Record. Calling "
                "ReadInfoForSelectedFI");
    m_eError = m_pDataProvider ? m_pDataProvider->ReadInfoForSelectedFI(record, &data)
                               : kOLBSetupErrorUnexpected;
  }
  if (m_eError == kOLBSetupSuccess) {
    LogProgress(LX_HERE, "ReadBrandAndProfileInfoForSelectedFI(): Success reading FI Record.");
    // Moves on only after both the record and its details were read, so the next step can count on
    // the profile in the data.
    m_eError = RunSetupStep(COLBSetupData::kActionNext);
  }
  LogProgress(LX_HERE, "ReadBrandAndProfileInfoForSelectedFI(): Returning with staus code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ReadFIAccountsInfoForSelectedFI() {
  Trail("ReadFIAccountsInfoForSelectedFI");
  COLBSetupData& data = GetMutableData();
  // A missing provider gives kOLBSetupErrorFIInfo, one of the two errors for which GetErrorText
  // puts the institution's own message first.
  m_eError = m_pDataProvider ? m_pDataProvider->GetFIAccountsInfo(&data) : kOLBSetupErrorFIInfo;
  return HandleError();
}

// This step and the next two do no work of their own: the page collects the input, and the step
// only passes on an error that already stands.
enumOLBSetup_Error COLBSetupMasterController::SelectAccount() {
  Trail("SelectAccount");
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::GetAccountInfoFromUser() {
  Trail("GetAccountInfoFromUser");
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ShowAccessInfoPage() {
  Trail("ShowAccessInfoPage");
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::GetUserIDInformation() {
  Trail("GetUserIDInformation");
  // A user who comes back to this page may already have a link from this run. It is removed so
  // that the login entered next is linked afresh; accounts linked before the run are left alone.
  m_eError = RemoveLXOnlineAccntInfo();
  LogProgress(LX_HERE,
              "GetUserIDInformation(): Done with RemoveLXOnlineAccntInfo. Status code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ChangePswd() {
  Trail("ChangePswd");
  IOLBSetupUI* ui = GetUIController();
  // The dialog's result is taken as an enumOLBSetup_Error, so RunChangePinDialog has to return
  // those codes. Without a UI the step counts as done and moves on.
  m_eError = ui ? static_cast<enumOLBSetup_Error>(ui->RunChangePinDialog()) : kOLBSetupSuccess;
  if (m_eError == kOLBSetupSuccess) m_eError = RunSetupStep(COLBSetupData::kActionNext);
  LogProgress(LX_HERE, "ChangePswd(): Finished change pwd screen with status code [%d].", m_eError);
  return HandleError();
}

// Links the account, downloads its first transactions and counts them. The link has to be written
// before the download, and it is taken back if the download fails, so a failed run does not leave
// a half set up account behind.
enumOLBSetup_Error COLBSetupMasterController::DownloadAcctTransactions() {
  Trail("DownloadAcctTransactions");
  COLBSetupData& data = GetMutableData();
  if (data.GetOLBTargetBID() == 0) {
    m_eError = kOLBSetupErrorDownloadFailed;
    LogProgress(LX_HERE,
                "Error in DownloadAcctTransactions(): GetOLBTargetBID does not returned valid BID. "
                "Error code [%d]",
                m_eError);
  } else {
    LogProgress(LX_HERE, "DownloadAcctTransactions(): GetOLBTargetBID passed.");
    m_eError = WriteLXAccntInfo();
    if (m_eError == kOLBSetupSuccess) {
      LogProgress(LX_HERE, "DownloadAcctTransactions(): WriteLXAccntInfo passed.");
      // No null test is needed: WriteLXAccntInfo returns success only when an account is selected.
      const int32_t record = data.GetSelectedLXAccount()->GetRecNum();
      // Rows from before are counted so that only new ones are reported: 12 before and 30 after
      // give 18. A negative answer counts as 0, and a difference below 0 is also raised to 0.
      const int32_t before = std::max(LXBListDownloadedRows(record, nullptr, nullptr), 0);
      enumOLBSetup_Error download = m_pDataProvider
                                        ? m_pDataProvider->DoDownloadAcctTransactions(&data)
                                        : kOLBSetupErrorDownloadFailed;
      m_eError = download;
      if (download != kOLBSetupSuccess) {
        LogProgress(LX_HERE,
                    "Error in DownloadAcctTransactions(): DoDownloadAcctTransactions failed with "
                    "error code [%d].",
                    download);
        // The link goes again with the failed download; a link that cannot go says so.
        if (RemoveLXOnlineAccntInfo() == kOLBSetupSuccess) {
          // RemoveLXOnlineAccntInfo has just set m_eError to success, so the download's error is
          // put back. If the removal failed, its own error stays, as the account is then still
          // linked.
          m_eError = download;
          LogProgress(LX_HERE, "DownloadAcctTransactions(): RemoveLXOnlineAccntInfo Succeded.");
        }
      } else {
        LogProgress(LX_HERE, "DownloadAcctTransactions(): Setting setup successful flag.");
        m_bSetupSuccessful = 1;
        m_nDownloadedCount =
            std::max(LXBListDownloadedRows(record, nullptr, nullptr) - before, int32_t{0});
      }
    }
  }
  m_eError = RunSetupStep(m_eError == kOLBSetupSuccess ? COLBSetupData::kActionNext
                                                       : COLBSetupData::kActionError);
  return HandleError();
}

// Writes the link between the selected host account and the selected institution account, both in
// the engine's record and in the host account. It runs for the first download and again from
// SetUserSelectionBillPay, so it must be able to write over its own earlier link.
enumOLBSetup_Error COLBSetupMasterController::WriteLXAccntInfo() {
  m_eError = kOLBSetupSuccess;
  COLBSetupData& data = GetMutableData();
  COLBFIAccountInfo fiAccount;
  m_eError = data.GetSelectedFIAccount(fiAccount);
  if (m_eError != kOLBSetupSuccess) {
    LogProgress(LX_HERE,
                "Error Getting FI Account info in function WriteLXAccntInfo(): error code [%d].",
                m_eError);
    if (data.m_bAccountInfoSupported) {
      LogProgress(LX_HERE,
                  "Inside IsFIAccountsInfoSupported in function WriteLXAccntInfo(): Creating dummy "
                  "account info to satisfy writing to DB");
      m_eError = data.AddFIAccount(Util::TString(), "111111", "123456789",
                                   COLBFIAccountInfo::kChecking, true);
      if (m_eError == kOLBSetupSuccess) m_eError = data.GetSelectedFIAccount(fiAccount);
    }
  }
  const bool billPayEntry = data.IsSelectedFIBillPayService();
  if (m_eError != kOLBSetupSuccess) return m_eError;
  // A host account whose selection failed (online already, not online-capable, in another
  // user's hands) is never linked.
  if (data.m_eStatus != kOLBSetupSuccess) {
    m_eError = static_cast<enumOLBSetup_Error>(data.m_eStatus);
    LogProgress(LX_HERE,
                "Error inside WriteLXAccntInfo(): the LX account was not selected. Error "
                "code [%d]",
                m_eError);
    return m_eError;
  }

  const uint32_t bid = data.GetOLBTargetBID();
  char bankName[kBankNameRoom] = {};
  if (UseTestDataProvider()) {
    Util::CopyToField(bankName, kTestBankName);
    LogProgress(LX_HERE,
                "WriteLXAccntInfo(): Mapped BID [%lu] to Test Bank [%s] as Testing framework is "
                "enabled.",
                static_cast<unsigned long>(bid), bankName);
  } else if (!EBCache::MapBIDToBankName(bankName, bid)) {
    LogProgress(LX_HERE, "Error mapping BID to bank name inside WriteLXAccntInfo(): BID [%lu].",
                static_cast<unsigned long>(bid));
    // Returned without being stored in m_eError; both callers assign the result to it themselves.
    return kOLBSetupErrorBrandingInfo;
  } else {
    LogProgress(LX_HERE, "WriteLXAccntInfo(): Mapped BID [%lu] to BankName[%s].",
                static_cast<unsigned long>(bid), bankName);
  }
  CAccnt* account = data.GetSelectedLXAccount();
  if (!account) {
    m_eError = kOLBSetupErrorInvalidAccount;
    LogProgress(LX_HERE, "Error inside WriteLXAccntInfo(): LX Account not found. Error code [%d]",
                m_eError);
    return m_eError;
  }

  // A bill pay service is linked for payments only: banking 0, bill pay 1. Any other institution
  // gives banking 1, with bill pay 1 only if the user chose it.
  const bool banking = !billPayEntry;
  const bool billPay = billPayEntry || data.m_bBillPaySelected;
  LXBAccntTag record{};
  Util::CopyToField(record.accountName, EngineAccountLabel(*account).c_str());
  Util::CopyToField(record.bankName, bankName);
  Util::CopyToField(record.routingNumber, fiAccount.m_strRoutingNumber.c_str());
  Util::CopyToField(record.accountNumber, fiAccount.m_strAccountNumber.c_str());
  Util::CopyToField(record.customerId, data.m_strUserID.c_str());
  record.accountType = static_cast<LXBAccountType>(fiAccount.GetType());
  record.onlineBanking = banking ? 1 : 0;
  record.onlineBillPay = billPay ? 1 : 0;
  bool written = false;
  {
    // The engine's record and the host account's online part land together or not at all; a
    // link the engine or the account refuses is reported, not passed off as made.
    CompanyWriteScope write;
    // If the scope did not begin, the engine is not asked to write at all, and every later part is
    // skipped through accepted.
    bool accepted = write.Began() && LXBWriteAccount(*account, &record, 1);
    if (accepted) {
      account->SetOnlineEnabled(true);
      account->SetShowOnlineTab(true);
      account->SetOnlineBankID(bid);
      account->SetOnlineBanking(banking);
      account->SetOnlineBillPmt(billPay);
      account->SetOnlineAccntType(static_cast<short>(fiAccount.GetType()));
      // The values are taken from the record and not from fiAccount, so the host account holds
      // exactly what the engine was given. These setters return 0 when they accept a value, and
      // the first refusal ends the chain.
      accepted = account->SetOnlineRoutingNum(record.routingNumber) == 0 &&
                 account->SetOnlineAccntNum(record.accountNumber) == 0 &&
                 account->SetOnlineSSN(record.customerId) == 0;
    }
    written = accepted && account->WriteToDisk(2);
    // The write counts only once End confirms it; a refusal here is handled like any earlier
    // failure.
    if (!write.End(written)) written = false;
  }
  // Wiped on success and failure alike, because the record holds the account number and the login.
  WipeSensitiveBuffer(&record, sizeof record);
  if (!written) {
    // The setters above have already changed the account in memory, so it is read again to drop
    // values that were never stored.
    account->Reload();
    EBCache::FreeCache();  // the engine's lists may hold what was undone
    m_eError = kOLBSetupErrorWritingAccount;
    LogProgress(LX_HERE, "Error writing to disk (db) inside WriteLXAccntInfo(): Error Code [%d]",
                m_eError);
  } else if (!IsLinkedByRun(static_cast<uint32_t>(account->GetRecNum()))) {
    // Noted once per account even though the link may be written twice. The entry is what later
    // allows RemoveLXOnlineAccntInfo to undo the link.
    m_vecRunLinks.push_back(static_cast<uint32_t>(account->GetRecNum()));
  }
  return m_eError;
}

Util::TString COLBSetupMasterController::GetNumDownloadedTxnsString() {
  Util::TString result;
  // The rows the first download stored (the engine's statement information keeps no count).
  if (GetMutableData().GetSelectedLXAccount()) result = std::to_string(m_nDownloadedCount).c_str();
  LogProgress(LX_HERE, "GetNumDownloadedTxnsString(): Returning transaction string as  [%s].",
              result.c_str());
  return result;
}

// Only marks the start of this path; the real work follows in FinalizeSetup, which calls
// RunWebSetup.
enumOLBSetup_Error COLBSetupMasterController::DoWebConnectSetup() {
  Trail("DoWebConnectSetup");
  LogProgress(LX_HERE, "DoWebConnectSetup(): Going to start web connect setup.");
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::FinalizeSetup() {
  Trail("FinalizeSetup");
  // Only web connect has work left at this point. For other connection types the standing status
  // is returned without running the error step.
  if (GetMutableData().m_eConnectionType == COLBSetupData::kConnectionTypeWebConnect) {
    m_eError = RunWebSetup();
    LogProgress(LX_HERE, "FinalizeSetup(): Finished calling RunWebSetup. Status code [%d]",
                m_eError);
    return HandleError();
  }
  return m_eError;
}

// Closes the wizard, then opens the institution's website in the embedded browser with a help
// topic beside it. Both are sent as delayed commands.
enumOLBSetup_Error COLBSetupMasterController::RunWebSetup() {
  m_bRestoreDesktop = 0;
  // Its status stays in m_eError and decides what follows: if the removal fails, or no account is
  // selected, the browser is not opened.
  CancelSetup();
  RestoreTemporaryDesktop();
  // Version 302 itself is refused; 303 is the lowest that passes.
  if (GetIEVersion(1) <= kLowestBrowserVersion) m_eError = kOLBSetupErrorBrowserVersion2;
  if (m_eError == kOLBSetupSuccess) {
    Util::TString url;
    m_eError = GetFILoginURL(url);
    LogProgress(LX_HERE,
                "RunWebSetup(): GetFILoginURL returned with URL [%s] and status code [%d].",
                url.c_str(), m_eError);
    if (m_eError == kOLBSetupSuccess) {
      std::string help = std::string("lxw:lxhelp?action=show&scope=topic&mode=default&hapid=") +
                         WebConnectHelpId();
      LogProgress(LX_HERE, "RunWebSetup(): Executing LXCMD for help [%s].", help.c_str());
      ExecuteCommandDelayed(help.c_str());
      LogProgress(LX_HERE,
                  "RunWebSetup(): Executing LXCMD for launching embedded browser. URL is [%s].",
                  url.c_str());
      // The institution's address travels as one argument whatever characters it holds.
      std::string browser = "lxw:lxbrowser?url=" + PercentEncodeValue(url.c_str()) +
                            "&hapID=" + PercentEncodeValue(WebConnectHelpId());
      ExecuteCommandDelayed(browser.c_str());
    }
  }
  return HandleError();
}

// Asks the provider first and then the institution's profile. Success with an empty address means
// the provider has none, and so does having no provider, so url has to be empty on entry, as it is
// in RunWebSetup.
enumOLBSetup_Error COLBSetupMasterController::GetFILoginURL(Util::TString& url) {
  COLBSetupData& data = GetMutableData();
  m_eError = m_pDataProvider ? m_pDataProvider->GetFILoginURL(&data, url) : kOLBSetupSuccess;
  if (m_eError != kOLBSetupSuccess) {
    LogProgress(LX_HERE,
                "Error inside GetFILoginURL(): Couldn't find login URL using data provider. Error "
                "code [%d].",
                m_eError);
    return m_eError;
  }
  if (!url.IsEmpty()) {
    LogProgress(LX_HERE, "GetFILoginURL(): Found login URL using data provider [%s].", url.c_str());
    return kOLBSetupSuccess;
  }
  const auto& profile = data.GetFIProfile();
  auto found = profile.find("FI Website");
  if (found == profile.end()) {
    LogProgress(LX_HERE,
                "Error in GetFILoginURL(): Can't find login URL using data provider or using FIDIR "
                "file. Returning error.");
    m_eError = kOLBSetupErrorWebConnectURL;
    return m_eError;
  }
  url = found->second;
  LogProgress(LX_HERE, "GetFILoginURL(): Found login URL from FIDIR file [%s].", url.c_str());
  return kOLBSetupSuccess;
}

// Stores the choice and writes the whole link again, because the bill pay flag is part of the
// record WriteLXAccntInfo builds. Without a target institution there is nothing to link, and the
// call fails before the choice is stored.
enumOLBSetup_Error COLBSetupMasterController::SetUserSelectionBillPay(bool choice) {
  COLBSetupData& data = GetMutableData();
  if (data.GetOLBTargetBID() != 0) {
    data.SetBillPaySelected(choice);
    m_eError = WriteLXAccntInfo();
  } else {
    m_eError = kOLBSetupErrorBillPay;
    LogProgress(LX_HERE, "Error SetUserSelectionBillPay(): BID not set [%d].", m_eError);
  }
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::CloseSetup() {
  Trail("CloseSetup");
  IOLBSetupUI* ui = GetUIController();
  if (GetMutableData().m_eConnectionType == COLBSetupData::kConnectionTypeDirectConnect) {
    // The choice is read before the wizard closes, while its page still exists. Without a UI it
    // counts as no bill pay.
    SetUserSelectionBillPay(ui && ui->GetBillPaySelection());
    LogProgress(LX_HERE, "CloseSetup(): Finished calling SetUserSelectionBillPay. Status code [%d]",
                m_eError);
  }
  // The wizard is closed even if the write failed. The result of closing is only logged, and the
  // step returns the status of the write.
  int32_t closed = ui ? ui->CloseWizardModalDlg() : 0;
  LogProgress(LX_HERE, "CloseSetup(): Finished calling CloseWizardModalDlg. Status code [%d]",
              closed);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::CancelSetup() {
  Trail("CancelSetup");
  // This test must come before the removal below, which overwrites m_eError.
  if (m_eError == kOLBSetupErrorReadingBlueprint) {
    LogProgress(LX_HERE,
                "CancelSetup(): Inside kOLBSetupErrorReadingBlueprint case. Downloading FIDIR "
                "again.");
    UpdateDirectoryAgain("CancelSetup(): Success updating branding files second time.",
                         "CancelSetup(): Failed to download branding files for the second time. "
                         "Error code [%d]");
  }
  // From here the status tells only whether the link could be undone; the error that led to the
  // cancel is gone. A run that linked nothing keeps its account as it was.
  m_eError = RemoveLXOnlineAccntInfo();
  LogProgress(LX_HERE, "CancelSetup(): Finished calling RemoveLXOnlineAccntInfo. Status code [%d]",
              m_eError);
  if (IOLBSetupUI* ui = GetUIController()) ui->CloseWizardModalDlg();
  return m_eError;
}

// Compares the login of this run with the one stored in each account already online with the
// institution. It stops at the first difference and returns false, with storedID holding the other
// login. True means that all agree or that none is linked; in the latter case storedID is not
// changed.
bool COLBSetupMasterController::CheckLoginAgainstLinkedAccounts(Util::TString& storedID) {
  const uint32_t bid =
      UseTestDataProvider() ? kTestFrameworkBid : GetMutableData().GetOLBTargetBID();
  const Util::TString login = GetData().m_strUserID;
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec, 1);
    if (!account.IsValid() || account.GetOnlineBankID() != bid || !account.GetOnlineEnabled(false))
      continue;
    storedID = account.GetOnlineSSN();
    // Case counts, so "abc1" and "ABC1" are different logins.
    if (Util::CompareStrings(storedID.c_str(), login.c_str(), Util::kCaseSensitive) != Util::kEqual)
      return false;
  }
  return true;
}

bool COLBSetupMasterController::DoesFIRequireSpecialPIN() {
  return GetMutableData().DoesFIRequireSpecialPIN();
}
