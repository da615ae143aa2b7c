// The bank-feeds alias table: ids that are never given twice, updates and deletes of records
// that are not there refused, and the look-ups by name, alias text, type and document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "hostenv/hostenv.h"

#include "hostenv/company_doors.h"
#include "support/host_fixture.h"

namespace {

using DMAlias::AliasFilter;
using DMAlias::IDBAlias;

class AliasRecordTest : public LxTest::HostFixture {};

IDBAlias Record(const char* name, uint32_t type, int32_t vendor, const char* document = "") {
  IDBAlias record;
  record.SetAliasName(name);
  record.SetAliasTypeId(type);
  record.SetVendorId(vendor);
  record.SetLXConditionsActionsXML(document);
  return record;
}

std::vector<int32_t> Ids(const AliasFilter& filter) {
  std::vector<IDBAlias> rows;
  EXPECT_TRUE(DMAlias::FindAliases(filter, rows).Succeeded());
  std::vector<int32_t> ids;
  for (const IDBAlias& row : rows) ids.push_back(row.GetAliasId());
  return ids;
}

TEST_F(AliasRecordTest, IdsAreNeverGivenTwiceAndAbsentRecordsAreRefused) {
  IDBAlias first = Record("A", 1, 5);
  IDBAlias second = Record("B", 2, 5);
  ASSERT_TRUE(first.Add().Succeeded());
  ASSERT_TRUE(second.Add().Succeeded());
  EXPECT_EQ(second.GetAliasId(), first.GetAliasId() + 1);
  EXPECT_EQ(second.GetAliasAbmId(), "abm-" + std::to_string(second.GetAliasId()));
  ASSERT_TRUE(IDBAlias::Delete(second.GetAliasId()).Succeeded());
  IDBAlias third = Record("C", 2, 5);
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

TEST_F(AliasRecordTest, LookupsKeepWhatTheFilterAsks) {
  IDBAlias records[] = {Record("A", 1, 5), Record("A", 16, 5),
                        Record("NA", 2, 5, "<TxnMappingRule/>"),
                        Record("A", 1, 6, DMAlias::kConvertedMark), Record("A", 1, 0)};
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
