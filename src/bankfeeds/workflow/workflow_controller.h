// The bank-feeds workflow controller: one instance for the process. It loads the front end's
// bridge, opens the workflow for one account under the account's reconcile lock, holds that
// account's workflow data with the provider and its open register lists, the match engine and
// the notification sinks, runs the front end's commands by name (workflow_commands.cpp,
// workflow_matching.cpp) and pushes what changed to the front end after the command returned
// (workflow_pushes.cpp). The front end's windows and the host's forms and dialogs it opens are
// in workflow_forms.cpp, workflow_host_queries.cpp and workflow_host_forms.cpp; the commands of
// aliases and rules in workflow_rules.cpp, those that record transactions in
// workflow_creation.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/toollib/locks.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "lxonline/entry_points.h"
#include "lxonline/xml_buffer.h"

class COLBWorkflowData;
class COLBWorkflowDataChangeInfo;
class COLBWorkflowNotifySinks;
struct CEditMenuStateEntry;

// Workflow codes of the controller.
constexpr long kWorkflowNoBridgeEntry = -102;
constexpr long kWorkflowUnknownCommand = -103;
constexpr long kWorkflowNullBuffer = -105;
constexpr long kWorkflowAccountNotFound = -112;
constexpr long kWorkflowCannotLockAccount = -127;
// The company file refused a write (the account's reconcile lock, at an open).
constexpr long kWorkflowWriteRefused = kLXBFeedsNotWritten;
constexpr long kWorkflowRulesUnread = -128;
constexpr long kWorkflowNoRight = -190;
// The right the transaction list asks.
constexpr int32_t kBankFeedsFeature = 68;
// The form of the native transaction list.
constexpr int32_t kWorkflowWindowForm = 199;

// How one transaction of the last creation command went: its result and, when recorded, its
// record number; the error text the command answered for it.
struct CCreatedTransactionRecord {
  long result = 0;
  std::string recNum;
  std::string errorText;
  // The renaming-rule step after the recording: its code (0, -130, -1, -142 ...).
  long ruleResult = 0;
};

// What a data-change notice said, as the controller keeps it for whoever looks.
struct CWorkflowNoticeRecord {
  std::string kind;
  std::string changeType;
  std::string oldLongName;
  std::string newLongName;
  bool currentAccount = false;
  bool nameType = false;
};

// The bridge's entries the workflow calls; a name the bridge lacks stays null.
struct CWorkflowBridge {
  using TextTest = bool (*)(const char* text, const char* pattern);
  using Notice = long (*)(const char* first, const char* second);
  using FolderCall = long (*)(const char* folder);
  using TextCall = long (*)(const char* text);
  using WPFRun = long (*)(const char* table, const char* document, int32_t flags);

  void* library = nullptr;
  void* runWorkflow = nullptr;
  Notice handleNotification = nullptr;
  Notice handleDataChange = nullptr;
  void* runAliasMgmt = nullptr;
  void* runAddMultiple = nullptr;
  void* handleAliasNotification = nullptr;
  void* cleanPayeeName = nullptr;
  FolderCall readPatternFiles = nullptr;
  TextTest startsWith = nullptr;
  TextTest endsWith = nullptr;
  TextTest contains = nullptr;
  void* loadAliasMgmtData = nullptr;
  WPFRun runWPFWorkflow = nullptr;
  void* cleanWorkflow = nullptr;
  void* getRect = nullptr;
  void* finishLater = nullptr;
  void* resetSelectedItem = nullptr;
  void* focusAdvanced = nullptr;
  void* cleanAccountSummary = nullptr;
  TextCall resetUnmatchedFlag = nullptr;
};

class COLBWorkflowMasterController : public COLBWorkflowListener, public IMatchEngineHost {
 public:
  static COLBWorkflowMasterController* GetInstance();
  // The controller when it was made, else null (a late deferred message makes none).
  static COLBWorkflowMasterController* GetExistingInstance();
  // Drops the controller with its workflow: at module stop, and in tests that start again.
  static void DeleteInstance();
  ~COLBWorkflowMasterController() override;
  COLBWorkflowMasterController(const COLBWorkflowMasterController&) = delete;
  COLBWorkflowMasterController& operator=(const COLBWorkflowMasterController&) = delete;

