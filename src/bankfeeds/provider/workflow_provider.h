// The bank-feeds centre's gateway to the company file: the register lists it keeps open (whose
// callbacks tell the workflow controller of every change), the target locks it takes, and the
// reads and writes of transactions, lists and downloaded-transaction state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/list_collections.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "lxonline/entry_points.h"

class CNewLXTransaction;
class CTransaction;
namespace DMAdvancedOlbRules {
class IDBAdvancedOlbRules;
}
namespace DMAdvancedOlbRuleConditions {
class IDBAdvancedOlbRuleConditions;
}
namespace DMAlias {
class IDBAlias;
}

// One record of the alias store as the provider hands it on: a name alias (alias text, match
// kind) or a renaming rule (alias name "NA" or the rule name, type 2, its document), with the
// qualified name of the host name it is linked to.
struct stAliasRecord {
  Util::TString aliasName;
  uint32_t aliasType = 0;
  Util::TString name;
  Util::TString document;
  Util::TString recordKey;
  uint32_t aliasId = 0;
};
using AliasRecordList = std::vector<std::unique_ptr<stAliasRecord>>;
using AliasRuleList = std::vector<std::unique_ptr<CAliasTxnRule>>;

// Workflow codes of the provider.
constexpr long kProviderCannotReadDownloaded = -106;
constexpr long kProviderCannotReadRegister = -107;
constexpr long kProviderChangeFailed = kLXBFeedsNotWritten;
constexpr long kProviderDeleteFailed = -115;
constexpr long kProviderUnknownName = -132;
constexpr long kProviderUnknownAccount = -133;
constexpr long kProviderAliasStoreFailed = -128;
constexpr long kProviderAliasExists = -142;
constexpr long kProviderAliasMissing = -143;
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

class COLBWorkflowDataProvider;

// What the provider tells the workflow it serves, and the little it asks of it: the changes its
// register lists report, the open items that changed, the account the workflow shows and the
// workflow's own provider. The workflow controller (a room above) takes the part when it is
// made and gives it up when it goes; while nobody has it, the lists report to nobody.
class COLBWorkflowListener {
 public:
  virtual ~COLBWorkflowListener() = default;
  virtual long OnAutoMatchTxnAdded(const TargType* target) = 0;
  virtual long OnAutoMatchTxnDeleted(const TargType* target) = 0;
  virtual long OnAutoMatchTxnChanged(const TargType* target) = 0;
  virtual long OnRegisterTxnAdded(const TargType* target) = 0;
  virtual long OnRegisterTxnDeleted(const TargType* target) = 0;
  virtual long OnRegisterTxnChanged(const TargType* target) = 0;
  virtual bool IsTargetDownloaded(const TargType* target) const = 0;
  virtual long SetOpenBillsChanged() = 0;
  virtual long SetOpenInvoicesChanged() = 0;
  virtual long SetUndepositedFundsChanged() = 0;
  virtual long GetCurrentAccountType(Util::TString& out) const = 0;
  virtual COLBWorkflowDataProvider& GetProvider() = 0;
};
void SetWorkflowListener(COLBWorkflowListener* listener);
COLBWorkflowListener* WorkflowListener();
// The provider of the workflow; null while no workflow controller is made.
COLBWorkflowDataProvider* CurrentWorkflowProvider();

// The company-file value that keeps the accepts to tell: one id a line, a line end or a percent
// sign inside an id written as %0A, %0D or %25. Decoding drops empty lines.
std::string EncodedAcceptsToTell(const std::vector<Util::TString>& ids);
std::vector<Util::TString> DecodedAcceptsToTell(const std::string& text);

// The front end's text test: whether the text holds the pattern, as it is written.
bool TextContains(const char* text, const char* pattern);

