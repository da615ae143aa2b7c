// Data-manager queries over host tables: column ids map, through the tables the host's stand-ins
// register, to the columns of the company file's tables; each query becomes one statement with
// bound values, and statements are kept for reuse, so a look-up repeated for every downloaded
// row costs no preparing.
#include "host/toollib/dqe.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "company/company_file.h"

namespace {

// The registered tables. Tables and columns are only ever added, so an index once given
// names the same column for the life of the process (the statement pool keys on indexes).
struct ColumnInfo {
  uint16_t field;
  std::string name;
  DQE::ColumnType type;
};

struct TableInfo {
  uint16_t number;
  std::string name;
  std::string key;  // orders what no sort orders; empty: the order rows were stored in
  std::vector<ColumnInfo> columns;
};

struct Registry {
  std::mutex lock;
  std::deque<TableInfo> tables;
};

Registry& Tables() {
  static Registry registry;
  return registry;
}

bool PlainName(const char* name) {
  if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name))) return false;
  size_t length = 0;
  for (const char* c = name; *c; ++c, ++length) {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
  }
  return length <= 64;
}

// The table and column indexes of id; false when no column has it.
bool FindColumn(uint32_t id, int& table, int& index, DQE::ColumnType& type) {
  Registry& registry = Tables();
  std::lock_guard<std::mutex> hold(registry.lock);
  for (size_t t = 0; t < registry.tables.size(); ++t) {
    const TableInfo& info = registry.tables[t];
    if (info.number != id >> 16) continue;
    for (size_t c = 0; c < info.columns.size(); ++c) {
      if (info.columns[c].field == (id & 0xFFFF)) {
        table = static_cast<int>(t);
        index = static_cast<int>(c);
        type = info.columns[c].type;
        return true;
      }
    }
  }
  return false;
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

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

}  // namespace

bool DQE::RegisterTable(uint16_t table, const char* sqlName, const char* keyColumn) {
  if (!PlainName(sqlName) || (keyColumn && !PlainName(keyColumn))) return false;
  Registry& registry = Tables();
  std::lock_guard<std::mutex> hold(registry.lock);
  for (const TableInfo& info : registry.tables) {
    if (info.number == table || info.name == sqlName)
      return info.number == table && info.name == sqlName &&
             info.key == (keyColumn ? keyColumn : "");
  }
  registry.tables.push_back(TableInfo{table, sqlName, keyColumn ? keyColumn : "", {}});
  return true;
}

bool DQE::RegisterColumn(uint16_t table, uint16_t field, const char* sqlName, ColumnType type) {
  if (!PlainName(sqlName) || type < kDate || type > kBoolean) return false;
  Registry& registry = Tables();
  std::lock_guard<std::mutex> hold(registry.lock);
  for (TableInfo& info : registry.tables) {
    if (info.number != table) continue;
    for (const ColumnInfo& column : info.columns) {
      if (column.field == field || column.name == sqlName)
        return column.field == field && column.name == sqlName && column.type == type;
    }
    info.columns.push_back(ColumnInfo{field, sqlName, type});
    return true;
  }
  return false;  // the table comes first
}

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

