// Data-manager queries over host tables: column ids map to the columns of the company file's
// tables, each query becomes one statement with bound values, and statements are kept for
// reuse, so a look-up repeated for every downloaded row costs no preparing.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/queries.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "company/company_file.h"

namespace {

enum Kind : int { kKindDate, kKindAmount, kKindInt, kKindText };

struct ColumnInfo {
  uint16_t field;
  const char* name;
  Kind kind;
};

struct TableInfo {
  uint16_t number;
  const char* name;
  const char* key;  // the order of the result rows
  const ColumnInfo* columns;
  size_t count;
};

// The downloaded-transaction table: dates as the number YYYYMMDD, the amount in cents.
constexpr ColumnInfo kOnlineBankingTxnColumns[] = {
    {0x04B4, "PostDate", kKindDate},
    {0x06EF, "TransDate", kKindDate},
    {0x006B, "Amount", kKindAmount},
    {0x0422, "NpcSeqNum", kKindInt},
    {0x0706, "TransactionType", kKindInt},
    {0x00F8, "CheckNum", kKindText},
    {0x046E, "Payee", kKindText},
    {0x05D5, "SicCode", kKindInt},
    {0x0714, "TxnId", kKindInt},
    {0x0637, "StatementId", kKindInt},
    {0x03DE, "MatchedStateType", kKindInt},
    {0x024B, "Fitid", kKindText},
    {0x0702, "TransactionSrc", kKindInt},
    {0x03E0, "Memo", kKindText},
    {0x0025, "AccountId", kKindInt},
    {0x0734, "UserAccountId", kKindInt},
};

// Later tables add their row here.
constexpr TableInfo kTables[] = {
    {0x0086, "olb_txn", "TxnId", kOnlineBankingTxnColumns, std::size(kOnlineBankingTxnColumns)},
};

const ColumnInfo* FindColumn(uint32_t id, int& table, int& index) {
  for (size_t t = 0; t < std::size(kTables); ++t) {
    if (kTables[t].number != id >> 16) continue;
    for (size_t c = 0; c < kTables[t].count; ++c) {
      if (kTables[t].columns[c].field == (id & 0xFFFF)) {
        table = static_cast<int>(t);
        index = static_cast<int>(c);
        return &kTables[t].columns[c];
      }
    }
  }
  return nullptr;
}

// Dates are stored as the number YYYYMMDD, 0 for none.
int64_t DateNumber(DateType32 date) {
  return date.IsNull() ? 0 : date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

std::string Hex(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", id);
  return text;
}

}  // namespace

// One statement text: the query's table, selection, condition columns and whether it asks
// only for existence, with the prepared statements of that text not in use. Shapes live as
// long as the process, so a query can hold on to its own.
struct DQEShape {
  std::vector<int32_t> key;
  std::string sql;
  std::vector<sqlite3_stmt*> idle;
};

namespace {

// Prepared queries by shape. A statement is taken for the life of one query, so two live
// queries of one shape never share it; a second gets its own. Kept statements belong to the
// company file they were prepared on and are dropped when another file is open.
class StatementPool {
 public:
  StatementPool() {
    Company::OnClose([this] { Drop(); });
  }
  ~StatementPool() { Drop(); }

  // The shape of key, made with sql() the first time it is asked for.
  template <class MakeSql>
  DQEShape* Shape(const int32_t* key, size_t size, MakeSql sql) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
      hash = (hash ^ static_cast<uint32_t>(key[i])) * 1099511628211ull;
    auto range = m_shapes.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
      const std::vector<int32_t>& known = it->second->key;
      if (known.size() == size && std::equal(known.begin(), known.end(), key))
        return it->second.get();
    }
    auto shape = std::make_unique<DQEShape>();
    shape->key.assign(key, key + size);
    shape->sql = sql();
    return m_shapes.emplace(hash, std::move(shape))->second.get();
  }

  sqlite3_stmt* Take(DQEShape& shape) {
    sqlite3* db = Company::Db();
    if (!db) return nullptr;
    if (db != m_db) {
      Drop();
      m_db = db;
    }
    if (!shape.idle.empty()) {
      sqlite3_stmt* stmt = shape.idle.back();
      shape.idle.pop_back();
      return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, shape.sql.c_str(), static_cast<int>(shape.sql.size() + 1),
                           SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return nullptr;
    }
    return stmt;
  }

  // Bindings go with the query: its texts are bound where the query keeps them.
  void Give(DQEShape& shape, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (sqlite3_db_handle(stmt) == m_db && Company::Db() == m_db && shape.idle.size() < kMaxIdle) {
      shape.idle.push_back(stmt);
      return;
    }
    sqlite3_finalize(stmt);
  }

