// The workflow's rule commands over a company file and the stand-in bridge: each command of the
// Rules List with what it leaves in the alias store, the new rules re-applied to the open list
// after the queue drained, the renaming-rule preference, the advanced rules kept in step with
// their store, and the contains-alias learned from a recorded payee with its exclusions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/aliasstore.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/toollib/records.h"
#include "hostenv/company.h"
#include "hostenv/log_capture.h"
#include "hostenv/messages.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "hostenv/company_doors.h"
#include "matching/alias_store.h"
#include "matching/matching_fixture.h"

namespace LxTest {
namespace {

std::string Rule(const std::string& condition, const std::string& rename,
                 const std::string& id = "0") {
  return "<TxnMappingRule Id=\"" + id + "\" RuleName=\"R\"><Conditions>" +
         "<Condition type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\" " +
         "value=\"" + condition + "\"/></Conditions><Actions><Action type=\"Rename\" value=\"" +
         rename + "\"/></Actions></TxnMappingRule>";
}

std::string AliasTable(const std::vector<std::vector<std::string>>& rows) {
  const char* columns[] = {"Action",       "AliasName", "Rule",         "LXLongName",
                           "AliasNameOld", "RuleOld",   "LXLongNameOld"};
  std::string xml = "<OLBWorkflowDataType>";
  for (const auto& row : rows) {
    xml += "<Aliases>";
    for (size_t i = 0; i < row.size(); ++i)
      xml += std::string("<") + columns[i] + ">" + row[i] + "</" + columns[i] + ">";
    xml += "</Aliases>";
  }
  return xml + "</OLBWorkflowDataType>";
}

class WorkflowRulesTest : public MatchingFixture {
 protected:
  void SetUp() override {
    MatchingFixture::SetUp();
    COLBWorkflowMasterController::DeleteInstance();
    SetNetBridgeFolder(LX_LIB_DIR);
    checking_ = MakeAccount("Checking");
    MakeName("Harbor Rentals");
    MakeName("Power Co");
    ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  }
  void TearDown() override {
    Host::PumpMessages();
    COLBWorkflowMasterController::DeleteInstance();
    MatchingFixture::TearDown();
  }
  static COLBWorkflowMasterController& Controller() {
    return *COLBWorkflowMasterController::GetInstance();
  }
  static long Run(const char* command, const std::string& argument = "") {
    Util::TString text(argument.c_str());
    return Controller().ExecuteCmd(command, text);
  }
  // The name aliases kept, as "alias/type/name".
  static std::vector<std::string> Aliases() {
    AliasRecordList records;
    EXPECT_EQ(Controller().GetProvider().ReadAllAliasRecords(records), 0);
    std::vector<std::string> out;
    for (const auto& r : records)
      if (r->document.IsEmpty() || r->document == Util::TString(DMAlias::kConvertedMark))
        out.push_back(std::string(r->aliasName.c_str()) + "/" + std::to_string(r->aliasType) + "/" +
                      r->name.c_str());
    return out;
  }
  // The renaming rules kept, as "rename to: document".
  static std::vector<std::string> Rules() {
    AliasRuleList rules;
    Util::TString all;
    EXPECT_EQ(Controller().GetProvider().ReadTxnMappingRules(rules, all), 0);
    std::vector<std::string> out;
    for (const auto& rule : rules) out.push_back(rule->GetRenameText().c_str());
    return out;
  }
  uint32_t Stored(int64_t cents, const char* payee) {
    OnlineStmtTxTag row = MatchingFixture::Row(Day(-3), cents, payee);
    DMOnlineBanking::IDBOnlineBankingTxn record;
    CopyTransactionToRecord(&row, CAccnt(checking_), &record);
    EXPECT_GE(record.Add().GetCode(), 0);
    return row.TxnId;
  }

