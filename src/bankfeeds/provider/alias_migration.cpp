// The classic aliases in the bank-feeds alias table: the migration copies each once, and the
// table's check finds the records its reader passes over. The classic store's own check is
// matching/alias_tools.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/toollib/progress.h"
#include "host/toollib/records.h"

#include "bankfeeds/provider/alias_queries.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "base/boundary.h"
#include "base/log.h"
#include "lxonline/entry_points.h"
#include "matching/alias_store.h"

namespace {

using OnlineBanking::Alias;

constexpr uint32_t kReadVerify = 5;
constexpr uint32_t kReadRebuild = 6;
// The type of a classic alias in the bank-feeds table: it matches exactly.
constexpr uint32_t kClassicAliasType = 16;

// The classic alias text as the table keeps it: printable ASCII, anything else a blank.
std::string PrintableAlias(const std::string& key) {
  std::string text = key;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  return text;
}

// Whether the table holds the classic alias for the name already, from an earlier migration.
bool Migrated(const std::string& text, int32_t recNum) {
  AliasFilter filter;
  filter.nameRecNum = recNum;
  filter.byAliasName = true;
  filter.aliasName = text;
  filter.types = {kClassicAliasType};
  filter.document = AliasFilter::Document::kNameAliases;
  std::vector<DMAlias::IDBAlias> rows;
  return FindAliases(filter, rows).Succeeded() && !rows.empty();
}

// A second run adds nothing: each classic alias is copied once. The copies land together or
// not at all: the first add refused undoes those before it and answers its failure.
Util::Status Migrate(IDBManager* database) {
  if (!database || database != DBMgr::DBManager::GetActiveFileMgr())
    return Util::Status::Failure(DBMgr::kDMNoFile, "The aliases can only move in the open file.");
  CompanyWriteScope write;
  if (!write.Began())
    return Util::Status::Failure(DBMgr::kDMFileRefused, "The aliases could not move.");
  Util::Status result = Util::Status::GetSucceeded();
  DBStrIndex index(Alias::kRecordType);
  for (short at = index.First(); at == kDBFound; at = index.Next()) {
    const std::string key = index.GetKey();
    const int32_t recNum = index.GetNumber();
    const int32_t stamp = StoredAliasTimeStamp(index);
    CName name(recNum);
    const short type = name.IsValid() ? name.GetType() : -1;
    const std::string text = PrintableAlias(key);
    DMAlias::IDBAlias row;
    // A name of kind 4 goes with the customers.
    if (type < 0 || type > 4) {
      LogError(LX_HERE,
               "Invalid OLB alias name type = %d, encountered for name = %s, with alias = %s.",
               type, LoggedName(name.GetQualifiedName().c_str()).c_str(),
               LoggedName(key.c_str()).c_str());
      continue;
    }
    LinkAliasToName(row, type == 4 ? 0 : type, recNum);
    if (Migrated(text, recNum)) continue;
    const int64_t now = GetLXSystemTime();
    row.SetAliasName(text.c_str());
    row.SetTimestampTms(now);
    row.SetModtimestampTms(now);
    row.SetCnameTimestampTms(stamp);
    row.SetAliasTypeId(kClassicAliasType);
    row.SetIsHidden(false);
    row.SetIsDeleted(false);
    row.SetIsDeletePending(false);
    row.SetCompanyId(0);
    result = row.Add();
    if (!result.Succeeded()) {
      LogError(LX_HERE,
               "Saving OLB alias name failed - name = %s, alias name = %s, error code = %ld",
               LoggedName(name.GetQualifiedName().c_str()).c_str(), LoggedName(key.c_str()).c_str(),
               static_cast<long>(result.GetCode()));
      return Util::Status::Failure(result.GetCode(),
                                   "An alias could not be copied; no alias was moved.");
    }
    Percent(1, false);
  }
  if (!write.End(true))
    return Util::Status::Failure(DBMgr::kDMFileRefused, "The aliases could not move.");
  return result;
}

}  // namespace

// The bank-feeds table's check finds what its reader skips: records of no name, or of a name
// deleted since; a rebuild deletes them.
extern "C" unsigned char DBRVerifyOnlineBankingAliases(unsigned char rebuild) {
  return Guarded(LX_HERE, "OLB::DBRVerifyOnlineBankingAliases", static_cast<unsigned char>(0), [&] {
    size_t problems = 0;
    long result = 0;
    {
      COLBWorkflowDataProvider provider;
      AliasRecordList records;
      result = provider.ReadAliasRecords(records, rebuild ? kReadRebuild : kReadVerify, &problems);
    }
    LogAliasToolCompletion(rebuild != 0);
    return static_cast<unsigned char>(result != 0 || problems != 0 ? 1 : 0);
  });
}

extern "C" Util::Status MigrateOLBAliasesToSchema(IDBManager* database) {
  return Guarded(LX_HERE, "OLB::MigrateOLBAliasesToSchema",
                 Util::Status::Failure(DBMgr::kDMFileRefused, "The aliases could not move."),
                 [&] { return Migrate(database); });
}