  // ---- set-up and loading ------------------------------------------------------------------
  // Loads the bridge when it is not loaded and builds fresh workflow objects. 0.
  long SetUp();
  // Gives the account's locks back and drops the workflow objects; the bridge stays loaded.
  void CleanUp();
  // Lets the bridge go (the front end closed): the next set-up loads it again.
  void UnloadBridge();
  // The front end's open of the account (a record number as text; a name in testing mode): no
  // account in US dollars answers 0 with the document untouched after telling the user; then
  // the right, set-up, the reconcile and use locks, the full load and the workflow document.
  long OpenWorkflowForAccount(const char* account, Util::TString& document);
  // The downloaded transactions read again, renamed and matched, and the document written;
  // -105 while no workflow is open.
  long RefreshWorkflowXML(const char* account, Util::TString& document);
  long LoadWorkflowData();
  long ReloadDownloadedTransactions();
  long ApplyRulesAndMatch();
  long LoadConstraints();
  long ReadPatternFiles();
  bool HasUSDAccount(bool forTransactionList);
  long ResolveAccount(const char* account, Util::TString& qualifiedName, long& recordNumber);
  // The console's and the centre's open of an account without the front end's locks: set-up,
  // the account and the full load. 0 or the code of the step that failed.
  int32_t StartWorkflow(int32_t accountRecNum);
  // The same as CleanUp.
  void CleanUpWorkflow() { CleanUp(); }
  bool HoldsReconcileLock() const { return m_reconcileLock != nullptr; }

  COLBWorkflowDataProvider& GetProvider() override { return *m_provider; }
  // The workflow data the list callbacks fill; null when no workflow runs.
  COLBWorkflowData* GetWorkflowData() { return m_data; }
  COLBWorkFlowMatchingRuleEngine* GetMatchEngine() { return m_engine.get(); }
  // Opens the provider's register list and, inside the data's match window, its auto-match list
  // into the data (the candidates emptied first). For data other than the workflow's own the
  // lists are closed again before it returns, so that no later change reaches it. 0 or -107.
  int32_t LoadRegisterTransactions(COLBWorkflowData& data);

  int32_t GetCurrentAccountRecNum() const;
  long GetCurrentAccountType(Util::TString& out) const override;
  long HandleDataChange(const COLBWorkflowDataChangeInfo& info);
  // The provider moves the aliases of the name merged away to the kept one.
  long HandleNameMerge(int32_t mergedAway, int32_t kept);
  void SetPreferencesChanged(uint8_t flag) { m_preferencesChanged = flag; }
  uint8_t GetPreferencesChanged() const { return m_preferencesChanged; }
  bool IsTargetDownloaded(const TargType* target) const override;

  long OnAutoMatchTxnAdded(const TargType* target) override;
  long OnAutoMatchTxnDeleted(const TargType* target) override;
  long OnAutoMatchTxnChanged(const TargType* target) override;
  long OnRegisterTxnAdded(const TargType* target) override;
  long OnRegisterTxnDeleted(const TargType* target) override;
  long OnRegisterTxnChanged(const TargType* target) override;

  // Cleared while the module itself builds lists or writes the register, so that the changes
  // it causes come back to the front end once, not as separate refreshes.
  bool GetReactToRegisterChanges() const { return m_reactToRegisterChanges; }
  void SetReactToRegisterChanges(bool react) { m_reactToRegisterChanges = react; }
  bool GetRefreshGate() const { return m_reactToRegisterChanges; }
  void SetRefreshGate(bool open) { m_reactToRegisterChanges = open; }
  long SetOpenBillsChanged() override;
  long SetOpenInvoicesChanged() override;
  long SetUndepositedFundsChanged() override;
  // What the commands "DidLXOpenAPTransactionsChange" and "DidLXOpenARTransactionsChange"
  // report: the flags, reset once read.
  bool DidOpenAPTransactionsChange();
  bool DidOpenARTransactionsChange();
  // The same flags as the front end's "Did" commands read them, left as they are.
  bool OpenAPTransactionsChanged() const { return m_openBillsChanged; }
  bool OpenARTransactionsChanged() const {
    return m_openInvoicesChanged || m_undepositedFundsChanged;
  }
  void SetTestingMode() { m_testingMode = true; }

  // ---- the match engine's host ----------------------------------------------------------------
  int32_t GetBankFeedsMode() const override;
  int32_t GetPartialDateThreshold() const override;
  // The bridge's text tests; false when the bridge lacks them.
  bool DoesTextContain(const char* text, const char* pattern) const override;
  bool OffersTextContain() const override { return m_bridge.contains != nullptr; }
  bool DoesTextStartWith(const char* text, const char* pattern) const override;
  bool DoesTextEndWith(const char* text, const char* pattern) const override;
  bool ValidateLXName(const Util::TString& name, Util::TString& qualified) override;
  long CountAccountAssociations(const Util::TString& name, int32_t& count) override;
  void TrackText(const char* text) override;
  const CWorkflowBridge& GetBridge() const { return m_bridge; }

