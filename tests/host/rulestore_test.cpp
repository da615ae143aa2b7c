// The advanced-rule store: records written inside a data-manager transaction land on commit
// and not on abort, ids are never handed out twice, and a rule's conditions go with it.
#include "host/rulestore.h"

#include <gtest/gtest.h>

#include "host/olbstore.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

using DMAdvancedOlbRuleConditions::IDBAdvancedOlbRuleConditions;
using DMAdvancedOlbRules::IDBAdvancedOlbRules;

class RuleStoreTest : public LxTest::HostFixture {
 protected:
  static int32_t AddRule(const char* name, DBMgr::DMTransaction* transaction = nullptr) {
    IDBAdvancedOlbRules rule;
    rule.SetRuleName(name);
    rule.SetVendorId(7);
    EXPECT_TRUE(rule.Add(transaction).Succeeded());
    return rule.GetRuleId();
  }
  static int32_t AddCondition(int32_t ruleId, const char* value) {
    IDBAdvancedOlbRuleConditions condition;
    condition.SetRuleId(ruleId);
    condition.SetConditionType(1);
    condition.SetConditionOperation(2);
    condition.SetConditionValue(value);
    EXPECT_TRUE(condition.Add().Succeeded());
    return condition.GetConditionId();
  }
};

TEST_F(RuleStoreTest, WritesInATransactionLandOnCommitOnly) {
  DBMgr::DMTransaction aborted;
  ASSERT_TRUE(aborted.Begin().Succeeded());
  int32_t undone = AddRule("Undone", &aborted);
  ASSERT_TRUE(aborted.Rollback().Succeeded());
  IDBAdvancedOlbRules read;
  EXPECT_EQ(read.Load(undone).GetCode(), DBMgr::kDMRecordNotFound);
  // A transaction that ended takes no more writes.
  IDBAdvancedOlbRules late;
  late.SetRuleName("Late");
  EXPECT_EQ(late.Add(&aborted).GetCode(), DBMgr::kDMTransactionEnded);

  DBMgr::DMTransaction kept;
  ASSERT_TRUE(kept.Begin().Succeeded());
  int32_t id = AddRule("Caf\xE9 \xB7", &kept);
  ASSERT_TRUE(kept.Commit().Succeeded());
  ASSERT_TRUE(read.Load(id).Succeeded());
  EXPECT_EQ(read.GetRuleName(), "Caf\xE9 \xB7");
  EXPECT_EQ(read.GetVendorId(), 7);
}

TEST_F(RuleStoreTest, IdsAreNeverUsedTwiceAndConditionsGoWithTheirRule) {
  int32_t first = AddRule("First");
  int32_t last = AddRule("Last");
  int32_t kept = AddCondition(first, "A");
  AddCondition(last, "B");
  AddCondition(last, "C");
  ASSERT_TRUE(IDBAdvancedOlbRules::Delete(last).Succeeded());
  EXPECT_EQ(IDBAdvancedOlbRules::Delete(last).GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(Host::CompanyTableRows("adv_rule_conditions").size(), 1u);

  int32_t next = AddRule("Next");
  EXPECT_GT(next, last);
  EXPECT_GT(AddCondition(next, "D"), kept + 2);
  // An id given by the caller must be new as well.
  IDBAdvancedOlbRules reused;
  reused.SetRuleId(last);
  EXPECT_EQ(reused.Add().GetCode(), DBMgr::kDMUniqueKeyTaken);

  // A condition names a stored rule; changes name a stored record.
  IDBAdvancedOlbRuleConditions stray;
  stray.SetRuleId(last);
  stray.SetConditionValue("X");
  EXPECT_EQ(stray.Add().GetCode(), DBMgr::kDMRecordNotFound);
  IDBAdvancedOlbRules absent;
  absent.SetRuleId(last);
  EXPECT_EQ(absent.Update().GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(IDBAdvancedOlbRules().Update().GetCode(), DBMgr::kDMNoKey);
}

}  // namespace
