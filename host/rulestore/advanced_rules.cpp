// The advanced-rule store: rules and their conditions as rows of two company-file tables,
// written inside the caller's data-manager transaction, so a save lands whole or not at all.
#include <sqlite3.h>

#include <string>

#include "host/olbstore.h"
#include "host/rulestore.h"
#include "host/toollib/dqe.h"
#include "host/toollib/records.h"
#include "host/utilcore/status.h"

#include "company/company_file.h"
#include "olbstore/dm_change.h"

using DBMgr::DMTransaction;
using Util::Status;

namespace {

// Adds, updates, deletes and loads rules and their conditions as rows of adv_rules and
// adv_rule_conditions, and registers both tables for queries at start-up. Each write runs as a
// lambda under InTransaction with the caller's transaction and answers with a Status, while
// loading takes no transaction and needs an open company file. A condition refers to its rule by
// RuleId, so the rule has to be added first and its id put on the condition. A new row's id is
// either chosen by the caller before Add or taken from the database afterwards.
Status NotFound(const char* what, int32_t id) {
  return Status::Failure(DBMgr::kDMRecordNotFound,
                         std::string("No ") + what + " has the id " + std::to_string(id) + ".");
}

using DMChange::InTransaction;
using DMChange::Refused;

// An id given to a new row must be one the table never handed out.
Status CheckNewId(const char* table, int32_t id, const char* what) {
  if (id < 1) return Status::Failure(DBMgr::kDMBadValue, std::string("A ") + what + " id below 1.");
  // SQLite keeps here the highest id a table has ever held, so ids of deleted rows are refused as
  // well. With 12 recorded, both 5 and 12 are turned down and 13 is accepted.
  Company::Stmt seq("SELECT seq FROM sqlite_sequence WHERE name = ?");
  seq.BindText(1, table);
  int rc = seq.Step();
  // Having no row is not an error: the table has not handed out an id yet, and any id from 1
  // upwards may be used.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Refused("The ids cannot be read");
  if (rc == SQLITE_ROW && seq.Int(0) >= id)
    return Status::Failure(DBMgr::kDMUniqueKeyTaken, std::string("The ") + what + " id " +
                                                         std::to_string(id) + " is or was in use.")
        .SetLongAttribute(DBMgr::kDMExtendedErrorName, DBMgr::kDMExtendedUniqueKey);
  return Status::GetSucceeded();
}

// The columns queries name, by their field numbers (rules table 0xB, conditions 0xA).
[[maybe_unused]] const bool kQueryColumns = [] {
  // This lambda runs once, during static initialisation, and is there for its registrations; the
  // bool only gives it something to initialise.
  struct Column {
    uint16_t table;
    uint16_t field;
    const char* name;
    DQE::ColumnType type;
  };
  // Field numbers are told apart by table: 0x0566 stands under both, as the rule's own key and as
  // the condition's link to its rule.
  const Column kColumns[] = {
      {0x000B, 0x0566, "RuleId", DQE::kInteger},
      {0x000B, 0x0567, "RuleName", DQE::kText},
      {0x000B, 0x0568, "RuleRank", DQE::kInteger},
      {0x000B, 0x0161, "CustomerId", DQE::kInteger},
      {0x000B, 0x0753, "VendorId", DQE::kInteger},
      {0x000B, 0x01EB, "EmployeeId", DQE::kInteger},
      {0x000B, 0x0448, "OtherId", DQE::kInteger},
      {0x000B, 0x0734, "UserAccountId", DQE::kInteger},
      {0x000B, 0x00FC, "ClassId", DQE::kInteger},
      {0x000B, 0x0162, "CustomerJobId", DQE::kInteger},
      {0x000B, 0x02BB, "IsActive", DQE::kBoolean},
      {0x000B, 0x0569, "RuleType", DQE::kInteger},
      {0x000B, 0x012A, "ConditionGroupingLogic", DQE::kInteger},
      {0x000A, 0x012B, "ConditionId", DQE::kInteger},
      {0x000A, 0x012C, "ConditionOperation", DQE::kInteger},
      {0x000A, 0x012D, "ConditionType", DQE::kInteger},
      {0x000A, 0x012E, "ConditionValue", DQE::kText},
      {0x000A, 0x0566, "RuleId", DQE::kInteger},
  };
  bool ok = DQE::RegisterTable(0x000B, "adv_rules", "RuleId");
  // The call stands before "&& ok" so that it is made even when an earlier registration failed;
  // the loop below does the same.
  ok = DQE::RegisterTable(0x000A, "adv_rule_conditions", "ConditionId") && ok;
  for (const Column& column : kColumns)
    ok = DQE::RegisterColumn(column.table, column.field, column.name, column.type) && ok;
  return ok;
}();

// A query that fails also gives false, so callers then report the rule as not found.
bool RuleExists(int32_t ruleId) {
  Company::Stmt q("SELECT 1 FROM adv_rules WHERE RuleId = ?");
  q.Bind(1, static_cast<int64_t>(ruleId));
  return q.Step() == SQLITE_ROW;
}

}  // namespace

