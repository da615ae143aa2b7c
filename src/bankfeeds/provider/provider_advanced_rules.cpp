// The advanced rules in the company file: a save writes a rule with its conditions in one
// write scope of the company file, kept whole or undone at the first failure; deletes take a
// rule's conditions with it; a read drops (and removes from the store) the rules that name
// nothing visible any more or have no conditions.
//
// Map: filling the records; saving; deleting; reading.
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/rulestore.h"
#include "host/toollib/dqe.h"
#include "host/toollib/records.h"
#include "host/txnlib.h"
#include "host/utilcore/status.h"

#include "bankfeeds/model/advanced_rules.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/log.h"

using DMAdvancedOlbRuleConditions::IDBAdvancedOlbRuleConditions;
using DMAdvancedOlbRules::IDBAdvancedOlbRules;

namespace {

// A record already gone counts as deleted.
bool Deleted(const Util::Status& status) {
  // Testing the code as well as success lets a batch go on past a rule that is no longer in the
  // store, where a plain success test would end it.
  return status.Succeeded() || status.GetCode() == DBMgr::kDMRecordNotFound;
}

// The element of the record number, when it is neither hidden nor deleted: its qualified name.
bool VisibleName(int32_t recNum, Util::TString& name) {
  // FilloutAdvancedRule stores 0 for a reference that is not set, so 0 and negative numbers answer
  // false before an element is built.
  if (recNum <= 0) return false;
  CName element(recNum);
  if (!element.IsValid()) return false;
  name = element.GetQualifiedName();
  return true;
}

// The name is written only when the answer is true. QueryAdvancedRules passes one variable through
// all these checks, so after a false it still holds the text of an earlier check and must not be
// used.
bool VisibleAccount(int32_t recNum, Util::TString& name) {
  if (recNum <= 0) return false;
  CAccnt account(recNum, 1);
  if (!account.IsValid() || account.GetDeleted() || account.GetIsHidden()) return false;
  name = account.GetQualifiedName();
  return true;
}

bool VisibleClass(int32_t recNum, Util::TString& name) {
  if (recNum <= 0) return false;
  CClass element(recNum, 1);
  if (!element.IsValid() || element.GetIsHidden()) return false;
  name = element.GetName();
  return true;
}

}  // namespace

