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
// A path as the file system holds it (UTF-8 on this system) as host text, for showing it only:
// paths go to the system as they are. Bytes that are not UTF-8 are taken as Windows-1252.
std::string PathToHostText(std::string_view path);

}  // namespace Util

#pragma GCC visibility pop
