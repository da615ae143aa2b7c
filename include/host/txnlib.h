// txnlib: the host's transaction objects as the module builds them: a new check, deposit,
// credit-card charge or credit, journal entry or transfer, filled value by value through
// validate/set pairs with HRESULT-style results, its split lines, and the save that records it
// in the register as one write of the company file; and a stored transaction opened for a
// change as a whole (begin editing, clear, set its status and memo, check, save, end editing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/tstring.h"

// Host-internal, named by the contract only as a friend: not exported.
struct TxnAccess;

#pragma GCC visibility push(default)

constexpr short kListTypeClasses = 4;

// Results of the transaction objects: 0 or more taken, negative refused. The exact refusals
// the bank-feeds writer tells apart:
constexpr int32_t kTxnOk = 0;
// The results of a transaction opened for a change as a whole.
constexpr int32_t kTxnFailed = -1;
constexpr int32_t kTxnNotEditing = -2;
constexpr int32_t kTxnLocked = -3;
constexpr int32_t kTxnRefused = static_cast<int32_t>(0x80004005u);
// the account cannot carry a check or deposit (not a bank or other asset or liability)
constexpr int32_t kTxnNotCheckAccount = static_cast<int32_t>(0x80041028u);
// a deposit into accounts receivable or accounts payable
constexpr int32_t kTxnDepositToAR = static_cast<int32_t>(0x80041783u);
constexpr int32_t kTxnDepositToAP = static_cast<int32_t>(0x80041784u);
// a credit-card transaction in an account that is not a credit card
constexpr int32_t kTxnNotCreditCardAccount = static_cast<int32_t>(0x80041029u);
// a transfer's account that cannot take a transfer, or its two accounts the same
constexpr int32_t kTxnTransferAccountRefused = static_cast<int32_t>(0x800410dbu);
constexpr int32_t kTxnTransferSameAccount = static_cast<int32_t>(0x80041014u);
// an employee in the customer field of a deposit's or credit-card transaction's line
constexpr int32_t kTxnNameNotForLine = static_cast<int32_t>(0x8004150bu);
// a line marked billable whose account or name cannot be billed
constexpr int32_t kTxnLineNotBillable = static_cast<int32_t>(0x8004151du);
// the user kept the transaction out of the closed period
constexpr int32_t kTxnClosedPeriodDeclined = static_cast<int32_t>(0x80041210u);
// the company file refused the write of the save
constexpr int32_t kTxnWriteRefused = static_cast<int32_t>(0x80041300u);
// the transaction may not be saved as it stands (no account, no line, a line without account)
constexpr int32_t kTxnIncomplete = static_cast<int32_t>(0x80041301u);

// Document numbers of transactions and lines hold at most so many characters; memos so many.
constexpr size_t kMaxTxnNumberLength = 20;
constexpr size_t kMaxTxnMemoLength = 4095;

// Billable status of a line: 0 billable, 2 not billable.
constexpr int32_t kBillableYes = 0;
constexpr int32_t kBillableNo = 2;

// Type codes (views) of the transactions built here.
constexpr int32_t kTxnViewCreditCardCharge = 1;
constexpr int32_t kTxnViewDeposit = 2;
constexpr int32_t kTxnViewCheck = 3;
constexpr int32_t kTxnViewJournal = 8;
constexpr int32_t kTxnViewCreditCardCredit = 11;
constexpr int32_t kTxnViewBillPaymentCheck = 14;
constexpr int32_t kTxnViewTransfer = 26;

// Feature type of a transaction made for the register.
constexpr int kTxnFeatureRegister = 1;

// The callback the host's setters take after their value; the module passes an empty one.
class CBFunctor0 {};
// The questions and notices of a transaction being saved. The headless host asks none: a
// save goes through as the program asked for it.
class TXNConfirm {
 public:
  TXNConfirm() = default;
  virtual ~TXNConfirm() = default;
  TXNConfirm(const TXNConfirm&) = delete;
  TXNConfirm& operator=(const TXNConfirm&) = delete;
};