// ---- filling the records ---------------------------------------------------------------------

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::FilloutAdvancedRule(
    IDBAdvancedOlbRules& record, CAdvancedRule* rule) {
  // The record is filled field by field between the checks, so a refusal can leave it half filled.
  // The caller must not store it unless the answer is kAdvancedRuleOk.
  if (rule == nullptr) return kAdvancedRuleIncomplete;
  if (rule->GetId() < 0) return kAdvancedRuleIncomplete;
  // Id 0 marks a new rule: the record's id stays unset, and SaveAdvancedRule reads the id back
  // after the write.
  if (rule->GetId() > 0) record.SetRuleId(rule->GetId());
  if (rule->GetName().IsEmpty()) return kAdvancedRuleIncomplete;
  record.SetRuleName(rule->GetName().c_str());
  // Rank 0 is accepted; only a negative rank is refused.
  if (rule->GetRank() < 0) return kAdvancedRuleIncomplete;
  record.SetRuleRank(rule->GetRank());

  // Becomes true when at least one of payee, account, class or customer job is found by its name.
  // An unknown name alone does not fail the rule: with a payee that is not found and an account
  // that is, the rule is still saved, without the payee.
  bool resolved = false;
  // All four payee columns are zeroed before one is set. QueryAdvancedRules takes the first
  // nonzero one, customer before vendor, employee and other, so an old customer number left beside
  // a new vendor would win on the next read.
  record.SetCustomerId(0);
  record.SetVendorId(0);
  record.SetEmployeeId(0);
  record.SetOtherId(0);
  if (!rule->GetPayeeName().IsEmpty()) {
    CName payee;
    if (payee.StringToItem(rule->GetPayeeName().c_str(), 0, 0)) {
      int32_t recNum = payee.GetRecNum();
      rule->SetPayeeRecNum(recNum);
      switch (payee.GetType()) {
        case kNameKindCustomer:
          record.SetCustomerId(recNum);
          break;
        case kNameKindVendor:
          record.SetVendorId(recNum);
          break;
        case kNameKindEmployee:
          record.SetEmployeeId(recNum);
          break;
        case kNameKindOther:
          record.SetOtherId(recNum);
          break;
        default:
          break;
      }
      resolved = true;
    } else {
      LogError(LX_HERE, "AOLB::FilloutAdvancedRule::Invalid Payee name: %s",
               rule->GetPayeeName().c_str());
      // The name is blanked in the caller's rule too, so that the rule does not go on showing a
      // payee its record does not hold. Account, class and customer job are treated alike below.
      rule->SetPayeeName(Util::TString());
    }
  }

  record.SetUserAccountId(0);
  if (!rule->GetAccount().IsEmpty()) {
    CAccnt account;
    if (FindLXAccountByName(rule->GetAccount(), account)) {
      rule->SetAccountRecNum(account.GetRecNum());
      record.SetUserAccountId(account.GetRecNum());
      resolved = true;
    } else {
      LogError(LX_HERE, "AOLB::FilloutAdvancedRule::Invalid Account name: %s",
               rule->GetAccount().c_str());
      rule->SetAccount(Util::TString());
    }
  }

  // Set to 0 first, so that a rule whose class is empty or unknown is stored without one and not
  // with an earlier number.
  record.SetClassId(0);
  if (!rule->GetClass().IsEmpty()) {
    CClass cls;
    if (cls.StringToItem(rule->GetClass().c_str(), 0, 0)) {
      rule->SetClassRecNum(cls.GetRecNum());
      record.SetClassId(cls.GetRecNum());
      resolved = true;
    } else {
      LogError(LX_HERE, "AOLB::FilloutAdvancedRule::Invalid Class name: %s",
               rule->GetClass().c_str());
      rule->SetClass(Util::TString());
    }
  }

  record.SetCustomerJobId(0);
  if (!rule->GetCustomerJob().IsEmpty()) {
    CName job;
    if (job.StringToItem(rule->GetCustomerJob().c_str(), 0, 0)) {
      rule->SetCustomerJobRecNum(job.GetRecNum());
      record.SetCustomerJobId(job.GetRecNum());
      resolved = true;
    } else {
      LogError(LX_HERE, "AOLB::FilloutAdvancedRule::Invalid Customer Job name: %s",
               rule->GetCustomerJob().c_str());
      rule->SetCustomerJob(Util::TString());
    }
  }

  // A rule that refers to nothing is refused here, because QueryAdvancedRules would remove it from
  // the store at the next read.
  if (!resolved) return kAdvancedRuleIncomplete;
  record.SetBankAccountId(0);
  record.SetIsActive(rule->GetStatus() ? 1 : 0);
  // Zero is refused as not set, as it is for the grouping below. Both values are narrowed to 16
  // bits, the width in which QueryAdvancedRules reads them back.
  if (rule->m_ruleApplyType == 0) return kAdvancedRuleIncomplete;
  record.SetRuleType(static_cast<int16_t>(rule->m_ruleApplyType));
  if (rule->m_applyForAllCondition == 0) return kAdvancedRuleIncomplete;
  record.SetConditionGroupingLogic(static_cast<int16_t>(rule->m_applyForAllCondition));
  return kAdvancedRuleOk;
}

