// Bank and credit-card statements as typed values, read from STMTTRNRS or CCSTMTTRNRS. A
// statement is all or nothing: one whose transactions cannot all be read exactly is refused
// rather than delivered short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "olengine/ofx/ofx_amount.h"
#include "olengine/ofx/ofx_date.h"
#include "olengine/ofx/ofx_element.h"
#include "olengine/ofx/ofx_issue.h"
#include "olengine/ofx/ofx_signon.h"

namespace Ofx {

// TRNTYPE, numbered in the standard's order.
enum class TransactionType {
  kCredit = 0,
  kDebit,
  kInt,
  kDiv,
  kFee,
  kSrvChg,
  kDep,
  kAtm,
  kPos,
  kXfer,
  kCheck,
  kPayment,
  kCash,
  kDirectDep,
  kDirectDebit,
  kRepeatPmt,
  kOther,  // 16
};

// "CREDIT" ... "OTHER".
std::string_view TransactionTypeName(TransactionType type);
// False for a name outside the standard's list.
bool ParseTransactionType(std::string_view name, TransactionType& type);

struct Account {
  bool present = false;
  std::string bankId;
  std::string branchId;
  std::string acctId;
  std::string acctType;  // CHECKING, SAVINGS, MONEYMRKT, CREDITLINE, CD; empty for cards
  std::string acctKey;
};

// How an account is named in messages: its last four characters only ("...1234").
std::string MaskedAccount(std::string_view acctId);

struct Payee {
  bool present = false;
  std::string name;
  std::string addr1;
  std::string addr2;
  std::string addr3;
  std::string city;
  std::string state;
  std::string postalCode;
  std::string country;
  std::string phone;
};

struct CurrencyInfo {
  bool present = false;
  Amount rate;         // CURRATE
  std::string symbol;  // CURSYM, ISO 4217
};

struct Balance {
  bool present = false;
  Amount amount;  // BALAMT
  DateTime asOf;  // DTASOF
};

struct Transaction {
  int number = 0;           // 1-based position in its statement
  std::string trnTypeText;  // as sent
  TransactionType trnType = TransactionType::kOther;
  DateTime dtPosted;
  DateTime dtUser;   // unset when absent
  DateTime dtAvail;  // unset when absent
  Amount amount;
  std::string fitId;
  std::string correctFitId;
  std::string correctAction;
  std::string srvrTid;
  std::string checkNum;
  std::string refNum;
  std::string sic;
  std::string payeeId;
  std::string name;
  std::string extdName;
  std::string memo;
  Payee payee;
  Account accountTo;  // BANKACCTTO or CCACCTTO
  CurrencyInfo currency;
  CurrencyInfo origCurrency;
};

enum class StatementKind { kBank, kCreditCard };

// A card statement's closing (CCCLOSING of a CCSTMTENDRS): what the next payment owes.
struct CardClosing {
  bool present = false;
  DateTime dtClose;   // DTCLOSE
  DateTime dtPmtDue;  // DTPMTDUE; unset when absent
  Amount minPmtDue;   // MINPMTDUE; 0 when absent
  Amount balClose;    // BALCLOSE
};

struct Statement {
  StatementKind kind = StatementKind::kBank;
  int number = 0;      // 1-based among the statements of the file, refused ones included
  std::string trnUid;  // of the STMTTRNRS/CCSTMTTRNRS wrapper; empty without one
  Status status;       // the wrapper's STATUS
  std::string curDef;
  Account account;
  DateTime dtStart;
  DateTime dtEnd;
  // A deque: filled row by row as the statement is read, it never moves what it holds.
  std::deque<Transaction> transactions;
  // Transactions a taker took as they were read (see TransactionTaker): not among those above.
  int taken = 0;
  Balance ledgerBalance;
  Balance availableBalance;
  std::string mktgInfo;
  CardClosing closing;  // a card's latest closing sent beside it, for its account
};

// Whether an aggregate of this name holds statements: a wrapper (STMTTRNRS, CCSTMTTRNRS) or
// a statement without one (STMTRS, CCSTMTRS).
bool IsStatementAggregate(std::string_view name);
// STMTRS or CCSTMTRS: one statement. A wrapper may hold several, each read as its own.
bool IsStatementBody(std::string_view name);

// The first STMTRS or CCSTMTRS of a statement aggregate: the aggregate itself when it has no
// wrapper, null when the wrapper holds none.
const Element* StatementBody(const Element& aggregate);

// How messages name a statement: "bank statement 2 (account ...1234)".
std::string StatementLabel(StatementKind kind, int number, const Account& account);

enum class StatementOutcome {
  kRead,     // `out` holds the statement
  kRefused,  // an error in `issues` says which statement and why
};

// A child of a STMTTRN that holds a value (FITID, TRNAMT, NAME ...), as read: name and text.
struct TransactionLeaf {
  std::string_view name;
  std::string_view text;
  int field;  // TransactionLeafField of the name
};

// Which value a STMTTRN child of this name holds; -1 for an aggregate (PAYEE ...) or a name
// outside the standard's list.
int TransactionLeafField(std::string_view name);
// The same of a name as it lies in the bytes from `at`, ended by its '>' before `end`, with the
// name's length; -1 also when no '>' follows the name.
int TransactionLeafTag(const char* at, const char* end, size_t& length);

// Takes a statement's transactions as they are read, before the statement, or the input, is
// known whole: a taker that keeps them must be able to let them go again.
class TransactionTaker {
 public:
  // A transaction read without fault; `soFar` is the statement's tree as read up to here (its
  // account and the dates of its list come before its transactions). True takes it, and the
  // statement no longer holds it. The answer to the first transaction of a statement holds
  // for the rest of it.
  virtual bool TakeTransaction(int statement, StatementKind kind, const Element& soFar,
                               const Transaction& transaction) = 0;

