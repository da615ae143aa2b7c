// rulestore: the host data manager's store of the bank-feeds centre's advanced rules, one
// rule record per rule and one condition record per condition of it. Ids are never used
// twice, and deleting a rule deletes its conditions with it, so a later rule cannot inherit
// them.
#pragma once

#include <cstdint>
#include <string>

#include "host/olbstore.h"
#include "host/utilcore/status.h"

#pragma GCC visibility push(default)

namespace DMAdvancedOlbRules {

// One rule. A new record is empty; Add stores every field (those not set as 0 or ""), and
// gives the rule a new id unless one was set. Texts are Windows-1252, stored byte for byte.
// Each change runs inside the caller's data-manager transaction when one is given, else
// inside the host transaction already open, else inside a transaction of its own.
class IDBAdvancedOlbRules {
 public:
  IDBAdvancedOlbRules() = default;

  void SetRuleId(int32_t id) {
    m_ruleId = id;
    m_hasId = true;
  }
  void SetRuleName(const char* name) { m_ruleName = name ? name : ""; }
  void SetRuleRank(int32_t rank) { m_ruleRank = rank; }
  void SetCustomerId(int32_t id) { m_customerId = id; }
  void SetVendorId(int32_t id) { m_vendorId = id; }
  void SetEmployeeId(int32_t id) { m_employeeId = id; }
  void SetOtherId(int32_t id) { m_otherId = id; }
  void SetUserAccountId(int32_t id) { m_userAccountId = id; }
  void SetClassId(int32_t id) { m_classId = id; }
  void SetCustomerJobId(int32_t id) { m_customerJobId = id; }
  void SetBankAccountId(int32_t id) { m_bankAccountId = id; }
  void SetIsActive(int16_t active) { m_isActive = active; }
  void SetRuleType(int16_t type) { m_ruleType = type; }
  void SetConditionGroupingLogic(int16_t logic) { m_groupingLogic = logic; }

  // The rule's id: the one set, or the one Add gave it; 0 before either.
  int32_t GetRuleId() const { return m_hasId ? m_ruleId : 0; }
  const std::string& GetRuleName() const { return m_ruleName; }
  int32_t GetRuleRank() const { return m_ruleRank; }
  int32_t GetCustomerId() const { return m_customerId; }
  int32_t GetVendorId() const { return m_vendorId; }
  int32_t GetEmployeeId() const { return m_employeeId; }
  int32_t GetOtherId() const { return m_otherId; }
  int32_t GetUserAccountId() const { return m_userAccountId; }
  int32_t GetClassId() const { return m_classId; }
  int32_t GetCustomerJobId() const { return m_customerJobId; }
  int32_t GetBankAccountId() const { return m_bankAccountId; }
  int16_t GetIsActive() const { return m_isActive; }
  int16_t GetRuleType() const { return m_ruleType; }
  int16_t GetConditionGroupingLogic() const { return m_groupingLogic; }

  // Stores the record as a new rule: kDMUniqueKeyTaken when its id is stored already, or was
  // once (ids are never used again); kDMBadValue for an id below 1.
  Util::Status Add(DBMgr::DMTransaction* transaction = nullptr);
  // Writes every field to the rule of its id: kDMNoKey without an id, kDMRecordNotFound when
  // no rule has it.
  Util::Status Update(DBMgr::DMTransaction* transaction = nullptr);
  // Deletes the rule of the id with its conditions: kDMRecordNotFound when absent.
  static Util::Status Delete(int32_t ruleId, DBMgr::DMTransaction* transaction = nullptr);
  // Reads the rule of the id into the record: kDMRecordNotFound when absent.
  Util::Status Load(int32_t ruleId);