 private:
  static constexpr size_t kMaxIdle = 4;

  // Finalizing the statements of a closed file also lets its connection go.
  void Drop() {
    for (auto& [hash, shape] : m_shapes) {
      for (sqlite3_stmt* stmt : shape->idle) sqlite3_finalize(stmt);
      shape->idle.clear();
    }
    m_db = nullptr;
  }

  sqlite3* m_db = nullptr;
  std::unordered_multimap<uint64_t, std::unique_ptr<DQEShape>> m_shapes;
};

StatementPool& Pool() {
  static StatementPool pool;
  return pool;
}

}  // namespace

// ---- result rows ------------------------------------------------------------------------------

bool DQEResult::Has(int column) const {
  return m_stmt && column >= 0 && column < m_columns &&
         sqlite3_column_type(m_stmt, column) != SQLITE_NULL;
}

bool DQEResult::IsNull(int column) const { return !Has(column); }

DateType32 DQEResult::GetDate(int column) const {
  if (!Has(column)) return NullDate();
  int64_t number = sqlite3_column_int64(m_stmt, column);
  DateType32 date(static_cast<int>(number / 100 % 100), static_cast<int>(number % 100),
                  static_cast<int>(number / 10000));
  return number > 0 && number <= 99991231 && date.IsValid() ? date : NullDate();
}

BalType DQEResult::GetAmount(int column) const {
  if (!Has(column)) return BalType();
  if (sqlite3_column_type(m_stmt, column) != SQLITE_INTEGER) {
    BalType unreadable;
    unreadable.SetRaw(0xFF, 0);  // no amount: empty, and refused by ValidateAmount
    return unreadable;
  }
  return BalType::FromCents(sqlite3_column_int64(m_stmt, column));
}

int32_t DQEResult::GetInt(int column) const {
  return Has(column) ? static_cast<int32_t>(sqlite3_column_int64(m_stmt, column)) : 0;
}

int16_t DQEResult::GetSmallInt(int column) const {
  return Has(column) ? static_cast<int16_t>(sqlite3_column_int64(m_stmt, column)) : 0;
}

uint32_t DQEResult::GetUnsignedLong(int column) const {
  return Has(column) ? static_cast<uint32_t>(sqlite3_column_int64(m_stmt, column)) : 0;
}

Util::TString DQEResult::GetString(int column) const {
  if (!Has(column)) return Util::TString("");
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return Util::TString(text ? text : "",
                       text ? static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)) : 0);
}

