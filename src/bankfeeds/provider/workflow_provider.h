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
class CNewLXTransaction;
class CTransaction;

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
constexpr long kProviderSaveFailed = -149;
constexpr long kProviderChargeSaveFailed = -160;
constexpr long kProviderCreditSaveFailed = -161;
constexpr long kProviderCardPaymentSaveFailed = -162;
constexpr long kProviderDepositSaveFailed = -163;
constexpr long kProviderFeatureLocked = -183;
constexpr long kProviderNotAttached = -186;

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
  // Whether the vendor has an open bill on a visible payables account.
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
  // The open bills with the visible payables accounts; the payments waiting in Undeposited
  // Funds and the open invoices. Each list stays open and reports later changes. 0 or -182.
  long ReadOpenBills(CLXOpenBillsCollection& bills, CLXAPAccountCollection& apAccounts);
  long ReadOpenARTransactions(CLXUndepositedFundsCollection& funds,
                              CLXOpenInvoicesCollection& invoices);
  // Whether the record number is an item of the provider's list that is still open (the list
  // is read first when none is open).
  enum class OpenItemList { kOpenBills, kOpenInvoices, kUndepositedFunds };
  bool IsOpenItemOfList(OpenItemList which, uint32_t recNum);

  // ---- downloaded-transaction state ------------------------------------------------------
  long DeleteDownloadedTxnRecord(uint32_t id);
  long DeleteDownloadedTransaction(const std::vector<Util::TString>& ids);
  long SaveDownloadedTxnAsMatched(int32_t accountRecNum, const CDownloadedTxnItem& item);
  long UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status);
  long UpdateIdxTransactionStateFive(const std::vector<Util::TString>& ids);
  long SetRegisterTargetAsDownloaded(uint32_t recNum);
  long SetAutoMatchTargetAsDownloaded(uint32_t recNum);
  long SetTargetAsDownloadedByRecNum(uint32_t recNum);

  // ---- recording ---------------------------------------------------------------------------
  // Records the transaction by its type and answers its record number as decimal text; the
  // host's error text of a failed save becomes the data's last error text.
  long CreateTransaction(COLBWorkflowData& data, CNewLXTransaction& record, Util::TString& out);
  long CreateBillPayment(COLBWorkflowData& data, CNewLXTransaction& record, Util::TString& out);
  long CreateDeposit(COLBWorkflowData& data, CNewLXTransaction& record, Util::TString& out);
  // Unsaved transactions for the host's entry forms; the caller owns out.
  long CreateCheckForForm(COLBWorkflowData& data, CNewLXTransaction& record, CTransaction*& out);
  long CreateCreditCardChargeForForm(COLBWorkflowData& data, CNewLXTransaction& record,
                                     CTransaction*& out);
  long CreateCreditCardCreditForForm(COLBWorkflowData& data, CNewLXTransaction& record,
                                     CTransaction*& out);
  long CreateDepositForForm(COLBWorkflowData& data, CNewLXTransaction& record, CTransaction*& out);
  long CreateTransferForForm(COLBWorkflowData& data, CNewLXTransaction& record, CTransaction*& out);
  long CreateJournalMoneyInForForm(COLBWorkflowData& data, CNewLXTransaction& record,
                                   CTransaction*& out);
  long CreateJournalMoneyOutForForm(COLBWorkflowData& data, CNewLXTransaction& record,
                                    CTransaction*& out);
  long PayBillCheckUsingOpenBill(const Util::TString& vendor, const std::vector<uint32_t>& bills,
                                 CTransaction* check, const std::vector<BalType>& amounts,
                                 const DateType32* date, const Util::TString* apAccount);
  // The first visible accounts-payable account of exactly that name; out stays as it was when
  // none has it. Always 0.
  long FindAPAccountByName(const Util::TString& name, CAccnt& out);
  // Receives the customer's payment of the open invoice into Undeposited Funds (the empty
  // amount pays what is open) and keeps it, with the invoice line's memo and number, for the
  // deposit being built. 0, -168, or kProviderNotAttached for an invoice not open.
  long ReceivePaymentForOpenInvoice(uint32_t invoice, const BalType& amount, const DateType32* date,
                                    const Util::TString& memo = "",
                                    const Util::TString& number = "");
  // Puts the payments received for the deposit's invoices on it, each with its own invoice
  // line's memo and number. 0 or the first failure; the payments are given up either way.
  long MakeDepositsForUndepositedFundList(CTransaction& deposit, const DateType32* date);
  long MakeDepositUsingUndepositedFund(uint32_t payment, CTransaction& deposit,
                                       const Util::TString& memo, const Util::TString& number,
                                       const DateType32* date);
  static void StoreSaveErrorText(COLBWorkflowData& data, const CTransaction* txn, int32_t status);
  // The register transaction of the record number brought in line with a match: its payee
  // and memo (automatic match), its amount (manual), its amount and new lines (resolve); then
  // written back. 0, -149 for a failed save, or the writer's code.
  long UpdateTransaction(CNewLXTransaction& record, uint32_t recNum, COLBWorkflowData& data);
  long UpdateManualMatchTransaction(CNewLXTransaction& record, uint32_t recNum,
                                    COLBWorkflowData& data);
  long UpdateManualMatchTransactionWithResolve(CNewLXTransaction& record, uint32_t recNum,
                                               COLBWorkflowData& data);

  // ---- reading lists -----------------------------------------------------------------------
  long ReadLXAccounts(COLBWorkflowData& data);
  long ReadLXClasses(CLXClasses& visible, CLXClasses& hidden);
  long GetLXNamesXML(const std::string& indentUnit, Util::TString& out);
  long ReadAccountAssociations(const Util::TString& name, bool prefill, uint32_t currentAccount,
                               CLXAccountAssociations& out);
  static void EscapeXMLTextTwice(Util::TString& text);
  static const char* GetNameFilterForAccount(int32_t accountType, int32_t specialType);
  const Util::TString& GetNameTypeText(int32_t nameType, bool subLevel = false) const;

  // ---- lookups -------------------------------------------------------------------------------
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
  // The record number of the US dollar in the host's currency list.
  bool FindUSDollarCurrency(uint32_t& recNum);

 private:
  long OpenList(TxListTag*& slot, TCritType** criteria, TxListCallback callback);
  // The open bills' record numbers, or their items, with the payables accounts.
  long QueryOpenBills(CLXAPAccountCollection& apAccounts, std::vector<uint32_t>* recNums,
                      CLXOpenBillsCollection* bills);
  long LockTargets(TxListTag* list, const std::vector<uint32_t>& recNums);
  long LockTarget(uint32_t recNum, TxListTag* list);
  long SetListTargetAsDownloaded(TxListTag* list, uint32_t recNum);
  long UncategorizedAccountName(int32_t special, Util::TString& out, bool& created);
  long DepositPayment(uint32_t payment, bool justReceived, CTransaction& deposit,
                      const Util::TString& memo, const Util::TString& number,
                      const DateType32* date);

  TxListTag* m_autoMatchList = nullptr;
  TxListTag* m_registerList = nullptr;
  TxListTag* m_undepositedFundsList = nullptr;
  TxListTag* m_openInvoicesList = nullptr;
  TxListTag* m_openBillsList = nullptr;
  // The payments received for the invoices of the deposit being built, each with its invoice
  // line's memo and number.
  struct PaymentToDeposit {
    uint32_t payment;
    Util::TString memo;
    Util::TString number;
  };
  std::vector<PaymentToDeposit> m_paymentsToDeposit;
  // The locks of the bills and payments a deposit or bill payment is built from.
  std::vector<std::unique_ptr<TransLock>> m_transLocks;
  bool m_hasAliases = false;
  std::vector<std::unique_ptr<TargLock>> m_targetLocks;
  Util::TString m_nameTypeCaptions[5];
  char m_dc3[2] = {0x13, 0};
  std::vector<CAliasTxnRule*> m_newAliasRules;
};
