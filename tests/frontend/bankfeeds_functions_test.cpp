// The bank-feeds functions of the flat interface: the advanced rules through the workflow's
// store, the workflow document and the confirmed match, and the credit-card statement handed
// over as OFX text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/listlib.h"
#include "host/utilcore/folders.h"
#include "hostenv/folders.h"

#include "frontend/flat_texts.h"
#include "frontend/frontend_support.h"
#include "lxonline/frontend.h"
#include "support/module_fixture.h"

namespace {

namespace fs = std::filesystem;
using LxTest::TakeLocal;

std::string Rule(int id) {
  return "{\"version\":\"1.0\",\"RulesList\":[{\"Name\":\"Groceries\",\"Id\":" +
         std::to_string(id) +
         ",\"Rank\":1,\"Status\":true,\"PayeeName\":\"Cash\",\"Account\":\"Checking\","
         "\"Class\":\"\",\"CustomerJob\":\"\",\"RuleApplyForAllCondition\":\"1\","
         "\"RuleApplyType\":\"3\",\"Conditions\":[{\"ConditionId\":\"0\",\"ConditionType\":\"1\","
         "\"ConditionRuleType\":\"2\",\"Value\":\"CASH\"}]}]}";
}

class BankFeedsFunctionsTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    CAccnt checking;
    checking.SetName("Checking");
    checking.SetType(kAccntTypeBank);
    ASSERT_TRUE(checking.Save());
    CName payee;
    ASSERT_TRUE(EdListQuickAddItem(payee, 0, "Cash"));
  }
};

TEST_F(BankFeedsFunctionsTest, RulesAreStoredReadAndDeleted) {
  int32_t id = -1;
  ASSERT_EQ(AddOrModifyAdvancedRules(Rule(0).c_str(), &id), 0);
  EXPECT_GT(id, 0);
  char* out = nullptr;
  ASSERT_EQ(GetAdvancedRules(&out), 0);
  std::string all = TakeLocal(out);
  EXPECT_EQ(all.rfind("{\"version\":\"1.0\",\"RulesList\":[", 0), 0u) << all;
  EXPECT_NE(all.find("\"Value\":\"CASH\""), std::string::npos);
  ASSERT_EQ(LoadAdvancedRuleById(&out, static_cast<uint32_t>(id)), 0);
  EXPECT_NE(TakeLocal(out).find("\"PayeeName\":\"Cash\""), std::string::npos);

  EXPECT_EQ(DeleteAdvancedRule(static_cast<uint32_t>(id)), 0);
  // An id no rule has: -404, and still an allocated text.
  EXPECT_EQ(LoadAdvancedRuleById(&out, static_cast<uint32_t>(id)), -404);
  EXPECT_EQ(TakeLocal(out), "");
  ASSERT_EQ(AddOrModifyAdvancedRules(Rule(0).c_str(), &id), 0);
  EXPECT_EQ(BatchDeleteAdvancedRules(("{\"IdList\":[" + std::to_string(id) + "]}").c_str()), 0);
  ASSERT_EQ(GetAdvancedRules(&out), 0);
  EXPECT_EQ(TakeLocal(out).find("Groceries"), std::string::npos);
  EXPECT_EQ(AddOrModifyAdvancedRules("not json", &id), -403);
}

TEST_F(BankFeedsFunctionsTest, WorkflowAnswersAreAlwaysAllocated) {
  char* document = getTransactions(9999, false);  // no workflow is open
  ASSERT_NE(document, nullptr);
  TakeLocal(document);
  EXPECT_FALSE(isIdxTxn());
  // Texts that are no numbers are 0; without an open workflow nothing is recorded.
  EXPECT_FALSE(SetOlbLxdtMatchedPairOnceConfirmMatch("x", nullptr));
}

TEST(StatementFileTextTest, TheBodyFollowsTheHeaderLiteralAtOnce) {
  const std::string kHeader =
      "OFXHEADER:100DATA:OFXSGMLVERSION:102SECURITY:NONEENCODING:USASCIICHARSET:1252"
      "COMPRESSION:NONEOLDFILEUID:NONENEWFILEUID:NONE";
  struct Case {
    const char* ofx;
    const char* body;
  };
  const Case kCases[] = {{"<?xml version=\"1.0\"?><OFX><A>1</A></OFX>", "<OFX><A>1</A></OFX>"},
                         {"no tags at all", ""},
                         {"ends here>", ""},
                         {"", ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ofx);
    EXPECT_EQ(StatementFileText(c.ofx), kHeader + c.body);
  }
}

TEST_F(BankFeedsFunctionsTest, TheStatementFileIsPrivateAndGoesAfterTheImport) {
  // Nothing is written under the installation, which may be read-only: a file that stands in
  // the way of its folders there changes nothing.
  struct Installation {
    std::string shipped = Host::InstallDir();
    ~Installation() { Host::SetInstallDir(shipped); }
  } restored;
  const fs::path install = dir_.File("install");
  fs::create_directories(install);
  std::ofstream((install / "components").string()) << "read-only installation";
  Host::SetInstallDir(install.string());
  const fs::path folder = Host::SettingsDir() + "/components/olb";
  // Not importable (no online bank): whatever the import answers, its file is gone after it.
  EXPECT_NE(SaveCCTransactionsDetailsToDB(0, "<?xml?><OFX></OFX>", 0, "", ""),
            kFrontEndStatementNotWritten);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_regular_file(install / "components"));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".lxo") << entry.path();
  // A folder that cannot take the file (a file stands in its place): nothing is imported.
  fs::remove_all(folder);
  std::ofstream(folder.string()) << "in the way";
  EXPECT_EQ(SaveCCTransactionsDetailsToDB(0, "<?xml?><OFX></OFX>", 0, "", ""),
            kFrontEndStatementNotWritten);
  fs::remove(folder);
}

}  // namespace