  int32_t checking_ = 0;
};

TEST_F(WorkflowRulesTest, UpdateLXAliasesAppliesRowsInOrderAndStopsAtTheFirstRefusal) {
  EXPECT_EQ(Run("UpdateLXAliases", AliasTable({{"ADD", "HARBOR", "Contains", "Harbor Rentals"},
                                               {"ADD", "POWER", "Starts With", "Power Co"}})),
            0);
  EXPECT_EQ(Aliases(), (std::vector<std::string>{"HARBOR/2/Harbor Rentals", "POWER/4/Power Co"}));
  // UPDATE of an alias not kept adds the new one; DELETE removes one.
  EXPECT_EQ(Run("UpdateLXAliases", AliasTable({{"UPDATE", "ELECTRIC", "Ends With", "Power Co",
                                                "GONE", "Contains", "Power Co"},
                                               {"DELETE", "POWER", "Starts With", "Power Co"}})),
            0);
  EXPECT_EQ(Aliases(),
            (std::vector<std::string>{"HARBOR/2/Harbor Rentals", "ELECTRIC/8/Power Co"}));
  struct Case {
    const char* what;
    std::vector<std::string> bad;
    long expected;
  };
  const Case kCases[] = {
      {"an action of no known name", {"RENAME", "X", "Contains", "Power Co"}, -129},
      {"a name the list lacks", {"ADD", "X", "Contains", "Nobody"}, -144},
      {"an alias kept already", {"ADD", "HARBOR", "Contains", "Harbor Rentals"}, -142},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The row before the refused one stays done.
    EXPECT_EQ(Run("UpdateLXAliases", AliasTable({{"ADD", "FIRST", "Contains", "Harbor Rentals"},
                                                 c.bad,
                                                 {"ADD", "AFTER", "Contains", "Power Co"}})),
              c.expected);
    std::vector<std::string> kept = Aliases();
    EXPECT_NE(std::find(kept.begin(), kept.end(), "FIRST/2/Harbor Rentals"), kept.end());
    EXPECT_EQ(std::find(kept.begin(), kept.end(), "AFTER/2/Power Co"), kept.end());
    Run("UpdateLXAliases", AliasTable({{"DELETE", "FIRST", "Contains", "Harbor Rentals"}}));
  }
}

// An alias of the names list is one of the bank feeds too, and an exact one of the bank feeds
// one of the names list: added or deleted either way, it is seen both ways, as a renaming rule
// once the bank feeds' aliases were converted.
TEST_F(WorkflowRulesTest, AnAliasAddedOrDeletedEitherWayIsSeenBothWays) {
  using OnlineBanking::Alias;
  using OnlineBanking::AliasMgr;
  CName harbor;
  ASSERT_TRUE(harbor.StringToItem("Harbor Rentals"));
  // Before the one-time conversion, one of the names list waits for it with the others.
  ASSERT_TRUE(AliasMgr::AddAlias("HBR RENT", harbor.GetRecNum()));
  EXPECT_EQ(Aliases(), std::vector<std::string>{"hbr rent/16/Harbor Rentals"});
  EXPECT_TRUE(Rules().empty());
  ASSERT_EQ(Controller().GetProvider().ConvertAliasesOnce(), 0);
  EXPECT_EQ(Rules(), std::vector<std::string>{"Harbor Rentals"});
  // After it, one added either way is a rule at once; an exact one of the bank feeds is one of
  // the names list too, one that contains a text the bank feeds' alone.
  ASSERT_TRUE(AliasMgr::AddAlias("harbor rentals llc", harbor.GetRecNum()));
  EXPECT_EQ(
      Run("UpdateLXAliases", AliasTable({{"ADD", "POWER CO ONLINE", "Matches Exactly", "Power Co"},
                                         {"ADD", "PWR", "Contains", "Power Co"}})),
      0);
  EXPECT_EQ(Rules(),
            (std::vector<std::string>{"Harbor Rentals", "Harbor Rentals", "Power Co", "Power Co"}));
  EXPECT_TRUE(Alias::Exists("power co online"));
  EXPECT_FALSE(Alias::Exists("pwr"));
  // Deleted either way, it is gone both ways, with the rule it made.
  Alias("hbr rent", harbor.GetRecNum(), 0).DeleteFromDisk();
  EXPECT_EQ(Run("UpdateLXAliases",
                AliasTable({{"DELETE", "POWER CO ONLINE", "Matches Exactly", "Power Co"}})),
            0);
  EXPECT_FALSE(Alias::Exists("power co online"));
  EXPECT_EQ(Rules(), (std::vector<std::string>{"Harbor Rentals", "Power Co"}));
  EXPECT_EQ(Aliases(),
            (std::vector<std::string>{"harbor rentals llc/16/Harbor Rentals", "PWR/2/Power Co"}));
}

// An exact alias of the names list changed in the bank feeds is changed in the names list too,
// so that the next load does not bring the old one back.
TEST_F(WorkflowRulesTest, AnExactAliasUpdatedInTheBankFeedsStaysChangedAtTheNextLoad) {
  using OnlineBanking::Alias;
  CName harbor;
  ASSERT_TRUE(harbor.StringToItem("Harbor Rentals"));
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias("hbr rent", harbor.GetRecNum()));
  ASSERT_EQ(Controller().GetProvider().ConvertAliasesOnce(), 0);
  ASSERT_EQ(Run("UpdateLXAliases",
                AliasTable({{"ADD", "POWER CO ONLINE", "Matches Exactly", "Power Co"}})),
            0);
  ASSERT_TRUE(Alias::Exists("power co online"));
  EXPECT_EQ(
      Run("UpdateLXAliases", AliasTable({{"UPDATE", "POWER CO WEB", "Matches Exactly", "Power Co",
                                          "POWER CO ONLINE", "Matches Exactly", "Power Co"}})),
      0);
  EXPECT_FALSE(Alias::Exists("power co online"));
  EXPECT_TRUE(Alias::Exists("power co web"));
  ASSERT_EQ(Controller().GetProvider().TakeClassicAliases(), 0);  // as the next load does
  EXPECT_EQ(Aliases(),
            (std::vector<std::string>{"hbr rent/16/Harbor Rentals", "POWER CO WEB/1/Power Co"}));
  EXPECT_EQ(Rules(), (std::vector<std::string>{"Harbor Rentals", "Power Co"}));
}

// An exact alias added in the bank feeds lands with its rule and its names-list alias, or not at
// all, whatever write the file refuses.
TEST_F(WorkflowRulesTest, AnExactAliasAddedLandsWholeOrNotAtAll) {
  using OnlineBanking::Alias;
  CName harbor;
  ASSERT_TRUE(harbor.StringToItem("Harbor Rentals"));
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias("hbr rent", harbor.GetRecNum()));
  ASSERT_EQ(Controller().GetProvider().ConvertAliasesOnce(), 0);
  const std::vector<std::string> aliases = Aliases();
  const std::vector<std::string> rules = Rules();
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 100);
    SCOPED_TRACE(n);
    Host::FailNthWrite(n);
    long result = Run("UpdateLXAliases",
                      AliasTable({{"ADD", "POWER CO ONLINE", "Matches Exactly", "Power Co"}}));
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (result == 0) {
      EXPECT_TRUE(Alias::Exists("power co online"));
      EXPECT_EQ(Rules().size(), rules.size() + 1);
      EXPECT_EQ(Aliases().size(), aliases.size() + 1);
      Run("UpdateLXAliases",
          AliasTable({{"DELETE", "POWER CO ONLINE", "Matches Exactly", "Power Co"}}));
    } else {
      EXPECT_FALSE(Alias::Exists("power co online"));
      EXPECT_EQ(Rules(), rules);
    }
    EXPECT_EQ(Aliases(), aliases);
    if (!fired) {
      EXPECT_EQ(result, 0);
      break;
    }
  }
}