// A class of the class list: a qualified name ("Parent:Child") unique ignoring case.
class CClass : public CAbstractEdListElement {
 public:
  CClass() = default;
  explicit CClass(int32_t recNum, int feature = 0);
  bool IsValid() const override { return m_valid; }
  short GetListType() const override { return kListTypeClasses; }
  // The class's qualified name ("Parent:Child"), which the list keeps.
  const Util::TString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  Util::TString GetQualifiedName() const { return m_name; }
  // The class's own name: the text after the last ":".
  Util::TString GetOwnName() const;
  // The depth below the top (0 for a top-level class).
  short GetSublevel() const;
  // The classes directly below this one, in record-number order.
  std::vector<int32_t> GetChildren() const;
  bool GetIsHidden() const { return m_hidden; }
  void SetHidden(bool hidden) { m_hidden = hidden; }
  // Search mode 0: the class whose name is the text, letter case ignored; 1 when found.
  short StringToItem(const char* text, int mode, int flags);
  // Writes the class (a new one gets its record number); false when the name is empty, another
  // class's or the write failed.
  bool Save();

 private:
  bool Read();
  bool m_valid = false;
  bool m_hidden = false;
  Util::TString m_name;
};

// The item of a line (none here): a line is reimbursable by its account and name alone.
class CItem {
 public:
  explicit CItem(int feature = 0) : m_feature(feature) {}

 private:
  [[maybe_unused]] int m_feature;
};
// 0 or more when a line on the account with the name may be billed to the name: an expense
// or cost-of-goods account and a customer.
int32_t TargIsReimb(const CAccnt& account, const CName& name, const CItem& item);

class CTransaction;

// One split line of a transaction being built.
class CTxnLine {
 public:
  int32_t ValidateAccount(const CAccnt& account) const;
  int32_t SetAccount(const CAccnt& account, const CBFunctor0& done);
  int32_t ValidateAmount(const BalType& amount) const;
  int32_t SetAmount(const BalType& amount, const CBFunctor0& done);
  int32_t ValidateClass(const CClass& cls) const;
  int32_t SetClass(const CClass& cls, const CBFunctor0& done);
  int32_t ValidateName(const CName& name) const;
  int32_t SetName(const CName& name, const CBFunctor0& done);
  int32_t ValidateMemo(const char* memo) const;
  int32_t SetMemo(const char* memo, const CBFunctor0& done);
  int32_t ValidateNumber(const char* number) const;
  int32_t SetNumber(const char* number, const CBFunctor0& done);
  int32_t SetBillableStatus(int32_t status, const CBFunctor0& done);
  // The line's view: 8 for a journal line, 26 for a transfer's, else its transaction's.
  int32_t GetView() const;
  int32_t GetAccount() const { return m_account; }
  int32_t GetName() const { return m_name; }
  int32_t GetClass() const { return m_class; }
  const BalType& GetAmount() const { return m_amount; }
  const std::string& GetMemo() const { return m_memo; }
  const std::string& GetNumber() const { return m_number; }
  int32_t GetBillableStatus() const { return m_billable; }
  // The line's id in the register; 0 until the transaction is saved.
  uint32_t GetRecordId() const { return m_id; }

 private:
  friend class CTransaction;
  friend class CBillPmtCheck;
  friend class CDeposit;
  friend struct TxnAccess;
  explicit CTxnLine(const CTransaction* owner) : m_owner(owner) {}
  const CTransaction* m_owner;
  int m_stored = -1;  // its target's index in an opened transaction; -1 for a new line
  // A line that pays another: a bill-payment check's line its bill (transaction number, first
  // target, what is open of it), a deposit's line its payment from Undeposited Funds.
  int32_t m_billTransaction = 0;
  uint32_t m_paidTarget = 0;
  BalType m_open;
  uint32_t m_id = 0;
  int32_t m_account = 0;
  int32_t m_name = 0;
  int32_t m_class = 0;
  BalType m_amount;
  std::string m_memo;
  std::string m_number;
  int32_t m_billable = kBillableNo;
};

// A transaction being built for the register. Its source part (account, name, amount, number
// and memo) is its first register line; the split lines follow it. A journal entry has no
// source part of its own: its first line, added like the others, carries the source side.
class CTransaction {
 public:
  virtual ~CTransaction();
  CTransaction(const CTransaction&) = delete;
  CTransaction& operator=(const CTransaction&) = delete;

