// olbstore: the host data manager's store of downloaded transactions, one row of the company
// file's downloaded-transaction table per transaction a bank delivered, and the data-manager
// transactions that group changes, so a whole statement is stored or none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
namespace DMOnlineBanking {
class OnlineBankingTxnRow;
}

#pragma GCC visibility push(default)

namespace DBMgr {

// Status codes of the data manager.
constexpr int32_t kDMRecordNotFound = 6042;     // no record has that key
constexpr int32_t kDMUniqueKeyTaken = -6032;    // the key is already stored
constexpr int32_t kDMExtendedUniqueKey = -193;  // the extended error of a key already stored
// The long attribute of a status that carries the extended error.
constexpr const char* kDMExtendedErrorName = "DMExtendedError";
constexpr int32_t kDMBadValue = -6040;          // a text that is not of the column's form
constexpr int32_t kDMNoKey = -6041;             // the record's key was never set
constexpr int32_t kDMFileRefused = -6043;       // the company file refused the operation
constexpr int32_t kDMNoFile = -6044;            // no company file is open
constexpr int32_t kDMTransactionEnded = -6045;  // the transaction is not open
constexpr int32_t kDMTransactionOrder = -6046;  // a transaction begun inside it is still open

// A data-manager transaction over the company file's nesting write transactions: changes
// made while it is open are kept by Commit and undone by Rollback. Transactions nest; each
// ends before the one it was begun in. One still open when destroyed is rolled back.
class DMTransaction {
 public:
  DMTransaction() = default;
  ~DMTransaction();
  DMTransaction(const DMTransaction&) = delete;
  DMTransaction& operator=(const DMTransaction&) = delete;

  Util::Status Begin();
  // Refused (and left open) while a transaction begun inside it is still open.
  Util::Status Commit();
  // Undoes this transaction's changes, with those of any still open inside it.
  Util::Status Rollback();
  Util::Status Abort() { return Rollback(); }
  bool IsActive() const;

 private:
  std::optional<CompanyWriteScope> m_scope;  // while begun
};

}  // namespace DBMgr

namespace DMOnlineBanking {

// The match states stored in MatchedStateType.
constexpr int16_t kMatchUnmatched = 0;
constexpr int16_t kMatchAdded = 1;
constexpr int16_t kMatchMatched = 2;
constexpr int16_t kMatchNotRecorded = 3;
constexpr int16_t kMatchDeleted = 5;

// One row of the downloaded-transaction table, keyed by TxnId. A new record is empty; the
// columns set on it (or read by Load) are what Update writes, and Add stores the others with
// their defaults: 0, "", the null date, the amount 0.00, and no user account. Dates are the
// data-manager date text (DMDateType), the amount the data-manager amount text (DMBalType);
// texts are Windows-1252 and stored byte for byte, of any length.
//
// Each change runs inside the caller's data-manager transaction when one is given, else
// inside the host transaction already open, else inside a transaction of its own.
class IDBOnlineBankingTxn {
 public:
  IDBOnlineBankingTxn() = default;

  // Setters of texts answer 0, kDMBadValue for a date or amount text not of its form, or
  // kStatusNullParameter for a null text; a refused value leaves the column as it was.
  int32_t SetPostDate(const char* date);
  int32_t SetTransDate(const char* date);
  int32_t SetAmountAmt(const char* amount);
  // The same from the values themselves, which need no reading (the null date for none):
  // kDMBadValue for a date or amount the table cannot hold.
  int32_t SetPostDate(DateType32 date);
  int32_t SetTransDate(DateType32 date);
  int32_t SetAmount(const BalType& amount);
  void SetNpcSeqNum(int32_t value) { Set(kNpcSeqNum, m_npcSeqNum, value); }
  void SetTransactionType(int16_t value) { Set(kTransactionType, m_transactionType, value); }
  int32_t SetCheckNum(const char* text) { return SetText(kCheckNum, m_checkNum, text); }
  int32_t SetPayee(const char* text) { return SetText(kPayee, m_payee, text); }
  void SetSicCode(int16_t value) { Set(kSicCode, m_sicCode, value); }
  void SetTxnId(uint32_t value) { Set(kTxnId, m_txnId, value); }
  void SetStatementId(uint32_t value) { Set(kStatementId, m_statementId, value); }
  void SetMatchedStateType(int16_t value) { Set(kMatchedStateType, m_matchedStateType, value); }
  int32_t SetFitid(const char* text) { return SetText(kFitid, m_fitid, text); }
  void SetTransactionSrc(int16_t value) { Set(kTransactionSrc, m_transactionSrc, value); }
  int32_t SetMemo(const char* text) { return SetText(kMemo, m_memo, text); }
  void SetAccountId(uint32_t value) { Set(kAccountId, m_accountId, value); }
  void SetUserAccountId(uint32_t value);
  // No user account chosen (the column's null).
  void ClearUserAccountId();
  void SetCompanyId(int32_t value) { Set(kCompanyId, m_companyId, value); }
  // The payee and memo in UTF-8 as the bank sent them, where the Windows-1252 columns hold them
  // narrowed; "" for none. Kept beside the row by Add and read back by Load.
  void SetTextsAsSent(const std::string& payee, const std::string& memo) {
    m_payeeAsSent = payee;
    m_memoAsSent = memo;
  }
  const std::string& GetPayeeAsSent() const { return m_payeeAsSent; }
  const std::string& GetMemoAsSent() const { return m_memoAsSent; }