// The rule id comes from the argument and not from the condition, so a condition is tied to the
// rule being saved, whatever it was tied to before. As with rules, a refusal can leave the record
// half filled.
enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::FilloutAdvancedRuleCondition(
    IDBAdvancedOlbRuleConditions& record, CAdvancedRuleCondition* condition, int32_t ruleId) {
  if (condition == nullptr) return kAdvancedRuleIncomplete;
  if (condition->GetConditionId() < 0) return kAdvancedRuleIncomplete;
  // An id of 0 is left unset in the record, which SaveAdvancedRule then adds instead of updating.
  if (condition->GetConditionId() >= 1) record.SetConditionId(condition->GetConditionId());
  record.SetRuleId(ruleId);
  if (condition->m_conditionType == 0) return kAdvancedRuleIncomplete;
  record.SetConditionType(static_cast<int16_t>(condition->m_conditionType));
  if (condition->m_conditionRuleType == 0) return kAdvancedRuleIncomplete;
  record.SetConditionOperation(static_cast<int16_t>(condition->m_conditionRuleType));
  if (condition->GetValue().IsEmpty()) return kAdvancedRuleIncomplete;
  record.SetConditionValue(condition->GetValue().c_str());
  return kAdvancedRuleOk;
}

// ---- saving ----------------------------------------------------------------------------------

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::GetExistingConditionIds(
    int32_t ruleId, ExistingConditions& existing) {
  // Maps the ids of the stored conditions to false, meaning not yet met in the rule being saved.
  // Finding no rows is a failure as well, so a rule can be modified only while the store holds at
  // least one condition for it.
  try {
    DQEWrapper query;
    if (query.SetSelect(DQE::AdvConditionConditionId).Failed() ||
        query.SetStatement(DQE::AdvConditionRuleId, DQE::kEqual, ruleId).Failed() ||
        query.DoQuery().Failed() || !query.ResultExists())
      return kAdvancedRuleStoreFailed;
    for (const DQEResult* row = query.First(); row; row = query.Next())
      existing[static_cast<int32_t>(row->GetUnsignedLong(0))] = false;
    return kAdvancedRuleOk;
  } catch (const std::exception&) {
    LogError(LX_HERE,
             "AOLB::GetExistingConditionIds::failed to fetch condition ids for the passed rule "
             "id ");
    return kAdvancedRuleStoreFailed;
  }
}