  // ---- the front end's commands ------------------------------------------------------------
  // The dispatch of one command with the front end's buffer: "ChangeFromWithin" pushed, the
  // handler run on the buffer's text, a failure turned into its text, the reply in a new block
  // and the end of the command's changes pushed after it returned. -103 for a command the
  // table lacks (the buffer untouched), -105 for a null buffer.
  long ExecuteCmd(const char* command, _stXMLData* data);
  // The handler of the command run on the text: the argument in, the reply out. A command the
  // table lacks answers -103 and leaves the text as it was; any other non-zero result puts the
  // workflow data's last error text, or else the code's own text, in its place. No exception
  // leaves it: one is logged and answers -101.
  long ExecuteCmd(const char* command, Util::TString& inOut);
  bool HasCommand(const char* command) const;
  size_t CommandCount() const { return m_commands.size(); }
  // The text of a workflow code: "No error" for 0, the module's list of workflow errors for
  // -101 to -211, else "Missing error description".
  static Util::TString GetErrorText(long code);
  // The help id of a front end's topic, the default one for an unknown topic.
  Util::TString GetHelpId(const char* topic) const;
  using CommandHandler = long (*)(COLBWorkflowMasterController& controller, Util::TString& inOut);
  // The transactions of the last creation command, in their order.
  const std::vector<CCreatedTransactionRecord>& GetCreatedTransactions() const { return m_created; }
  std::vector<CCreatedTransactionRecord>& CreatedTransactions() { return m_created; }
  void SetNamesChanged(bool changed) { m_namesChanged = changed; }
  void SetAccountsChanged(bool changed) { m_accountsChanged = changed; }

  // ---- aliases, renaming rules and advanced rules (workflow_rules.cpp) ------------------------
  // Learns a contains-alias renaming the downloaded payee name to lxName, unless a renaming
  // rule covers the payee already, the payee is too short or a check payee is excluded. With
  // checkOnly nothing is learned: -130 when a rule covers the payee, else 0.
  long CreateRenamingRuleForPayee(const Util::TString& name, const Util::TString& renamedPayee,
                                  const Util::TString& lxName, bool checkOnly);
  // The bridge's cleaning of a payee: 0, -102 without the entry, -148 when it refused.
  long CleanPayeeName(const Util::TString& name, Util::TString& cleaned);
  // The renaming rules of the store read again into the workflow data.
  long ReloadRenamingRules();
  // The rules added since the last application, applied to the rows neither matched nor
  // renamed yet, and merged into the data's rules. -105 while no workflow is open.
  long ReapplyNewRenamingRules();
  // The advanced rules the front end's bridge keeps: -401 without the right or when set-up
  // failed, -404 for a rule not stored, -405 when the store refused, the JSON reader's codes.
  long AddOrModifyAdvancedRules(const Util::TString& json, long* ruleId);
  long BatchDeleteAdvancedRules(const Util::TString& json);
  long DeleteAdvancedRule(uint32_t ruleId);
  long GetAdvancedRules(Util::TString& json);
  long LoadAdvancedRuleById(uint32_t ruleId, Util::TString& json);
  // The Rules List's front end marks it open and closed.
  void SetRulesListFormOpen(bool open) { m_rulesListFormOpen = open; }
  bool IsRulesListFormOpen() const { return m_rulesListFormOpen; }

