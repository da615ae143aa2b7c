// The provider's name aliases in the host's alias store: adding, updating and deleting the
// alias of a name with the workflow codes, reading them into the alias collection, and
// following the names list when names are merged or deleted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/records.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/alias_collections.h"
#include "bankfeeds/provider/alias_queries.h"
#include "bankfeeds/provider/workflow_provider.h"

namespace {

using DMAlias::IDBAlias;

constexpr int kFillNew = 3;
constexpr uint32_t kReadVerify = 5;
constexpr uint32_t kReadRebuild = 6;

struct FoundName {
  int32_t recNum = 0;
  short type = -1;
  int32_t timeStamp = 0;
};

// The name of the text, and whether it can take an alias now.
long CheckName(const Util::TString& text, FoundName& out) {
  CName lookup;
  if (!lookup.StringToItem(text.c_str(), 0, 0)) return kProviderNameMissing;
  CName name(lookup.GetRecNum());
  if (!name.IsValid()) return kProviderNameMissing;
  out = {name.GetRecNum(), name.GetType(), name.GetTimeStamp()};
  if (name.GetDeleted()) return kProviderNameDeleted;
  if (name.GetIsHidden()) return kProviderNameHidden;
  if (!name.IsUSDCurrency()) return kProviderNotUsDollars;
  return 0;
}

// A record as the provider hands it on, for the name of the qualified text.
std::unique_ptr<stAliasRecord> NewAliasRecord(const IDBAlias& row, const Util::TString& name) {
  auto record = std::make_unique<stAliasRecord>();
  record->aliasName = row.GetAliasName().c_str();
  record->aliasType = row.GetAliasTypeId();
  record->name = name;
  record->document = row.GetLXConditionsActionsXML().c_str();
  record->recordKey = row.GetAliasAbmId().c_str();
  record->aliasId = static_cast<uint32_t>(row.GetAliasId());
  return record;
}

bool IsNameAliasDocument(const std::string& document) {
  return document.empty() || document == DMAlias::kConvertedMark;
}

// One write of the store in its own write transaction: 0 when the store took it, -128 when it
// refused or the transaction could not begin or be kept.
template <class Write>
long WriteAlone(Write write) {
  CompanyWriteScope scope;
  if (!scope.Began()) return kProviderAliasStoreFailed;
  Util::Status status = write();
  if (!scope.End(status.Succeeded())) return kProviderAliasStoreFailed;
  return status.Succeeded() ? 0 : kProviderAliasStoreFailed;
}

}  // namespace

void COLBWorkflowDataProvider::FillAliasRecord(IDBAlias& out, const stAliasRecord& record,
                                               int32_t nameRecNum, short nameType,
                                               int32_t nameTimeStamp, int mode) {
  const int64_t now = GetLXSystemTime();
  out.SetLXConditionsActionsXML(record.document.c_str());
  out.SetAliasName(record.aliasName.c_str());
  out.SetModtimestampTms(now);
  LinkAliasToName(out, nameType, nameRecNum);
  out.SetCnameTimestampTms(nameTimeStamp);
  out.SetAliasTypeId(record.aliasType);
  if (mode == kFillNew) {
    out.SetTimestampTms(now);
    out.SetIsHidden(false);
    out.SetIsDeleted(false);
    out.SetIsDeletePending(false);
    out.SetCompanyId(0);
  }
}

// Rule records share the table and may carry the same alias name and type ("NA", 2); a name
// alias is only ever found among name aliases.
long COLBWorkflowDataProvider::FindAliasRecord(const stAliasRecord& record, int32_t nameRecNum,
                                               IDBAlias& out) {
  if (nameRecNum <= 0) return kProviderAliasStoreFailed;
  AliasFilter filter;
  filter.nameRecNum = nameRecNum;
  filter.byAliasName = true;
  filter.aliasName = record.aliasName.c_str();
  if (record.aliasType == kMatchExactly || record.aliasType == kMatchClassicExactly)
    filter.types = {kMatchExactly, kMatchClassicExactly};
  else
    filter.types = {record.aliasType};
  filter.document = AliasFilter::Document::kNameAliases;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded() || rows.empty()) return kProviderAliasStoreFailed;
  out = rows.front();
  return 0;
}

long COLBWorkflowDataProvider::AddAlias(const stAliasRecord& record) {
  FoundName name;
  if (long code = CheckName(record.name, name)) return code;
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  IDBAlias found;
  if (FindAliasRecord(record, name.recNum, found) == 0) {
    write.End(false);
    return kProviderAliasExists;
  }
  IDBAlias added;
  FillAliasRecord(added, record, name.recNum, name.type, name.timeStamp, kFillNew);
  Util::Status status = added.Add();
  if (!write.End(status.Succeeded())) return kProviderAliasStoreFailed;
  return status.Succeeded() ? 0 : kProviderAliasStoreFailed;
}