  const char* GetPostDate() const { return m_postDate.c_str(); }
  const char* GetTransDate() const { return m_transDate.c_str(); }
  const char* GetAmountAmt() const { return m_amount.c_str(); }
  int32_t GetNpcSeqNum() const { return m_npcSeqNum; }
  int16_t GetTransactionType() const { return m_transactionType; }
  const char* GetCheckNum() const { return m_checkNum.c_str(); }
  const char* GetPayee() const { return m_payee.c_str(); }
  int16_t GetSicCode() const { return m_sicCode; }
  uint32_t GetTxnId() const { return m_txnId; }
  uint32_t GetStatementId() const { return m_statementId; }
  int16_t GetMatchedStateType() const { return m_matchedStateType; }
  const char* GetFitid() const { return m_fitid.c_str(); }
  int16_t GetTransactionSrc() const { return m_transactionSrc; }
  const char* GetMemo() const { return m_memo.c_str(); }
  uint32_t GetAccountId() const { return m_accountId; }
  uint32_t GetUserAccountId() const { return m_userAccountId; }  // 0 while none is chosen
  bool HasUserAccountId() const { return m_hasUserAccount; }
  int32_t GetCompanyId() const { return m_companyId; }

  // Stores the record as a new row: kDMUniqueKeyTaken, with the extended error
  // kDMExtendedUniqueKey, when its TxnId is already stored; kDMNoKey when TxnId was never set.
  // Success is a code that is not negative.
  Util::Status Add(DBMgr::DMTransaction* transaction = nullptr);
  // Writes the columns set on the record to the row of its TxnId: kDMRecordNotFound when
  // there is no such row.
  Util::Status Update(DBMgr::DMTransaction* transaction = nullptr);
  // Deletes the row of the record's TxnId, or of txnId: kDMRecordNotFound when absent.
  Util::Status Delete(DBMgr::DMTransaction* transaction = nullptr);
  static Util::Status Delete(uint32_t txnId, DBMgr::DMTransaction* transaction = nullptr);
  // Writes one match state to the rows of txnIds in one statement, as Update of that column
  // alone would to each: kDMRecordNotFound when some id has no row (the rows there are written).
  static Util::Status SetMatchedStates(const std::vector<uint32_t>& txnIds, int16_t state,
                                       DBMgr::DMTransaction* transaction = nullptr);
  // Reads the row of txnId into the record, every column counting as set. When there is no
  // such row the record is left empty but for its TxnId, and the answer is kDMRecordNotFound.
  Util::Status Load(uint32_t txnId, DBMgr::DMTransaction* transaction = nullptr);

 private:
  enum Column : int {
    kTxnId,
    kAccountId,
    kUserAccountId,
    kCompanyId,
    kStatementId,
    kPostDate,
    kTransDate,
    kAmount,
    kNpcSeqNum,
    kTransactionType,
    kCheckNum,
    kPayee,
    kSicCode,
    kMatchedStateType,
    kFitid,
    kTransactionSrc,
    kMemo,
    kColumnCount
  };

  friend class OnlineBankingTxnRow;

  template <class T, class V>
  void Set(Column column, T& field, V value) {
    field = static_cast<T>(value);
    m_set |= 1u << column;
  }
  int32_t SetText(Column column, std::string& field, const char* text);
  int32_t SetDate(Column column, std::string& field, int32_t& number, const char* text);
  int32_t SetDate(Column column, std::string& field, int32_t& number, DateType32 date);

  uint32_t m_set = 0;  // a bit per column set or loaded
  uint32_t m_txnId = 0;
  uint32_t m_accountId = 0;
  uint32_t m_userAccountId = 0;
  bool m_hasUserAccount = false;
  int32_t m_companyId = 0;
  uint32_t m_statementId = 0;
  std::string m_postDate;
  std::string m_transDate;
  int32_t m_postDateNumber = 0;  // as stored: YYYYMMDD, 0 for none
  int32_t m_transDateNumber = 0;
  std::string m_amount = "0.00";
  int64_t m_amountCents = 0;
  int32_t m_npcSeqNum = 0;
  int16_t m_transactionType = 0;
  std::string m_checkNum;
  std::string m_payee;
  int16_t m_sicCode = 0;
  int16_t m_matchedStateType = 0;
  std::string m_fitid;
  int16_t m_transactionSrc = 0;
  std::string m_memo;
  std::string m_payeeAsSent;
  std::string m_memoAsSent;
};

// Calls each with the posted date, FITID and sequence number of every row of the account
// posted from first to last, read in one pass over the table's index: a download asks
// whether each of its transactions is stored, and one read answers them all.
Util::Status ReadOnlineBankingTxnKeys(
    uint32_t accountId, DateType32 first, DateType32 last,
    const std::function<void(DateType32 postDate, const char* fitid, int32_t npcSeqNum)>& each);

}  // namespace DMOnlineBanking

#pragma GCC visibility pop
