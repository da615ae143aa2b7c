// The host's queries join their conditions left to right, so one query holds at most one
// group of alternatives, at its start: the document's. A look-up over several id columns or
// types runs one query for each and keeps every record once, in id order.
#include "bankfeeds/provider/alias_queries.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "host/aliasstore.h"
#include "host/toollib/dqe.h"
#include "host/utilcore/status.h"

namespace {

using DMAlias::IDBAlias;

// RecordOf reads these columns by position, so the two orders must agree: AliasCustomerId stands
// fifth here and is read as GetInt(4). A column put in the middle of one and not the other would
// shift values into the wrong fields.
constexpr uint32_t kSelection[] = {
    DQE::AliasAliasId,    DQE::AliasAbmId,        DQE::AliasAliasName,      DQE::AliasAliasTypeId,
    DQE::AliasCustomerId, DQE::AliasVendorId,     DQE::AliasEmployeeId,     DQE::AliasOtherId,
    DQE::AliasTimestamp,  DQE::AliasModTimestamp, DQE::AliasCnameTimestamp, DQE::AliasDocument,
};
// Indexed by name kind, 0 to 3, in FindAliases; the order must stay that of LinkAliasToName, or a
// look-up by kind would search another kind's ids.
constexpr uint32_t kIdColumns[] = {DQE::AliasCustomerId, DQE::AliasVendorId, DQE::AliasEmployeeId,
                                   DQE::AliasOtherId};
constexpr uint32_t kNoColumn = 0;
// Type ids are unsigned 32-bit values, so -1 held in 64 bits can't be mistaken for one of them.
constexpr int64_t kAnyType = -1;

IDBAlias RecordOf(const DQEResult& row) {
  IDBAlias r;
  r.SetAliasId(row.GetInt(0));
  r.SetAliasAbmId(row.GetString(1).c_str());
  r.SetAliasName(row.GetString(2).c_str());
  r.SetAliasTypeId(row.GetUnsignedLong(3));
  r.SetCustomerId(row.GetInt(4));
  r.SetVendorId(row.GetInt(5));
  r.SetEmployeeId(row.GetInt(6));
  r.SetOtherId(row.GetInt(7));
  r.SetTimestampTms(row.GetUnsignedLong(8));
  r.SetModtimestampTms(row.GetUnsignedLong(9));
  r.SetCnameTimestampTms(row.GetInt(10));
  r.SetLXConditionsActionsXML(row.GetString(11).c_str());
  return r;
}

// Adds its rows to those of earlier calls. Since emplace leaves an id already in the map alone, a
// record that several queries match is kept once.
Util::Status QueryOnce(const AliasFilter& filter, uint32_t idColumn, int64_t type,
                       std::map<int32_t, IDBAlias>& found) {
  DQEWrapper query;
  for (uint32_t column : kSelection) query.SetSelect(column);
  switch (filter.document) {
    case AliasFilter::Document::kNameAliases:
      // This pair has to precede the other conditions. Placed after an id condition, it would read
      // as (id and null) or mark, and the converted records of every other name would come back
      // too.
      query.SetStatement(DQE::AliasDocument, DQE::kIsNull, "NULL");
      query.SetStatement(DQE::AliasDocument, DQE::kEqual, DMAlias::kConvertedMark, DQE::kOr);
      break;
    case AliasFilter::Document::kConverted:
      query.SetStatement(DQE::AliasDocument, DQE::kEqual, DMAlias::kConvertedMark);
      break;
    case AliasFilter::Document::kAny:
      break;
  }
  if (idColumn != kNoColumn) query.SetStatement(idColumn, DQE::kEqual, filter.nameRecNum);
  if (filter.byAliasName)
    query.SetStatement(DQE::AliasAliasName, DQE::kEqual, filter.aliasName.c_str());
  if (type != kAnyType)
    query.SetStatement(DQE::AliasAliasTypeId, DQE::kEqual, static_cast<uint32_t>(type));
  Util::Status status = query.DoQuery();
  if (!status.Succeeded()) return status;
  for (const DQEResult* row = query.Current(); row; row = query.Next()) {
    IDBAlias record = RecordOf(*row);
    found.emplace(record.GetAliasId(), record);
  }
  return Util::Status::GetSucceeded();
}

}  // namespace

// All four ids are written each time, so relinking clears the old link. If a record of customer 12
// moved to vendor 7 and kept the 12, AliasNameRecNum would still answer 12, as it takes the first
// id that isn't 0.
void LinkAliasToName(IDBAlias& record, short nameKind, int32_t recNum) {
  record.SetCustomerId(nameKind == 0 ? recNum : 0);
  record.SetVendorId(nameKind == 1 ? recNum : 0);
  record.SetEmployeeId(nameKind == 2 ? recNum : 0);
  record.SetOtherId(nameKind == 3 ? recNum : 0);
}

int32_t AliasNameRecNum(const IDBAlias& record) {
  for (int32_t id :
       {record.GetCustomerId(), record.GetVendorId(), record.GetEmployeeId(), record.GetOtherId()})
    if (id != 0) return id;
  return 0;
}

// Runs one query per pair of id column and type: a name of unstated kind with two types takes 4 x
// 2 = 8. The output is cleared first and filled only after the last query succeeds, so a failure
// leaves it empty.
Util::Status FindAliases(const AliasFilter& filter, std::vector<IDBAlias>& out) {
  out.clear();
  std::vector<uint32_t> idColumns;
  // Without a positive record number no id condition is set and nameKind is ignored, so the
  // records of every name qualify.
  if (filter.nameRecNum <= 0) {
    idColumns.push_back(kNoColumn);
  } else if (filter.nameKind < 0) {
    idColumns.assign(std::begin(kIdColumns), std::end(kIdColumns));
  } else if (filter.nameKind <= 3) {
    idColumns.push_back(kIdColumns[filter.nameKind]);
  } else {
    return Util::Status::GetSucceeded();  // no id column of that kind
  }
  std::vector<int64_t> types(filter.types.begin(), filter.types.end());
  if (types.empty()) types.push_back(kAnyType);
  std::map<int32_t, IDBAlias> found;
  for (uint32_t column : idColumns) {
    for (int64_t type : types) {
      Util::Status status = QueryOnce(filter, column, type, found);
      if (!status.Succeeded()) return status;
    }
  }
  for (auto& [id, record] : found) out.push_back(record);
  return Util::Status::GetSucceeded();
}
