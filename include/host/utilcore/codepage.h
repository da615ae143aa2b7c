// utilcore: text conversions at the host's boundaries: host strings hold Windows-1252 text; the
// terminal, XML and JSON documents speak UTF-8, Windows wide strings UTF-16.
#pragma once

#include <string>
#include <string_view>

#pragma GCC visibility push(default)

namespace Util {

// Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view cp1252);
std::u16string Cp1252ToUtf16(std::string_view cp1252);
std::string Utf16ToCp1252(std::u16string_view utf16);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace Util

#pragma GCC visibility pop
