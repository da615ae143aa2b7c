// The company file's schema and its upgrade steps.
#pragma once

#include <cstdint>
#include <string>

namespace Company {

constexpr int64_t kApplicationId = 0x4C58434F;  // "LXCO" in the SQLite header
// The data version that new files report to the data manager.
constexpr int64_t kDataVersion = 3400;

int64_t SchemaVersion();
// Brings the open file to the current schema, each step in its own transaction.
bool UpgradeSchema(bool fresh, std::string& error);

}  // namespace Company
