// The alias record over the company file's abmc_alias table: each operation is one statement
// with bound values, so alias texts and rule documents never become statement text. Queries
// read the table through the ids it registers.
#include <sqlite3.h>

#include <string>

#include "host/aliasstore.h"
#include "host/olbstore.h"
#include "host/toollib/dqe.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "company/company_file.h"
#include "olbstore/dm_change.h"

namespace DMAlias {
namespace {

using DBMgr::DMTransaction;
using Util::Status;

constexpr const char* kColumns =
    "alias_id, alias_abm_id, alias_name, alias_type_id, customer_id, vendor_id, employee_id, "
    "other_id, timestamp_tms, modtimestamp_tms, cname_timestamp_tms, company_id, is_hidden, "
    "is_deleted, is_delete_pending, LX_Conditions_Actions_XML";

// The columns queries name, by their field numbers.
[[maybe_unused]] const bool kQueryColumns = [] {
  struct Column {
    uint16_t field;
    const char* name;
    DQE::ColumnType type;
  };
  const Column kQueryable[] = {
      {0x0060, "alias_abm_id", DQE::kText},
      {0x0061, "alias_id", DQE::kInteger},
      {0x0062, "alias_name", DQE::kText},
      {0x0063, "alias_type_id", DQE::kInteger},
      {0x0161, "customer_id", DQE::kInteger},
      {0x0753, "vendor_id", DQE::kInteger},
      {0x01EB, "employee_id", DQE::kInteger},
      {0x0448, "other_id", DQE::kInteger},
      {0x06E0, "timestamp_tms", DQE::kInteger},
      {0x03FD, "modtimestamp_tms", DQE::kInteger},
      {0x0106, "cname_timestamp_tms", DQE::kInteger},
      {0x000B, "LX_Conditions_Actions_XML", DQE::kText},
  };
  bool ok = DQE::RegisterTable(0x000C, "abmc_alias", "alias_id");
  for (const Column& column : kQueryable)
    ok = DQE::RegisterColumn(0x000C, column.field, column.name, column.type) && ok;
  return ok;
}();

Status NotFound(int32_t id) {
  return Status::Failure(DBMgr::kDMRecordNotFound,
                         "No alias record has the id " + std::to_string(id) + ".");
}

}  // namespace

// The record's columns as statement values, and a stored row back into a record.
class AliasRow {
 public:
  // Binds every column after the id and the key, from index first on.
  static void BindValues(const IDBAlias& r, Company::Stmt& stmt, int first) {
    stmt.Bind(first, r.m_aliasName)
        .Bind(first + 1, static_cast<int64_t>(r.m_aliasTypeId))
        .Bind(first + 2, static_cast<int64_t>(r.m_customerId))
        .Bind(first + 3, static_cast<int64_t>(r.m_vendorId))
        .Bind(first + 4, static_cast<int64_t>(r.m_employeeId))
        .Bind(first + 5, static_cast<int64_t>(r.m_otherId))
        .Bind(first + 6, r.m_timestamp)
        .Bind(first + 7, r.m_modTimestamp)
        .Bind(first + 8, r.m_cnameTimestamp)
        .Bind(first + 9, static_cast<int64_t>(r.m_companyId))
        .Bind(first + 10, static_cast<int64_t>(r.m_hidden ? 1 : 0))
        .Bind(first + 11, static_cast<int64_t>(r.m_deleted ? 1 : 0))
        .Bind(first + 12, static_cast<int64_t>(r.m_deletePending ? 1 : 0))
        .Bind(first + 13, r.m_document);
  }

