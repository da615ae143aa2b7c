// The setup master controller: a run's start (Init), one step per request (RunSetupStep, which
// steps re-enter), the error texts of string list 130, the run's end (Reset), and the steps
// the step engine's map names.
//   flags the session code shares ... Init, RunSetupStep, HandleError, texts ... setters and
//   account helpers ... the steps
#include "setup/engine/setup_controller.h"

#include <string>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/toollib/records.h"
#include "host/utilcore/ini.h"

#include "accounts/account_deactivation.h"
#include "accounts/account_queries.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/olb_tools.h"
#include "directory/fi_directory_update.h"
#include "directory/setup_logs.h"
#include "setup/engine/fi_update_command.h"
#include "setup/engine/setup_test_data_provider.h"

namespace {

constexpr int32_t kFirstErrorEntry = 1;
constexpr int32_t kLastErrorEntry = 36;
constexpr int32_t kOnline15502Entry = 38;

COLBSetupMasterController::ProviderFactory& Factory() {
  static COLBSetupMasterController::ProviderFactory factory;
  return factory;
}

bool Same(const char* a, const char* b) { return Util::CompareStrings(a, b, 1) == Util::kEqual; }

}  // namespace

bool UseTestDataProvider() {
  return OLBTools::IsTestFrameworkEnabled(nullptr) && OLBTools::IsServerZorbEnabled();
}

COLBSetupMasterController::COLBSetupMasterController() { Reset(); }

COLBSetupMasterController& COLBSetupMasterController::GetInstance() {
  static COLBSetupMasterController instance;
  return instance;
}

bool COLBSetupMasterController::IsSetupRunning() { return GetInstance().m_bSetupRunning != 0; }

void COLBSetupMasterController::SetSetupRunning(bool running) {
  GetInstance().m_bSetupRunning = running ? 1 : 0;
}

bool COLBSetupMasterController::GetError15000() {
  return GetInstance().m_bPINchangeRequiredError15000 != 0;
}

void COLBSetupMasterController::SetError15000(bool required) {
  LogProgress(LX_HERE, "SetError15000(): setting m_bPINchangeRequiredError15000 to bool [%d].",
              required ? 1 : 0);
  GetInstance().m_bPINchangeRequiredError15000 = required ? 1 : 0;
}

void COLBSetupMasterController::SetProviderFactory(ProviderFactory factory) {
  Factory() = std::move(factory);
}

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

enumOLBSetup_Error COLBSetupMasterController::Init(uint32_t recordNumber) {
  m_bPINchangeRequiredError15000 = 0;
  m_bSetupRunning = 0;
  m_mapErrorText.clear();
  for (int32_t entry = kFirstErrorEntry; entry <= kOnline15502Entry; ++entry) {
    if (entry > kLastErrorEntry && entry != kOnline15502Entry) continue;
    Util::TString text;
    text.LoadStringA(GetOnlineInstance(), StringList::kSetupErrors, static_cast<short>(entry));
    TStringReplaceAll(text, "%1", std::to_string(entry).c_str(), Util::kCaseSensitive);
    m_mapErrorText[-entry] = text;
  }
  Reset();
  SetupLogs::Get().InsertSetupPaths();
  RegisterUpdateFIDIRCommand();
  if (Factory())
    m_pDataProvider = Factory()();
  else if (UseTestDataProvider())
    m_pDataProvider = std::make_unique<COLBSetupTestDataProvider>();
  else
    m_pDataProvider = std::make_unique<COLBSetupDataProvider>();
  if (m_eError == kOLBSetupSuccess) {
    if (m_pDataProvider) m_pDataProvider->Init();
    LoadAvailableLXAccounts();
    GetMutableData().SetSelectedLXAccount(recordNumber);
  }
  return m_eError;
}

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

enumOLBSetup_Error COLBSetupMasterController::HandleError() {
  if (m_eError == kOLBSetupSuccess) return kOLBSetupSuccess;
  Util::TString record(
      ("HandleError called - error: " + std::string(GetErrorText().c_str())).c_str());
  LogProgress(LX_HERE, "HandleError(): error text is [%s].", record.c_str());
  m_vecStepTrail.push_back(record);
  enumOLBSetup_Error error = m_eError;
  RunSetupStep(COLBSetupData::kActionError);
  m_eError = error;
  return m_eError;
}

