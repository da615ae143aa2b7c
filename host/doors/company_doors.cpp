// The tests' doors into the open company file: its data, and writes refused on purpose.
// Tables and columns are taken only when the file has them, so a name never becomes statement
// text unchecked.
#include "hostenv/company_doors.h"

#include <sqlite3.h>

#include <cctype>
#include <string>
#include <vector>

#include "company/checkpoints.h"
#include "company/company_file.h"
#include "hostenv/door_hooks.h"
#include "preflib/prefs_store.h"

namespace {

// The write set to fail: its countdown, whether it was refused, and how.
struct WriteFault {
  // Counts down to the failing write; at 0 or below no write is refused, so the fault strikes once
  // and then rests.
  int countdown = 0;
  bool fired = false;
  Host::WriteFailure kind = Host::WriteFailure::kIoError;
} g_fault;

// The table whose writes are refused from the Nth on, and how many were.
struct TableFault {
  // Empty means no table is refused.
  std::string table;
  // Stops falling at 1, so from that write on the refusal lasts until the fault is set anew.
  int countdown = 0;
  int refused = 0;
} g_tableFault;

// The table a data write names: INSERT [OR ...] INTO t, UPDATE [OR ...] t, DELETE FROM t.
std::string WrittenTable(const char* sql) {
  // Keywords are compared in upper case, but the table's name is cut from the original text, so
  // its case is kept. "INSERT OR IGNORE INTO parts(id)" passes over OR, IGNORE and INTO and yields
  // parts, since a word also ends at an opening parenthesis.
  std::string text = sql ? sql : "";
  auto word = [&text](size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) &&
           text[at] != '(')
      ++at;
    std::string w = text.substr(start, at - start);
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return w;
  };
  size_t at = 0;
  std::string first = word(at);
  // Any other statement yields "", which never equals the non-empty name RefuseTableWrite compares
  // it with.
  if (first != "INSERT" && first != "REPLACE" && first != "UPDATE" && first != "DELETE") return "";
  for (std::string w = word(at); !w.empty(); w = word(at)) {
    if (w == "OR" || w == "INTO" || w == "FROM" || w == "ROLLBACK" || w == "ABORT" ||
        w == "REPLACE" || w == "FAIL" || w == "IGNORE")
      continue;
    // The position now stands just past the word, so stepping back by its length finds where it
    // starts.
    std::string table = text.substr(at - w.size(), w.size());
    // Quoted() wraps names in double quotes; without this step the writes built here would not
    // match a table set by its bare name.
    if (table.size() >= 2 && table.front() == '"' && table.back() == '"')
      table = table.substr(1, table.size() - 2);
    return table;
  }
  return "";
}

int RefuseTableWrite(const char* sql) {
  // The name must match exactly, including case.
  if (g_tableFault.table.empty() || WrittenTable(sql) != g_tableFault.table) return SQLITE_OK;
  // With a start of 3 the first two writes lower the countdown to 1 and pass; the third and those
  // after it are refused and counted.
  if (g_tableFault.countdown > 1) {
    --g_tableFault.countdown;
    return SQLITE_OK;
  }
  ++g_tableFault.refused;
  return SQLITE_IOERR;
}

int RefuseNthWrite(const char* sql) {
  // The table's refusal comes first, and a write it refuses does not use up the countdown of the
  // Nth-write fault.
  if (int refused = RefuseTableWrite(sql); refused != SQLITE_OK) return refused;
  // With 2 set, the first write leaves 1 and passes, the second reaches 0 and fails, and later
  // ones stop at the first test without counting further.
  if (g_fault.countdown <= 0 || --g_fault.countdown != 0) return SQLITE_OK;
  g_fault.fired = true;
  return g_fault.kind == Host::WriteFailure::kDiskFull ? SQLITE_FULL : SQLITE_IOERR;
}

