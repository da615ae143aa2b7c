// toollib: data-manager queries over host tables, and the table of query ids each host
// table registers so that queries can name its columns.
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
// in the lower). It selects columns of one table, keeps the rows that pass its conditions and
// steps through the result rows in the order asked for, then in the order of the table's key.
// Values travel as bound parameters, never as statement text. A query ends with its object
// and must not outlive the company file it ran on.

namespace DBMgr {
class DMTransaction;
}

namespace DQE {
// Comparisons.
constexpr short kEqual = 6;     // the column equals the value; a null column equals nothing
constexpr short kNotEqual = 7;  // the column differs from the value; a null column differs
// The column holds nothing: null, or for a text column the empty text. The value handed
// with it (by custom the text "NULL") is not compared.
constexpr short kIsNull = 29;

// Combinations: a condition joins what comes before it, read left to right, so a AND b OR c
// is (a AND b) OR c. The first condition's combination is not used.
constexpr short kAnd = 2;
constexpr short kOr = 3;

// Sort directions.
constexpr short kAscending = 1;
constexpr short kDescending = 2;

// Failures of a query, as status codes.
constexpr int32_t kUnknownColumn = -6301;  // an id that names no column
constexpr int32_t kOtherTable = -6302;     // a column of another table than the query's
constexpr int32_t kBadOperator = -6303;    // a comparison, combination or direction not offered
constexpr int32_t kBadValue = -6304;       // a value of another kind than its column
constexpr int32_t kNoSelection = -6305;    // no column selected
constexpr int32_t kQueryFailed = -6306;    // the company file refused the query, or none is open
constexpr int32_t kTooManyParts = -6307;   // more columns or conditions than a query holds

// How a column's values are stored: dates as the number YYYYMMDD (0 for none), amounts in
// cents, integers, texts byte for byte, and truth values as 1 or 0.
enum ColumnType : short { kDate = 0, kAmount = 1, kInteger = 2, kText = 3, kBoolean = 4 };

// A host table's stand-in names its company-file table and columns here, once, before it is
// queried; nothing is ever unregistered. Names must be plain SQL names (letters, digits and
// "_", not starting with a digit). Registering the same again is harmless; false when a name
// is not plain, or the number is already given to another name or type. keyColumn orders
// rows that no sort orders (null: the order the rows were stored in).
bool RegisterTable(uint16_t table, const char* sqlName, const char* keyColumn);
bool RegisterColumn(uint16_t table, uint16_t field, const char* sqlName, ColumnType type);
// The query id of a table's field.
constexpr uint32_t ColumnId(uint16_t table, uint16_t field) {
  return static_cast<uint32_t>(table) << 16 | field;
}
}  // namespace DQE

// The current row of a query. Columns are read by their index in the selection; an index
// outside it, or a null value, reads as 0, false, the null date, the empty amount or "".
class DQEResult {
 public:
  DateType32 GetDate(int column) const;
  BalType GetAmount(int column) const;  // a stored value that is no amount fails ValidateAmount
  int32_t GetInt(int column) const;
  int16_t GetSmallInt(int column) const;       // cut to 16 bits
  uint32_t GetUnsignedLong(int column) const;  // cut to 32 bits
  bool GetBoolean(int column) const;           // a number other than 0, or "TRUE", "T", "Y"
  Util::TString GetString(int column) const;
  // Copies at most size - 1 bytes and always terminates (size 0 writes nothing).
  void GetString(int column, char* buffer, size_t size) const;
  bool IsNull(int column) const;
  bool GetIsValid(int column) const { return !IsNull(column); }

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
  static constexpr int kMaxSort = 4;

  DQEWrapper();
  ~DQEWrapper();
  DQEWrapper(const DQEWrapper&) = delete;
  DQEWrapper& operator=(const DQEWrapper&) = delete;

