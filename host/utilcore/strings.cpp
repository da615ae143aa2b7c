// String comparison and search of the host: Windows-1252 case folding, a total order.
#include "host/utilcore/strings.h"

#include <cctype>
#include <cstring>

namespace Util {
namespace {

unsigned char Fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;  // S caron
    case 0x8C:
      return 0x9C;  // OE
    case 0x8E:
      return 0x9E;  // Z caron
    case 0x9F:
      return 0xFF;  // Y diaeresis
    default:
      return c;
  }
}

}  // namespace

StringCompareResult CompareStrings(const char* a, const char* b, int caseFlag) {
  auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    unsigned char cx = caseFlag == 0 ? Fold(*x) : *x;
    unsigned char cy = caseFlag == 0 ? Fold(*y) : *y;
    if (cx != cy) return cx < cy ? kLess : kGreater;
    if (!cx) return kEqual;
  }
}

const char* FindString(const char* chars, const char* sought, size_t start,
                       CaseSensitivity sensitivity) {
  if (!chars || !sought) return nullptr;
  size_t length = std::strlen(chars);
  if (start > length) return nullptr;
  size_t n = std::strlen(sought);
  for (size_t i = start; i + n <= length; ++i) {
    size_t k = 0;
    for (; k < n; ++k) {
      auto c = static_cast<unsigned char>(chars[i + k]);
      auto s = static_cast<unsigned char>(sought[k]);
      if (sensitivity == kCaseSensitive ? c != s : Fold(c) != Fold(s)) break;
    }
    if (k == n) return chars + i;
  }
  return nullptr;
}

const char* ReverseFindCharacter(const char* chars, char c) {
  return chars ? std::strrchr(chars, c) : nullptr;
}

size_t TrimLeft(char* chars) {
  if (!chars) return 0;
  size_t skip = 0;
  while (chars[skip] && std::isspace(static_cast<unsigned char>(chars[skip]))) ++skip;
  size_t length = std::strlen(chars + skip);
  std::memmove(chars, chars + skip, length + 1);
  return length;
}

size_t TrimRight(char* chars) {
  if (!chars) return 0;
  size_t length = std::strlen(chars);
  while (length && std::isspace(static_cast<unsigned char>(chars[length - 1]))) --length;
  chars[length] = '\0';
  return length;
}

}  // namespace Util
