// The bank-feeds alias table: ids that are never given twice, updates and deletes of records
// that are not there refused, and queries that name its columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/toollib/dqe.h"

#include "support/alias_records.h"
#include "support/host_fixture.h"

namespace {

using LxTest::AliasRecord;

using DMAlias::IDBAlias;

class AliasRecordTest : public LxTest::HostFixture {};

TEST_F(AliasRecordTest, IdsAreNeverGivenTwiceAndAbsentRecordsAreRefused) {
  IDBAlias first = AliasRecord("A", 1, 5);
  IDBAlias second = AliasRecord("B", 2, 5);
  ASSERT_TRUE(first.Add().Succeeded());
  ASSERT_TRUE(second.Add().Succeeded());
  EXPECT_EQ(second.GetAliasId(), first.GetAliasId() + 1);
  EXPECT_EQ(second.GetAliasAbmId(), "abm-" + std::to_string(second.GetAliasId()));
  ASSERT_TRUE(IDBAlias::Delete(second.GetAliasId()).Succeeded());
  IDBAlias third = AliasRecord("C", 2, 5);
  ASSERT_TRUE(third.Add().Succeeded());
  EXPECT_EQ(third.GetAliasId(), second.GetAliasId() + 1);  // the deleted id stays unused

  EXPECT_EQ(IDBAlias::Delete(second.GetAliasId()).GetCode(), DBMgr::kDMRecordNotFound);
  EXPECT_EQ(second.Update().GetCode(), DBMgr::kDMRecordNotFound);
  IDBAlias loaded;
  EXPECT_EQ(loaded.Load(second.GetAliasId()).GetCode(), DBMgr::kDMRecordNotFound);
  third.SetAliasName("C'; DROP TABLE abmc_alias; --");
  ASSERT_TRUE(third.Update().Succeeded());
  ASSERT_TRUE(loaded.Load(third.GetAliasId()).Succeeded());
  EXPECT_EQ(loaded.GetAliasName(), "C'; DROP TABLE abmc_alias; --");
}

TEST_F(AliasRecordTest, QueriesNameTheTablesColumns) {
  IDBAlias records[] = {AliasRecord("A", 1, 5), AliasRecord("B", 2, 5, "<TxnMappingRule/>"),
                        AliasRecord("C", 4, 5, DMAlias::kConvertedMark), AliasRecord("D", 8, 6)};
  for (IDBAlias& r : records) ASSERT_TRUE(r.Add().Succeeded());
  DQEWrapper query;
  ASSERT_TRUE(query.SetSelect(DQE::AliasAliasName).Succeeded());
  ASSERT_TRUE(query.SetSelect(DQE::AliasAbmId).Succeeded());
  query.SetStatement(DQE::AliasDocument, DQE::kIsNull, "NULL");
  query.SetStatement(DQE::AliasDocument, DQE::kEqual, DMAlias::kConvertedMark, DQE::kOr);
  query.SetStatement(DQE::AliasVendorId, DQE::kEqual, 5);
  ASSERT_TRUE(query.DoQuery().Succeeded());
  std::vector<std::string> seen;
  for (const DQEResult* row = query.Current(); row; row = query.Next())
    seen.push_back(std::string(row->GetString(0).c_str()) + "/" + row->GetString(1).c_str());
  EXPECT_EQ(seen, (std::vector<std::string>{"A/abm-1", "C/abm-3"}));
}

}  // namespace