  // The caller's data-manager transaction: the query sees what it has written (may be null).
  Util::Status SetTrans(DBMgr::DMTransaction* transaction);
  // Adds a column to the selection (at most kMaxSelect), one call per column in the order
  // they are read. A refused column, condition or sort fails the query itself, so a query
  // never runs wider than asked; the refusal's text names the call, as
  // "SetSelect(0xC0002): no column has this id".
  Util::Status SetSelect(uint32_t column);
  // Adds the condition "column comparison value", joined to those before by combination (at
  // most kMaxConditions). Integers go with integer and truth-value columns, texts with text
  // columns (compared byte for byte) and truth-value columns ("TRUE" or "FALSE", any case),
  // dates with date columns, amounts with amount columns; kIsNull takes any value.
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
  // Orders the result by column (at most kMaxSort, the first call first), with kAscending or
  // kDescending; rows alike in every sorted column follow the table's key.
  Util::Status SetSort(uint32_t column, short direction);
  // Asks only whether a row exists: the query stops at its first row and keeps none.
  void SetExists(bool exists = true) { m_existsOnly = exists; }
  // Leaves the rows of no sort in the order the file finds them (not the table's key), for a
  // caller that orders them itself: the file then need not sort them first.
  void SetAnyOrder(bool any = true) { m_anyOrder = any; }

  // Runs the query; the first result row, if any, becomes current. Fails when no company
  // file is open.
  Util::Status DoQuery();
  // Whether the query that ran found a row.
  bool ResultExists() const { return m_found; }
  // First runs the query again; both answer the current row, null at the end or on failure.
  const DQEResult* First();
  const DQEResult* Next();
  const DQEResult* Current() const { return m_onRow ? &m_row : nullptr; }

  // The current row's columns, as DQEResult reads them; without a current row 0, false, "".
  uint32_t GetUnsignedLong(int column) const { return m_onRow ? m_row.GetUnsignedLong(column) : 0; }
  int32_t GetInt(int column) const { return m_onRow ? m_row.GetInt(column) : 0; }
  int16_t GetSmallInt(int column) const { return m_onRow ? m_row.GetSmallInt(column) : 0; }
  bool GetBoolean(int column) const { return m_onRow && m_row.GetBoolean(column); }
  Util::TString GetString(int column) const {
    return m_onRow ? m_row.GetString(column) : Util::TString("");
  }
  void GetString(int column, char* buffer, size_t size) const {
    if (m_onRow) {
      m_row.GetString(column, buffer, size);
    } else if (buffer && size) {
      buffer[0] = '\0';
    }
  }
  bool GetIsValid(int column) const { return m_onRow && m_row.GetIsValid(column); }

 private:
  // A condition's column, comparison and combination, and its value as it is bound: an
  // integer, or a text.
  struct Condition {
    int column = -1;
    short comparison = DQE::kEqual;
    short combination = DQE::kAnd;
    bool isText = false;
    int64_t number = 0;
    std::string text;
  };
  Util::Status AddCondition(uint32_t column, short comparison, short combination, int kind,
                            int64_t number, const char* text);
  // The table index and column index of id, joined to the query's table; a refusal names
  // the call.
  Util::Status Place(const char* call, uint32_t id, int& index, int& type);
  Util::Status Refuse(int32_t code, const std::string& text);
  void Release();

  int m_table = -1;  // index into the registered tables
  int m_selectCount = 0;
  int16_t m_select[kMaxSelect] = {};  // column indexes within the table
  int m_conditionCount = 0;
  Condition m_conditions[kMaxConditions];
  int m_sortCount = 0;
  int16_t m_sort[kMaxSort] = {};
  short m_sortDirection[kMaxSort] = {};
  Util::Status m_refused;
  DBMgr::DMTransaction* m_transaction = nullptr;
  bool m_existsOnly = false;
  bool m_anyOrder = false;
  bool m_found = false;
  bool m_onRow = false;
  DQEShape* m_shape = nullptr;  // the statement text the current statement was taken for
  DQEResult m_row;
};

#pragma GCC visibility pop