// The alias of the names list and the bank feeds' rule land together whatever write fails; an
// alias an older file kept without its twin is taken where the bank feeds convert theirs, a
// stale one (of a name deleted since) is not.
TEST_F(WorkflowRulesTest, AClassicAliasAndItsTwinLandTogetherAndOldOnesAreTaken) {
  using OnlineBanking::Alias;
  CName harbor;
  ASSERT_TRUE(harbor.StringToItem("Harbor Rentals"));
  ASSERT_TRUE(OnlineBanking::AliasMgr::AddAlias("first", harbor.GetRecNum()));
  ASSERT_EQ(Controller().GetProvider().ConvertAliasesOnce(), 0);
  const std::vector<std::string> before = Rules();
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 100);
    SCOPED_TRACE(n);
    Host::FailNthWrite(n);
    bool added = OnlineBanking::AliasMgr::AddAlias("second", harbor.GetRecNum());
    bool fired = Host::InjectedWriteFailed();
    Host::FailNthWrite(0);
    if (!fired) {
      EXPECT_TRUE(added);
      EXPECT_EQ(Rules().size(), before.size() + 1);
      break;
    }
    EXPECT_FALSE(added);
    EXPECT_FALSE(Alias::Exists("second"));
    EXPECT_EQ(Rules(), before);
  }

  // Records of type 34 as an older release left them: one current, one of a stamp gone.
  for (const auto& [key, stamp] : {std::pair<const char*, int32_t>{"old one", 0},
                                   std::pair<const char*, int32_t>{"stale", 1}}) {
    int32_t written = CName(harbor.GetRecNum()).GetTimeStamp() + stamp;
    unsigned char data[8] = {};
    std::memcpy(data, &written, sizeof written);
    ASSERT_TRUE(DBStrRecord(Alias::kRecordType, key, harbor.GetRecNum()).Write(data, sizeof data));
  }
  ASSERT_EQ(Controller().GetProvider().ConvertAliasesOnce(), 0);
  std::vector<std::string> kept = Aliases();
  EXPECT_NE(std::find(kept.begin(), kept.end(), "old one/16/Harbor Rentals"), kept.end());
  EXPECT_EQ(std::find(kept.begin(), kept.end(), "stale/16/Harbor Rentals"), kept.end());
  EXPECT_EQ(Rules().size(), before.size() + 2);
}