  // ---- a stored transaction changed as a whole ----
  // Opens stored transaction number (view 0: of any view) and takes the confirmation object;
  // null when the transaction is not stored.
  static CTransaction* Create(int32_t number, TXNConfirm* confirm, short feature, int32_t view,
                              int32_t flags);
  // Takes the edit lock and the internal locks; result (may be null) tells why not. A
  // transaction another user changed since it was opened is refused.
  int32_t BeginEdit(LockReturnInfoType* result);
  int32_t EndEdit();
  bool IsEditing() const { return m_editing; }
  // Every line's amount becomes zero.
  int32_t Clear();
  // kTransStatusStopped or kTransStatusVoid: the transaction is marked cancelled online too.
  int32_t SetStatus(int32_t status);
  // The memo of the first line.
  int32_t SetMemo(const char* memo);
  // Negative when the transaction cannot be saved as it stands.
  int32_t Check();
  int32_t Save();
  // Ends editing and deletes the object.
  void Release();
  TransTag* GetTrans();
  // The edit record a host form opens: an opened transaction's buffer, or a built one's values
  // in a buffer the transaction keeps (null when they do not fit). Valid while it lives.
  TEditTag* GetTEditHandle();

  // ---- a transaction built value by value ----

  int32_t GetView() const { return m_view; }

  virtual int32_t ValidateName(const CName& name) const;
  virtual int32_t SetName(const CName& name, const CBFunctor0& done);
  virtual int32_t ValidateAccount(const CAccnt& account) const;
  virtual int32_t SetAccount(const CAccnt& account, const CBFunctor0& done);
  int32_t ValidateDate(DateType32 date) const;
  int32_t SetDate(DateType32 date, const CBFunctor0& done);
  int32_t ValidateMemo(const char* memo) const;
  int32_t SetMemo(const char* memo, const CBFunctor0& done);
  int32_t ValidateAmount(const BalType& amount) const;
  int32_t SetAmount(const BalType& amount, const CBFunctor0& done);
  // The document (check or reference) number: refused beyond kMaxTxnNumberLength.
  int32_t SetNumber(const char* number);
  // The two print options of a check (kept, not printed by this host).
  int32_t ValidateCheckOptionA(bool on) const;
  int32_t SetCheckOptionA(bool on, const CBFunctor0& done);
  int32_t SetCheckOptionB(bool on, const CBFunctor0& done);

  // A new split line at the end; at most 64 lines.
  int32_t AddTarget(CTxnLine** line);
  CTxnLine* GetTarget(int index);
  int GetTargetCount() const { return static_cast<int>(m_lines.size()); }
  uint32_t GetTargetRecordId(int index) const;

  // Opens the stored transaction holding the target (any line of it) as its kind, to change
  // it; the view, when not 0, must be the transaction's. 0, or negative with *out null.
  static int32_t Open(uint32_t target, TXNConfirm* confirm, CTransaction** out, int feature,
                      int32_t view);
  // Whether an opened transaction may be changed (mode 5, flags 0): not while one of its lines
  // waits to be sent to a bank or was sent.
  int32_t ValidateForEdit(int mode, int flags) const;
  // Takes the opened transaction's write lock for this user: 0 when held, else the lock state
  // (2 changed since it was opened, 3 in use by another user, 5 deleted).
  int32_t AcquireWriteLock(LockReturnInfoType* result);
  bool HoldsEdit() const;
  void ReleaseEdit();

  // The last check before the save. Mode 1; with closedPeriod the host asks the user whether
  // the transaction may be dated on or before the closing date (kTxnClosedPeriodDeclined when
  // not). Either way a transaction without its account, lines or their accounts is refused.
  int32_t ValidateForRecord(int mode, bool closedPeriod);
  // Records the transaction (newTxn 1) as one write of the company file: its lines get their
  // ids, the transaction its number; an opened one (newTxn 0) is written back over what is
  // stored, its lines' cleared and online states kept. Negative when refused; nothing is kept
  // then.
  int32_t save(int newTxn);
  // The record number of the saved transaction: the id of its first register line.
  uint32_t GetRecordNumber() const;
  int32_t GetTransactionNumber() const { return m_numberInFile; }
  // The host's text of a status this object answered; "" for success.
  Util::TString GetErrorText(int32_t status) const;

