// Directory records for tests: a record of the ids, name and connection flags (each flag's
// type offering banking), with made-up addresses.
#pragma once

#include <map>

#include "directory/fi_record.h"

namespace LxTest {

inline IFIRecord* FIRecord(const char* bid, const char* did, const char* mid, const char* cid,
                           const char* name, uint32_t flags) {
  std::map<int32_t, int32_t> services;
  for (int32_t type : {1, 2})
    if (flags & static_cast<uint32_t>(type)) services[type] = 1;
  return new FIRecordImpl(bid, did, mid, cid, name, "https://x.example/", "555", "", flags,
                          services, true);
}

}  // namespace LxTest