// ---- rules -----------------------------------------------------------------------------------

namespace DMAdvancedOlbRules {

namespace {

// The order is shared by three places: the bind numbers in BindFields, the column numbers in Load
// and the list written out in Update. A column added or moved here has to change in all of them,
// along with the count of question marks in Add.
constexpr const char* kRuleColumns =
    "RuleName, RuleRank, CustomerId, VendorId, EmployeeId, OtherId, UserAccountId, ClassId, "
    "CustomerJobId, BankAccountId, IsActive, RuleType, ConditionGroupingLogic";

// Fills parameters 1 to 13, which leaves 14 for the rule id in both the insert and the update.
void BindFields(Company::Stmt& stmt, const IDBAdvancedOlbRules& r) {
  stmt.Bind(1, r.GetRuleName())
      .Bind(2, r.GetRuleRank())
      .Bind(3, r.GetCustomerId())
      .Bind(4, r.GetVendorId())
      .Bind(5, r.GetEmployeeId())
      .Bind(6, r.GetOtherId())
      .Bind(7, r.GetUserAccountId())
      .Bind(8, r.GetClassId())
      .Bind(9, r.GetCustomerJobId())
      .Bind(10, r.GetBankAccountId())
      .Bind(11, r.GetIsActive())
      .Bind(12, r.GetRuleType())
      .Bind(13, r.GetConditionGroupingLogic());
}

}  // namespace

// With an id set by the caller, the id is checked and inserted as given; without one, the database
// picks it and the object takes it over.
Status IDBAdvancedOlbRules::Add(DMTransaction* transaction) {
  return InTransaction(transaction, [this] {
    if (m_hasId) {
      Status fresh = CheckNewId("adv_rules", m_ruleId, "rule");
      if (fresh.Failed()) return fresh;
    }
    // Thirteen question marks match the shared columns, and a fourteenth is added together with
    // the RuleId column when the id is given.
    std::string sql =
        std::string("INSERT INTO adv_rules(") + kRuleColumns + (m_hasId ? ", RuleId" : "") +
        ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?" + (m_hasId ? ", ?" : "") + ")";
    Company::Stmt insert(sql.c_str());
    BindFields(insert, *this);
    if (m_hasId) insert.Bind(14, m_ruleId);
    if (!insert.Run()) return Refused("The rule cannot be added");
    // Has to follow the insert directly, because a further insert on the same connection would
    // replace the last row id.
    if (!m_hasId) SetRuleId(static_cast<int32_t>(Company::LastInsertRowId()));
    return Status::GetSucceeded();
  });
}