  DateType32 GetDate() const { return m_date; }
  const BalType& GetAmount() const { return m_amount; }
  int32_t GetAccount() const { return m_account; }
  int32_t GetName() const { return m_name; }

 protected:
  CTransaction() = default;
  explicit CTransaction(int32_t view) : m_view(view) {}
  // Whether the account may carry this kind (kTxnOk or the kind's refusal).
  virtual int32_t CheckAccountKind(const CAccnt& account) const;
  bool HasSourceLine() const { return m_view != kTxnViewJournal; }

  int32_t m_view = 0;
  int32_t m_account = 0;
  int32_t m_name = 0;
  DateType32 m_date;
  BalType m_amount;
  std::string m_memo;
  std::string m_numberText;
  bool m_optionA = false;
  bool m_optionB = false;
  int32_t m_numberInFile = 0;  // the register's number once saved
  uint32_t m_firstId = 0;
  std::vector<std::unique_ptr<CTxnLine>> m_lines;
  struct FreeEdit {
    void operator()(TEditTag* edit) const { FreeTEdit(edit); }
  };
  // An opened transaction's edit buffer and whether this object holds its edit lock.
  std::unique_ptr<TEditTag, FreeEdit> m_edit;
  std::unique_ptr<TEditTag, FreeEdit> m_formEdit;  // a built transaction's, for a form
  std::unique_ptr<TXNConfirm> m_confirm;
  bool m_editing = false;

 private:
  friend struct TxnAccess;
};

class CCheck : public CTransaction {
 public:
  // Makes a new check; feature 1. 0, or negative with *out left null.
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);

 protected:
  CCheck() : CTransaction(kTxnViewCheck) {}
  int32_t CheckAccountKind(const CAccnt& account) const override;
};

class CDeposit : public CTransaction {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);
  // A line that deposits the payment waiting in Undeposited Funds (the payment's first
  // target): its account, name and amount taken from the payment. Refused for a target that is
  // no such payment, or one already deposited or on this deposit.
  int32_t AddPaymentLine(uint32_t payment, CTxnLine** line);

 protected:
  CDeposit() : CTransaction(kTxnViewDeposit) {}
  int32_t CheckAccountKind(const CAccnt& account) const override;
};

class CCreditCard : public CTransaction {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);

 protected:
  explicit CCreditCard(int32_t view = kTxnViewCreditCardCharge) : CTransaction(view) {}
  int32_t CheckAccountKind(const CAccnt& account) const override;
};

class CAPCreditCardRefund : public CCreditCard {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);

 protected:
  CAPCreditCardRefund() : CCreditCard(kTxnViewCreditCardCredit) {}
};

class CGeneralJournal : public CTransaction {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);

 protected:
  CGeneralJournal() : CTransaction(kTxnViewJournal) {}
};

// A transfer moves its amount from one account to another: no name of its own, no lines.
class CTransfer : public CTransaction {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);
  int32_t SetToAccount(const CAccnt& account, const CBFunctor0& done);
  int32_t SetFromAccount(const CAccnt& account, const CBFunctor0& done);
  int32_t GetFromAccount() const { return m_from; }

 protected:
  CTransfer() : CTransaction(kTxnViewTransfer) {}

 private:
  friend class CTransaction;
  friend struct TxnAccess;
  int32_t CheckTransferAccount(const CAccnt& account, int32_t other) const;
  int32_t m_from = 0;
};

// Type code (view) of a bill: its first line is on an accounts-payable account with the
// vendor, for the amount owed (negative); its other lines carry the expenses.
constexpr int32_t kTxnViewBill = 9;

// Type code (view) of a received payment: its first line is on the account it was deposited
// to (Undeposited Funds until it is deposited) with the customer.
constexpr int32_t kTxnViewPayment = 7;
// Whether the target is a received payment's first line in Undeposited Funds that no deposit
// has taken yet.
bool IsUndepositedPayment(uint32_t target);
// Whether the Make Deposits window would list payments waiting in Undeposited Funds: those of
// every user (allUsers) and, with cardPayments, the card payments among them. The stand-in
// keeps no payment methods, so both kinds are every undeposited payment.
bool DepositFormShowsSomeUndepositedFunds(int32_t allUsers, int32_t cardPayments);