TEST_F(WorkflowRulesTest, RenamingRuleCommandsKeepTheStoreAndTheTestCommandsTheirAlias) {
  EXPECT_EQ(Run("AddLXAliases", Rule("HARBOR", "Harbor Rentals")), 0);
  EXPECT_TRUE(Controller().NamesChanged());
  ASSERT_EQ(Rules(), std::vector<std::string>{"Harbor Rentals"});
  AliasRuleList rules;
  Util::TString all;
  Controller().GetProvider().ReadTxnMappingRules(rules, all);
  std::string id = rules.front()->GetRuleId().c_str();
  EXPECT_EQ(Run("EditLXAlias", Rule("HARBOR", "Power Co", id)), 0);
  EXPECT_EQ(Rules(), std::vector<std::string>{"Power Co"});
  EXPECT_EQ(Run("DeleteLXAlias", Rule("HARBOR", "Power Co", id)), 0);
  EXPECT_TRUE(Rules().empty());
  EXPECT_NE(Run("AddLXAliases", "<TxnMappingRule"), 0);
  EXPECT_TRUE(Rules().empty());

  // The test commands work on their one alias, whose name must be in the list.
  EXPECT_EQ(Run("AddAlias"), -144);
  MakeName("TestLXName");
  EXPECT_EQ(Run("AddAlias"), 0);
  EXPECT_EQ(Run("AddAlias"), -142);
  EXPECT_EQ(Run("UpdateAlias"), 0);
  EXPECT_EQ(Aliases(), std::vector<std::string>{"TestAliasName/1/TestLXName"});
  EXPECT_EQ(Run("DeleteAlias"), 0);
  EXPECT_TRUE(Aliases().empty());
  for (const char* read : {"ReadAllAliases", "ReadLXNameByAliasName"})
    EXPECT_EQ(Run(read), kWorkflowUnknownCommand) << read;

  // A store write asks the user's right to the bank feeds.
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, false));
  EXPECT_EQ(Run("AddLXAliases", Rule("HARBOR", "Harbor Rentals")), kWorkflowNoRight);
  EXPECT_EQ(Run("AddAlias"), kWorkflowNoRight);
  EXPECT_TRUE(Rules().empty());
  EXPECT_TRUE(Aliases().empty());
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, true));
}

