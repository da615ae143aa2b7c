/*
 * Checks the rules that turn bank records into the list of parents and branches, and the verifier
 * that applies them to a whole directory file. Most rule tests build a Built, which runs the
 * engine over a handful of records, and then ask the item list for types, names and records and
 * the engine for its error lines. The verifier tests run in a temporary working folder, because
 * the verifier writes its reports below the current one, and compare its answer with what those
 * reports say.
 */
#include "directory/fi_list_items.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "directory/setup_logs.h"
#include "support/fi_records.h"
#include "support/host_fixture.h"

namespace {

using LxTest::FIRecord;

// The constructor runs the engine at once, so items, result and errors are final when a test first
// sees them. The records pass to the engine, and a test does not delete them.
struct Built {
  CFIListItems items;
  CFIListRuleEngine engine;
  int32_t result = 0;
  explicit Built(std::vector<IFIRecord*> records) { result = engine.Run(items, records); }
  // The line must match as a whole, so the tests fix the exact wording and the order of the IDs.
  bool HasError(const std::string& text) const {
    for (const Util::TString& line : engine.GetErrors())
      if (text == line.c_str()) return true;
    return false;
  }
  // -1 means that no item has the name. It differs from 0, which an item can have as its type.
  int32_t TypeOf(const char* name) const {
    const FIListItem* item = items.FindItem(name);
    return item ? item->m_eType : -1;
  }
};

TEST(FIListRulesTest, AParentWithBranchesGetsItsBranch) {
  // The arguments are BID, DID, MID, CID, name and connection flags. The parent's BID equals its
  // MID, and the branch points to it by carrying the same MID, 100, with a BID of its own.
  Built b({FIRecord("100", "", "100", "100", "Parent", 1),
           FIRecord("110", "3", "100", "110", "Branch", 1)});
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.TypeOf("Parent"), kFIListItemType_ParentWithBranches);
  EXPECT_EQ(b.TypeOf("Branch"), kFIListItemType_BranchSingleton);
  const auto& names = b.items.GetBranchNames("Parent");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_STREQ(names.begin()->c_str(), "Branch");
  // Only the parent is a top-level name; the branch is reached through it.
  EXPECT_EQ(b.items.GetFINames().size(), 1u);
  EXPECT_TRUE(b.engine.GetErrors().empty());
}

TEST(FIListRulesTest, MergesNeedBothConnectionTypes) {
  {
    // The second record shares CID 200 with the first and brings flag 2 where the first has 1.
    // They become one item under the first name, and each connection type leads to its own record;
    // type 0 gives the first.
    Built b({FIRecord("200", "7", "200", "200", "Both", 1),
             FIRecord("201", "8", "201", "200", "Second", 2)});
    EXPECT_EQ(b.TypeOf("Both"), kFIListItemType_ParentMultipleConnections);
    EXPECT_STREQ(b.items.FindFIRecord("Both", 2)->GetBID().c_str(), "201");
    EXPECT_STREQ(b.items.FindFIRecord("Both", 1)->GetBID().c_str(), "200");
    EXPECT_STREQ(b.items.FindFIRecord("Both", 0)->GetBID().c_str(), "200");
    EXPECT_EQ(b.items.FindItem("Second"), nullptr);
    EXPECT_EQ(b.items.GetFINames().size(), 1u);
  }
  {
    // The same pair with flag 1 twice has nothing to add, so the second record goes and the item
    // stays a singleton.
    Built b({FIRecord("200", "7", "200", "200", "Same", 1),
             FIRecord("201", "8", "201", "200", "Second", 1)});
    EXPECT_EQ(b.TypeOf("Same"), kFIListItemType_ParentSingleton);
    EXPECT_EQ(b.items.FindFIRecord("Same", 2), nullptr);
    EXPECT_TRUE(b.engine.GetErrors().empty());  // dropped without message
  }
  {
    // A branch gains its second connection when its parent took none.
    Built b({FIRecord("300", "", "300", "300", "P", 1), FIRecord("310", "1", "300", "310", "B", 2),
             FIRecord("311", "2", "311", "310", "B2", 1)});
    // Here the branch starts with flag 2 and gains flag 1 from B2 through CID 310, so the merge
    // works in either order of the types.
    EXPECT_EQ(b.TypeOf("B"), kFIListItemType_BranchMultipleConnections);
  }
}