Status IDBAdvancedOlbRules::Update(DMTransaction* transaction) {
  // Checked before InTransaction, so an object without an id is refused whatever the state of the
  // transaction.
  if (!m_hasId) return Status::Failure(DBMgr::kDMNoKey, "The rule has no id.");
  return InTransaction(transaction, [this] {
    Company::Stmt update(
        "UPDATE adv_rules SET RuleName = ?, RuleRank = ?, CustomerId = ?, VendorId = ?, "
        "EmployeeId = ?, OtherId = ?, UserAccountId = ?, ClassId = ?, CustomerJobId = ?, "
        "BankAccountId = ?, IsActive = ?, RuleType = ?, ConditionGroupingLogic = ? "
        "WHERE RuleId = ?");
    BindFields(update, *this);
    update.Bind(14, m_ruleId);
    if (!update.Run()) return Refused("The rule cannot be changed");
    // The statement succeeds even when no row matches. SQLite counts a matched row as changed
    // although its values stay the same, so a count of 0 means that the id does not exist.
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound("rule", m_ruleId);
  });
}

// Works from the id alone and does not use the fields of a loaded rule.
Status IDBAdvancedOlbRules::Delete(int32_t ruleId, DMTransaction* transaction) {
  return InTransaction(transaction, [ruleId] {
    // The conditions go with the rule (the table's trigger), in the same statement.
    Company::Stmt erase("DELETE FROM adv_rules WHERE RuleId = ?");
    erase.Bind(1, static_cast<int64_t>(ruleId));
    if (!erase.Run()) return Refused("The rule cannot be deleted");
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound("rule", ruleId);
  });
}

// Replaces the whole object with the stored row. The object is reset only after a row was found,
// so a failed load leaves its former contents in place.
Status IDBAdvancedOlbRules::Load(int32_t ruleId) {
  if (!Company::Db()) return Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  std::string sql = std::string("SELECT ") + kRuleColumns + " FROM adv_rules WHERE RuleId = ?";
  Company::Stmt row(sql.c_str());
  row.Bind(1, static_cast<int64_t>(ruleId));
  int rc = row.Step();
  // The end of the result means there is no such rule; any other answer but a row is an error of
  // the file and carries the database's own message.
  if (rc == SQLITE_DONE) return NotFound("rule", ruleId);
  if (rc != SQLITE_ROW) return Status::Failure(DBMgr::kDMFileRefused, Company::LastError());
  *this = IDBAdvancedOlbRules();
  SetRuleId(ruleId);
  // Result columns count from 0 and bind parameters from 1, so UserAccountId is 6 here and 7 in
  // BindFields.
  m_ruleName = row.Text(0);
  m_ruleRank = static_cast<int32_t>(row.Int(1));
  m_customerId = static_cast<int32_t>(row.Int(2));
  m_vendorId = static_cast<int32_t>(row.Int(3));
  m_employeeId = static_cast<int32_t>(row.Int(4));
  m_otherId = static_cast<int32_t>(row.Int(5));
  m_userAccountId = static_cast<int32_t>(row.Int(6));
  m_classId = static_cast<int32_t>(row.Int(7));
  m_customerJobId = static_cast<int32_t>(row.Int(8));
  m_bankAccountId = static_cast<int32_t>(row.Int(9));
  m_isActive = static_cast<int16_t>(row.Int(10));
  m_ruleType = static_cast<int16_t>(row.Int(11));
  m_groupingLogic = static_cast<int16_t>(row.Int(12));
  return Status::GetSucceeded();
}

}  // namespace DMAdvancedOlbRules

// ---- conditions ------------------------------------------------------------------------------

