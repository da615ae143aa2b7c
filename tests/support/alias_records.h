// Records of the bank-feeds alias table as the host's and the module's tests store them.
#pragma once

#include <cstdint>

#include "host/aliasstore.h"

namespace LxTest {

// A record of the vendor's, with the alias text, type and document.
inline DMAlias::IDBAlias AliasRecord(const char* name, uint32_t type, int32_t vendor,
                                     const char* document = "") {
  DMAlias::IDBAlias record;
  record.SetAliasName(name);
  record.SetAliasTypeId(type);
  record.SetVendorId(vendor);
  record.SetLXConditionsActionsXML(document);
  return record;
}

}  // namespace LxTest
