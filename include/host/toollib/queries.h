// toollib: data-manager queries over host tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
struct DQEShape;
struct sqlite3_stmt;

#pragma GCC visibility push(default)

// A query names columns by 32-bit ids (the table's number in the upper 16 bits, the column's
// in the lower). It selects columns of one table, keeps the rows whose columns equal the
// values given (comparison 6, conditions joined by 2, and) and steps through the result rows
// in the order of the table's key. Values travel as bound parameters, never as statement
// text. A query ends with its object and must not outlive the company file it ran on.

namespace DBMgr {
class DMTransaction;
}

namespace DQE {
constexpr short kEqual = 6;  // comparison
constexpr short kAnd = 2;    // combination

// Failures of a query, as status codes.
constexpr int32_t kUnknownColumn = -6301;  // an id that names no column
constexpr int32_t kOtherTable = -6302;     // a column of another table than the query's
constexpr int32_t kBadOperator = -6303;    // a comparison or combination not offered
constexpr int32_t kBadValue = -6304;       // a value of another kind than its column
constexpr int32_t kNoSelection = -6305;    // no column selected
constexpr int32_t kQueryFailed = -6306;    // the company file refused the query
constexpr int32_t kTooManyParts = -6307;   // more columns or conditions than a query holds

// The downloaded-transaction table (olbstore).
constexpr uint32_t OLBTxnPostDate = 0x8604B4;          // date
constexpr uint32_t OLBTxnTransDate = 0x8606EF;         // date
constexpr uint32_t OLBTxnAmount = 0x86006B;            // amount
constexpr uint32_t OLBTxnNpcSeqNum = 0x860422;         // int
constexpr uint32_t OLBTxnTransactionType = 0x860706;   // small int
constexpr uint32_t OLBTxnCheckNum = 0x8600F8;          // text
constexpr uint32_t OLBTxnPayee = 0x86046E;             // text
constexpr uint32_t OLBTxnSicCode = 0x8605D5;           // small int
constexpr uint32_t OLBTxnTxnId = 0x860714;             // unsigned long, the key
constexpr uint32_t OLBTxnStatementId = 0x860637;       // unsigned long
constexpr uint32_t OLBTxnMatchedStateType = 0x8603DE;  // small int
constexpr uint32_t OLBTxnFitid = 0x86024B;             // text
constexpr uint32_t OLBTxnTransactionSrc = 0x860702;    // small int
constexpr uint32_t OLBTxnMemo = 0x8603E0;              // text
constexpr uint32_t OLBTxnAccountId = 0x860025;         // unsigned long
constexpr uint32_t OLBTxnUserAccountId = 0x860734;     // int, null while not chosen
}  // namespace DQE

// The current row of a query. Columns are read by their index in the selection; an index
// outside it, or a null value, reads as 0, the null date, the empty amount or "".
class DQEResult {
 public:
  DateType32 GetDate(int column) const;
  BalType GetAmount(int column) const;  // a stored value that is no amount fails ValidateAmount
  int32_t GetInt(int column) const;
  int16_t GetSmallInt(int column) const;       // cut to 16 bits
  uint32_t GetUnsignedLong(int column) const;  // cut to 32 bits
  Util::TString GetString(int column) const;
  // Copies at most size - 1 bytes and always terminates (size 0 writes nothing).
  void GetString(int column, char* buffer, size_t size) const;
  bool IsNull(int column) const;

 private:
  friend class DQEWrapper;
  bool Has(int column) const;
  sqlite3_stmt* m_stmt = nullptr;
  int m_columns = 0;
};

class DQEWrapper {
 public:
  static constexpr int kMaxSelect = 32;
  static constexpr int kMaxConditions = 8;

  DQEWrapper();
  ~DQEWrapper();
  DQEWrapper(const DQEWrapper&) = delete;
  DQEWrapper& operator=(const DQEWrapper&) = delete;

  // The caller's data-manager transaction: the query sees what it has written (may be null).
  Util::Status SetTrans(DBMgr::DMTransaction* transaction);
  // Adds a column to the selection (at most kMaxSelect). A refused column or condition
  // fails the query itself, so a query never runs wider than asked.
  Util::Status SetSelect(uint32_t column);
  // Adds the condition "column comparison value", joined to those before by combination (at
  // most kMaxConditions). Integers go with int and unsigned long columns, texts with text
  // columns (compared byte for byte), dates with date columns, amounts with amount columns.
  Util::Status SetStatement(uint32_t column, short comparison, int32_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, uint32_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, int64_t value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, const char* value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, DateType32 value,
                            short combination = DQE::kAnd);
  Util::Status SetStatement(uint32_t column, short comparison, const BalType& value,
                            short combination = DQE::kAnd);
  // Asks only whether a row exists: the query stops at its first row and keeps none.
  void SetExists(bool exists = true) { m_existsOnly = exists; }

  // Runs the query; the first result row, if any, becomes current.
  Util::Status DoQuery();
  // Whether the query that ran found a row.
  bool ResultExists() const { return m_found; }
  // First runs the query again; both answer the current row, null at the end or on failure.
  const DQEResult* First();
  const DQEResult* Next();
  const DQEResult* Current() const { return m_onRow ? &m_row : nullptr; }

 private:
  // A condition's column and its value as it is bound: an integer, or a text.
  struct Condition {
    int column = -1;
    bool isText = false;
    int64_t number = 0;
    std::string text;
  };
  Util::Status AddCondition(uint32_t column, short comparison, short combination, int kind,
                            int64_t number, const char* text);
  Util::Status Refuse(int32_t code, const std::string& text);
  void Release();

  int m_table = -1;  // index into the host's table list
  int m_selectCount = 0;
  int16_t m_select[kMaxSelect] = {};  // column indexes within the table
  int m_conditionCount = 0;
  Condition m_conditions[kMaxConditions];
  Util::Status m_refused;
  DBMgr::DMTransaction* m_transaction = nullptr;
  bool m_existsOnly = false;
  bool m_found = false;
  bool m_onRow = false;
  DQEShape* m_shape = nullptr;  // the statement text the current statement was taken for
  DQEResult m_row;
};

#pragma GCC visibility pop