  // ---- matching ------------------------------------------------------------------------------
  // Accepts the pair of a downloaded transaction and a candidate of the auto-match list: the
  // register transaction cleared as downloaded and the downloaded one settled, all or nothing.
  long AcceptDownloadedTxnMatch(int32_t downloadedId, int32_t lxId, bool deferIdxUpdate);
  // The same with a transaction of the manual-match register list.
  long AcceptDownloadedTxnManualMatch(int32_t downloadedId, int32_t registerId);
  // Accepts the pair with the register transaction of that record number, which the auto-match
  // list does not hold (dated outside the match window): read from the company file, checked
  // as any pair, cleared and settled in one write (the caller's, when it has one open); the
  // accepted candidate into accepted when given.
  long DoAcceptMatchSpecialHandling(uint32_t downloadedId, uint32_t recordNumber,
                                    bool deleteDownloaded, CLXTxnItem* accepted = nullptr);
  long NotifyUIAfterMatchChange();
  long SetLXTxnInfoForOLBTxn(int32_t downloadedId, uint32_t masterRecordNumber,
                             const Util::TString& typeCode);
  long GetConfirmedMatchPair(int downloadedTxnId, unsigned& masterRecordNumber,
                             Util::TString& typeCode) const;
  long SetOlbLxdtTxnPairOnConfirmedMatchNative(long downloadedId, long lxId);
  // Sends the pending service updates in one call, with those an earlier run left to tell;
  // what the service refused stays kept in the company file for the next open.
  bool UpdateBulkIdxTransaction();
  bool GetIdxFlag() const { return m_idxFlag; }
  void SetIdxFlag(bool on) { m_idxFlag = on; }
  std::map<int32_t, Util::TString>& PendingIdxUpdates() { return m_pendingIdxUpdates; }
  // While set, the deferred accepts are gathered there for a batch to keep in one write at its
  // end, rather than each kept in its own.
  void KeepAcceptsAtTheEnd(std::vector<Util::TString>* ids) { m_acceptsToKeep = ids; }
  // The rows the last batch of accepts refused, in the batch's order: each one's code and the
  // host's text of its refusal ("" for none).
  struct BatchRefusal {
    int32_t row = 0;
    long code = 0;
    std::string text;
  };
  std::vector<BatchRefusal>& BatchRefusals() { return m_batchRefusals; }

  // ---- pushes to the front end ----------------------------------------------------------------
  void SendChangeFromWithin(bool fromWithin);
  long SendManualMatchNotification();
  long SendRefreshNotification(bool reloadAll, bool enableOnly);
  long PostRefreshUINotification(bool reloadAll, bool enableOnly);
  // The new renaming rules applied and the whole document sent (an empty one when applying
  // failed); -102 without the bridge's entry, else the bridge's answer.
  long SendRulesReApplyNotification();
  // Queues that push for after the current command: the list shown gets the new rules' effect.
  void PostRulesReApplyNotification();
  // Whether the front end's transaction list is shown: its form, or the native window.
  bool IsWorkflowWindowOpen() const;
  // The front end that shows the list marks it open and closed.
  void SetTransactionsListFormOpen(bool open) { m_transListFormOpen = open; }
  bool GetPendingRefresh() const { return m_pendingRefresh; }
  void SetPendingRefresh(bool pending) { m_pendingRefresh = pending; }
  void ClearChangeFlags();

  // What reached the controller and what it would have told the front end.
  const std::vector<CWorkflowNoticeRecord>& GetNotices() const { return m_notices; }
  int32_t GetFrontEndRefreshes() const { return m_refreshes; }
  int32_t GetManualMatchRefreshes() const { return m_manualMatchRefreshes; }
  bool IsWindowClosed() const { return m_windowClosed; }

  // ---- the front end's windows (workflow_forms.cpp) ------------------------------------------
  // Opens or brings up the account's transaction list: the container form, or the bridge's
  // window in the native form when lxw.ini [online] WORKFLOWWPF is "FALSE". 0 or the code.
  long RunOLBWorkflow(const char* account);
  // The Rules List and the Account Summary (both under the bank-feeds right), and the modal
  // add-multiple window.
  long RunAliasMgmtUI();
  long RunAcctSummaryUI();
  long RunAddMultipleUI();
  // Closes the open Transactions List (the centre's "CloseWorkflowTransactionList"): 0, or -101
  // when none is open.
  long CloseTransactionsList();
  void ActivateAccountSummaryWindow();
  void OnAccountSummaryDestroyed();
  bool IsAccountSummaryOpen() const;
  void FocusAdvancedBankfeeds();
  long SaveOrDiscardChanges();
  void OnWorkflowWindowActivated();
  long BuildEditMenuState(std::vector<CEditMenuStateEntry>& out) const;
  // The advanced centre hears of the list's changes, any other mode gets a refresh; nothing
  // while the register's changes are not reacted to.
  void RefreshIfReacting();
  // The bridge's data for the container form's control, after the current message.
  long LoadWPFData();
  void SendTestingModeNotification();
  bool IsTestingMode() const { return m_testingMode; }
  bool GetRegisterReloadNeeded() const { return m_registerReloadNeeded; }
  void SetRegisterReloadNeeded(bool needed) { m_registerReloadNeeded = needed; }
  bool GetGridRowActive() const { return m_gridRowActive; }
  void SetGridRowActive(bool active) { m_gridRowActive = active; }
  bool AnyChangeFlag() const;
  // Set while the module adds a name itself, so that the names list's notice is not taken for a
  // change made elsewhere.
  void SetIgnoreNameChanges(bool ignore) { m_ignoreNameChanges = ignore; }
  // Opens a register transaction in its host form by its register id or by the downloaded
  // transaction confirmed as its match; failures are only logged.
  void OpenLXTransaction(const long& id, const Util::TString& billPaymentKind, bool isRegisterId);
  bool NamesChanged() const { return m_namesChanged; }
  bool ClassesChanged() const { return m_classesChanged; }
  bool AccountsChanged() const { return m_accountsChanged; }

