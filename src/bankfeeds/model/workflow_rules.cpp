// The advanced rules the workflow data holds for the centre: owned here from the moment they
// are handed over, and checked against the lists before they are shown.
#include <algorithm>

#include "host/listlib.h"
#include "host/txnlib.h"

#include "bankfeeds/model/workflow_data.h"

// Keeps the advanced rules as raw pointers that this object owns, so each path that drops a rule
// from the list also deletes it. Adding does not look for a duplicate id; removing and replacing
// act on the first rule of an id, finding on the last. The check against the lists also writes to
// the rule, and both finding and purging go through it.
COLBWorkflowData::~COLBWorkflowData() {
  for (CAdvancedRule* rule : m_advancedRules) delete rule;
}

void COLBWorkflowData::AddAdvancedRule(CAdvancedRule* rule) {
  if (rule != nullptr) m_advancedRules.push_back(rule);
}

void COLBWorkflowData::RemoveAdvancedRule(const int32_t& id) {
  auto it = std::find_if(m_advancedRules.begin(), m_advancedRules.end(),
                         [&](const CAdvancedRule* rule) { return rule->GetId() == id; });
  if (it == m_advancedRules.end()) return;
  delete *it;
  m_advancedRules.erase(it);
}

void COLBWorkflowData::ReplaceAdvancedRule(CAdvancedRule* rule) {
  if (rule == nullptr) return;
  for (CAdvancedRule*& held : m_advancedRules) {
    if (held->GetId() != rule->GetId()) continue;
    // Handing back the pointer already held must not delete it, or the list would keep a dangling
    // rule.
    if (held != rule) delete held;
    held = rule;
    return;
  }
}

CAdvancedRule* COLBWorkflowData::FindValidAdvancedRule(const int32_t& id) {
  for (auto it = m_advancedRules.rbegin(); it != m_advancedRules.rend(); ++it)
    if ((*it)->GetId() == id) return AreAdvancedRuleItemsValid(*it) ? *it : nullptr;
  return nullptr;
}

// One visible element is enough. With a deleted payee and a visible account, the payee name
// becomes empty, its record number -1, and the answer is still true. Because of the -1, later
// checks skip that element.
bool COLBWorkflowData::AreAdvancedRuleItemsValid(CAdvancedRule* rule) {
  if (rule == nullptr) return false;
  bool valid = false;
  auto name = [&](int32_t recNum, void (CAdvancedRule::*setName)(const Util::TString&),
                  void (CAdvancedRule::*setRecNum)(int32_t)) {
    if (recNum <= 0) return;
    CName element(recNum);
    if (element.IsValid() && !element.GetDeleted() && !element.GetIsHidden()) {
      ((*rule).*setName)(element.GetQualifiedName());
      valid = true;
    } else {
      ((*rule).*setName)(Util::TString());
      ((*rule).*setRecNum)(-1);
    }
  };
  name(rule->GetPayeeRecNum(), &CAdvancedRule::SetPayeeName, &CAdvancedRule::SetPayeeRecNum);
  if (rule->GetAccountRecNum() > 0) {
    CAccnt account(rule->GetAccountRecNum(), 1);
    if (account.IsValid() && !account.GetDeleted() && !account.GetIsHidden()) {
      rule->SetAccount(account.GetQualifiedName());
      valid = true;
    } else {
      rule->SetAccount(Util::TString());
      rule->SetAccountRecNum(-1);
    }
  }
  if (rule->GetClassRecNum() > 0) {
    CClass cls(rule->GetClassRecNum(), 1);
    if (cls.IsValid() && !cls.GetIsHidden()) {
      rule->SetClass(cls.GetName());
      valid = true;
    } else {
      rule->SetClass(Util::TString());
      rule->SetClassRecNum(-1);
    }
  }
  name(rule->GetCustomerJobRecNum(), &CAdvancedRule::SetCustomerJob,
       &CAdvancedRule::SetCustomerJobRecNum);
  return valid;
}

// The reference returned is the held list itself, not a copy, so it changes with later calls.
std::vector<CAdvancedRule*>& COLBWorkflowData::PurgeInvalidAdvancedRules() {
  std::vector<CAdvancedRule*> kept;
  for (CAdvancedRule* rule : m_advancedRules) {
    if (AreAdvancedRuleItemsValid(rule))
      kept.push_back(rule);
    else
      delete rule;
  }
  m_advancedRules.swap(kept);
  return m_advancedRules;
}

void COLBWorkflowData::ClearAdvancedRules(std::vector<CAdvancedRule*>& rules) {
  if (&rules == &m_advancedRules) return;  // the list handed back in: nothing to take over
  std::vector<CAdvancedRule*> old;
  old.swap(m_advancedRules);
  // A rule that is in both lists survives, since it is about to be held again. Afterwards the
  // caller's vector has the same pointers, but this object deletes them.
  for (CAdvancedRule* rule : old)
    if (std::find(rules.begin(), rules.end(), rule) == rules.end()) delete rule;
  m_advancedRules = rules;
}
