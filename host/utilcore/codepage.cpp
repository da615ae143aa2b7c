// Windows-1252 / UTF-8 / UTF-16 conversions, table driven for the 0x80-0x9F block where the
// code page differs from Latin-1.
#include "host/utilcore/codepage.h"

#include <array>
#include <cstdint>

namespace Util {
namespace {

// Code points of bytes 0x80-0x9F; 0 marks the five bytes the code page leaves undefined,
// which map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// This is defined for every byte. 0x80 gives 0x20AC from the table, 0x81 has a 0 entry and gives
// 0x81, and 0xE9 lies outside the block and gives 0xE9.
char32_t ByteToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) {
    char16_t c = kHigh[b - 0x80];
    return c ? c : b;
  }
  return b;
}

// Inverse of ByteToCodePoint. It returns -1 when the code page has no byte for the code point, and
// callers must test for that before narrowing to char.
int CodePointToByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
  }
  // A C1 control comes back as a byte only where its table slot is empty. 0x81 returns 0x81, but
  // code point 0x80 gives -1, because byte 0x80 already stands for 0x20AC. No two code points
  // share a byte this way.
  if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<int>(cp);
  return -1;
}

}  // namespace

// Encodes whatever it is given without a range check, so callers must pass a valid code point.
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Decodes one UTF-8 sequence at i; a malformed byte decodes as itself (read as Windows-1252),
// so text of the wrong encoding degrades instead of vanishing.
char32_t NextUtf8(std::string_view s, size_t& i, bool* valid) {
  // Needs i < s.size(). Every path advances i by at least one, which is what lets the callers'
  // loops end.
  auto b0 = static_cast<unsigned char>(s[i]);
  // The leading one bits of the first byte give the length. A stray continuation byte (10xxxxxx),
  // or a byte from 0xF8 up, gives 0.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (len == 1) {
    ++i;
    return b0;
  }
  if (len == 0 || i + len > s.size()) {
    if (valid) *valid = false;
    ++i;
    return ByteToCodePoint(b0);
  }
  // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      if (valid) *valid = false;
      // Only the first byte is consumed, so the bytes after it are decoded afresh. E2 41 gives
      // U+00E2 and then 'A', and the letter is not swallowed.
      ++i;
      return ByteToCodePoint(b0);
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point that needs each length, indexed by len. It rejects overlong forms: C0 80
  // decodes to 0, which is below 0x80.
  constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    if (valid) *valid = false;
    ++i;
    return ByteToCodePoint(b0);
  }
  i += len;
  return cp;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    // One or more input bytes give exactly one output byte, so the reservation above is enough.
    int b = CodePointToByte(NextUtf8(utf8, i, nullptr));
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char c : cp1252) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view cp1252) {
  std::u16string out;
  out.reserve(cp1252.size());
  for (char c : cp1252)
    out += static_cast<char16_t>(ByteToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size()) {
      ++i;  // a character beyond the basic plane has no Windows-1252 byte
      out += '?';
      continue;
    }
    int b = CodePointToByte(cp);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form, and NextUtf8 would reject one, so
      // the replacement character takes its place.
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = NextUtf8(utf8, i, nullptr);
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction. 0x1F600 becomes 0xF600, whose top ten bits
      // give D83D and low ten bits DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  bool valid = true;
  // Stops at the first malformed sequence. Empty input counts as valid.
  for (size_t i = 0; i < bytes.size() && valid;) NextUtf8(bytes, i, &valid);
  return valid;
}

std::string PathToHostText(std::string_view path) {
  // Bytes that are not valid UTF-8 pass through unchanged, being taken as host text already. Plain
  // ASCII comes out the same on either branch.
  return IsValidUtf8(path) ? Utf8ToCp1252(path) : std::string(path);
}

}  // namespace Util
