// utilcore: string comparison and search, and the texts of records' fixed fields.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#pragma GCC visibility push(default)

namespace Util {

enum StringCompareResult : int { kLess = -1, kEqual = 0, kGreater = 1 };
// Case flag 0 compares ignoring case (Windows-1252 letters), any other value exactly.
// Either way the result is a total order.
StringCompareResult CompareStrings(const char* a, const char* b, int caseFlag);

enum CaseSensitivity : int { kCaseInsensitive = 0, kCaseSensitive = 1 };
// The first occurrence of sought at or after index start, or null.
const char* FindString(const char* chars, const char* sought, size_t start,
                       CaseSensitivity sensitivity);
// The last occurrence of c, or null.
const char* ReverseFindCharacter(const char* chars, char c);
// Removes white space in place; answers the new length.
// Decodes in place the entities of XML text: the five named ones and numbered ones
// ("&#183;", "&#xB7;") up to 255, as host text holds them. An entity it does not know is
// kept as it stands.
void XMLDecode(std::string& text);

size_t TrimLeft(char* chars);
size_t TrimRight(char* chars);

// The text of a record's fixed field, which need not end with a NUL.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Text into a record's fixed field, cut to its room; the rest of the field is zeroed, so it
// always ends with a NUL. A null text empties the field.
template <size_t N>
void CopyToField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  if (text) std::memcpy(field, text, strnlen(text, N - 1));
}

// The text of another fixed field (which need not end with a NUL) into this one.
template <size_t N, size_t M>
void CopyField(char (&field)[N], const char (&text)[M]) {
  std::memset(field, 0, N);
  size_t n = strnlen(text, M);
  std::memcpy(field, text, n < N - 1 ? n : N - 1);
}

}  // namespace Util

#pragma GCC visibility pop