// Needs a write scope already begun by the caller. The rule is written before its conditions are
// checked, so a failure further down leaves rows behind that only the caller's undo takes back.
enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::SaveAdvancedRule(CAdvancedRule& rule,
                                                                         bool& isModify,
                                                                         int32_t& storedId) {
  // The flag is only raised here, never lowered: a caller that passes true gets an update even for
  // a rule with id 0, so it should start as false.
  if (rule.GetId() > 0) isModify = true;
  IDBAdvancedOlbRules record;
  enumAdvancedOLBWorkflow_Error result = FilloutAdvancedRule(record, &rule);
  if (result != kAdvancedRuleOk) return result;
  Util::Status written = isModify ? record.Update() : record.Add();
  if (written.Failed()) return kAdvancedRuleStoreFailed;
  // Read back after the write because a new rule had no id until then; the conditions below need
  // it to point to their rule.
  storedId = record.GetRuleId();
  rule.SetId(storedId);

  std::vector<CAdvancedRuleCondition*> conditions = rule.GetConditions();
  // A rule without conditions is refused after its own record was written, and the failure makes
  // the caller undo that write.
  if (conditions.empty()) return kAdvancedRuleIncomplete;
  ExistingConditions existing;
  if (isModify) {
    result = GetExistingConditionIds(storedId, existing);
    if (result != kAdvancedRuleOk) return result;
  }
  // Say the store holds conditions 5 and 6 and the document brings 5, 9 and one with id 0.
  // Condition 5 is updated and marked true, 9 is reset to 0 and added, the last is added too, and
  // 6 stays false and is deleted after the loop.
  for (CAdvancedRuleCondition* condition : conditions) {
    // Only a condition of this rule is changed in place: any other id (one of another rule,
    // or one a new rule brings along) would take a condition away from its own rule, so that
    // condition is added with an id of its own.
    bool update = isModify && condition->GetConditionId() >= 1 &&
                  existing.count(condition->GetConditionId()) != 0;
    // Without the reset, FilloutAdvancedRuleCondition would put the foreign id into the record
    // that is about to be added.
    if (!update && condition->GetConditionId() >= 1) condition->SetConditionId(0);
    IDBAdvancedOlbRuleConditions conditionRecord;
    result = FilloutAdvancedRuleCondition(conditionRecord, condition, storedId);
    if (result != kAdvancedRuleOk) return result;
    Util::Status stored = update ? conditionRecord.Update() : conditionRecord.Add();
    if (stored.Failed()) return kAdvancedRuleStoreFailed;
    // The caller's condition takes the stored id, so the rule handed back matches the store. An id
    // listed twice is updated twice, and the later values stay.
    condition->SetConditionId(conditionRecord.GetConditionId());
    if (update) existing[condition->GetConditionId()] = true;
  }
  if (isModify) {
    // What is still false was dropped from the rule by the user's document. A condition not found
    // counts as a failure here, unlike in the rule deletes, which go through Deleted.
    for (const auto& [id, kept] : existing) {
      if (kept) continue;
      if (IDBAdvancedOlbRuleConditions::Delete(id).Failed()) return kAdvancedRuleStoreFailed;
    }
  }
  return kAdvancedRuleOk;
}

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::AddOrModifyAdvancedRules(
    const Util::TString& document, int32_t* const storedId, std::vector<CAdvancedRule*>& rules,
    bool& isModify) {
  // Conversion comes before the write scope, so a document that cannot be read never begins a
  // write.
  enumAdvancedOLBWorkflow_Error result =
      CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->ConvertJSONToRuleObject(document,
                                                                                        rules);
  if (result != kAdvancedRuleOk) {
    // On each failure path the rules are deleted and the vector emptied, so the caller must keep
    // no pointer into it. After a success the rules belong to the caller, who releases them with
    // FreeAdvancedRules.
    FreeAdvancedRules(rules);
    return result;
  }
  CompanyWriteScope write;
  if (!write.Began()) {
    LogError(LX_HERE, "AOLB::AddAdvancedRules::failed to get DMTransaction ");
    FreeAdvancedRules(rules);
    return kAdvancedRuleStoreFailed;
  }
  // Stays -1 when the document converts to no rules at all; the answer is then still
  // kAdvancedRuleOk, and the caller gets -1 as the stored id.
  int32_t stored = -1;
  // One rule is saved per document: later ones stay in the vector as they came.
  if (!rules.empty()) result = SaveAdvancedRule(*rules.front(), isModify, stored);
  // A commit the company file refuses is no save.
  if (!write.End(result == kAdvancedRuleOk) && result == kAdvancedRuleOk)
    result = kAdvancedRuleStoreFailed;
  // Covers both a failed save and a refused commit. The flag isModify may already have been raised
  // by then, so it means nothing after a failure.
  if (result != kAdvancedRuleOk) {
    FreeAdvancedRules(rules);
    return result;
  }
  // The pointer may be null, and its target is written only after the commit has succeeded.
  if (storedId) *storedId = stored;
  return kAdvancedRuleOk;
}

// ---- deleting --------------------------------------------------------------------------------

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::BatchDeleteAdvancedRules(
    const Util::TString& document, std::vector<int32_t>& ids) {
  enumAdvancedOLBWorkflow_Error result =
      CAdvancedBankFeedsJSONConverterRuleEngine::GetInstance()->GetRuleIdListFromJson(document,
                                                                                      ids);
  if (result != kAdvancedRuleOk) return result;
  CompanyWriteScope write;
  if (!write.Began()) {
    LogError(LX_HERE, "AOLB::BatchDeleteAdvancedRules::failed to get DMTransaction ");
    return kAdvancedRuleStoreFailed;
  }
  // One scope holds the whole batch. The first real failure returns before Commit, so the deletes
  // made before it are not committed either.
  for (int32_t id : ids)
    if (!Deleted(IDBAdvancedOlbRules::Delete(id))) return kAdvancedRuleStoreFailed;
  return write.Commit() ? kAdvancedRuleOk : kAdvancedRuleStoreFailed;
}

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::DeleteAdvancedRule(int32_t ruleId) {
  CompanyWriteScope write;
  if (!write.Began()) return kAdvancedRuleStoreFailed;
  // A delete that fails is told: the caller would otherwise drop a rule the store still holds.
  bool deleted = Deleted(IDBAdvancedOlbRules::Delete(ruleId));
  // Ends the scope in both cases, committing only when the delete counted as done. The answer
  // needs both flags, since a delete that worked can still fail to be committed.
  bool kept = write.End(deleted);
  return deleted && kept ? kAdvancedRuleOk : kAdvancedRuleStoreFailed;
}

