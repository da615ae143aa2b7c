// The setup's master controller: one instance for the module's life. For one setup run it
// owns the session data, the step engine and the data provider; it runs one step per request,
// turns error codes into the texts of string list 130, keeps the setup's log files and the
// setters through which the front end changes the session. The online session code shares
// two flags with it: a setup download runs, and the bank demanded a PIN change (15000).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/utilcore/tstring.h"

#include "setup/engine/setup_data.h"
#include "setup/engine/setup_data_provider.h"
#include "setup/engine/setup_rule_engine.h"
#include "setup/engine/setup_ui.h"

class COLBSetupMasterController {
 public:
  // The single instance, made with the module.
  static COLBSetupMasterController& GetInstance();

  // The flags of the single instance; callable as COLBSetupMasterController::IsSetupRunning().
  static bool IsSetupRunning();
  static void SetSetupRunning(bool running);
  static bool GetError15000();
  // Logged: "SetError15000(): setting m_bPINchangeRequiredError15000 to bool [%d]."
  static void SetError15000(bool required);

  enumOLBSetup_Error Init(uint32_t recordNumber);
  enumOLBSetup_Error RunSetupStep(COLBSetupData::enumDesiredUserAction action);
  enumOLBSetup_Error HandleError();
  Util::TString GetErrorText() const;
  // The session data; a caller asking while there is none gets an empty one (and the check
  // "m_pData" is reported).
  const COLBSetupData& GetData() const;
  COLBSetupData& GetMutableData();
  bool HasData() const { return m_pData != nullptr; }
  bool IsUserEntryValid(enumOLBSetup_ValidationKey key);
  bool IsUserEntryValid(enumOLBSetup_ValidationKey key, const Util::TString& text);
  // The error, and the institution's words that came with it, are over.
  void ClearError() {
    m_eError = kOLBSetupSuccess;
    if (m_pData) m_pData->m_strFIErrorText.Clear();
  }
  enumOLBSetup_Error GetError() const { return m_eError; }
  void Reset();
  static bool IsSetupLoggingEnabled();
  static void EnableFIDirVerificationLogs();
  enumOLBSetup_Error RefreshFIList();
  enumOLBSetup_Error LoadAvailableLXAccounts();
  enumOLBSetup_Error RemoveLXOnlineAccntInfo();
  enumOLBSetup_Error AddUserEnteredFIAccount(bool handleError);
  enumOLBSetup_Error SetSelectedLXAccount(uint32_t recordNumber);
  enumOLBSetup_Error SelectFIAccount(int16_t index);
  void SetConnectionType(COLBSetupData::enumConnectionType type);
  void SetSpecialAccessAnswer(bool has);
  enumOLBSetup_Error SetUserID(const Util::TString& id);
  enumOLBSetup_Error SetPin(const Util::TString& pin);
  enumOLBSetup_Error SetNewPin(const Util::TString& pin);
  enumOLBSetup_Error SetSelectedFIName(const Util::TString& name);
  enumOLBSetup_Error SetPinChangeConfirmed();
  bool IsSelectedFIBillPayService();
  uint32_t GetOLBTargetBID() const;
  // The account the user typed (the account panes' values; type 0 to 4, another value 5).
  void SetEnteredAccount(const Util::TString& accountNumber, const Util::TString& routingNumber,
                         int32_t type);
  // The host accounts linked to the BID: (routing number, account number) each.
  enumOLBSetup_Error GetUsedFIAccountsFromLXAccounts(
      uint32_t bid, std::vector<std::pair<Util::TString, Util::TString>>& pairs) const;
  enumOLBSetup_Error HandleFirstTimeChangePin();
  enumOLBSetup_Error GetFIAccountsInfoForSelectedFI(std::vector<std::vector<Util::TString>>& rows);
  enumOLBSetup_Error GetFIList();
  void WriteLogFile(const Util::TString& text, int32_t kind) const;
  bool IsSetupSuccessful() const { return m_bSetupSuccessful != 0; }
  void SetSetupSuccessful(bool on) { m_bSetupSuccessful = on ? 1 : 0; }
  bool GetRestoreDesktop() const { return m_bRestoreDesktop != 0; }
  void SetRestoreDesktop(bool on) { m_bRestoreDesktop = on ? 1 : 0; }
  const std::vector<Util::TString>& GetStepTrail() const { return m_vecStepTrail; }
  const std::map<int32_t, Util::TString>& GetErrorTexts() const { return m_mapErrorText; }
  IOLBSetupRuleEngine* GetRuleEngine() const { return m_pRuleEngine.get(); }
  IOLBSetupDataProvider* GetDataProvider() const { return m_pDataProvider.get(); }
  // Tests put a provider of their own in place of the one Init chose.
  void SetDataProvider(std::unique_ptr<IOLBSetupDataProvider> provider);
  // The provider Init makes; tests may choose another (null: the standard choice).
  using ProviderFactory = std::function<std::unique_ptr<IOLBSetupDataProvider>()>;
  static void SetProviderFactory(ProviderFactory factory);
  // The wizard's maker of its user interface (null: the steps run without one).
  static void SetUIFactory(SetupUIFactory factory);
  // The run's user interface, made the first time a step needs it; null without a maker.
  IOLBSetupUI* GetUIController();
  // The step the step engine stands on (0 before the first).
  int32_t GetCurrentStep() const;
  // Puts the step engine on the step, as if its decision had entered it: for a front end that
  // runs a step itself, so that the engine decides from there afterwards.
  void SetCurrentStep(int32_t step);
  // Whether this run linked the host account (a link it may undo).
  bool IsLinkedByRun(uint32_t recordNumber) const;

