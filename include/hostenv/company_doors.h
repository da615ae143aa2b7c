// Test doors into the open company file: what a test sees of the company data besides the
// host's contract, to compare the data before and after, read one table, or damage the file as
// another program or an older release could. The module never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostenv/console_only.h"

#pragma GCC visibility push(default)

namespace Host {

// Every row of every table as text, tables by name and rows in the order stored: two equal
// digests mean the same company data. "" when no company file is open.
std::string CompanyDigest();
// The rows of one table in the order stored, each its columns as SQL quotes them joined by '|'
// ("5|'Checking'|NULL"); empty for a table the file does not have.
std::vector<std::string> CompanyTableRows(const std::string& table);

// Sets the column to the text in the rows whose keyColumn holds key (every row when keyColumn
// is empty), as a damaged file holds it; the column's type converts the text as SQL does. False
// when the table or a column is not the file's or the write is refused.
bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn = "", int64_t key = 0);
// The same in the rows whose keyColumn holds the text key.
bool SetCompanyColumn(const std::string& table, const std::string& column, const std::string& text,
                      const std::string& keyColumn, const std::string& key);
// Deletes every row of the table; false when the file has no such table or refuses.
bool ClearCompanyTable(const std::string& table);
// Grants or refuses the user an action of a program feature, as the administrator of the company
// file would.
bool SetUserRight(const std::string& user, int32_t feature, int32_t action, bool allowed);
// The features (comma-separated, "MU_MakeDeposit") that the running edition lets users of a
// shared company file do at the same time, as another edition would have them.
bool SetEditionMultiUserFeatures(const std::string& features);

}  // namespace Host

#pragma GCC visibility pop
