// The bank-feeds centre's gateway to the company file: the register lists it keeps open (whose
// callbacks tell the workflow controller of every change), the target locks it takes, and the
// reads and writes of transactions, lists and downloaded-transaction state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/list_collections.h"
#include "bankfeeds/model/workflow_data.h"

class CAliasTxnRule;

// Workflow codes of the provider.
constexpr long kProviderCannotReadDownloaded = -106;
constexpr long kProviderCannotReadRegister = -107;
constexpr long kProviderChangeFailed = -110;
constexpr long kProviderDeleteFailed = -115;
constexpr long kProviderUnknownName = -132;
constexpr long kProviderUnknownAccount = -133;
constexpr long kProviderNameMissing = -144;
constexpr long kProviderUpdateFailed = -147;
constexpr long kProviderAssociationQueryFailed = -151;
constexpr long kProviderNameHidden = -152;
constexpr long kProviderNameDeleted = -153;
constexpr long kProviderRecordChanged = -174;
constexpr long kProviderRecordInUse = -175;
constexpr long kProviderRecordDeleted = -176;
constexpr long kProviderRecordLockError = -177;
constexpr long kProviderNoOpenItemsList = -182;
constexpr long kProviderNotUsDollars = -210;

// Longest full name a lookup takes.
constexpr size_t kMaxLookupNameLength = 209;

class COLBWorkflowDataProvider {
 public:
  COLBWorkflowDataProvider();
  ~COLBWorkflowDataProvider();
  COLBWorkflowDataProvider(const COLBWorkflowDataProvider&) = delete;
  COLBWorkflowDataProvider& operator=(const COLBWorkflowDataProvider&) = delete;

  // ---- the frame -------------------------------------------------------------------------
  long LoadUIStrings();
  // The match lists over the criteria: the host reports their rows to the controller as
  // additions while it makes them, and later changes as they happen.
  long OpenAutoMatchTxList(TCritType** criteria, COLBWorkflowData* data);
  long OpenRegisterTxList(TCritType** criteria);
  void CloseMatchLists();
  long ReadAutoMatchLXTxnItemByRecNum(int32_t recNum, CLXTxnItem& item);
  long ReadLXTxnItemFromMaster(uint32_t recNum, CLXTxnItem& item);
  // Not built yet: bills in the host's register (the answer stays as the caller set it).
  long HasOpenBillsForVendor(uint32_t vendorRecNum, bool& answer);
  long LockOpenBillTargets(const std::vector<uint32_t>& recNums);
  long LockOpenInvoiceTargets(const std::vector<uint32_t>& recNums);
  long LockUndepositedFundTargets(const std::vector<uint32_t>& recNums);
  long LockRegisterTarget(uint32_t recNum);
  long LockAutoMatchTarget(uint32_t recNum);
  long ReleaseTargetLocks();
  size_t HeldTargetLocks() const { return m_targetLocks.size(); }
  bool HasAliases() const { return m_hasAliases; }
  void SetHasAliases(bool has) { m_hasAliases = has; }
  std::vector<CAliasTxnRule*>& GetNewAliasRules() { return m_newAliasRules; }
  void ClearNewAliasRules() { m_newAliasRules.clear(); }
  TxListTag* GetAutoMatchList() const { return m_autoMatchList; }
  TxListTag* GetRegisterList() const { return m_registerList; }
  // Reads the open match lists again, for changes other processes wrote; each change reaches
  // the controller as one the process wrote itself would.
  void RefreshMatchLists();

  static long AutoMatchTxListProc(TxListTag* list, unsigned message, void* data);
  static long RegisterTxListProc(TxListTag* list, unsigned message, void* data);
  static long UndepositedFundsTxListProc(TxListTag* list, unsigned message, void* data);
  static long OpenInvoicesTxListProc(TxListTag* list, unsigned message, void* data);
  static long OpenBillsTxListProc(TxListTag* list, unsigned message, void* data);

  // ---- reading transactions ------------------------------------------------------------
  long ReadDownloadedTransactions(COLBWorkflowData& data);
  long ReadAutoMatchLXTxnItemByTarg(const TargType* target, CLXTxnItem& item, bool& valid);
  long ReadLXRegisterTxnItemByTarg(const TargType* target, CLXRegisterTxnItem& item, bool& valid,
                                   COLBWorkflowData& data);
  // Not built yet: bills, invoices and Undeposited Funds in the host's register (the
  // collections stay empty and the answer is 0).
  long ReadOpenBills(CLXOpenBillsCollection& bills, CLXAPAccountCollection& apAccounts);
  long ReadOpenARTransactions(CLXUndepositedFundsCollection& funds,
                              CLXOpenInvoicesCollection& invoices);

