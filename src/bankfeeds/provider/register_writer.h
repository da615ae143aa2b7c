// The register writer: turns a transaction the user confirmed in the bank-feeds front end into
// an unsaved host register transaction of the right kind. Every value is looked up and checked
// with the host's own validator before it is set; the date stage asks the company's date
// questions once per batch of recordings. The data provider saves what it builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/txnlib.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/feeds_collections.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"

// Workflow codes of the writer.
constexpr int32_t kWriterCheckNotNull = -105;
constexpr int32_t kWriterNoLines = -135;
constexpr int32_t kWriterUnknownType = -137;
constexpr int32_t kWriterUnknownName = -132;
constexpr int32_t kWriterUnknownAccount = -133;
constexpr int32_t kWriterSourceRefused = -139;
constexpr int32_t kWriterLineRefused = -140;
constexpr int32_t kWriterCheckCreateFailed = -150;
constexpr int32_t kWriterNotCheckAccount = -156;
constexpr int32_t kWriterNotDepositAccount = -157;
constexpr int32_t kWriterUnknownClass = -158;
constexpr int32_t kWriterNotCardAccount = -159;
constexpr int32_t kWriterTransferAccountRefused = -164;
constexpr int32_t kWriterTransferCreateFailed = -165;
constexpr int32_t kWriterChargeCreateFailed = -166;
constexpr int32_t kWriterCreditCreateFailed = -167;
constexpr int32_t kWriterDepositCreateFailed = -168;
constexpr int32_t kWriterTransferManyLines = -169;
constexpr int32_t kWriterTransferNoLine = -170;
constexpr int32_t kWriterTxnNotNull = -171;
constexpr int32_t kWriterNameNotForLine = -172;
constexpr int32_t kWriterNotBillable = -173;
constexpr int32_t kWriterNonPosting = -178;
constexpr int32_t kWriterUndepositedFunds = -179;
constexpr int32_t kWriterNameNotCustomer = -180;
constexpr int32_t kWriterNameNotVendor = -181;
constexpr int32_t kWriterJournalCreateFailed = -187;
constexpr int32_t kWriterDateRefused = -299;
// Codes of our own, beyond those the front end was built with; each has its text.
// The split lines, with the signs of their kinds, do not add up to the amount.
constexpr int32_t kWriterUnbalanced = -214;
// The host's last check found the transaction without its date, account or a line's account.
constexpr int32_t kWriterIncomplete = -215;
// The host's last check refused the transaction for a reason of its own.
constexpr int32_t kWriterRecordRefused = -216;
class COLBWorkflowData;

// The module's own "the user declined a date warning".
constexpr int32_t kDateWarningDeclined = static_cast<int32_t>(0x800425b0u);

// The front end's transaction types.
enum LXTransactionTypeCode : int32_t {
  kTypeCheck = 1,
  kTypeDeposit = 2,
  kTypeTransfer = 3,
  kTypeBillPayment = 4,
  kTypeCardPayment = 5,
  kTypeCardCharge = 6,
  kTypeCardCredit = 7,
  kTypeJournalMoneyOut = 8,
  kTypeJournalMoneyIn = 9,
  kTypeBillPaymentCard = 10,
};

class COLBWorkFlowValidationRuleEngine {
 public:
  // The kinds whose split lines are checked alike.
  enum class LineKind { kCheck, kCardCharge, kCardCredit };

  COLBWorkFlowValidationRuleEngine();

  // ---- the frame ----
  static int32_t GetTransactionTypeCode(const char* text, int32_t& code);
  static int32_t GetTargetKindCode(const char* text, int32_t& code);
  // An amount the front end sent, with or without the thousands commas the documents write.
  static bool IsLegalAmount(const Util::TString& text);
  // The amount without its grouping commas; a text grouped otherwise comes back unchanged.
  static Util::TString UngroupedAmount(const Util::TString& text);
  // Starts a new batch of recordings: every date question may be asked again.
  static void ResetDateBatch();

  int32_t BuildNewLXTransaction(const Util::TString& accountName, const stNewTransaction& parsed,
                                CNewLXTransaction& record);
  // What the refusal of a value that answered code was about, in the user's words (host
  // text): the name, account or class not found, the amount not taken; "" when the last value
  // refused answered another code (a look-up the writer got past is no reason).
  Util::TString GetRefusalText(long code) const {
    return code == m_refusalCode ? m_refusalText : Util::TString();
  }
  static int32_t CollectTargetIdsByKind(const CNewLXTransaction& record,
                                        std::vector<uint32_t>& undeposited,
                                        std::vector<uint32_t>& invoices,
                                        std::vector<uint32_t>& bills);
  static int32_t GetAccountTypeName(const CAccnt& account, Util::TString& out);