TEST(FIListRulesTest, ConnectionFlagsGiveTheParentType) {
  struct Case {
    uint32_t flags;
    int32_t parentType;
    int32_t branchType;
  };
  // Flags 1 and 2 each give a single connection, 3 gives both. The value 11 contains 1 and 2 as
  // well as 8 and is still treated as single, so the bits must not be tested one by one for
  // "both". The value 4 has neither and gives type 0.
  const Case kCases[] = {{1, 2, 16}, {2, 2, 16}, {3, 4, 32}, {11, 2, 16}, {4, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    Built b({FIRecord("400", "1", "400", "400", "P", c.flags),
             FIRecord("410", "1", "400", "410", "B", c.flags)});
    EXPECT_EQ(b.TypeOf("P"), c.parentType);
    EXPECT_EQ(b.TypeOf("B"), c.branchType);
  }
}

TEST(FIListRulesTest, RuleBreachesGiveTheirErrorLines) {
  // Each group breaks one rule. Lonely has no DID and no branch, Orphan's MID 300 belongs to
  // nobody, and Twin appears under two BIDs. M takes 601 as its second connection, so 602, with
  // the same flag, finds the place filled.
  Built b({FIRecord("100", "", "100", "100", "Lonely", 1),
           FIRecord("310", "1", "300", "310", "Orphan", 1),
           FIRecord("500", "1", "500", "500", "Twin", 1),
           FIRecord("501", "1", "501", "501", "Twin", 1),
           FIRecord("600", "1", "600", "600", "M", 1), FIRecord("601", "1", "601", "600", "x", 2),
           FIRecord("602", "1", "602", "600", "y", 2)});
  // One breach is enough for this result, yet the run goes on to the end: all four lines are
  // there.
  EXPECT_EQ(b.result, kFIListFormatError);
  EXPECT_TRUE(b.HasError(
      "BID=100 DID= MID=100 CID=100 Possible reason = This Parent Item has no branches"));
  EXPECT_TRUE(b.HasError(
      "BID=310 DID=1 MID=300 CID=310 Possible reason = No parent was found for this branch item"));
  EXPECT_TRUE(
      b.HasError("BID=501 DID=1 MID=501 CID=501 Possible reason = Item has duplicate name"));
  EXPECT_TRUE(b.HasError(
      "BID=602 DID=1 MID=602 CID=600 Possible reason = Item to be merged has duplicate name"));
  ASSERT_NE(b.items.FindFIRecord("Orphan", 0), nullptr);  // still found by name
  // Of two items with one name the first stays and the later one is only reported.
  EXPECT_STREQ(b.items.FindFIRecord("Twin", 0)->GetBID().c_str(), "500");
  EXPECT_EQ(b.items.GetFINames().count("Twin"), 1u);
}

TEST(FIListRulesTest, SpecialBidsAndOwnership) {
  // Two parents of one MID share the branch group; the list deletes each item once (the
  // sanitizer build would see a second delete).
  Built b({FIRecord("1001", "1", "1001", "1001", "Dropped", 1),
           FIRecord("11002", "1", "11002", "11002", "Pay", 1),
           FIRecord("700", "", "700", "700", "A", 1), FIRecord("700", "", "700", "700", "Z", 1),
           FIRecord("710", "1", "700", "710", "Shared", 1)});
  // BID 1001 is left out of the list although its fields are otherwise ordinary, and 11002 is kept
  // and marked as the bill pay service. Both depend on the number alone, not on the name.
  EXPECT_EQ(b.items.FindItem("Dropped"), nullptr);
  EXPECT_TRUE(b.items.IsBillPayService("Pay"));
  EXPECT_FALSE(b.items.IsBillPayService("A"));
  EXPECT_EQ(b.items.GetBranchNames("A").size(), 1u);
  EXPECT_EQ(b.items.GetBranchNames("Z").size(), 1u);
}

TEST(FIListRulesTest, ANullRecordStopsAndNothingLeaks) {
  // The null stands in the middle to show both sides: what came before it is kept, what comes
  // after is not read.
  std::vector<IFIRecord*> records = {FIRecord("800", "1", "800", "800", "First", 1), nullptr,
                                     FIRecord("801", "1", "801", "801", "Later", 1)};
  CFIListItems items;
  CFIListRuleEngine engine;
  EXPECT_EQ(engine.Run(items, records), kFIListReadingError);
  // The engine empties the vector even when it fails, so it owns all the records, including the
  // one it never reached. A caller that deleted them as well would free them twice.
  EXPECT_TRUE(records.empty());
  EXPECT_NE(items.FindItem("First"), nullptr);
  EXPECT_EQ(items.FindItem("Later"), nullptr);
}

class VerifyFIDirTest : public LxTest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    // The reports go to Logs below the current folder. Changing into the test's own folder keeps
    // them out of the source tree and apart from other runs.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    // SetupLogs is one object for the process, so a verifying state left on would reach the next
    // test.
    SetupLogs::Get().ClearVerifying();
    HostFixture::TearDown();
  }
  // A file that cannot be opened reads as an empty text, so a report that was never written fails
  // the comparison instead of stopping the test.
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string previous_;
};

TEST_F(VerifyFIDirTest, ACleanFileAnswersZeroAndABrokenOneThree) {
  // LX_TEST_DATA_DIR has to be a string literal, since the compiler joins it to the one that
  // follows.
  std::string data = LX_TEST_DATA_DIR "/fidir/";
  EXPECT_EQ(VerifyFIDirFileForLorvanix(
                (std::string(LX_SOURCE_DIR) + "/resources/fidir/fidir.txt").c_str()),
            0);
  // A clean file still leaves a report, with its heading and nothing below it.
  EXPECT_EQ(ReadText("Logs/FIDir_OtherErrors.txt"), "Items causing format errors:\n");
  EXPECT_EQ(VerifyFIDirFileForLorvanix((data + "rules-broken.txt").c_str()), 3);
  std::string rules = ReadText("Logs/FIDir_OtherErrors.txt");
  EXPECT_NE(rules.find("Possible reason = No parent was found for this branch item"),
            std::string::npos)
      << rules;
  EXPECT_EQ(VerifyFIDirFileForLorvanix(
                (std::string(LX_SOURCE_DIR) + "/resources/fidir/fidir-check-sample.txt").c_str()),
            3);
  std::string lines = ReadText("Logs/FIDir_MissingRequiredFields.txt");
  // Line numbers count from the top of the file, header lines included, and the number after the
  // dash is the start of the rejected line.
  EXPECT_NE(lines.find("Line #6 - 10060"), std::string::npos) << lines;  // inactive
  EXPECT_NE(lines.find("Line #7 - 10070"), std::string::npos);           // an empty field
  EXPECT_NE(lines.find("Line #8 - 10080"), std::string::npos);           // no end mark
  // A file that is not there answers 3 as well, so this code alone does not tell a broken
  // directory from an absent one.
  EXPECT_EQ(VerifyFIDirFileForLorvanix(dir_.File("missing.txt").c_str()), 3);
}

}  // namespace
