// String comparison and search of the host: Windows-1252 case folding, a total order.
#include "host/utilcore/strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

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

void Util::XMLDecode(std::string& text) {
  static const std::pair<const char*, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  // An entity is at most "&#x0FF;" long: the ';' is looked for only that far, so the work stays
  // linear in the text however many '&' it holds.
  constexpr size_t kLongestEntity = 8;
  for (size_t i = 0; i < text.size();) {
    size_t end = std::string::npos;
    if (text[i] == '&') {
      size_t last = std::min(text.size(), i + kLongestEntity + 1);
      for (size_t j = i + 1; j < last && end == std::string::npos; ++j)
        if (text[j] == ';') end = j;
    }
    if (end == std::string::npos) {
      out += text[i++];
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    int code = -1;
    for (const auto& [entity, c] : kNamed)
      if (name == entity) code = static_cast<unsigned char>(c);
    if (code < 0 && name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string digits = name.substr(hex ? 2 : 1);
      bool ok = !digits.empty() && digits.size() <= 3;
      int value = 0;
      for (char d : digits) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        if (v < 0) ok = false;
        value = value * (hex ? 16 : 10) + (v < 0 ? 0 : v);
      }
      if (ok && value > 0 && value <= 255) code = value;
    }
    if (code < 0) {
      out += text[i++];
      continue;
    }
    out += static_cast<char>(code);
    i = end + 1;
  }
  text = std::move(out);
}