 private:
  bool m_hasId = false;
  int32_t m_ruleId = 0;
  std::string m_ruleName;
  int32_t m_ruleRank = 0;
  int32_t m_customerId = 0;
  int32_t m_vendorId = 0;
  int32_t m_employeeId = 0;
  int32_t m_otherId = 0;
  int32_t m_userAccountId = 0;
  int32_t m_classId = 0;
  int32_t m_customerJobId = 0;
  int32_t m_bankAccountId = 0;
  int16_t m_isActive = 0;
  int16_t m_ruleType = 0;
  int16_t m_groupingLogic = 0;
};

}  // namespace DMAdvancedOlbRules

namespace DMAdvancedOlbRuleConditions {

// One condition of a stored rule; as the rule record, with its own ids.
class IDBAdvancedOlbRuleConditions {
 public:
  IDBAdvancedOlbRuleConditions() = default;

  void SetConditionId(int32_t id) {
    m_conditionId = id;
    m_hasId = true;
  }
  void SetRuleId(int32_t id) { m_ruleId = id; }
  void SetConditionType(int16_t type) { m_conditionType = type; }
  void SetConditionOperation(int16_t operation) { m_conditionOperation = operation; }
  void SetConditionValue(const char* value) { m_conditionValue = value ? value : ""; }

  int32_t GetConditionId() const { return m_hasId ? m_conditionId : 0; }
  int32_t GetRuleId() const { return m_ruleId; }
  int16_t GetConditionType() const { return m_conditionType; }
  int16_t GetConditionOperation() const { return m_conditionOperation; }
  const std::string& GetConditionValue() const { return m_conditionValue; }

  // Stores the record as a new condition of its rule: kDMRecordNotFound when no rule has its
  // rule id, kDMUniqueKeyTaken for an id stored already or once.
  Util::Status Add(DBMgr::DMTransaction* transaction = nullptr);
  // Writes every field to the condition of its id (kDMNoKey, kDMRecordNotFound as for
  // rules); its rule id must name a stored rule.
  Util::Status Update(DBMgr::DMTransaction* transaction = nullptr);
  static Util::Status Delete(int32_t conditionId, DBMgr::DMTransaction* transaction = nullptr);
  Util::Status Load(int32_t conditionId);

 private:
  bool m_hasId = false;
  int32_t m_conditionId = 0;
  int32_t m_ruleId = 0;
  int16_t m_conditionType = 0;
  int16_t m_conditionOperation = 0;
  std::string m_conditionValue;
};

}  // namespace DMAdvancedOlbRuleConditions

// The query ids of the two tables (the table's number in the upper 16 bits): rules are
// table 0xB, conditions table 0xA.
namespace DQE {
constexpr uint32_t AdvRuleRuleId = 722278;                  // int, the key
constexpr uint32_t AdvRuleRuleName = 722279;                // text
constexpr uint32_t AdvRuleRuleRank = 722280;                // int
constexpr uint32_t AdvRuleCustomerId = 721249;              // int
constexpr uint32_t AdvRuleVendorId = 722771;                // int
constexpr uint32_t AdvRuleEmployeeId = 721387;              // int
constexpr uint32_t AdvRuleOtherId = 721992;                 // int
constexpr uint32_t AdvRuleUserAccountId = 722740;           // int
constexpr uint32_t AdvRuleClassId = 721148;                 // int
constexpr uint32_t AdvRuleCustomerJobId = 721250;           // int
constexpr uint32_t AdvRuleIsActive = 721595;                // bool (small int)
constexpr uint32_t AdvRuleRuleType = 722281;                // small int
constexpr uint32_t AdvRuleConditionGroupingLogic = 721194;  // small int
constexpr uint32_t AdvConditionConditionId = 655659;        // int, the key
constexpr uint32_t AdvConditionOperation = 655660;          // small int
constexpr uint32_t AdvConditionType = 655661;               // small int
constexpr uint32_t AdvConditionValue = 655662;              // text
constexpr uint32_t AdvConditionRuleId = 656742;             // int
}  // namespace DQE

#pragma GCC visibility pop