// Every alias record of the name (name aliases and renaming rules), each deleted in its own
// write transaction: what the store does when the host deletes a name.
void DeleteAliasesOfName(int32_t recNum);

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
  // With the data, room is made in it for the rows beforehand.
  long OpenAutoMatchTxList(TCritType** criteria, COLBWorkflowData* data);
  long OpenRegisterTxList(TCritType** criteria, COLBWorkflowData* data = nullptr);
  // While on, the names and accounts of the rows a list reads as it opens are read once each,
  // and with the list's criteria the shapes of its transactions are read at once beforehand;
  // off (and on again) forgets them.
  static void SetListReadTexts(bool on, const TCritType* criteria = nullptr);
  // The transactions of the shapes read for the list (at most its rows); 0 without them.
  static size_t ListShapeCount();
  // Drops the shapes kept for a later list.
  static void ForgetListShapes();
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
  // The rules stored by AddLXAliases since the controller last applied them; the provider
  // keeps them until cleared.
  const AliasRuleList& GetNewAliasRules() const { return m_newAliasRules; }
  void ClearNewAliasRules() { m_newAliasRules.clear(); }
  // The same rules handed over to whoever applies them; the provider keeps none afterwards.
  AliasRuleList TakeNewAliasRules() { return std::move(m_newAliasRules); }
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
  // Deletes the open account's downloaded rows of the ids, all or none: an id that is no
  // record number or no row of the account refuses the whole list.
  long DeleteDownloadedTransaction(int32_t accountRecNum, const std::vector<Util::TString>& ids);
  long SaveDownloadedTxnAsMatched(int32_t accountRecNum, const CDownloadedTxnItem& item);
  long UpdateIdxTransactionState(const std::vector<Util::TString>& ids, int16_t status);
  long UpdateIdxTransactionStateFive(const std::vector<Util::TString>& ids);
  // The service ids of the account's accepted rows that the bank-feeds service is still to
  // hear of, kept in the company file (a company preference of the account) until it has, so
  // that a run that ends first leaves them to the next. Keep adds one inside the caller's
  // write (KeepAccepts a batch's, in one write); Forget drops those told. 0 or -147 when the
  // file refused the write.
  std::vector<Util::TString> ReadAcceptsToTell(int32_t accountRecNum);
  long KeepAcceptToTell(int32_t accountRecNum, const Util::TString& id);
  long KeepAcceptsToTell(int32_t accountRecNum, const std::vector<Util::TString>& ids);
  long ForgetAcceptsTold(int32_t accountRecNum, const std::vector<Util::TString>& ids);
  long SetRegisterTargetAsDownloaded(uint32_t recNum);
  long SetAutoMatchTargetAsDownloaded(uint32_t recNum);
  long SetTargetAsDownloadedByRecNum(uint32_t recNum);

  // ---- aliases of names -------------------------------------------------------------------
  // Name aliases: 0, -142 (kept already), -143 (not kept), -144/-152/-153/-210 (the name), -128
  // (the store refused) or the code of a write transaction that could not begin.
  long AddAlias(const stAliasRecord& record);
  long DeleteAlias(const stAliasRecord& record);
  // Rewrites the record of the old values with the new; when none is kept, adds the new
  // values if addIfMissing is 1, else -143.
  long UpdateAlias(const stAliasRecord& oldRecord, const stAliasRecord& newRecord,
                   uint32_t addIfMissing);
  // The name aliases into the collection: with convert, those not yet converted, each then
  // marked converted; without, the converted ones (and, with includeEmpty, the others too).
  long ReadAliases(CAliases& aliases, bool convert, bool includeEmpty);
  // The name aliases whose name is current (mode 5 verify, 6 rebuild: the same records).
  // problems counts the records of no name or of a name deleted since; a rebuild deletes them.
  long ReadAliasRecords(AliasRecordList& out, uint32_t mode, size_t* problems = nullptr);
  // The name aliases of the name merged away move to the kept name; its renaming rules are
  // pointed at the kept name.
  long HandleNameMerge(int32_t mergedAway, int32_t kept);
  long FindAliasRecord(const stAliasRecord& record, int32_t nameRecNum, DMAlias::IDBAlias& out);
  static void FillAliasRecord(DMAlias::IDBAlias& out, const stAliasRecord& record,
                              int32_t nameRecNum, short nameType, int32_t nameTimeStamp, int mode);
  long DeleteAliasById(int32_t aliasId);
  long AddAliasEntry(CAliases& aliases, int32_t nameRecNum, const Util::TString& alias,
                     uint32_t type);
  long QueryAliasRecords(AliasRecordList& out, const Util::TString& filter, uint32_t mode,
                         size_t* problems = nullptr);
  // Every record with a name that can be read (a name in another currency counts), rules and
  // name aliases alike. 0, or -128 when the store cannot be read.
  long ReadAllAliasRecords(AliasRecordList& out);
  // The name aliases of one name; the stale ones are deleted.
  long ReadAliasRecordsForName(const Util::TString& qualifiedName, int32_t recNum, short nameType,
                               int32_t timeStamp, AliasRecordList& out);

  // ---- renaming rules ------------------------------------------------------------------------
  // One "TxnMappingRule" document each (a "TxnMappingRules" wrapper is dropped): 0, -1 when the
  // store refused, or the parser's code before anything is written.
  long AddLXAliases(const Util::TString& document);
  long EditLXAlias(const Util::TString& document);
  long DeleteLXAlias(const Util::TString& document);
  // Every stored rule, and all of them as one "TxnMappingRules" document; a rule whose name got
  // another text is pointed at it and stored again. A rule that does not parse is left out
  // and logged. 0, or -128 when the store cannot be read.
  long ReadTxnMappingRules(AliasRuleList& rules, Util::TString& out);
  // True while no record carries the conversion mark.
  bool NeedsAliasConversion();
  // One rule record per group of at most 10 aliases of a host name; the documents in out.
  long ConvertAliasesToTxnMappingRules(IOLBDataCollection& aliases, Util::TString& out);
  // The one-time conversion as the controller runs it: read and mark the name aliases, then
  // store their rules. Running it again converts nothing.
  long ConvertAliasesOnce();
  // One name alias (stored, not yet converted) made its own renaming rule and marked converted,
  // in one write: for an alias that comes after the one-time conversion.
  long ConvertNameAlias(const stAliasRecord& alias);

  // ---- the classic aliases' twins ------------------------------------------------------------
  // Each alias of the classic store (a text that stands for a name, matching exactly) is a name
  // alias of this table too, converted into its renaming rule once the table's aliases are, so
  // that an alias added either way is seen both ways. The twin of the classic alias key of the
  // name, made when missing: 0, or -128 when the store refused (a name that takes no aliases
  // here, hidden, deleted or in another currency, gets none).
  long TakeClassicAlias(const Util::TString& key, int32_t nameRecNum);
  // The twin of every classic alias, made where missing: 0 or the first failure.
  long TakeClassicAliases();
  // The twin of the classic alias deleted, with its condition in the name's renaming rules (a
  // rule left without one is deleted), in one write: 0, or -128 when the store refused.
  long DropClassicAlias(const Util::TString& key, int32_t nameRecNum);
  void FillLXAliasRecord(DMAlias::IDBAlias& out, int64_t time, const Util::TString& document,
                         const Util::TString& hostName, const Util::TString& aliasName,
                         int32_t aliasId);
  void EscapeXmlText(Util::TString& text) const;
  void RetargetRenameAction(CAliasTxnRule& rule, const Util::TString& newName,
                            Util::TString& document);

  // ---- recording ---------------------------------------------------------------------------
  // Records the transaction by its type and answers its record number as decimal text; the
  // host's error text of a failed save becomes the data's last error text. A refused
  // recording writes nothing at all.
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
  // The host's reason for a refused save, else what the writer refused (refusal, "" for none).
  static void StoreSaveErrorText(COLBWorkflowData& data, const CTransaction* txn, int32_t status,
                                 const Util::TString& refusal = Util::TString());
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

  // ---- advanced rules (provider_advanced_rules.cpp)------------------------------------------
  // The condition ids of a stored rule, each with whether the save being made keeps it.
  using ExistingConditions = std::map<int32_t, bool>;
  // Saves the first rule of the rules document (new, or changed when its id is above 0) with
  // its conditions in one data-manager transaction; the vector holds the document's rules,
  // the first with its ids as stored, and is emptied when the save fails. A document without
  // rules stores nothing and answers the id -1.
  enumAdvancedOLBWorkflow_Error AddOrModifyAdvancedRules(const Util::TString& document,
                                                         int32_t* const storedId,
                                                         std::vector<CAdvancedRule*>& rules,
                                                         bool& isModify);
  // Deletes the rules of the id-list document, with their conditions, all or none.
  enumAdvancedOLBWorkflow_Error BatchDeleteAdvancedRules(const Util::TString& document,
                                                         std::vector<int32_t>& ids);
  enumAdvancedOLBWorkflow_Error DeleteAdvancedRule(int32_t ruleId);
  // The stored rules (the caller owns them); rules that name nothing visible or have no
  // conditions are left out and removed from the store.
  enumAdvancedOLBWorkflow_Error QueryAllAdvancedRules(std::vector<CAdvancedRule*>& rules);
  enumAdvancedOLBWorkflow_Error QueryAdvancedRules(std::vector<CAdvancedRule*>& rules, bool byId,
                                                   uint32_t ruleId);
  enumAdvancedOLBWorkflow_Error FilloutAdvancedRule(DMAdvancedOlbRules::IDBAdvancedOlbRules& record,
                                                    CAdvancedRule* rule);
  enumAdvancedOLBWorkflow_Error FilloutAdvancedRuleCondition(
      DMAdvancedOlbRuleConditions::IDBAdvancedOlbRuleConditions& record,
      CAdvancedRuleCondition* condition, int32_t ruleId);
  enumAdvancedOLBWorkflow_Error GetExistingConditionIds(int32_t ruleId,
                                                        ExistingConditions& existing);
  static void FreeAdvancedRules(std::vector<CAdvancedRule*>& rules);

  // ---- new list elements (provider_new_items.cpp) -----------------------------------------
  // Check the typed name, then add the element through the host's add-new window; out is the
  // new element's qualified name. 0, a validation code, or -299 when nothing was added.
  long AddNewLXAccount(const stAddNewEdlistItem& request, Util::TString& out);
  long AddNewLXClass(const stAddNewEdlistItem& request, Util::TString& out);
  long AddNewLXName(const stAddNewEdlistItem& request, Util::TString& out);
  long ValidateNewLXAccountName(const Util::TString& parent, const Util::TString& name);
  long ValidateNewLXClassName(const Util::TString& parent, const Util::TString& name);
  // Requested type: 0 any, else the host's name type plus one.
  long ValidateNewLXNameName(const Util::TString& parent, const Util::TString& name,
                             int16_t requestedType);
  static void GetLastNamePart(const Util::TString& name, Util::TString& out);
  static void StripAccountNumber(const Util::TString& part, Util::TString& out);
  // names: each name followed by "::"; afterwards the missing ones, each after "::".
  long ValidateLXNames(Util::TString& names);

 private:
  long CreateTransactionOfKind(COLBWorkflowData& data, CNewLXTransaction& record,
                               Util::TString& out);
  long EditRule(const Util::TString& document, const Util::TString* linkedName);
  static Util::TString RestoredRuleDocument(const stAliasRecord& record);
  // Points the stored rule of the record at the name and stores it.
  void RetargetStoredRule(const stAliasRecord& record, const Util::TString& newName);
  // ReadAliases; allMarked tells whether every record read was marked converted.
  long ReadAliases(CAliases& aliases, bool convert, bool includeEmpty, bool& allMarked);
  // The conversion; allStored tells whether every rule was stored.
  long ConvertAliasRows(IOLBDataCollection& aliases, Util::TString& out, bool& allStored);
  long OpenList(TxListTag*& slot, TCritType** criteria, TxListCallback callback);
  // The open bills' record numbers, or their items, with the payables accounts.
  long QueryOpenBills(CLXAPAccountCollection& apAccounts, std::vector<uint32_t>* recNums,
                      CLXOpenBillsCollection* bills);
  long LockTargets(TxListTag* list, const std::vector<uint32_t>& recNums);
  long LockTarget(uint32_t recNum, TxListTag* list);
  // Locks the bill or payment the row is, against the write count its list read, until the
  // transaction built from it is saved: 0, or -177 when it is in use, changed or gone.
  long LockListedItem(TxListTag* list, const TargType& row);
  long SetListTargetAsDownloaded(TxListTag* list, uint32_t recNum);
  long UncategorizedAccountName(int32_t special, Util::TString& out, bool& created);
  // Writes the rule with its conditions inside the caller's write scope of the company file.
  enumAdvancedOLBWorkflow_Error SaveAdvancedRule(CAdvancedRule& rule, bool& isModify,
                                                 int32_t& storedId);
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
  AliasRuleList m_newAliasRules;
};
