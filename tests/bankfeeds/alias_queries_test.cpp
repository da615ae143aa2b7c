// Look-ups of the alias table: each part of a filter keeps what it asks, also where one query
// of the host cannot say it (several id columns, several types, a document group).
#include "bankfeeds/provider/alias_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/aliasstore.h"

#include "support/alias_records.h"
#include "support/host_fixture.h"

namespace {

using LxTest::AliasRecord;

using DMAlias::IDBAlias;

class AliasQueriesTest : public LxTest::HostFixture {};

std::vector<int32_t> Ids(const AliasFilter& filter) {
  std::vector<IDBAlias> rows;
  EXPECT_TRUE(FindAliases(filter, rows).Succeeded());
  std::vector<int32_t> ids;
  for (const IDBAlias& row : rows) ids.push_back(row.GetAliasId());
  return ids;
}

TEST_F(AliasQueriesTest, LookupsKeepWhatTheFilterAsks) {
  IDBAlias records[] = {AliasRecord("A", 1, 5), AliasRecord("A", 16, 5),
                        AliasRecord("NA", 2, 5, "<TxnMappingRule/>"),
                        AliasRecord("A", 1, 6, DMAlias::kConvertedMark), AliasRecord("A", 1, 0)};
  records[4].SetCustomerId(5);
  for (IDBAlias& r : records) ASSERT_TRUE(r.Add().Succeeded());
  struct Case {
    const char* what;
    AliasFilter filter;
    std::vector<int32_t> expected;
  };
  AliasFilter any;
  AliasFilter ofFive;
  ofFive.nameRecNum = 5;
  AliasFilter vendorFive = ofFive;
  vendorFive.nameKind = 1;
  AliasFilter exactA = ofFive;
  exactA.byAliasName = true;
  exactA.aliasName = "A";
  exactA.types = {1, 16};
  AliasFilter nameAliases;
  nameAliases.document = AliasFilter::Document::kNameAliases;
  AliasFilter converted;
  converted.document = AliasFilter::Document::kConverted;
  const Case kCases[] = {
      {"everything", any, {1, 2, 3, 4, 5}},         {"any id column", ofFive, {1, 2, 3, 5}},
      {"the vendor column", vendorFive, {1, 2, 3}}, {"text and types", exactA, {1, 2, 5}},
      {"never a rule", nameAliases, {1, 2, 4, 5}},  {"converted", converted, {4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ids(c.filter), c.expected);
  }
}

}  // namespace