 protected:
  ~TransactionTaker() = default;
};

// Reads one statement (a STMTRS or CCSTMTRS) as it arrives: each STMTTRN when it closes, the
// rest when the statement closes, so a statement of any length never sits in memory as a
// whole tree.
class StatementReader {
 public:
  StatementReader(int number, StatementKind kind, TransactionTaker* taker = nullptr)
      : m_number(number), m_kind(kind), m_taker(taker) {}
  // A complete STMTTRN. `soFar` is the statement as read up to here, for the account that
  // messages name.
  void AddTransaction(const Element& stmttrn, const Element& soFar, IssueList& issues);
  // The same of a STMTTRN whose children are all values, read without a tree.
  void AddTransaction(const TransactionLeaf* leaves, size_t count, const Element& soFar,
                      IssueList& issues);
  // The statement has ended. STMTTRN elements still in its tree are read here. `cutShort`,
  // when not empty, says how it ended early (the reader knows, the tree does not) and refuses
  // it. The wrapper's TRNUID and STATUS are the caller's to fill in (TakeWrapper).
  StatementOutcome Finish(const Element& body, std::string_view cutShort, Statement& out,
                          IssueList& issues);

 private:
  template <class Read>
  void Add(const Element& soFar, Read read);

  int m_number;
  StatementKind m_kind;
  TransactionTaker* m_taker;
  enum class Taking { kUndecided, kYes, kNo };
  Taking m_taking = Taking::kUndecided;
  Transaction m_scratch;      // each transaction while a taker takes them: its buffers kept
  uint32_t m_scratchSet = 0;  // which of its values the last one wrote
  int m_count = 0;            // transactions read, taken or not
  int m_taken = 0;
  std::deque<Transaction> m_transactions;
  std::string m_where;  // how messages name the statement, fixed at its first transaction
  std::string m_firstFault;
  int m_faults = 0;
};

// The TRNUID and STATUS of a statement wrapper, for each statement it holds; a non-zero status
// is reported once, under the number of the wrapper's first statement. A wrapper without a
// statement and without an error status is reported as such.
void TakeWrapper(const Element& wrapper, int number, bool anyStatement, Status& status,
                 std::string& trnUid, IssueList& issues);

}  // namespace Ofx