// Deletes the rules the vector points to, so they must come from new and have no other owner.
// Clearing the vector makes a second call harmless.
void COLBWorkflowDataProvider::FreeAdvancedRules(std::vector<CAdvancedRule*>& rules) {
  for (CAdvancedRule* rule : rules) delete rule;
  rules.clear();
}

// ---- reading ---------------------------------------------------------------------------------

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::QueryAllAdvancedRules(
    std::vector<CAdvancedRule*>& rules) {
  // Only empties the vector and does not delete what it points to: a caller that reuses a filled
  // one calls FreeAdvancedRules first.
  rules.clear();
  return QueryAdvancedRules(rules, false, 0);
}

enumAdvancedOLBWorkflow_Error COLBWorkflowDataProvider::QueryAdvancedRules(
    std::vector<CAdvancedRule*>& rules, bool byId, uint32_t ruleId) {
  // Rules are appended to what the vector holds. A failure does not take back those already read,
  // so the caller frees the vector whatever the answer is.
  enumAdvancedOLBWorkflow_Error result = kAdvancedRuleOk;
  // Ids are collected here and deleted after the loop, so that no rule is removed while the query
  // over the rules is still being walked.
  std::vector<int32_t> removals;
  try {
    // The order of this list fixes the column numbers used on the row below, from 0 for the rule
    // id to 12 for the grouping. A column put in the middle shifts all the reads after it.
    static const uint32_t kRuleColumns[] = {DQE::AdvRuleRuleId,
                                            DQE::AdvRuleRuleRank,
                                            DQE::AdvRuleRuleName,
                                            DQE::AdvRuleCustomerId,
                                            DQE::AdvRuleVendorId,
                                            DQE::AdvRuleEmployeeId,
                                            DQE::AdvRuleOtherId,
                                            DQE::AdvRuleUserAccountId,
                                            DQE::AdvRuleClassId,
                                            DQE::AdvRuleCustomerJobId,
                                            DQE::AdvRuleIsActive,
                                            DQE::AdvRuleRuleType,
                                            DQE::AdvRuleConditionGroupingLogic};
    DQEWrapper query;
    bool built = true;
    for (uint32_t column : kRuleColumns) built = built && query.SetSelect(column).Succeeded();
    if (byId)
      built = built && query.SetStatement(DQE::AdvRuleRuleId, DQE::kEqual, ruleId).Succeeded();
    if (!built || query.DoQuery().Failed()) {
      LogError(LX_HERE, "AOLB::QueryAdvancedRules::Query Execution failed");
      result = kAdvancedRuleStoreFailed;
    } else if (query.ResultExists()) {
      for (const DQEResult* row = query.First(); row; row = query.Next()) {
        // Held by a unique_ptr until it is complete, so that a continue, a break or an exception
        // frees the half-built rule.
        auto rule = std::make_unique<CAdvancedRule>();
        auto id = static_cast<int32_t>(row->GetUnsignedLong(0));
        rule->SetId(id);
        rule->SetRank(row->GetInt(1));
        rule->SetName(row->GetString(2));
        bool referenced = false;
        Util::TString name;
        int32_t payee = 0;
        // Stops at the first nonzero of customer, vendor, employee and other. With 0, 17, 0, 0 in
        // columns 3 to 6, the payee is 17, found in column 4; with all four at 0, VisibleName
        // answers false.
        for (int column = 3; column <= 6 && payee == 0; ++column) payee = row->GetInt(column);
        if (VisibleName(payee, name)) {
          rule->SetPayeeRecNum(payee);
          rule->SetPayeeName(name);
          referenced = true;
        }
        int32_t account = row->GetInt(7);
        if (VisibleAccount(account, name)) {
          rule->SetAccountRecNum(account);
          rule->SetAccount(name);
          referenced = true;
        }
        int32_t cls = row->GetInt(8);
        if (VisibleClass(cls, name)) {
          rule->SetClassRecNum(cls);
          rule->SetClass(name);
          referenced = true;
        }
        int32_t job = row->GetInt(9);
        if (VisibleName(job, name)) {
          rule->SetCustomerJobRecNum(job);
          rule->SetCustomerJob(name);
          referenced = true;
        }
        // One visible reference is enough to keep the rule. If its account is gone but its class
        // is visible, it is returned with an empty account.
        if (!referenced) {
          removals.push_back(id);
          continue;
        }
        // Inactive rules are returned as well; the flag is only passed on, so a caller that wants
        // active ones must test it.
        rule->SetStatus(row->GetBoolean(10));
        rule->m_ruleApplyType = row->GetSmallInt(11);
        rule->m_applyForAllCondition = row->GetSmallInt(12);

        DQEWrapper conditions;
        if (conditions.SetSelect(DQE::AdvConditionConditionId).Failed() ||
            conditions.SetSelect(DQE::AdvConditionType).Failed() ||
            conditions.SetSelect(DQE::AdvConditionOperation).Failed() ||
            conditions.SetSelect(DQE::AdvConditionValue).Failed() ||
            conditions.SetStatement(DQE::AdvConditionRuleId, DQE::kEqual, id).Failed() ||
            conditions.DoQuery().Failed()) {
          LogError(LX_HERE,
                   "AOLB::QueryAdvancedRules::Exception while fetching conditions for rule with "
                   "ruleId = %d from database",
                   id);
          result = kAdvancedRuleStoreFailed;
          // A failed query does not prove that the rule has no conditions, so the rule is not put
          // up for removal. The whole read ends as failed instead, with the rules before this one
          // still in the vector.
          break;
        }
        // Reached only when the query itself worked, so an empty result really means a rule
        // without conditions.
        if (!conditions.ResultExists()) {
          LogError(LX_HERE,
                   "AOLB::QueryAdvancedRules::No conditions present for rule with ruleId = %ld",
                   static_cast<long>(id));
          removals.push_back(id);
          continue;
        }
        for (const DQEResult* c = conditions.First(); c; c = conditions.Next()) {
          auto condition = std::make_unique<CAdvancedRuleCondition>();
          condition->SetConditionId(static_cast<int32_t>(c->GetUnsignedLong(0)));
          condition->m_conditionType = c->GetSmallInt(1);
          condition->m_conditionRuleType = c->GetSmallInt(2);
          condition->SetValue(c->GetString(3));
          rule->AddCondition(condition.release());
        }
        // From here the caller owns the rule.
        rules.push_back(rule.release());
      }
    }
  } catch (const std::exception&) {
    // Rules already in the vector stay there, and the removals collected before the exception are
    // still carried out below.
    LogError(LX_HERE, "AOLB::QueryAdvancedRules::Exception while fetching rules from database");
    result = kAdvancedRuleStoreFailed;
  }
  // The store heals: what a read cannot use is removed, one host transaction each.
  for (int32_t id : removals) {
    CompanyWriteScope write;
    // A removal that fails does not change the answer of the read; the record stays in the store,
    // and the next read meets it again.
    if (write.Began()) write.End(Deleted(IDBAdvancedOlbRules::Delete(id)));
  }
  return result;
}