// An alias of a hidden, deleted or foreign-currency name can still be deleted.
long COLBWorkflowDataProvider::DeleteAlias(const stAliasRecord& record) {
  FoundName name;
  if (CheckName(record.name, name) == kProviderNameMissing) return kProviderNameMissing;
  IDBAlias found;
  if (FindAliasRecord(record, name.recNum, found) != 0) return kProviderAliasMissing;
  return DeleteAliasById(found.GetAliasId());
}

long COLBWorkflowDataProvider::DeleteAliasById(int32_t aliasId) {
  return WriteAlone([aliasId] { return IDBAlias::Delete(aliasId); });
}

long COLBWorkflowDataProvider::UpdateAlias(const stAliasRecord& oldRecord,
                                           const stAliasRecord& newRecord, uint32_t addIfMissing) {
  CName oldName;
  int32_t oldRecNum = oldName.StringToItem(oldRecord.name.c_str(), 0, 0) ? oldName.GetRecNum() : 0;
  FoundName name;
  if (long code = CheckName(newRecord.name, name)) return code;
  CompanyWriteScope write;
  if (!write.Began()) return kProviderAliasStoreFailed;
  IDBAlias record;
  if (oldRecNum == 0 || FindAliasRecord(oldRecord, oldRecNum, record) != 0) {
    write.End(false);
    return addIfMissing == 1 ? AddAlias(newRecord) : kProviderAliasMissing;
  }
  record.SetLXConditionsActionsXML(newRecord.document.c_str());
  record.SetAliasName(newRecord.aliasName.c_str());
  record.SetModtimestampTms(GetLXSystemTime());
  LinkAliasToName(record, name.type, name.recNum);
  record.SetCnameTimestampTms(name.timeStamp);
  record.SetAliasTypeId(newRecord.aliasType);
  Util::Status status = record.Update();
  if (!write.End(status.Succeeded())) return kProviderAliasStoreFailed;
  return status.Succeeded() ? 0 : kProviderAliasStoreFailed;
}

// A record without a name, or of a name deleted since (its number now another name's, or no
// name's), is a problem of the store: counted, and in a rebuild deleted. A name hidden or in
// another currency keeps its aliases.
long COLBWorkflowDataProvider::QueryAliasRecords(AliasRecordList& out, const Util::TString& filter,
                                                 uint32_t mode, size_t* problems) {
  std::vector<int32_t> bad;
  AliasFilter query;
  query.document = AliasFilter::Document::kNameAliases;
  if (!filter.IsEmpty()) {
    query.byAliasName = true;
    query.aliasName = filter.c_str();
  }
  std::vector<IDBAlias> rows;
  if (!FindAliases(query, rows).Succeeded()) return kProviderAliasStoreFailed;
  for (const IDBAlias& row : rows) {
    int32_t recNum = AliasNameRecNum(row);
    if (recNum == 0) {
      bad.push_back(row.GetAliasId());
      continue;
    }
    Util::TString qualified;
    int32_t stamp = 0;
    long found = GetQualifiedNameForRecNum(static_cast<uint32_t>(recNum), qualified, stamp);
    if (found == kProviderNameMissing || (found == 0 && row.GetCnameTimestampTms() != stamp)) {
      bad.push_back(row.GetAliasId());
      continue;
    }
    if (found != 0) continue;
    out.push_back(NewAliasRecord(row, qualified));
  }
  if (problems) *problems = bad.size();
  if (mode == kReadRebuild)
    for (int32_t id : bad) DeleteAliasById(id);
  return 0;
}

long COLBWorkflowDataProvider::ReadAliasRecords(AliasRecordList& out, uint32_t mode,
                                                size_t* problems) {
  QueryAliasRecords(out, Util::TString(), mode, problems);
  return 0;
}

// A skipped record does not decide the answer: only a store that cannot be read fails it.
long COLBWorkflowDataProvider::ReadAllAliasRecords(AliasRecordList& out) {
  std::vector<IDBAlias> rows;
  if (!FindAliases(AliasFilter(), rows).Succeeded()) return kProviderAliasStoreFailed;
  for (const IDBAlias& row : rows) {
    int32_t recNum = AliasNameRecNum(row);
    if (recNum == 0) continue;
    Util::TString qualified;
    int32_t stamp = 0;
    long found = GetQualifiedNameForRecNum(static_cast<uint32_t>(recNum), qualified, stamp);
    if (found != 0 && found != kProviderNotUsDollars) continue;
    out.push_back(NewAliasRecord(row, qualified));
  }
  return 0;
}

// Rule records keep the write time where name aliases keep the name's stamp, so only name
// aliases can be stale; a rule is never read, nor deleted, here.
long COLBWorkflowDataProvider::ReadAliasRecordsForName(const Util::TString& qualifiedName,
                                                       int32_t recNum, short nameType,
                                                       int32_t timeStamp, AliasRecordList& out) {
  if (nameType < kNameKindCustomer || nameType > kNameKindOther) return 0;
  AliasFilter filter;
  filter.nameRecNum = recNum;
  filter.nameKind = nameType;
  filter.document = AliasFilter::Document::kNameAliases;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded()) return kProviderAliasStoreFailed;
  std::vector<int32_t> stale;
  for (const IDBAlias& row : rows) {
    if (row.GetCnameTimestampTms() != timeStamp) {
      stale.push_back(row.GetAliasId());
      continue;
    }
    out.push_back(NewAliasRecord(row, qualifiedName));
  }
  for (int32_t id : stale) DeleteAliasById(id);
  return 0;
}

