// The names' account associations in the company file, and the register's named lines as the
// data manager's queries read them (a view over the register's lines).
#include <sqlite3.h>

#include "host/toollib/dqe.h"
#include "host/toollib/records.h"
#include "host/trancore.h"

#include "company/company_file.h"

namespace {

// Describes two tables to the query registry while the module's static objects are initialized,
// and stores the link between a name and an account. The registrations map 16-bit field numbers to
// SQL column names and types. Set works apart from them: it checks both records, then writes the
// row inside a write scope.
struct Column {
  uint16_t field;
  const char* name;
  DQE::ColumnType type;
};

constexpr uint16_t kAssociationsTable = 0x00EA;
constexpr uint16_t kNamedLinesTable = 0x0002;

// The registry takes each table once, before the module can query it.
[[maybe_unused]] const bool kRegistered = [] {
  const Column kAssociations[] = {
      {0x0001, "name", DQE::kInteger},          {0x0002, "account", DQE::kInteger},
      {0x0003, "force_prefill", DQE::kBoolean}, {0x0004, "count_before_prefill", DQE::kInteger},
      {0x0005, "display_order", DQE::kInteger},
  };
  bool ok = DQE::RegisterTable(kAssociationsTable, "name_account_associations", "display_order");
  // The call stands left of the && so that it runs even after an earlier failure; the other way
  // round, one failed column would leave the rest unregistered.
  for (const Column& column : kAssociations)
    ok = DQE::RegisterColumn(kAssociationsTable, column.field, column.name, column.type) && ok;
  // The registry takes 16-bit field numbers, so only the low half of an id is kept: 0x00020005
  // would become 0x0005. Ids in this table must therefore differ in their low half.
  auto field = [](uint32_t id) { return static_cast<uint16_t>(id & 0xFFFF); };
  const Column kNamedLines[] = {
      {field(RegisterNamedLines::kCustomer), "customer", DQE::kInteger},
      {field(RegisterNamedLines::kVendor), "vendor", DQE::kInteger},
      {field(RegisterNamedLines::kEmployee), "employee", DQE::kInteger},
      {field(RegisterNamedLines::kOtherName), "other_name", DQE::kInteger},
      {field(RegisterNamedLines::kEntity), "entity", DQE::kInteger},
      {field(RegisterNamedLines::kSourceAccount), "source_account", DQE::kInteger},
      // Dates are the register's own packed values here: they sort as the days do.
      {field(RegisterNamedLines::kDate), "date", DQE::kInteger},
      {field(RegisterNamedLines::kTarget), "target", DQE::kInteger},
      {field(RegisterNamedLines::kAccount), "account", DQE::kInteger},
      {field(RegisterNamedLines::kView), "view", DQE::kInteger},
  };
  ok = DQE::RegisterTable(kNamedLinesTable, "reg_named_lines", "target") && ok;
  for (const Column& column : kNamedLines)
    ok = DQE::RegisterColumn(kNamedLinesTable, column.field, column.name, column.type) && ok;
  return ok;
}();

// The statement must have exactly one parameter, the record number. A step that fails counts as
// not stored, the same as no row.
bool Stored(const char* sql, int32_t recNum) {
  Company::Stmt q(sql);
  q.Bind(1, recNum);
  return q.Step() == SQLITE_ROW;
}

}  // namespace

bool NameAccountAssociations::Set(int32_t name, int32_t account, bool forcePrefill,
                                  int32_t countBeforePrefill, int32_t displayOrder) {
  // The open file is tested first because both lookups need it. Names and accounts marked deleted
  // are refused like absent ones, before any write begins.
  if (!Company::Db() || !Stored("SELECT 1 FROM names WHERE recnum = ? AND deleted = 0", name) ||
      !Stored("SELECT 1 FROM accounts WHERE recnum = ? AND deleted = 0", account))
    return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  // A conflicting row is replaced whole, so callers pass all the values, not just the changed
  // ones.
  Company::Stmt w(
      "INSERT OR REPLACE INTO name_account_associations(name, account, force_prefill, "
      "count_before_prefill, display_order) VALUES(?, ?, ?, ?, ?)");
  bool ok = w.Bind(1, name)
                .Bind(2, account)
                .Bind(3, forcePrefill ? 1 : 0)
                .Bind(4, countBeforePrefill)
                .Bind(5, displayOrder)
                .Run();
  // End comes first so that the scope is closed with the outcome even when the write failed;
  // success needs both.
  return write.End(ok) && ok;
}
