// Personal values kept enciphered by the host libraries and the engine: sealed with the
// newest data access key, opened with the new key first and then the current one.
#pragma once

#include <cstddef>
#include <string>

namespace Prefs {

// "" stays ""; false when there is no key or the cipher text would be longer than maxSealed
// characters (the stored field it is meant for).
bool SealPersonal(const std::string& plain, std::string& sealed, size_t maxSealed = 511);
// Plain text passes through; false when cipher text cannot be deciphered (plain is then "").
bool OpenPersonal(const std::string& stored, std::string& plain);
// Overwrites the text before its memory is let go.
void WipeText(std::string& text);

}  // namespace Prefs