long COLBWorkflowDataProvider::AddAliasEntry(CAliases& aliases, int32_t nameRecNum,
                                             const Util::TString& alias, uint32_t type) {
  CName name(nameRecNum);
  Util::TString own = name.IsValid() ? name.GetName() : Util::TString();
  Util::TString qualified = name.IsValid() ? name.GetQualifiedName() : Util::TString();
  uint32_t kind = type == kMatchClassicExactly ? kMatchExactly : type;
  if (kind != kMatchExactly && kind != kMatchContains && kind != kMatchStartsWith &&
      kind != kMatchEndsWith)
    return 0;
  return aliases.AddAlias(qualified, own, alias, kind);
}

long COLBWorkflowDataProvider::ReadAliases(CAliases& aliases, bool convert, bool includeEmpty) {
  bool allMarked = true;
  return ReadAliases(aliases, convert, includeEmpty, allMarked);
}

long COLBWorkflowDataProvider::ReadAliases(CAliases& aliases, bool convert, bool includeEmpty,
                                           bool& allMarked) {
  allMarked = true;
  m_hasAliases = false;
  aliases.Clear();
  AliasRecordList records;
  ReadAliasRecords(records, kReadVerify);
  for (const auto& record : records) {
    CName name;
    int32_t recNum = name.StringToItem(record->name.c_str(), 0, 0) ? name.GetRecNum() : 0;
    const bool empty = record->document.IsEmpty();
    const bool converted =
        Util::CompareStrings(record->document.c_str(), DMAlias::kConvertedMark, 1) == Util::kEqual;
    if ((convert && empty) || (!convert && converted) || (includeEmpty && empty))
      AddAliasEntry(aliases, recNum, record->aliasName, record->aliasType);
    m_hasAliases = true;
  }
  if (convert) {
    for (const auto& record : records) {
      if (!record->document.IsEmpty()) continue;  // marked already
      stAliasRecord oldValues{record->aliasName, record->aliasType, record->name, "", "", 0};
      stAliasRecord newValues = oldValues;
      newValues.document = DMAlias::kConvertedMark;
      // A record that vanished meanwhile is not brought back.
      if (UpdateAlias(oldValues, newValues, 0) != 0) allMarked = false;
    }
  }
  return 0;
}

long COLBWorkflowDataProvider::HandleNameMerge(int32_t mergedAway, int32_t kept) {
  CName from(mergedAway);
  CName into(kept);
  if (!from.IsValid() || !into.IsValid()) return 0;
  const Util::TString fromName = from.GetQualifiedName();
  const Util::TString intoName = into.GetQualifiedName();
  AliasRecordList records;
  ReadAliasRecordsForName(fromName, from.GetRecNum(), from.GetType(), from.GetTimeStamp(), records);
  const bool renamed = Util::CompareStrings(fromName.c_str(), intoName.c_str(), 0) != Util::kEqual;
  if (renamed) {
    // Added before the old one goes, so that an alias the kept name refuses is not lost.
    for (const auto& record : records) {
      stAliasRecord moved = *record;
      moved.name = intoName;
      moved.aliasId = 0;
      long added = AddAlias(moved);
      if (added == 0 || added == kProviderAliasExists)
        DeleteAliasById(static_cast<int32_t>(record->aliasId));
    }
  }
  // The renaming rules of the merged name rename to the kept one from now on.
  AliasRecordList all;
  ReadAllAliasRecords(all);
  for (const auto& record : all) {
    if (IsNameAliasDocument(record->document.c_str())) continue;
    if (Util::CompareStrings(record->name.c_str(), fromName.c_str(), 0) != Util::kEqual) continue;
    IDBAlias stored;
    if (!stored.Load(static_cast<int32_t>(record->aliasId)).Succeeded()) continue;
    if (AliasNameRecNum(stored) != mergedAway) continue;
    RetargetStoredRule(*record, intoName);
  }
  return 0;
}

// Every record of the name, name aliases and renaming rules alike, each deleted in its own
// write transaction.
void DeleteAliasesOfName(int32_t recNum) {
  CName name(recNum);
  if (!name.IsValid() || name.GetName().IsEmpty()) return;
  AliasFilter filter;
  filter.nameRecNum = recNum;
  std::vector<IDBAlias> rows;
  if (!FindAliases(filter, rows).Succeeded()) return;
  for (const IDBAlias& row : rows) {
    const int32_t id = row.GetAliasId();
    WriteAlone([id] { return IDBAlias::Delete(id); });
  }
}
