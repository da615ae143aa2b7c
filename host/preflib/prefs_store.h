// Preference values of the open company file by key, for the host libraries.
#pragma once

#include <string>

namespace Prefs {

std::string ReadString(const char* key, const std::string& fallback);
bool WriteString(const char* key, const std::string& value);
// Wipes the data access keys held for the company file that is closing.
void ForgetDataAccessKeys();
// Finds (moves, or for a new file makes) the data access key of the company file just opened.
// False when the file was opened to read only and its key must be made, moved or named first.
bool PrepareDataAccessKey();

}  // namespace Prefs