bool IsTable(const std::string& table) {
  // The name is bound as a value, so an unchecked name cannot alter this query. Views and indexes
  // do not count as tables.
  Company::Stmt find("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  find.Bind(1, table);
  return find.Ok() && find.Step() == SQLITE_ROW;
}

std::vector<std::string> Columns(const std::string& table) {
  std::vector<std::string> columns;
  Company::Stmt info("SELECT name FROM pragma_table_info(?)");
  info.Bind(1, table);
  while (info.Step() == SQLITE_ROW) columns.push_back(info.Text(0));
  return columns;
}

bool IsColumn(const std::string& table, const std::string& column) {
  for (const std::string& name : Columns(table))
    if (name == column) return true;
  return false;
}

// SQLite cannot bind an identifier as a parameter, so names are put into the statement text; the
// quotes let a name that is also a keyword be used.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

namespace Host {

void FailNthWrite(int n, WriteFailure kind) {
  // Setting the fault again also clears the fired mark, so InjectedWriteFailed speaks of the
  // latest setting. An n of 0 disarms it, though the gate stays in place.
  g_fault = {n, false, kind};
  DoorHooks::writeGate = RefuseNthWrite;
}

bool InjectedWriteFailed() { return g_fault.fired; }

void RefuseWritesTo(const std::string& table, int fromNth) {
  g_tableFault = {table, fromNth, 0};
  // This is the same gate FailNthWrite sets, so both faults can be armed together in either order.
  // The book gate gets the table check alone, so writes through it do not count towards the Nth.
  DoorHooks::writeGate = RefuseNthWrite;
  DoorHooks::bookWriteGate = RefuseTableWrite;
}

int RefusedTableWrites() { return g_tableFault.refused; }

std::vector<std::string> CompanyTableRows(const std::string& table) {
  std::vector<std::string> rows;
  if (!IsTable(table)) return rows;
  std::string columns;
  // quote() turns NULL into the text NULL, puts strings in single quotes and writes blobs in hex.
  // Without it one NULL would make the whole joined row NULL, and the number 1 would look like the
  // text '1'. A row of 1 and A reads 1|'A'.
  for (const std::string& column : Columns(table))
    columns += (columns.empty() ? "quote(" : " || '|' || quote(") + Quoted(column) + ")";
  // A table without a rowid is read in the order of its key, which is how it stores its rows.
  std::string order;
  // pk is the column's place in the primary key, counted from 1, so a composite key is sorted in
  // its own order.
  Company::Stmt keys("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
  keys.Bind(1, table);
  while (keys.Step() == SQLITE_ROW) order += (order.empty() ? "" : ", ") + Quoted(keys.Text(0));
  Company::Stmt withoutRowid(
      "SELECT 1 FROM sqlite_master WHERE name = ? AND sql LIKE '%WITHOUT ROWID%'");
  withoutRowid.Bind(1, table);
  // The key's order is kept just for tables without a rowid; the others are read by rowid, which a
  // WITHOUT ROWID table does not have.
  if (order.empty() || !withoutRowid.Ok() || withoutRowid.Step() != SQLITE_ROW) order = "rowid";
  Company::Stmt read(
      ("SELECT " + columns + " FROM " + Quoted(table) + " ORDER BY " + order).c_str());
  while (read.Step() == SQLITE_ROW) rows.push_back(read.Text(0));
  return rows;
}

void WaitForCompanyCheckpoint() { Company::Checkpoints::Wait(); }

std::string CompanyDigest() {
  std::vector<std::string> tables;
  // Sorting by name keeps the digest independent of the order in which the tables were created, so
  // two digests can be compared as text.
  Company::Stmt names("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  while (names.Step() == SQLITE_ROW) tables.push_back(names.Text(0));
  std::string digest;
  for (const std::string& table : tables) {
    digest += "[" + table + "]\n";
    for (const std::string& row : CompanyTableRows(table)) digest += row + "\n";
  }
  return digest;
}

bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn, int64_t key) {
  // An empty key column is accepted here and means every row of the table is updated.
  if (!IsTable(table) || !IsColumn(table, column) ||
      (!keyColumn.empty() && !IsColumn(table, keyColumn)))
    return false;
  std::string sql = "UPDATE " + Quoted(table) + " SET " + Quoted(column) + " = ?";
  if (!keyColumn.empty()) sql += " WHERE " + Quoted(keyColumn) + " = ?";
  Company::Stmt update(sql.c_str());
  update.Bind(1, text);
  // The second placeholder exists only when there is a WHERE clause, so the key is bound under the
  // same condition.
  if (!keyColumn.empty()) update.Bind(2, key);
  return update.Ok() && update.Run();
}

bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn, const std::string& key) {
  // Unlike the overload with a numeric key, this one requires a key column and has no form that
  // updates the whole table.
  if (!IsTable(table) || !IsColumn(table, column) || !IsColumn(table, keyColumn)) return false;
  std::string sql = "UPDATE " + Quoted(table) + " SET " + Quoted(column) + " = ? WHERE " +
                    Quoted(keyColumn) + " = ?";
  Company::Stmt update(sql.c_str());
  update.Bind(1, text).Bind(2, key);
  return update.Ok() && update.Run();
}

bool ClearCompanyTable(const std::string& table) {
  if (!IsTable(table)) return false;
  Company::Stmt clear(("DELETE FROM " + Quoted(table)).c_str());
  return clear.Ok() && clear.Run();
}

bool SetEditionMultiUserFeatures(const std::string& features) {
  // CActiveSKU::MultiUserFeatureQuery looks for a name between commas and does not strip blanks:
  // "A,B" lists B, while "A, B" does not.
  return Prefs::WriteString("EditionMultiUserFeatures", features);
}

// For a right that DLPEngine::ISDLPApplicableForType reads, the feature must be kDLPFeatureBase
// plus the type. A row with allowed 0 reads there the same as no row.
bool SetUserRight(const std::string& user, int32_t feature, int32_t action, bool allowed) {
  Company::Stmt set(
      "INSERT OR REPLACE INTO user_rights(user, feature, action, allowed) VALUES(?, ?, ?, ?)");
  set.Bind(1, user).Bind(2, feature).Bind(3, action).Bind(4, allowed ? 1 : 0);
  return set.Ok() && set.Run();
}

}  // namespace Host
