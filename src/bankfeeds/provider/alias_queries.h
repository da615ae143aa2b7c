// Look-ups of the alias table through the host's queries: records by name, alias text, type
// and kind of document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/utilcore/status.h"

// Which records a look-up keeps; every part left at its default keeps all.
struct AliasFilter {
  enum class Document {
    kAny,
    kNameAliases,  // an empty document or the conversion mark: never a renaming rule
    kConverted,    // the conversion mark only
  };
  int32_t nameRecNum = 0;  // > 0: records whose id column of any kind holds it
  short nameKind = -1;     // 0 to 3 with nameRecNum: only the id column of that kind
  bool byAliasName = false;
  std::string aliasName;        // compared byte for byte
  std::vector<uint32_t> types;  // any of them; empty for every type
  Document document = Document::kAny;
};

// Links the record to the name through the id column of its kind (0 customer, 1 vendor,
// 2 employee, 3 other), the other three 0; a name of another kind leaves all four 0.
void LinkAliasToName(DMAlias::IDBAlias& record, short nameKind, int32_t recNum);

// The record number of the record's name: the first id column that holds one (customer,
// vendor, employee, other); 0 for none.
int32_t AliasNameRecNum(const DMAlias::IDBAlias& record);

// The records the filter keeps, in id order.
Util::Status FindAliases(const AliasFilter& filter, std::vector<DMAlias::IDBAlias>& out);
