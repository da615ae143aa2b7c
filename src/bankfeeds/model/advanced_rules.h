// Advanced rules: what a rule sets on the downloaded transactions that meet its conditions,
// and the JSON documents in which rules travel to and from the front end.
#pragma once

#include <cstdint>
#include <vector>

#include "host/utilcore/tstring.h"

enum enumAdvancedOLBWorkflow_Error : int32_t {
  kAdvancedRuleOk = 0,
  kAdvancedRuleSetupFailed = -401,
  kAdvancedRuleCannotWrite = -402,
  kAdvancedRuleCannotRead = -403,
  kAdvancedRuleIncomplete = -404,
  kAdvancedRuleStoreFailed = -405,
};

class CAdvancedRuleCondition {
 public:
  int32_t GetConditionId() const { return m_conditionId; }
  void SetConditionId(int32_t id) { m_conditionId = id; }
  const Util::TString& GetValue() const { return m_value; }
  void SetValue(const Util::TString& value) { m_value = value; }

  int32_t m_conditionType = 0;      // 1 payee text, 2 memo, 3 amount
  int32_t m_conditionRuleType = 0;  // 1-5 text tests, 6-8 amount tests

 private:
  int32_t m_conditionId = -1;
  Util::TString m_value;
};

// Owns its conditions.
class CAdvancedRule {
 public:
  CAdvancedRule() = default;
  CAdvancedRule(const CAdvancedRule&) = delete;
  CAdvancedRule& operator=(const CAdvancedRule&) = delete;
  ~CAdvancedRule() { ClearConditions(); }

  const Util::TString& GetName() const { return m_name; }
  void SetName(const Util::TString& name) { m_name = name; }
  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  int32_t GetRank() const { return m_rank; }
  void SetRank(int32_t rank) { m_rank = rank; }
  bool GetStatus() const { return m_status; }
  void SetStatus(bool active) { m_status = active; }

  const Util::TString& GetPayeeName() const { return m_payeeName; }
  void SetPayeeName(const Util::TString& name) { m_payeeName = name; }
  const Util::TString& GetAccount() const { return m_account; }
  void SetAccount(const Util::TString& name) { m_account = name; }
  const Util::TString& GetClass() const { return m_class; }
  void SetClass(const Util::TString& name) { m_class = name; }
  const Util::TString& GetCustomerJob() const { return m_customerJob; }
  void SetCustomerJob(const Util::TString& name) { m_customerJob = name; }

  int32_t GetPayeeRecNum() const { return m_payeeRecNum; }
  void SetPayeeRecNum(int32_t recNum) { m_payeeRecNum = recNum; }
  int32_t GetAccountRecNum() const { return m_accountRecNum; }
  void SetAccountRecNum(int32_t recNum) { m_accountRecNum = recNum; }
  int32_t GetClassRecNum() const { return m_classRecNum; }
  void SetClassRecNum(int32_t recNum) { m_classRecNum = recNum; }
  int32_t GetCustomerJobRecNum() const { return m_customerJobRecNum; }
  void SetCustomerJobRecNum(int32_t recNum) { m_customerJobRecNum = recNum; }

  // The rule takes the condition over.
  void AddCondition(CAdvancedRuleCondition* condition) { m_conditions.push_back(condition); }
  void ClearConditions();
  // The conditions stay the rule's.
  std::vector<CAdvancedRuleCondition*> GetConditions() const { return m_conditions; }

  int32_t m_ruleApplyType = 0;         // 1 amounts of 0 or more, 2 of 0 or less, else all
  int32_t m_applyForAllCondition = 0;  // 2 every condition must hold, else one

 private:
  Util::TString m_name;
  int32_t m_id = -1;
  int32_t m_rank = -1;
  bool m_status = true;
  int32_t m_payeeRecNum = -1;
  int32_t m_accountRecNum = -1;
  int32_t m_classRecNum = -1;
  int32_t m_customerJobRecNum = -1;
  Util::TString m_payeeName;
  Util::TString m_account;
  Util::TString m_class;
  Util::TString m_customerJob;
  std::vector<CAdvancedRuleCondition*> m_conditions;
};

// The rules document and the id list. Documents are UTF-8 JSON; the rules' texts are host
// text.
class CAdvancedBankFeedsJSONConverterRuleEngine {
 public:
  static CAdvancedBankFeedsJSONConverterRuleEngine* GetInstance();

  // The rules, last first; the output is left alone on failure (-402).
  enumAdvancedOLBWorkflow_Error CreateJSONFromRuleObject(const std::vector<CAdvancedRule*>& rules,
                                                         Util::TString& document);
  // Appends a new rule per element of "RulesList" (the caller owns them); -403 for a document
  // that is no JSON, lacks a key or holds a bad number or status, the rules read before it
  // staying in the output.
  enumAdvancedOLBWorkflow_Error ConvertJSONToRuleObject(const Util::TString& document,
                                                        std::vector<CAdvancedRule*>& rules);
  enumAdvancedOLBWorkflow_Error GetRuleIdListFromJson(const Util::TString& document,
                                                      std::vector<int32_t>& ids);

  // The escape of the names of list elements in the document, and its reverse.
  static Util::TString EscapeElementName(const Util::TString& name);
  static Util::TString UnescapeElementName(const Util::TString& text);

 private:
  CAdvancedBankFeedsJSONConverterRuleEngine() = default;
};