TEST_F(WorkflowRulesTest, NewRulesReachTheOpenListOnceTheQueueDrained) {
  uint32_t row = Stored(-4500, "HARBOR RENTALS 7781");
  ASSERT_EQ(Controller().StartWorkflow(checking_), 0);
  Controller().SetTransactionsListFormOpen(true);
  Host::TakeLogLines();
  EXPECT_EQ(Run("AddLXAliasesAndApplyDelta", Rule("HARBOR", "Harbor Rentals")), 0);
  CDownloadedTxnItem item;
  ASSERT_EQ(Controller().GetWorkflowData()->GetDownloadedTxnByID(static_cast<int32_t>(row), item),
            0);
  EXPECT_TRUE(item.namedBy.IsEmpty());  // not before the queue drained
  Host::PumpMessages();
  ASSERT_EQ(Controller().GetWorkflowData()->GetDownloadedTxnByID(static_cast<int32_t>(row), item),
            0);
  EXPECT_EQ(std::string(item.lxLongName.c_str()), "Harbor Rentals");
  EXPECT_TRUE(
      Host::LogContains("HandleOLBWorkflowNotification \"\" document <OLBWorkflowDataType"));
  EXPECT_TRUE(Controller().GetProvider().GetNewAliasRules().empty());

  // With the list closed the rule is stored and nothing is pushed.
  Controller().SetTransactionsListFormOpen(false);
  Host::TakeLogLines();
  EXPECT_EQ(Run("AddLXAliasesAndApplyDelta", Rule("POWER", "Power Co")), 0);
  Host::PumpMessages();
  EXPECT_FALSE(Host::LogContains("HandleOLBWorkflowNotification"));
  EXPECT_EQ(Rules().size(), 2u);
}

TEST_F(WorkflowRulesTest, PreferenceNamesAndTheRulesListsClose) {
  EXPECT_EQ(Run("setTNARuleToPrefs", "rule <text> & more"), 0);
  Util::TString text;
  EXPECT_EQ(Controller().ExecuteCmd("getTNARulefromPrefs", text), 0);
  EXPECT_EQ(std::string(text.c_str()), "rule <text> & more");

  Util::TString names("Harbor Rentals::Nobody::Power Co::Ghost::");
  EXPECT_EQ(Controller().ExecuteCmd("ValidateLXNames", names), 0);
  EXPECT_EQ(std::string(names.c_str()), "::Nobody::Ghost");

  EXPECT_EQ(Run("CloseAliasMgmtUI"), -101);
  // With the transaction list still open, the workflow stays.
  Controller().SetRulesListFormOpen(true);
  Controller().SetTransactionsListFormOpen(true);
  EXPECT_EQ(Run("CloseAliasMgmtUI"), 0);
  EXPECT_NE(Controller().GetWorkflowData(), nullptr);
  EXPECT_EQ(Run("CloseAliasMgmtUI"), -101);
  Controller().SetRulesListFormOpen(true);
  Controller().SetTransactionsListFormOpen(false);
  EXPECT_EQ(Run("CloseAliasMgmtUI"), 0);
  EXPECT_EQ(Controller().GetWorkflowData(), nullptr);
}

