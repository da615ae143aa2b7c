// The bank-feeds workflow controller as its data provider and the model's notices reach it:
// one instance for the process, holding the current account's workflow data, the provider with
// its open register lists, the notification sinks and the flags the front end asks about.
// The front end's commands run through its command table (workflow_commands.cpp).
// Not built yet: the bridge with its shared buffer, the container forms and the commands of
// matching, aliases and rules, the forms and the host's dialogs (the table answers -103 for
// them); refreshes of the front end are counted, not sent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/provider/workflow_provider.h"

class COLBWorkflowData;
class COLBWorkflowDataChangeInfo;
class COLBWorkflowNotifySinks;

// What a data-change notice said, as the controller keeps it for whoever looks.
// How one transaction of the last creation command went: its result and, when recorded, its
// record number; the error text the command answered for it.
struct CCreatedTransactionRecord {
  long result = 0;
  std::string recNum;
  std::string errorText;
};

struct CWorkflowNoticeRecord {
  std::string kind;
  std::string changeType;
  std::string oldLongName;
  std::string newLongName;
  bool currentAccount = false;
  bool nameType = false;
};

class COLBWorkflowMasterController : public COLBWorkflowListener {
 public:
  static COLBWorkflowMasterController* GetInstance();
  // Drops the controller with its workflow: at module stop, and in tests that start again.
  static void DeleteInstance();
  ~COLBWorkflowMasterController() override;
  COLBWorkflowMasterController(const COLBWorkflowMasterController&) = delete;
  COLBWorkflowMasterController& operator=(const COLBWorkflowMasterController&) = delete;

  // A workflow over the account: new workflow data (margins 60 days before, 30 after), a new
  // provider and the sinks, then the account's data loaded; the provider's register lists stay
  // open and report later changes. 0, or the code of the read that failed.
  int32_t StartWorkflow(int32_t accountRecNum);
  // Drops the workflow: the sinks, the workflow data and a new provider without lists.
  void CleanUpWorkflow();

  COLBWorkflowDataProvider& GetProvider() override { return *m_provider; }
  // The workflow data the list callbacks fill; null when no workflow runs.
  COLBWorkflowData* GetWorkflowData() { return m_data; }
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

  bool GetRefreshGate() const { return m_refreshGate; }
  void SetRefreshGate(bool open) { m_refreshGate = open; }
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

  // The front end's text test: whether the text holds the pattern, as it is written.
  bool DoesTextContain(const char* text, const char* pattern) const;

  // ---- the front end's commands ------------------------------------------------------------
  // Runs the command of the table with its text: the argument in, the reply out. A command the
  // table lacks answers -103 and leaves the text as it was; any other non-zero result puts the
  // workflow data's last error text, or else the code's own text, in its place.
  long ExecuteCmd(const char* command, Util::TString& inOut);
  bool HasCommand(const char* command) const;
  // The text of a workflow code (the module's list of workflow errors); empty for none.
  static Util::TString GetErrorText(long code);
  using CommandHandler = long (*)(COLBWorkflowMasterController& controller, Util::TString& inOut);
  // The transactions of the last creation command, in their order.
  const std::vector<CCreatedTransactionRecord>& GetCreatedTransactions() const { return m_created; }
  std::vector<CCreatedTransactionRecord>& CreatedTransactions() { return m_created; }
  void SetNamesChanged(bool changed) { m_namesChanged = changed; }
  void SetAccountsChanged(bool changed) { m_accountsChanged = changed; }

  // What reached the controller and what it would have told the front end.
  const std::vector<CWorkflowNoticeRecord>& GetNotices() const { return m_notices; }
  int32_t GetFrontEndRefreshes() const { return m_refreshes; }
  int32_t GetManualMatchRefreshes() const { return m_manualMatchRefreshes; }
  bool IsWindowClosed() const { return m_windowClosed; }
  bool NamesChanged() const { return m_namesChanged; }
  bool ClassesChanged() const { return m_classesChanged; }
  bool AccountsChanged() const { return m_accountsChanged; }

 private:
  COLBWorkflowMasterController();
  void InsertCommands();
  void RefreshFrontEnd();
  void PostManualMatchRefresh();

  std::unique_ptr<COLBWorkflowDataProvider> m_provider;
  std::unique_ptr<COLBWorkflowData> m_ownData;
  COLBWorkflowData* m_data = nullptr;
  std::unique_ptr<COLBWorkflowNotifySinks> m_sinks;
  bool m_refreshGate = true;
  uint8_t m_preferencesChanged = 0;
  bool m_openBillsChanged = false;
  bool m_openInvoicesChanged = false;
  bool m_undepositedFundsChanged = false;
  bool m_windowClosed = false;
  bool m_namesChanged = false;
  bool m_classesChanged = false;
  bool m_accountsChanged = false;
  int32_t m_refreshes = 0;
  int32_t m_manualMatchRefreshes = 0;
  std::vector<CWorkflowNoticeRecord> m_notices;
  std::map<std::string, CommandHandler> m_commands;
  std::vector<CCreatedTransactionRecord> m_created;
};

// The criteria of the provider's two match lists.
class COLBWorkFlowMatchingRuleEngine {
 public:
  // The account's register over every date (1 January 1901 to 31 December 9999). The caller
  // deletes the criteria. 0.
  static long GetRegisterCriteria(int32_t accountRecNum, TCritType** criteria);
  // The account's register inside the data's match window widened by its margins; -125 while
  // the window has no start.
  static long GetAutoMatchCriteria(int32_t accountRecNum, const COLBWorkflowData& data,
                                   TCritType** criteria);
};