  static IDBAlias Read(const Company::Stmt& q) {
    IDBAlias r;
    r.m_aliasId = static_cast<int32_t>(q.Int(0));
    r.m_abmId = q.Text(1);
    r.m_aliasName = q.Text(2);
    r.m_aliasTypeId = static_cast<uint32_t>(q.Int(3));
    r.m_customerId = static_cast<int32_t>(q.Int(4));
    r.m_vendorId = static_cast<int32_t>(q.Int(5));
    r.m_employeeId = static_cast<int32_t>(q.Int(6));
    r.m_otherId = static_cast<int32_t>(q.Int(7));
    r.m_timestamp = q.Int(8);
    r.m_modTimestamp = q.Int(9);
    r.m_cnameTimestamp = q.Int(10);
    r.m_companyId = static_cast<int32_t>(q.Int(11));
    r.m_hidden = q.Int(12) != 0;
    r.m_deleted = q.Int(13) != 0;
    r.m_deletePending = q.Int(14) != 0;
    r.m_document = q.IsNull(15) ? "" : q.Text(15);
    return r;
  }
};

Status IDBAlias::Add(DMTransaction* transaction) {
  return DMChange::InTransaction(transaction, [&] {
    Company::Stmt w(
        "INSERT INTO abmc_alias(alias_name, alias_type_id, customer_id, vendor_id, employee_id, "
        "other_id, timestamp_tms, modtimestamp_tms, cname_timestamp_tms, company_id, is_hidden, "
        "is_deleted, is_delete_pending, LX_Conditions_Actions_XML) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    AliasRow::BindValues(*this, w, 1);
    if (!w.Run()) return DMChange::Refused("The alias record cannot be added");
    int32_t id = static_cast<int32_t>(Company::LastInsertRowId());
    std::string key = "abm-" + std::to_string(id);
    Company::Stmt k("UPDATE abmc_alias SET alias_abm_id = ? WHERE alias_id = ?");
    if (!k.Bind(1, key).Bind(2, static_cast<int64_t>(id)).Run())
      return DMChange::Refused("The alias record cannot be added");
    m_aliasId = id;
    m_abmId = key;
    return Status::GetSucceeded();
  });
}

Status IDBAlias::Update(DMTransaction* transaction) {
  if (m_aliasId < 0) return Status::Failure(DBMgr::kDMNoKey, "The alias record has no id.");
  return DMChange::InTransaction(transaction, [&] {
    Company::Stmt w(
        "UPDATE abmc_alias SET alias_name = ?, alias_type_id = ?, customer_id = ?, "
        "vendor_id = ?, employee_id = ?, other_id = ?, timestamp_tms = ?, modtimestamp_tms = ?, "
        "cname_timestamp_tms = ?, company_id = ?, is_hidden = ?, is_deleted = ?, "
        "is_delete_pending = ?, LX_Conditions_Actions_XML = ? WHERE alias_id = ?");
    AliasRow::BindValues(*this, w, 1);
    w.Bind(15, static_cast<int64_t>(m_aliasId));
    if (!w.Run()) return DMChange::Refused("The alias record cannot be updated");
    if (Company::Changes() == 0) return NotFound(m_aliasId);
    return Status::GetSucceeded();
  });
}

Status IDBAlias::Delete(int32_t aliasId, DMTransaction* transaction) {
  return DMChange::InTransaction(transaction, [&] {
    Company::Stmt d("DELETE FROM abmc_alias WHERE alias_id = ?");
    if (!d.Bind(1, static_cast<int64_t>(aliasId)).Run())
      return DMChange::Refused("The alias record cannot be deleted");
    if (Company::Changes() == 0) return NotFound(aliasId);
    return Status::GetSucceeded();
  });
}

Status IDBAlias::Load(int32_t aliasId, DMTransaction* /*transaction*/) {
  if (!Company::Db()) return Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  Company::Stmt q(
      (std::string("SELECT ") + kColumns + " FROM abmc_alias WHERE alias_id = ?").c_str());
  q.Bind(1, static_cast<int64_t>(aliasId));
  int rc = q.Step();
  if (rc == SQLITE_DONE) return NotFound(aliasId);
  if (rc != SQLITE_ROW) return DMChange::Refused("The alias record cannot be read");
  *this = AliasRow::Read(q);
  return Status::GetSucceeded();
}

}  // namespace DMAlias