namespace DMAdvancedOlbRuleConditions {

Status IDBAdvancedOlbRuleConditions::Add(DMTransaction* transaction) {
  return InTransaction(transaction, [this] {
    // Looked up inside the transaction, so that a missing rule is reported as such and not as a
    // refused insert.
    if (!RuleExists(m_ruleId)) return NotFound("rule", m_ruleId);
    if (m_hasId) {
      Status fresh = CheckNewId("adv_rule_conditions", m_conditionId, "condition");
      if (fresh.Failed()) return fresh;
    }
    // The id comes last in the longer form, which keeps parameters 1 to 4 the same for both
    // statements.
    Company::Stmt insert(m_hasId ? "INSERT INTO adv_rule_conditions(RuleId, ConditionType, "
                                   "ConditionOperation, ConditionValue, ConditionId) "
                                   "VALUES(?, ?, ?, ?, ?)"
                                 : "INSERT INTO adv_rule_conditions(RuleId, ConditionType, "
                                   "ConditionOperation, ConditionValue) VALUES(?, ?, ?, ?)");
    insert.Bind(1, m_ruleId)
        .Bind(2, m_conditionType)
        .Bind(3, m_conditionOperation)
        .Bind(4, m_conditionValue);
    if (m_hasId) insert.Bind(5, m_conditionId);
    if (!insert.Run()) return Refused("The condition cannot be added");
    if (!m_hasId) SetConditionId(static_cast<int32_t>(Company::LastInsertRowId()));
    return Status::GetSucceeded();
  });
}

Status IDBAdvancedOlbRuleConditions::Update(DMTransaction* transaction) {
  if (!m_hasId) return Status::Failure(DBMgr::kDMNoKey, "The condition has no id.");
  return InTransaction(transaction, [this] {
    // RuleId is among the columns written, so an update can move a condition to another rule; that
    // rule has to exist.
    if (!RuleExists(m_ruleId)) return NotFound("rule", m_ruleId);
    Company::Stmt update(
        "UPDATE adv_rule_conditions SET RuleId = ?, ConditionType = ?, ConditionOperation = ?, "
        "ConditionValue = ? WHERE ConditionId = ?");
    update.Bind(1, m_ruleId)
        .Bind(2, m_conditionType)
        .Bind(3, m_conditionOperation)
        .Bind(4, m_conditionValue)
        .Bind(5, m_conditionId);
    if (!update.Run()) return Refused("The condition cannot be changed");
    // As with rules, a count of 0 means that no condition has this id.
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound("condition", m_conditionId);
  });
}

// Removes just this condition; its rule stays, even if no other condition is left.
Status IDBAdvancedOlbRuleConditions::Delete(int32_t conditionId, DMTransaction* transaction) {
  return InTransaction(transaction, [conditionId] {
    Company::Stmt erase("DELETE FROM adv_rule_conditions WHERE ConditionId = ?");
    erase.Bind(1, static_cast<int64_t>(conditionId));
    if (!erase.Run()) return Refused("The condition cannot be deleted");
    return Company::Changes() > 0 ? Status::GetSucceeded() : NotFound("condition", conditionId);
  });
}

// Follows the same steps as loading a rule: a missing row and a file error give different codes,
// and the object is overwritten only once a row is there.
Status IDBAdvancedOlbRuleConditions::Load(int32_t conditionId) {
  if (!Company::Db()) return Status::Failure(DBMgr::kDMNoFile, "No company file is open.");
  Company::Stmt row(
      "SELECT RuleId, ConditionType, ConditionOperation, ConditionValue FROM adv_rule_conditions "
      "WHERE ConditionId = ?");
  row.Bind(1, static_cast<int64_t>(conditionId));
  int rc = row.Step();
  if (rc == SQLITE_DONE) return NotFound("condition", conditionId);
  if (rc != SQLITE_ROW) return Status::Failure(DBMgr::kDMFileRefused, Company::LastError());
  *this = IDBAdvancedOlbRuleConditions();
  SetConditionId(conditionId);
  // The numbers follow the order of the SELECT above, so a change to that list has to be repeated
  // here.
  m_ruleId = static_cast<int32_t>(row.Int(0));
  m_conditionType = static_cast<int16_t>(row.Int(1));
  m_conditionOperation = static_cast<int16_t>(row.Int(2));
  m_conditionValue = row.Text(3);
  return Status::GetSucceeded();
}

}  // namespace DMAdvancedOlbRuleConditions