Util::TString COLBSetupMasterController::GetErrorText() const {
  auto found = m_mapErrorText.find(m_eError);
  if (found != m_mapErrorText.end()) return found->second;
  Util::TString text;
  text.LoadStringA(GetOnlineInstance(), StringList::kSetupErrors, kFirstErrorEntry);
  return text;
}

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

void COLBSetupMasterController::Reset() {
  if (m_pDataProvider) {
    m_pDataProvider->Reset();
    m_pDataProvider.reset();
  }
  m_pRuleEngine.reset();
  m_pData.reset();
  m_eError = kOLBSetupSuccess;
  m_vecStepTrail.clear();
  m_bSetupSuccessful = 0;
  m_bRestoreDesktop = 1;
  SetupLogs::Get().ClearVerifying();
  WipeTString(m_strEnteredAccountNumber);
  WipeTString(m_strEnteredRoutingNumber);
  m_nEnteredAccountType = COLBFIAccountInfo::kUnknown;
}

enumOLBSetup_Error COLBSetupMasterController::RefreshFIList() {
  // Not built yet: refilling the native wizard's institution pick list, which comes with it.
  return GetFIList();
}

enumOLBSetup_Error COLBSetupMasterController::LoadAvailableLXAccounts() {
  COLBSetupData::LXAccountList accounts;
  EdListViewIter walk(kListTypeAccounts);
  for (int32_t rec = walk.First(); rec != -1; rec = walk.Next()) {
    CAccnt account(rec);
    if (!account.IsValid() || account.GetDeleted() || account.GetIsHidden()) continue;
    if (IsAccountTypeOnlineCapable(account) && !account.GetOnlineEnabled(false))
      accounts.emplace_back(static_cast<uint32_t>(rec), account.GetName());
  }
  GetMutableData().SetLXAccounts(accounts);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::RemoveLXOnlineAccntInfo() {
  m_eError = kOLBSetupSuccess;
  CAccnt* account = GetMutableData().GetSelectedLXAccount();
  if (!account) {
    m_eError = kOLBSetupErrorInvalidAccount;
    return m_eError;
  }
  LXBAccntTag record{};
  if (!LXBReadAccount(*account, &record)) return kOLBSetupSuccess;
  if (!Same(record.bankName, GetData().m_strFIName.c_str())) return m_eError;
  // The engine's record and the account's flags go together or not at all.
  CompanyWriteScope write;
  account->SetOnlineEnabled(false);
  account->SetShowOnlineTab(false);
  LXBDeleteAccount(*account);
  bool written = write.Began() && account->WriteToDisk(2);
  if (!write.End(written)) {
    account->Reload();
    m_eError = kOLBSetupErrorWritingAccount;
  }
  return m_eError;
}

void COLBSetupMasterController::SetEnteredAccount(const Util::TString& accountNumber,
                                                  const Util::TString& routingNumber,
                                                  int32_t type) {
  m_strEnteredAccountNumber = accountNumber;
  m_strEnteredRoutingNumber = routingNumber;
  m_nEnteredAccountType =
      type >= COLBFIAccountInfo::kChecking && type <= COLBFIAccountInfo::kCreditLine
          ? type
          : COLBFIAccountInfo::kUnknown;
}

enumOLBSetup_Error COLBSetupMasterController::AddUserEnteredFIAccount(bool handleError) {
  enumOLBSetup_Error r =
      GetMutableData().AddFIAccount(Util::TString(), m_strEnteredAccountNumber,
                                    m_strEnteredRoutingNumber, m_nEnteredAccountType, !handleError);
  m_eError = r;
  if (handleError) r = HandleError();
  return r;
}

enumOLBSetup_Error COLBSetupMasterController::SetSelectedLXAccount(uint32_t recordNumber) {
  LoadAvailableLXAccounts();
  m_eError = GetMutableData().SetSelectedLXAccount(recordNumber);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SelectFIAccount(int16_t index) {
  COLBSetupData& data = GetMutableData();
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
  m_eError = static_cast<COLBSetupRuleEngine&>(*m_pRuleEngine).GetFIAccounts(data, rows);
  LogProgress(LX_HERE, "GetFIAccountsInfoForSelectedFI(): GetFIAccounts returned with status [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::GetFIList() {
  Trail("GetFIList");
  COLBSetupData& data = GetMutableData();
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
  m_bSetupSuccessful = 0;
  LogProgress(LX_HERE, "OnError(): setup stopped with error code [%d].", m_eError);
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::InitializeSetup() {
  Trail("InitializeSetup");
  m_eError = GetFIList();
  if (m_eError == kOLBSetupSuccess) {
    RunSetupStep(COLBSetupData::kActionNext);
    return m_eError;
  }
  enumOLBSetup_Error error = m_eError;
  LogProgress(LX_HERE,
              "Error inside InitializeSetup(): GetFIList returned  error status [%d]. Will update "
              "the branding files again.",
              error);
  LXErrorMsgO(nullptr, LX_HERE, GetErrorText().c_str(), true);
  int32_t updated = COLBUpdateFIDIR::GetInstance(GetFIListDirectory()).Execute(true);
  Util::TString outcome;
  if (updated == kOLBSetupSuccess) {
    LogProgress(LX_HERE, "InitializeSetup(): Success updating branding files this time.");
    outcome.LoadStringA(GetOnlineInstance(), StringList::kDirectoryUpdate, 1);
    LXInfoMsgO(nullptr, LX_HERE, outcome.c_str(), true);
  } else {
    LogProgress(LX_HERE,
                "Error inside InitializeSetup(): Branding file update failed even second time,  "
                "error status [%d]",
                updated);
    outcome.LoadStringA(GetOnlineInstance(), StringList::kDirectoryUpdate, 2);
    LXErrorMsgO(nullptr, LX_HERE, outcome.c_str(), true);
  }
  m_eError = error;
  return m_eError;
}

enumOLBSetup_Error COLBSetupMasterController::SelectLXAcct() {
  Trail("SelectLXAcct");
  // Not built yet: the native wizard's window, which this step opens.
  LogProgress(LX_HERE, "SelectLXAcct(): Done with selecting LX acct. Status code [%d]", m_eError);
  return m_eError;
}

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
  // Not built yet: the branch dialog, which stores the chosen branch before the step goes on.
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
    m_eError = RunSetupStep(COLBSetupData::kActionNext);
  }
  LogProgress(LX_HERE, "ReadBrandAndProfileInfoForSelectedFI(): Returning with staus code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ReadFIAccountsInfoForSelectedFI() {
  Trail("ReadFIAccountsInfoForSelectedFI");
  COLBSetupData& data = GetMutableData();
  m_eError = m_pDataProvider ? m_pDataProvider->GetFIAccountsInfo(&data) : kOLBSetupErrorFIInfo;
  return HandleError();
}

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
  m_eError = RemoveLXOnlineAccntInfo();
  LogProgress(LX_HERE,
              "GetUserIDInformation(): Done with RemoveLXOnlineAccntInfo. Status code [%d]",
              m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::ChangePswd() {
  Trail("ChangePswd");
  // Not built yet: the change-PIN dialog, which stores the new PIN before the step goes on.
  m_eError = RunSetupStep(COLBSetupData::kActionNext);
  LogProgress(LX_HERE, "ChangePswd(): Finished change pwd screen with status code [%d].", m_eError);
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::DownloadAcctTransactions() {
  Trail("DownloadAcctTransactions");
  // Not built yet: writing the institution account's link into the host account before the
  // download, and the count of downloaded transactions for the success page.
  COLBSetupData& data = GetMutableData();
  m_eError = m_pDataProvider ? m_pDataProvider->DoDownloadAcctTransactions(&data)
                             : kOLBSetupErrorDownloadFailed;
  if (m_eError == kOLBSetupSuccess) m_bSetupSuccessful = 1;
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::DoWebConnectSetup() {
  Trail("DoWebConnectSetup");
  // Not built yet: the Web Connect finish (help topic and the institution's site).
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::FinalizeSetup() {
  Trail("FinalizeSetup");
  // Not built yet: the success page's texts.
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::CloseSetup() {
  Trail("CloseSetup");
  // Not built yet: storing the bill-pay choice and closing the wizard.
  return HandleError();
}

enumOLBSetup_Error COLBSetupMasterController::CancelSetup() {
  Trail("CancelSetup");
  // Not built yet: undoing the half-made link and the forced directory update after a
  // blueprint error.
  return m_eError;
}