  // ---- downloaded-transaction state ------------------------------------------------------
  long DeleteDownloadedTxnRecord(uint32_t id);
  long DeleteDownloadedTransaction(const std::vector<Util::TString>& ids);
  long SaveDownloadedTxnAsMatched(int32_t accountRecNum, const CDownloadedTxnItem& item);
  long UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status);
  long UpdateIdxTransactionStateFive(const std::vector<Util::TString>& ids);
  long SetRegisterTargetAsDownloaded(uint32_t recNum);
  long SetAutoMatchTargetAsDownloaded(uint32_t recNum);
  long SetTargetAsDownloadedByRecNum(uint32_t recNum);

  // ---- reading lists -----------------------------------------------------------------------
  long ReadLXAccounts(COLBWorkflowData& data);
  // Not built yet: the host's class list (both trees stay empty).
  long ReadLXClasses(CLXClasses& visible, CLXClasses& hidden);
  long GetLXNamesXML(const std::string& indentUnit, Util::TString& out);
  long ReadAccountAssociations(const Util::TString& name, bool prefill, uint32_t currentAccount,
                               CLXAccountAssociations& out);
  static void EscapeXMLTextTwice(Util::TString& text);
  static const char* GetNameFilterForAccount(int32_t accountType, int32_t specialType);
  const Util::TString& GetNameTypeText(int32_t nameType, bool subLevel = false) const;

  // ---- lookups -------------------------------------------------------------------------------
  // Not built yet: the note or account-number field of names (the answer is empty).
  long GetAccountNumberForLXName(Util::TString& inOut);
  long GetBankID(Util::TString& out, const char* bankName);
  long GetFILogoPath(Util::TString& out, const char* bankName);
  long GetLXAccountIsBalanceSheet(Util::TString& inOut);
  long GetLXAccountSpecialType(Util::TString& inOut);
  long GetUncategorizedExpenseAccountName(Util::TString& out, bool& created);
  long GetUncategorizedIncomeAccountName(Util::TString& out, bool& created);
  static long GetTxnTypeAbbreviation(int32_t typeCode, Util::TString& out);
  static const char* SpecialTypeText(int32_t special);
  bool FindLXAccountByName(const Util::TString& name, CAccnt& out);
  bool FindLXNameByName(const Util::TString& name, CName& out);
  using FieldMap = std::map<Util::TString, Util::TString, OLBNoCaseLess>;
  long GetNewItemParentName(const FieldMap& fields, Util::TString& out);
  long GetNewItemUserInput(const FieldMap& fields, Util::TString& out);
  long GetNewAccountView(const FieldMap& fields, int16_t& out);
  long GetNewNameView(const FieldMap& fields, int16_t& out);
  long GetNewNameType(const FieldMap& fields, int16_t& out);
  long GetQualifiedNameForRecNum(uint32_t recNum, Util::TString& out, int32_t& timeStamp);
  // Not built yet: the host's currency list; every amount is in US dollars (never found).
  bool FindUSDollarCurrency(uint32_t& recNum);

 private:
  long OpenList(TxListTag*& slot, TCritType** criteria, TxListCallback callback);
  long LockTargets(TxListTag* list, const std::vector<uint32_t>& recNums);
  long LockTarget(uint32_t recNum, TxListTag* list);
  long SetListTargetAsDownloaded(TxListTag* list, uint32_t recNum);
  long UncategorizedAccountName(int32_t special, Util::TString& out, bool& created);

  TxListTag* m_autoMatchList = nullptr;
  TxListTag* m_registerList = nullptr;
  TxListTag* m_undepositedFundsList = nullptr;
  TxListTag* m_openInvoicesList = nullptr;
  TxListTag* m_openBillsList = nullptr;
  std::vector<uint32_t> m_paymentsToDeposit;
  bool m_hasAliases = false;
  std::vector<std::unique_ptr<TargLock>> m_targetLocks;
  Util::TString m_nameTypeCaptions[5];
  char m_dc3[2] = {0x13, 0};
  std::vector<CAliasTxnRule*> m_newAliasRules;
};