  // ---- creation: each answers 0 with an unsaved transaction the caller saves and deletes;
  // after a failure the caller deletes whatever txn holds ----
  int32_t CreateCheck(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateBillPaymentCheck(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateTransfer(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateCreditCardCharge(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateCreditCardCredit(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateDeposit(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateJournalMoneyOut(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateJournalMoneyIn(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);

  // Unsaved transactions for the host's entry forms: no date stage, lines may lack accounts.
  int32_t CreateCheckForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateCreditCardChargeForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateCreditCardCreditForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateDepositForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateTransferForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateJournalMoneyInForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);
  int32_t CreateJournalMoneyOutForForm(CNewLXTransaction& r, CTransaction*& txn, int32_t& host);

  // ---- checks and lookups ----
  bool IsOnOrBeforeClosingDate(DateType32 date) const;
  int32_t DoValidateDates(DateType32 date);
  // Pass (0), kWriterDateRefused when a date was declined, or the code of the host's refusal
  // (kWriterIncomplete, kWriterRecordRefused).
  int32_t RunDateStage(DateType32 date, CTransaction* txn, int32_t& host);
  // 0 when the entry balances: the source side and the split lines, as signed for the
  // register, add up to nothing; else kWriterUnbalanced. A transfer and a bill-payment check
  // balance by how the host writes them.
  static int32_t CheckBalanced(CTransaction& txn);
  // The last steps of every recording: the balance, then the date stage.
  int32_t FinishRecording(DateType32 date, CTransaction& txn, int32_t& host);
  int32_t LookupLXName(const Util::TString& text, std::unique_ptr<CName>& out);
  int32_t LookupLXAccount(const Util::TString& text, std::unique_ptr<CAccnt>& out);
  int32_t LookupLXClass(const Util::TString& text, std::unique_ptr<CClass>& out);
  int32_t LookupExpenseAccountOrUncategorized(const Util::TString& text, bool useUncategorized,
                                              std::unique_ptr<CAccnt>& out);
  int32_t LookupIncomeAccountOrUncategorized(const Util::TString& text, bool useUncategorized,
                                             std::unique_ptr<CAccnt>& out);
  bool ValidateLXName(const Util::TString& text, Util::TString& qualified);
  bool IsReimbursableTarget(const CAccnt* account, const CName* name) const;
  int32_t CheckPostingAccount(const CAccnt& account) const;
  int32_t CheckNameForAccountType(const CAccnt& account, const CName& name) const;
  bool IsLXRegisterTxnAmountNegative(uint32_t secondId, const COLBWorkflowData& data) const;

  // ---- updating matched register transactions: each opens the transaction into txn (the
  // caller saves and deletes it), checks its date and that it may be changed, takes its write
  // lock and changes it ----
  int32_t UpdateTransaction(CNewLXTransaction& r, uint32_t recNum, COLBWorkflowData& data,
                            CTransaction*& txn, LockReturnInfoType* lock);
  int32_t UpdateManualMatchTransaction(CNewLXTransaction& r, uint32_t recNum,
                                       COLBWorkflowData& data, CTransaction*& txn,
                                       LockReturnInfoType* lock);
  int32_t UpdateManualMatchTransactionWithResolve(CNewLXTransaction& r, long recNum,
                                                  const COLBWorkflowData& data, CTransaction*& txn,
                                                  LockReturnInfoType* lock);
  int32_t FillMatchUpdateRecord(const CDownloadedTxnItem& downloaded, const CLXTxnItem& candidate,
                                CNewLXTransaction& r);
  bool IsNameChanged(const CNewLXTransaction& r, uint32_t recNum,
                     const COLBWorkflowData& data) const;
  bool IsMemoChanged(const CNewLXTransaction& r, uint32_t recNum,
                     const COLBWorkflowData& data) const;
  // The record's lines not yet in the register (record number 0) added to the transaction.
  int32_t AddCheckLineItem(CNewLXTransaction& r, CTransaction& txn) {
    return AddLineItems(r, txn, LineKind::kCheck, "AddCheckLineItem");
  }
  int32_t AddCreditCardChargeLineItem(CNewLXTransaction& r, CTransaction& txn) {
    return AddLineItems(r, txn, LineKind::kCardCharge, "AddCreditCardChargeLineItem");
  }
  int32_t AddCreditCardCreditLineItem(CNewLXTransaction& r, CTransaction& txn) {
    return AddLineItems(r, txn, LineKind::kCardCredit, "AddCreditCardCreditLineItem");
  }
  int32_t AddDepositLineItem(CNewLXTransaction& r, CTransaction& txn);
  int32_t AddJournalMoneyInAndOutLineItem(CNewLXTransaction& r, CTransaction& txn,
                                          bool negateSource, bool negateTargets);

 private:
  // Each adding of lines answers -137 when something throws inside it.
  int32_t AddLineItems(CNewLXTransaction& r, CTransaction& txn, LineKind kind,
                       const char* operation);
  int32_t AddLineItemsOf(CNewLXTransaction& r, CTransaction& txn, LineKind kind,
                         const char* operation);
  int32_t AddDepositLines(CNewLXTransaction& r, CTransaction& txn);
  int32_t AddJournalLines(CNewLXTransaction& r, CTransaction& txn, bool negateSource,
                          bool negateTargets);
  int32_t OpenForUpdate(uint32_t recNum, int32_t view, CTransaction*& txn);
  int32_t CreateCheckKind(CNewLXTransaction& r, CTransaction*& txn, int32_t& host, bool form);
  int32_t CreateCardKind(CNewLXTransaction& r, CTransaction*& txn, int32_t& host, bool credit,
                         bool form);
  int32_t CreateDepositKind(CNewLXTransaction& r, CTransaction*& txn, int32_t& host, bool form);
  int32_t CreateTransferKind(CNewLXTransaction& r, CTransaction*& txn, int32_t& host, bool form);
  int32_t CreateJournalEntry(CNewLXTransaction& r, CTransaction*& txn, int32_t& host, int32_t type,
                             bool negateSource, bool negateTargets, bool form);

  int32_t ValidateCheckAccount(CNewLXTransaction& r, CTransaction& txn, int32_t& host);
  int32_t ValidateCheckSourceData(CNewLXTransaction& r, CTransaction& txn, int32_t& host);
  int32_t ValidateCardSourceData(CNewLXTransaction& r, CTransaction& txn, int32_t& host,
                                 bool credit);
  int32_t ValidateDepositSourceData(CNewLXTransaction& r, CTransaction& txn, int32_t& host);
  int32_t ValidateSourceName(CNewLXTransaction& r, CTransaction& txn, int32_t& host);
  int32_t ValidateSourceTail(CNewLXTransaction& r, CTransaction& txn, int32_t& host, bool minus,
                             bool readsNumber);
  // resolve: only the lines not yet in the register, after those the transaction has.
  int32_t ValidateTargetLines(CNewLXTransaction& r, CTransaction& txn, int32_t& host, LineKind kind,
                              bool form, bool resolve = false);
  int32_t SetTargetLines(CNewLXTransaction& r, CTransaction& txn, bool form);
  int32_t SetLineAccount(CNewLXTransaction& r, stNewTransactionLine& line, CTxnLine& target,
                         bool income, bool resolve);
  int32_t ValidateJournal(CNewLXTransaction& r, CTransaction& txn, int32_t& host, int32_t type,
                          bool negateSource, bool negateTargets, bool form, bool resolve = false);
  int32_t ValidateDepositTargetData(CNewLXTransaction& r, CTransaction& txn, int32_t& host,
                                    uint32_t& userLines, bool resolve = false);
  int32_t ValidateDepositUserTarget(CNewLXTransaction& r, stNewTransactionLine& line,
                                    CTransaction& txn, int32_t& host);
  // What a split line's checks after its account and amount take in.
  struct LineChecks {
    bool validateName = true;  // the name on the host line
    bool nameRule = true;      // the name against the line's account
    bool nameFirst = false;    // the name before the class
    bool number = false;       // the line's document number
  };
  int32_t ValidateLineNameAndClass(stNewTransactionLine& line, CTxnLine& host,
                                   const LineChecks& checks);
  // Keeps why the value was refused and answers the code.
  int32_t Refuse(int32_t code, const std::string& why);

  Util::TString m_refusalText;
  long m_refusalCode = 0;
};