  // The online link of the chosen institution account, written into the host account.
  enumOLBSetup_Error WriteLXAccntInfo();
  enumOLBSetup_Error RunWebSetup();
  enumOLBSetup_Error GetFILoginURL(Util::TString& url);
  // The count of transactions the first download brought, as text ("" without an account).
  Util::TString GetNumDownloadedTxnsString();
  enumOLBSetup_Error SetUserSelectionBillPay(bool choice);
  // False when another host account linked to the institution keeps another customer id;
  // storedID then holds that id.
  bool CheckLoginAgainstLinkedAccounts(Util::TString& storedID);
  bool DoesFIRequireSpecialPIN();

  // The steps, by their ids in the step engine's map.
  enumOLBSetup_Error OnError();
  enumOLBSetup_Error InitializeSetup();
  enumOLBSetup_Error SelectLXAcct();
  enumOLBSetup_Error GoOnlineToGetFinancialInstitutionInfo();
  enumOLBSetup_Error SelectFinancialInstitution();
  enumOLBSetup_Error SelectFinancialInstitutionBranch();
  enumOLBSetup_Error SelectConnectionType();
  enumOLBSetup_Error ReadBrandAndProfileInfoForSelectedFI();
  enumOLBSetup_Error ReadFIAccountsInfoForSelectedFI();
  enumOLBSetup_Error SelectAccount();
  enumOLBSetup_Error GetAccountInfoFromUser();
  enumOLBSetup_Error ShowAccessInfoPage();
  enumOLBSetup_Error GetUserIDInformation();
  enumOLBSetup_Error ChangePswd();
  enumOLBSetup_Error DownloadAcctTransactions();
  enumOLBSetup_Error DoWebConnectSetup();
  enumOLBSetup_Error FinalizeSetup();
  enumOLBSetup_Error CloseSetup();
  enumOLBSetup_Error CancelSetup();

 private:
  COLBSetupMasterController();
  void Trail(const char* name) { m_vecStepTrail.emplace_back(name); }

  enumOLBSetup_Error m_eError = kOLBSetupSuccess;
  std::unique_ptr<IOLBSetupRuleEngine> m_pRuleEngine;
  std::unique_ptr<COLBSetupData> m_pData;
  std::unique_ptr<IOLBSetupDataProvider> m_pDataProvider;
  std::vector<Util::TString> m_vecStepTrail;
  uint8_t m_bSetupSuccessful = 0;
  uint8_t m_bRestoreDesktop = 1;
  std::map<int32_t, Util::TString> m_mapErrorText;
  uint8_t m_bPINchangeRequiredError15000 = 0;
  uint8_t m_bSetupRunning = 0;
  Util::TString m_strEnteredAccountNumber;
  Util::TString m_strEnteredRoutingNumber;
  int32_t m_nEnteredAccountType = COLBFIAccountInfo::kUnknown;
  std::unique_ptr<IOLBSetupUI> m_pUIController;
  int32_t m_nDownloadedCount = 0;       // the rows the run's first download stored
  std::vector<uint32_t> m_vecRunLinks;  // the host accounts this run linked
};

// True when the data INI's [Online] TestFramework is "1" and the test-server switch is on.
bool UseTestDataProvider();
