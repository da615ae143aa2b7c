// The classic aliases in the bank-feeds alias table: the migration copies each once (as the twin
// of classic_alias_twins.cpp), and the table's check finds the records its reader passes over.
// The classic store's own check is matching/alias_tools.cpp.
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

// A second run adds nothing: each classic alias is copied once, as the twin the bank feeds keep
// of it. The copies land together or not at all: the first refused undoes those before it and
// answers its failure.
Util::Status Migrate(IDBManager* database) {
  if (!database || database != DBMgr::DBManager::GetActiveFileMgr())
    return Util::Status::Failure(DBMgr::kDMNoFile, "The aliases can only move in the open file.");
  CompanyWriteScope write;
  if (!write.Began())
    return Util::Status::Failure(DBMgr::kDMFileRefused, "The aliases could not move.");
  COLBWorkflowDataProvider provider;
  DBStrIndex index(Alias::kRecordType);
  for (short at = index.First(); at == kDBFound; at = index.Next()) {
    const std::string key = index.GetKey();
    const int32_t recNum = index.GetNumber();
    CName name(recNum);
    const short type = name.IsValid() ? name.GetType() : -1;
    // A name of kind 4 goes with the customers.
    if (type < 0 || type > 4) {
      LogError(LX_HERE,
               "Invalid OLB alias name type = %d, encountered for name = %s, with alias = %s.",
               type, LoggedName(name.GetQualifiedName().c_str()).c_str(),
               LoggedName(key.c_str()).c_str());
      continue;
    }
    // An alias of a name deleted since, whose record number another name has, is no alias.
    if (name.GetTimeStamp() != StoredAliasTimeStamp(index)) continue;
    if (long code = provider.TakeClassicAlias(Util::TString(key.c_str()), recNum)) {
      LogError(LX_HERE,
               "Saving OLB alias name failed - name = %s, alias name = %s, error code = %ld",
               LoggedName(name.GetQualifiedName().c_str()).c_str(), LoggedName(key.c_str()).c_str(),
               code);
      return Util::Status::Failure(static_cast<int32_t>(code),
                                   "An alias could not be copied; no alias was moved.");
    }
    Percent(1, false);
  }
  if (!write.End(true))
    return Util::Status::Failure(DBMgr::kDMFileRefused, "The aliases could not move.");
  return Util::Status::GetSucceeded();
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
