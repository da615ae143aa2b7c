// The alias tools: the check and repair of alias records that went wrong in every way a
// record can, and the debugging dump, population and bulk delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/toollib/records.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "hostenv/company_doors.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"
#include "matching/matching_fixture.h"

namespace {

using OnlineBanking::Alias;
using OnlineBanking::AliasMgr;

// These tests put alias records straight into the file, run the maintenance entry points on them,
// and judge the outcome by index entries, log lines and table rows. Planting goes around AliasMgr,
// which would refuse most of the bad records. The later tests start from the same planted records
// and follow them into the abmc_alias table. The log is shared by everything in a test, so it is
// emptied just before the call whose lines matter.
class AliasToolsTest : public LxTest::MatchingFixture {
 protected:
  // A record of type 34 as a damaged file may hold it.
  static void Plant(const char* key, int32_t number, int32_t stamp) {
    // The record body is 8 bytes: the stamp fills the first 4 and the rest stay zero. The name's
    // number is not in the body but goes in beside the key.
    unsigned char data[8] = {};
    std::memcpy(data, &stamp, sizeof stamp);
    ASSERT_TRUE(DBStrRecord(Alias::kRecordType, key, number).Write(data, sizeof data)) << key;
  }

  // The index entries, "key/number", in key order.
  static std::vector<std::string> Index() {
    std::vector<std::string> entries;
    // Walking the index directly also shows damaged and duplicate records: two records under
    // "acme" give two entries with different numbers.
    DBStrIndex index(Alias::kRecordType);
    for (short at = index.First(); at == kDBFound; at = index.Next())
      entries.push_back(index.GetKey() + "/" + std::to_string(index.GetNumber()));
    return entries;
  }

  static std::vector<std::string> Lines(int level) {
    std::vector<std::string> texts;
    // Taking the lines empties the log, including lines of other levels, so a second call for
    // another level would not find them.
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.level == level) texts.push_back(line.text);
    return texts;
  }
};

TEST_F(AliasToolsTest, VerifyReportsEachBadRecordAndRebuildDeletesThem) {
  int32_t acme = MakeName("Acme Supply");
  int32_t other = MakeName("Other Vendor");
  int32_t zeta = MakeName("zeta");
  ASSERT_TRUE(AliasMgr::AddAlias("acme", acme));
  // AddAlias would refuse this key as a duplicate, so the record has to be planted.
  Plant("acme", other, CName(other).GetTimeStamp());        // the key again
  Plant("ghost", 999999, 7);                                // no such name
  Plant("oldstamp", acme, CName(acme).GetTimeStamp() + 1);  // the name's stamp moved on
  Plant("zeta", acme, CName(acme).GetTimeStamp());          // a name's own text
  const std::string acmeNumber = std::to_string(acme);
  Host::TakeLogLines();

  // With 0 the check only reports; the result 1 says that it found something wrong.
  EXPECT_EQ(VerifyOnlineBankingAliases(0), 1);
  // The problems come in key order. Log lines mask the alias text, keeping the first letter and
  // putting a star for each other one: "ghost" becomes g and four stars, "oldstamp" o and seven.
  const std::vector<std::string> kProblems = {
      "Alias a*** of name record " + std::to_string(other) +
          " repeats the key of the alias before it.",
      "Alias g**** refers to name record 999999, which is not a valid name.",
      "Alias o******* of name record " + acmeNumber + " carries time stamp " +
          std::to_string(CName(acme).GetTimeStamp() + 1) + ", which is not the name's.",
      "Alias z*** is also the text of name record " + std::to_string(zeta) + ".",
  };
  EXPECT_EQ(Lines(4), kProblems);
  // The five are the good "acme", its duplicate, "ghost", "oldstamp" and "zeta".
  EXPECT_EQ(Index().size(), 5u) << "verifying deletes nothing";

  // A rebuild still returns 1 for the problems it met, although it deletes them. Only the next
  // check returns 0.
  EXPECT_EQ(VerifyOnlineBankingAliases(1), 1);
  EXPECT_EQ(Index(), std::vector<std::string>{"acme/" + acmeNumber});
  Host::TakeLogLines();
  EXPECT_EQ(VerifyOnlineBankingAliases(0), 0);
  EXPECT_TRUE(Lines(4).empty());
}

