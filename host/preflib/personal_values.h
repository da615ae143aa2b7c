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
// A stored value under the new key of a key change: cipher text of the old key (or already of
// the new one) is enciphered with the new key, plain text and "" stay as they are. False when
// it can be deciphered with neither key or the result would be longer than maxSealed.
bool ReSealPersonal(const std::string& stored, std::string& resealed, const unsigned char* oldKey,
                    size_t oldKeyLength, const unsigned char* newKey, size_t maxSealed = 511);
// Overwrites the text before its memory is let go.
void WipeText(std::string& text);

}  // namespace Prefs