 private:
  COLBWorkflowMasterController();
  void InsertCommands();
  void InsertMatchingCommands();
  void InsertRuleCommands();
  void InsertCreationCommands();
  // The workflow data's advanced rules, filled from the store when none is held.
  long FillAdvancedRules();
  void LoadBridge();
  // Takes the rows with an accept pending at the service out of the workflow data, those an
  // earlier run left to tell among them.
  void DropPendingRows();
  void RefreshFrontEnd();
  void PostManualMatchRefresh();
  void RefreshCurrentAccountInfo();
  long OpenAccount(int32_t recNum, const Util::TString& qualifiedName);
  // The account's reconcile lock for the workflow: 0, kWorkflowWriteRefused when the company
  // file refused its write, else kWorkflowCannotLockAccount (another user holds it).
  long TakeReconcileLock(const CAccnt& account);
  void SetCurrentAccount(int32_t recNum, const Util::TString& qualifiedName);
  void NotifyAdvancedCentreListChanged();

  CWorkflowBridge m_bridge;
  std::unique_ptr<COLBWorkflowDataProvider> m_provider;
  std::unique_ptr<COLBWorkflowData> m_ownData;
  COLBWorkflowData* m_data = nullptr;  // the own data, or one a list read borrows
  AliasRuleList m_ruleStore;           // the renaming rules the data's rule list points to
  Util::TString m_ruleText;
  std::unique_ptr<COLBWorkFlowMatchingRuleEngine> m_engine;
  std::unique_ptr<COLBWorkflowNotifySinks> m_sinks;
  std::unique_ptr<CReconcileLock> m_reconcileLock;
  std::map<int32_t, Util::TString> m_pendingIdxUpdates;
  std::vector<Util::TString>* m_acceptsToKeep = nullptr;
  bool m_idxFlag = false;
  struct MatchedTxnInfo {
    uint32_t masterRecordNumber = 0;
    Util::TString typeCode;
  };
  std::map<int32_t, MatchedTxnInfo> m_lxTxnInfo;
  bool m_reactToRegisterChanges = true;
  bool m_pendingRefresh = false;
  bool m_registerReloadNeeded = true;
  bool m_ignoreNameChanges = false;
  bool m_testingMode = false;
  bool m_transListFormOpen = false;
  bool m_rulesListFormOpen = false;
  uint8_t m_preferencesChanged = 0;
  bool m_openBillsChanged = false;
  bool m_openInvoicesChanged = false;
  bool m_undepositedFundsChanged = false;
  bool m_windowClosed = false;
  bool m_namesChanged = false;
  bool m_classesChanged = false;
  bool m_accountsChanged = false;
  bool m_gridRowActive = false;
  int32_t m_refreshes = 0;
  int32_t m_manualMatchRefreshes = 0;
  std::vector<CWorkflowNoticeRecord> m_notices;
  std::map<std::string, CommandHandler, bool (*)(const std::string&, const std::string&)>
      m_commands;
  std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> m_helpTopics;
  std::vector<CCreatedTransactionRecord> m_created;
  std::vector<BatchRefusal> m_batchRefusals;
};

// Queues the notice that the command's own changes are over; it reaches the front end after
// the host's queue drained twice, while the transaction list is shown.
void PostDataChangeNotification();

// Clears the switch for the scope and sets it again whatever path leaves it.
class CReactToRegisterChangesOff {
 public:
  explicit CReactToRegisterChangesOff(COLBWorkflowMasterController& controller)
      : m_controller(controller) {
    m_controller.SetReactToRegisterChanges(false);
  }
  ~CReactToRegisterChangesOff() { m_controller.SetReactToRegisterChanges(true); }
  CReactToRegisterChangesOff(const CReactToRegisterChangesOff&) = delete;
  CReactToRegisterChangesOff& operator=(const CReactToRegisterChangesOff&) = delete;

 private:
  COLBWorkflowMasterController& m_controller;
};