TEST_F(WorkflowRulesTest, AdvancedRulesFollowTheirStoreAndAskTheRight) {
  MakeAccount("Utilities", kAccntTypeExpense);
  const std::string json =
      "{\"version\":\"1.0\",\"RulesList\":[{\"Name\":\"Power\",\"Id\":\"0\",\"Rank\":\"1\","
      "\"Status\":\"true\",\"PayeeName\":\"Power Co\",\"Account\":\"Utilities\",\"Class\":\"\","
      "\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"2\",\"RuleApplyType\":\"3\","
      "\"Conditions\":[{\"ConditionId\":\"0\",\"ConditionType\":\"1\",\"ConditionRuleType\":\"2\","
      "\"Value\":\"POWER\"}]}]}";
  long id = -1;
  ASSERT_EQ(Controller().AddOrModifyAdvancedRules(json.c_str(), &id), 0);
  ASSERT_GT(id, 0);
  Util::TString out;
  EXPECT_EQ(Controller().GetAdvancedRules(out), 0);
  EXPECT_NE(std::string(out.c_str()).find("\"Power\""), std::string::npos) << out.c_str();
  EXPECT_EQ(Controller().LoadAdvancedRuleById(static_cast<uint32_t>(id), out), 0);
  EXPECT_EQ(Controller().LoadAdvancedRuleById(static_cast<uint32_t>(id) + 50, out), -404);
  // Set up again when no workflow is held.
  Controller().CleanUp();
  EXPECT_EQ(Controller().LoadAdvancedRuleById(static_cast<uint32_t>(id), out), 0);

  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, false));
  for (long r : {Controller().GetAdvancedRules(out),
                 Controller().DeleteAdvancedRule(static_cast<uint32_t>(id)),
                 Controller().AddOrModifyAdvancedRules(json.c_str(), &id)})
    EXPECT_EQ(r, -401);
  ASSERT_TRUE(Host::SetUserRight(Host::UserName(), kBankFeedsFeature, 0, true));
  EXPECT_EQ(Controller().DeleteAdvancedRule(static_cast<uint32_t>(id)), 0);
  EXPECT_EQ(Controller().LoadAdvancedRuleById(static_cast<uint32_t>(id), out), -404);
}

TEST_F(WorkflowRulesTest, LearningAContainsAliasKeepsItsExclusions) {
  struct Case {
    const char* what;
    const char* payee;
    const char* exclude;  // ExcludeCheckRename, null: absent
    bool checkOnly;
    long expected;
    const char* learned;  // the alias text, null: none
  };
  const Case kCases[] = {
      {"a payee with its reference", "HARBOR RENTALS 7781", nullptr, false, 0, "HARBOR RENTALS"},
      {"covered by the rule just learned", "HARBOR RENTALS 9900", nullptr, false, 0, nullptr},
      {"covered, asked only", "MY HARBOR RENTALS", nullptr, true, -130, nullptr},
      {"a check payee", "CHECK 1042", nullptr, false, 0, nullptr},
      {"a check payee, excluded", "Check 1043", "1", false, 0, nullptr},
      {"a check payee allowed", "CHECK 1044", "0", false, 0, "CHECK"},
      {"cleaned to two characters", "AB 5521", nullptr, false, 0, nullptr},
      {"not covered, asked only", "POWER CO 31", nullptr, true, 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.exclude) {
      ASSERT_TRUE(
          DBPreferences::SetCompanyDBPreference("ExcludeCheckRename", c.exclude).Succeeded());
    }
    std::vector<std::string> before = Aliases();
    EXPECT_EQ(Controller().CreateRenamingRuleForPayee(c.payee, "", "Harbor Rentals", c.checkOnly),
              c.expected);
    std::vector<std::string> after = Aliases();
    if (!c.learned) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(std::find(after.begin(), after.end(), std::string(c.learned) + "/2/Harbor Rentals"),
              after.end());
  }
  // Each alias learned is a renaming rule recognition applies.
  EXPECT_EQ(Rules(), (std::vector<std::string>{"Harbor Rentals", "Harbor Rentals"}));

  // An alias kept already, whose rule went: -142, and nothing new.
  AliasRuleList rules;
  Util::TString all;
  Controller().GetProvider().ReadTxnMappingRules(rules, all);
  for (const auto& rule : rules) Controller().GetProvider().DeleteLXAlias(rule->GetRuleText());
  std::vector<std::string> kept = Aliases();
  EXPECT_EQ(
      Controller().CreateRenamingRuleForPayee("HARBOR RENTALS 1", "", "Harbor Rentals", false),
      -142);
  EXPECT_EQ(Aliases(), kept);
  EXPECT_TRUE(Rules().empty());
}

}  // namespace
}  // namespace LxTest