// Type code (view) of an invoice: its first line is on an accounts-receivable account with
// the customer, for the amount owed (positive).
constexpr int32_t kTxnViewInvoice = 4;

// What is still owed of a bill or invoice (flag 1: as a positive amount): its amount less
// what payments paid of it; the empty amount for a target that is not a bill's or invoice's
// first line.
BalType OpenTargetBalance(uint32_t target, int flag);
// The class of the target's line (0 for none).
int32_t GetTargetClass(uint32_t target);
// The transactions linked to the transaction: those whose lines it pays or deposits (a bill
// payment's bills, a payment's invoice, a deposit's payments) and those that pay or deposit
// its lines, each once, in number order.
std::vector<int32_t> ReadLinksTrans2Trans(int32_t trans);

// The shape of a register transaction, as a list's reader shows it beside each of its lines:
// how many lines it has, the name of its first line, its last line with that line's account
// and the account of the line before it (0 with a single line), and whether it is linked to
// another transaction (ReadLinksTrans2Trans would answer some).
struct TransShape {
  int32_t trans = 0;
  int32_t lineCount = 0;
  int32_t firstName = 0;
  uint32_t lastLine = 0;
  int32_t lastAccount = 0;
  int32_t beforeLastAccount = 0;
  bool linked = false;
};
// The shapes of every transaction that has a line on the account (0: any account) dated from
// low to high (a null date leaves that end open), in number order: the same as reading each of
// them alone, in one pass over the register. Empty without a company file.
std::vector<TransShape> ReadTransShapes(int32_t account, DateType32 low, DateType32 high);

// A customer's payment received: its source part the account it is deposited to (Undeposited
// Funds), the customer and the amount; its line on the invoice's receivables account, paying
// the invoice.
class CReceivedPayment : public CTransaction {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);
  int32_t SetARAccount(const CAccnt& account);
  // The line paying the invoice (its first target) for the amount; at most what is open.
  int32_t ApplyToInvoice(uint32_t invoice, const BalType& amount);

 protected:
  CReceivedPayment() : CTransaction(kTxnViewPayment) {}

 private:
  int32_t m_arAccount = 0;
};

// The bill-payment check: a check paying open bills of its vendor. Setting the vendor lists
// the vendor's open bills (in the accounts-payable account, once one is set) as lines paying
// nothing yet; the save records the lines that pay something, each on the bill's account, and
// the check for their sum.
class CBillPmtCheck : public CCheck {
 public:
  static int32_t Create(TXNConfirm* confirm, CTransaction** out, int feature);
  int32_t SetAPAccount(const CAccnt& account, bool reloadBills);
  int32_t SetName(const CName& name, const CBFunctor0& done) override;
  // The line of the bill of that transaction number; null when the vendor has no such open
  // bill.
  CTxnLine* FindBillLine(int32_t billTransaction);
  // The payment of the bill's line (a negative amount pays); more than is owed is taken when
  // allowOverpay.
  int32_t SetPayBillPayment(CTxnLine* line, const BalType& amount, bool allowOverpay);

 protected:
  CBillPmtCheck() { m_view = kTxnViewBillPaymentCheck; }

 private:
  friend struct TxnAccess;
  void LoadOpenBills();
  int32_t m_apAccount = 0;
};

// The Pay Bills window: lists the open bills (of the vendor only, when it is valid) and pays the
// one the user chooses, in full, by a bill-payment check from the account, dated date and
// numbered number (may be empty). 1 when a check was recorded; 0 when the user cancelled, no
// bill is open or the check was refused.
short DoPayBill(DateType32 date, const CAccnt& account, const char* number, const CName& vendor);

// The confirmation of paychecks to send to the payroll service, shown after the current
// handler: set while it is queued, cleared by whoever takes the send over.
class DelayedDisplayConfirmationAndSendToBrenvoDialog {
 public:
  static bool m_isQueued;
};

// The host's question whether a transaction may be dated on or before the company's closing
// date, which it names; true for Yes.
bool AskRecordInClosedPeriod();

#pragma GCC visibility pop