void DQEResult::GetString(int column, char* buffer, size_t size) const {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (!Has(column)) return;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  if (!text) return;
  size_t length = std::strlen(text);
  if (length > size - 1) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// ---- queries ----------------------------------------------------------------------------------

DQEWrapper::DQEWrapper() = default;

DQEWrapper::~DQEWrapper() { Release(); }

void DQEWrapper::Release() {
  if (m_row.m_stmt) Pool().Give(*m_shape, m_row.m_stmt);
  m_row.m_stmt = nullptr;
  m_row.m_columns = 0;
  m_onRow = false;
}

Util::Status DQEWrapper::Refuse(int32_t code, const std::string& text) {
  Util::Status status = Util::Status::Failure(code, text);
  if (m_refused.Succeeded()) m_refused = status;
  return status;
}

Util::Status DQEWrapper::SetTrans(DBMgr::DMTransaction* transaction) {
  m_transaction = transaction;  // one connection: the transaction's writes are seen anyway
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetSelect(uint32_t column) {
  int table = -1;
  int index = -1;
  if (!FindColumn(column, table, index))
    return Refuse(DQE::kUnknownColumn, "No column has the id " + Hex(column) + ".");
  if (m_table >= 0 && table != m_table)
    return Refuse(DQE::kOtherTable, "The column " + Hex(column) + " is of another table.");
  if (m_selectCount == kMaxSelect)
    return Refuse(DQE::kTooManyParts, "The query selects too many columns.");
  m_table = table;
  m_select[m_selectCount++] = static_cast<int16_t>(index);
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::AddCondition(uint32_t column, short comparison, short combination,
                                      int kind, int64_t number, const char* text) {
  int table = -1;
  int index = -1;
  const ColumnInfo* info = FindColumn(column, table, index);
  if (!info) return Refuse(DQE::kUnknownColumn, "No column has the id " + Hex(column) + ".");
  if (m_table >= 0 && table != m_table)
    return Refuse(DQE::kOtherTable, "The column " + Hex(column) + " is of another table.");
  if (comparison != DQE::kEqual || (m_conditionCount > 0 && combination != DQE::kAnd))
    return Refuse(DQE::kBadOperator, "Only equality joined by and is offered.");
  if (kind != info->kind)
    return Refuse(DQE::kBadValue, "The value does not suit the column " + Hex(column) + ".");
  if (m_conditionCount == kMaxConditions)
    return Refuse(DQE::kTooManyParts, "The query has too many conditions.");
  m_table = table;
  Condition& condition = m_conditions[m_conditionCount++];
  condition.column = index;
  condition.isText = text != nullptr;
  condition.number = number;
  if (text) condition.text = text;
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, int32_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, kKindInt, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, uint32_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, kKindInt, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, int64_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, kKindInt, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, const char* value,
                                      short combination) {
  if (!value) return Refuse(Util::kStatusNullParameter, "The text of a condition is null.");
  return AddCondition(column, comparison, combination, kKindText, 0, value);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, DateType32 value,
                                      short combination) {
  if (!value.IsNull() && !value.IsValid())
    return Refuse(DQE::kBadValue, "The date of a condition is not valid.");
  return AddCondition(column, comparison, combination, kKindDate, DateNumber(value), nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, const BalType& value,
                                      short combination) {
  if (!ValidateAmount(value))
    return Refuse(DQE::kBadValue, "The amount of a condition is not valid.");
  return AddCondition(column, comparison, combination, kKindAmount, value.ToCents(), nullptr);
}

Util::Status DQEWrapper::DoQuery() {
  Release();
  m_found = false;
  if (m_refused.Failed()) return m_refused;
  if (m_selectCount == 0) return Util::Status::Failure(DQE::kNoSelection, "No column is selected.");

  // The shape: table, existence, the selected columns, then the condition columns.
  int32_t key[3 + kMaxSelect + kMaxConditions];
  size_t size = 0;
  key[size++] = m_table;
  key[size++] = m_existsOnly;
  key[size++] = m_selectCount;
  for (int i = 0; i < m_selectCount; ++i) key[size++] = m_select[i];
  for (int i = 0; i < m_conditionCount; ++i) key[size++] = m_conditions[i].column;
  m_shape = Pool().Shape(key, size, [this] {
    const TableInfo& table = kTables[m_table];
    // An existence query reads no column: whether the index holds a match is the answer.
    std::string sql = m_existsOnly ? "SELECT 1" : "SELECT ";
    for (int i = 0; i < m_selectCount && !m_existsOnly; ++i) {
      if (i) sql += ", ";
      sql += table.columns[m_select[i]].name;
    }
    sql += " FROM ";
    sql += table.name;
    for (int i = 0; i < m_conditionCount; ++i) {
      sql += i ? " AND " : " WHERE ";
      sql += table.columns[m_conditions[i].column].name;
      sql += " = ?";
    }
    sql += m_existsOnly ? " LIMIT 1" : std::string(" ORDER BY ") + table.key;
    return sql;
  });

  sqlite3_stmt* stmt = Pool().Take(*m_shape);
  if (!stmt) return Util::Status::Failure(DQE::kQueryFailed, Company::LastError());
  for (int i = 0; i < m_conditionCount; ++i) {
    const Condition& c = m_conditions[i];
    if (c.isText) {
      // The text stays in the query, unchanged, for as long as the statement is its own.
      sqlite3_bind_text(stmt, i + 1, c.text.data(), static_cast<int>(c.text.size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(stmt, i + 1, c.number);
    }
  }
  m_row.m_stmt = stmt;
  m_row.m_columns = m_existsOnly ? 0 : m_selectCount;
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Util::Status failed = Util::Status::Failure(DQE::kQueryFailed, sqlite3_errmsg(Company::Db()));
    Release();
    return failed;
  }
  m_found = rc == SQLITE_ROW;
  m_onRow = m_found && !m_existsOnly;
  // A statement left open keeps its read of the file; end it as soon as nothing is left to read.
  if (!m_onRow) sqlite3_reset(stmt);
  return Util::Status::GetSucceeded();
}

const DQEResult* DQEWrapper::First() {
  if (DoQuery().Failed()) return nullptr;
  return Current();
}

const DQEResult* DQEWrapper::Next() {
  if (!m_onRow) return nullptr;
  if (sqlite3_step(m_row.m_stmt) == SQLITE_ROW) return &m_row;
  sqlite3_reset(m_row.m_stmt);
  m_onRow = false;
  return nullptr;
}