bool DQEResult::GetBoolean(int column) const {
  if (!Has(column)) return false;
  if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
    return sqlite3_column_int64(m_stmt, column) != 0;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  return text && (SameText(text, "TRUE") || SameText(text, "T") || SameText(text, "Y") ||
                  std::strcmp(text, "1") == 0);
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

Util::Status DQEWrapper::Place(const char* call, uint32_t id, int& index, int& type) {
  int table = -1;
  DQE::ColumnType columnType = DQE::kInteger;
  std::string head = std::string(call) + "(" + Hex(id) + "): ";
  if (!FindColumn(id, table, index, columnType))
    return Refuse(DQE::kUnknownColumn, head + "no column has this id");
  if (m_table >= 0 && table != m_table)
    return Refuse(DQE::kOtherTable, head + "the column is of another table");
  m_table = table;
  type = columnType;
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetTrans(DBMgr::DMTransaction* transaction) {
  m_transaction = transaction;  // one connection: the transaction's writes are seen anyway
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetSelect(uint32_t column) {
  int index = -1;
  int type = 0;
  Util::Status placed = Place("SetSelect", column, index, type);
  if (placed.Failed()) return placed;
  if (m_selectCount == kMaxSelect)
    return Refuse(DQE::kTooManyParts, "SetSelect(" + Hex(column) + "): too many columns");
  m_select[m_selectCount++] = static_cast<int16_t>(index);
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetSort(uint32_t column, short direction) {
  int index = -1;
  int type = 0;
  Util::Status placed = Place("SetSort", column, index, type);
  if (placed.Failed()) return placed;
  if (direction != DQE::kAscending && direction != DQE::kDescending)
    return Refuse(DQE::kBadOperator, "SetSort(" + Hex(column) + "): no such direction");
  if (m_sortCount == kMaxSort)
    return Refuse(DQE::kTooManyParts, "SetSort(" + Hex(column) + "): too many sort columns");
  m_sort[m_sortCount] = static_cast<int16_t>(index);
  m_sortDirection[m_sortCount++] = direction;
  return Util::Status::GetSucceeded();
}

// kind: the column type the value suits (kInteger for integers, kText for texts).
Util::Status DQEWrapper::AddCondition(uint32_t column, short comparison, short combination,
                                      int kind, int64_t number, const char* text) {
  std::string head = "SetStatement(" + Hex(column) + "): ";
  int index = -1;
  int type = 0;
  Util::Status placed = Place("SetStatement", column, index, type);
  if (placed.Failed()) return placed;
  if (comparison != DQE::kEqual && comparison != DQE::kNotEqual && comparison != DQE::kIsNull)
    return Refuse(DQE::kBadOperator, head + "no such comparison");
  if (m_conditionCount > 0 && combination != DQE::kAnd && combination != DQE::kOr)
    return Refuse(DQE::kBadOperator, head + "no such combination");
  bool isText = text != nullptr;
  if (comparison != DQE::kIsNull) {
    if (type == DQE::kBoolean && kind == DQE::kText) {
      // Truth values are stored as 1 and 0; hosts hand them over as "TRUE" and "FALSE".
      if (SameText(text, "TRUE")) {
        number = 1;
      } else if (SameText(text, "FALSE")) {
        number = 0;
      } else {
        return Refuse(DQE::kBadValue, head + "the value is no truth value");
      }
      isText = false;
    } else if (type == DQE::kBoolean && kind == DQE::kInteger) {
      number = number != 0;
    } else if (kind != type) {
      return Refuse(DQE::kBadValue, head + "the value does not suit the column");
    }
  }
  if (m_conditionCount == kMaxConditions)
    return Refuse(DQE::kTooManyParts, head + "too many conditions");
  Condition& condition = m_conditions[m_conditionCount];
  condition.column = index;
  condition.comparison = comparison;
  condition.combination = m_conditionCount == 0 ? DQE::kAnd : combination;
  condition.isText = isText && comparison != DQE::kIsNull;
  condition.number = number;
  condition.text = condition.isText ? text : "";
  ++m_conditionCount;
  return Util::Status::GetSucceeded();
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, int32_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, DQE::kInteger, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, uint32_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, DQE::kInteger, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, int64_t value,
                                      short combination) {
  return AddCondition(column, comparison, combination, DQE::kInteger, value, nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, const char* value,
                                      short combination) {
  if (!value)
    return Refuse(Util::kStatusNullParameter,
                  "SetStatement(" + Hex(column) + "): the text of the condition is null");
  return AddCondition(column, comparison, combination, DQE::kText, 0, value);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, DateType32 value,
                                      short combination) {
  if (!value.IsNull() && !value.IsValid())
    return Refuse(DQE::kBadValue, "SetStatement(" + Hex(column) + "): the date is not valid");
  return AddCondition(column, comparison, combination, DQE::kDate, DateNumber(value), nullptr);
}

Util::Status DQEWrapper::SetStatement(uint32_t column, short comparison, const BalType& value,
                                      short combination) {
  if (!ValidateAmount(value))
    return Refuse(DQE::kBadValue, "SetStatement(" + Hex(column) + "): the amount is not valid");
  return AddCondition(column, comparison, combination, DQE::kAmount, value.ToCents(), nullptr);
}

Util::Status DQEWrapper::DoQuery() {
  Release();
  m_found = false;
  if (m_refused.Failed()) return m_refused;
  if (m_selectCount == 0) return Util::Status::Failure(DQE::kNoSelection, "No column is selected.");
  if (!Company::Db()) return Util::Status::Failure(DQE::kQueryFailed, "No company file is open.");

  // The shape: table, existence, order, the selected columns, the conditions' columns,
  // comparisons and combinations, then the sort.
  int32_t key[5 + kMaxSelect + 3 * kMaxConditions + 2 * kMaxSort];
  size_t size = 0;
  key[size++] = m_table;
  key[size++] = m_existsOnly;
  key[size++] = m_anyOrder && m_sortCount == 0;
  key[size++] = m_selectCount;
  for (int i = 0; i < m_selectCount; ++i) key[size++] = m_select[i];
  for (int i = 0; i < m_conditionCount; ++i) {
    key[size++] = m_conditions[i].column;
    key[size++] = m_conditions[i].comparison;
    key[size++] = m_conditions[i].combination;
  }
  key[size++] = m_sortCount;
  for (int i = 0; i < m_sortCount; ++i) {
    key[size++] = m_sort[i];
    key[size++] = m_sortDirection[i];
  }
  m_shape = Pool().Shape(key, size, [this] {
    Registry& registry = Tables();
    std::lock_guard<std::mutex> hold(registry.lock);
    const TableInfo& table = registry.tables[static_cast<size_t>(m_table)];
    auto name = [&table](int index) { return table.columns[static_cast<size_t>(index)].name; };
    // An existence query reads no column: whether the index holds a match is the answer.
    std::string sql = m_existsOnly ? "SELECT 1" : "SELECT ";
    for (int i = 0; i < m_selectCount && !m_existsOnly; ++i) {
      if (i) sql += ", ";
      sql += name(m_select[i]);
    }
    sql += " FROM ";
    sql += table.name;
    // Read left to right: each condition joins the whole of what came before it.
    std::string where;
    for (int i = 0; i < m_conditionCount; ++i) {
      const Condition& c = m_conditions[i];
      std::string test = name(c.column);
      if (c.comparison == DQE::kEqual) {
        test += " = ?";
      } else if (c.comparison == DQE::kNotEqual) {
        test += " IS NOT ?";  // null differs from every value
      } else if (table.columns[static_cast<size_t>(c.column)].type == DQE::kText) {
        test = "(" + test + " IS NULL OR " + test + " = '')";
      } else {
        test += " IS NULL";
      }
      where =
          i == 0 ? test : "(" + where + (c.combination == DQE::kOr ? " OR " : " AND ") + test + ")";
    }
    if (!where.empty()) sql += " WHERE " + where;
    if (m_existsOnly) return sql + " LIMIT 1";
    std::string order;
    for (int i = 0; i < m_sortCount; ++i) {
      if (i) order += ", ";
      order += name(m_sort[i]);
      order += m_sortDirection[i] == DQE::kDescending ? " DESC" : " ASC";
    }
    if (!table.key.empty() && !(m_anyOrder && m_sortCount == 0))
      order += (order.empty() ? "" : ", ") + table.key;
    if (!order.empty()) sql += " ORDER BY " + order;
    return sql;
  });

  sqlite3_stmt* stmt = Pool().Take(*m_shape);
  if (!stmt) return Util::Status::Failure(DQE::kQueryFailed, Company::LastError());
  int parameter = 0;
  for (int i = 0; i < m_conditionCount; ++i) {
    const Condition& c = m_conditions[i];
    if (c.comparison == DQE::kIsNull) continue;
    if (c.isText) {
      // The text stays in the query, unchanged, for as long as the statement is its own.
      sqlite3_bind_text(stmt, ++parameter, c.text.data(), static_cast<int>(c.text.size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(stmt, ++parameter, c.number);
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