TEST_F(AliasToolsTest, PopulateDumpAndDeleteAll) {
  int32_t acme = MakeName("Acme");
  // The populate routine takes the number of aliases per name from this debugging setting.
  _UtilWritePrivateProfileString("debugging", "OLBAliasesToAdd", "28", GetLXDebugIniFileName());
  DoOLBAliasDebugPopulate();
  std::vector<std::string> texts;
  for (const auto& alias : OnlineBanking::AliasesOfName(acme))
    texts.push_back(alias->GetAliasName().c_str());
  ASSERT_EQ(texts.size(), 28u);
  // The 26 single letters are used up before 28 is reached, so the last two prefixes are the
  // two-letter "ab" and "bb".
  for (const char* expected : {"a-acme", "z-acme", "ab-acme", "bb-acme"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

  Host::TakeLogLines();
  DoOLBAliasDebugDump();
  std::vector<std::string> dump = Lines(0);
  // 28 aliases and the opening and closing lines make at least 30, which also makes dump[1] safe
  // to read.
  ASSERT_GE(dump.size(), 30u);
  EXPECT_EQ(dump.front(), "*** Beginning dump of online banking aliases ***");
  EXPECT_EQ(dump.back(), "*** Dump of online banking aliases complete ***");
  EXPECT_NE(dump[1].find("\tRecnum:" + std::to_string(acme) + " \tEdlist Name:A***"),
            std::string::npos)
      << dump[1];

  DoOLBAliasDebugDeleteAll();
  EXPECT_TRUE(OnlineBanking::AliasesOfName(acme).empty());
  EXPECT_TRUE(Index().empty());
}

}  // namespace

namespace {

class FeedsAliasToolsTest : public AliasToolsTest {};

// The classic aliases move into the bank-feeds table once, by the kind of their name, their
// letters kept and control characters blank; a name of another kind stays out with a log line.
TEST_F(FeedsAliasToolsTest, MigrationCopiesEachClassicAliasOnce) {
  int32_t acme = MakeName("Acme Supply");
  int32_t staff = MakeName("Pat Doe", kNameKindEmployee);
  int32_t odd = MakeName("Odd One");
  // The tab must come out as a blank in the table, while the accented letter stays as it is.
  Plant("acme\tsupply\xE9", acme, CName(acme).GetTimeStamp());
  Plant("pat", staff, CName(staff).GetTimeStamp());
  // The type is changed directly in the names table to get a kind that the migration does not
  // accept.
  ASSERT_TRUE(Host::SetCompanyColumn("names", "type", "5", "recnum", odd));
  Plant("odd", odd, 1);
  Host::TakeLogLines();
  // The second run must leave the same two rows, not four.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_TRUE(MigrateOLBAliasesToSchema(DBMgr::DBManager::GetActiveFileMgr()).Succeeded());
    std::vector<std::string> rows = Host::CompanyTableRows("abmc_alias");
    ASSERT_EQ(rows.size(), 2u);
    // The name's number lands in a column chosen by its kind: one zero stands before it for this
    // name, two for the employee in the next row.
    EXPECT_NE(rows[0].find("|'acme supply\xE9'|16|0|" + std::to_string(acme) + "|"),
              std::string::npos)
        << rows[0];
    EXPECT_NE(rows[1].find("|'pat'|16|0|0|" + std::to_string(staff) + "|"), std::string::npos)
        << rows[1];
  }
  std::vector<std::string> errors = Lines(4);
  ASSERT_EQ(errors.size(), 2u);  // once per run
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
  // the rest of the message is left open.
  EXPECT_EQ(errors[0].rfind("Invalid OLB alias name type = 5", 0), 0u) << errors[0];
  EXPECT_FALSE(MigrateOLBAliasesToSchema(nullptr).Succeeded());
}

// A copy refused at any point moves no alias and says so; the run after it copies them all.
TEST_F(FeedsAliasToolsTest, MigrationIsAllOrNothingAndReportsAFailedCopy) {
  for (const char* text : {"alpha", "beta", "gamma"}) {
    int32_t name = MakeName((std::string("Vendor ") + text).c_str());
    Plant(text, name, CName(name).GetTimeStamp());
  }
  const std::string before = Host::CompanyDigest();
  // Each round makes write n fail and must leave the company as it was, so the next round starts
  // from the same state. The first round that never reaches its failing write is the complete
  // migration.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Host::FailNthWrite(n);
    Util::Status status = MigrateOLBAliasesToSchema(DBMgr::DBManager::GetActiveFileMgr());
    if (!Host::InjectedWriteFailed()) {
      EXPECT_TRUE(status.Succeeded());
      // Three aliases need at least three writes, so fewer failed rounds would mean that some copy
      // was never interrupted.
      EXPECT_GT(n, 3) << "every copy's write was made to fail once";
      break;
    }
    EXPECT_FALSE(status.Succeeded());
    EXPECT_EQ(Host::CompanyDigest(), before);
    EXPECT_TRUE(Host::CompanyTableRows("abmc_alias").empty());
  }
  Host::FailNthWrite(0);
  EXPECT_EQ(Host::CompanyTableRows("abmc_alias").size(), 3u);
}

TEST_F(FeedsAliasToolsTest, TheTableCheckFindsAliasesOfGoneNamesAndRebuildDeletesThem) {
  int32_t acme = MakeName("Acme Supply");
  Plant("acme", acme, CName(acme).GetTimeStamp());
  ASSERT_TRUE(MigrateOLBAliasesToSchema(DBMgr::DBManager::GetActiveFileMgr()).Succeeded());
  EXPECT_EQ(DBRVerifyOnlineBankingAliases(0), 0);
  // No row is singled out, which is enough here because the table holds one alias. It now points
  // to a name that does not exist.
  ASSERT_TRUE(Host::SetCompanyColumn("abmc_alias", "vendor_id", "999999"));
  LxTest::WantTraceLines();  // the completion line is a trace line
  Host::TakeLogLines();
  // The check reports the alias but leaves its row in place; the next call, with 1, also returns 1
  // and removes it.
  EXPECT_EQ(DBRVerifyOnlineBankingAliases(0), 1);
  EXPECT_EQ(Host::CompanyTableRows("abmc_alias").size(), 1u);
  EXPECT_EQ(DBRVerifyOnlineBankingAliases(1), 1);
  EXPECT_TRUE(Host::CompanyTableRows("abmc_alias").empty());
  EXPECT_EQ(DBRVerifyOnlineBankingAliases(0), 0);
  std::vector<std::string> done = Lines(1);
  ASSERT_FALSE(done.empty());
  // Lines of all three checks have gathered since the log was emptied, so the last one belongs to
  // the final check, which found nothing.
  EXPECT_EQ(done.back(), "Completed verification of online banking alias data.\n");
}

}  // namespace
