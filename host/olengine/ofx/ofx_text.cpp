// Charset and reference decoding of OFX values.
#include "olengine/ofx/ofx_text.h"

#include <algorithm>
#include <cstdint>

#include "host/utilcore/codepage.h"

namespace Ofx {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Below 0x80 and from 0xA0 up, Windows-1252 and Unicode share their numbers, so the 32 bytes
// between are what needs the table: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
char32_t FromCp1252(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b};
}

// Length of the UTF-8 sequence at `s[i]`, or 0 when it is not a valid one.
size_t Utf8SequenceLength(std::string_view s, size_t i, char32_t* codePoint) {
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    if (codePoint) *codePoint = b0;
    return 1;
  }
  size_t len;
  char32_t cp;
  // The smallest value that needs this length. A smaller one is an overlong form: C0 80 decodes to
  // 0, below 0x80, and is refused at the end.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid; without this the loop below would
  // read past the view.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // A continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29, which
    // is 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = cp;
  return len;
}

// A reference after '&' at `s[i]`: the code point and the length up to and with ';'.
bool ReadReference(std::string_view s, size_t i, char32_t& cp, size_t& length) {
  // A reference is short: looking no further than its longest form keeps a value of many
  // '&' without ';' linear to read.
  size_t semi = s.substr(0, std::min(s.size(), i + 11)).find(';', i + 1);
  // The caller then keeps the '&' as text and goes on one byte later, so "AT&T" comes through
  // whole.
  if (semi == std::string_view::npos) return false;
  std::string_view body = s.substr(i + 1, semi - i - 1);
  // Counts both the '&' and the ';': for "&lt;" semi is i + 3 and the length 4.
  length = semi - i + 1;
  if (body.size() >= 2 && body[0] == '#') {
    bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    uint32_t value = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return false;
      }
      value = value * (hex ? 16 : 10) + d;
      // Checked after every digit, so value is at most 0x10FFFF before the next one and value * 16
      // + 15 cannot overflow 32 bits.
      if (value > 0x10FFFF) return false;
    }
    // "&#0;" would put a NUL into the text, and a surrogate has no valid UTF-8 form, so both stay
    // as they were written.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return false;
    // Servers that think in 1252 write &#146; for a quote: C1 controls are never meant.
    if (value >= 0x80 && value < 0xA0) value = kCp1252High[value - 0x80];
    cp = value;
    return true;
  }
  struct Named {
    std::string_view name;
    char32_t cp;
  };
  static constexpr Named kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
  };
  for (const Named& n : kNamed) {
    // Case counts here: "&AMP;" matches nothing and is left as text.
    if (body == n.name) {
      cp = n.cp;
      return true;
    }
  }
  return false;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) { Util::AppendUtf8(out, cp); }

bool IsValidUtf8(std::string_view text) { return Util::IsValidUtf8(text); }

std::string DecodeText(std::string_view raw, Charset declared, DecodeNotes& notes) {
  std::string out;
  DecodeTextInto(raw, declared, notes, out);
  return out;
}

void DecodeTextInto(std::string_view raw, Charset declared, DecodeNotes& notes, std::string& out) {
  while (!raw.empty() && IsBlank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);

  // One pass finds out whether there is anything to convert: plain ASCII without '&' reads the
  // same under either charset and is copied.
  bool hasHigh = false;
  bool hasAmpersand = false;
  for (char c : raw) {
    hasHigh |= static_cast<unsigned char>(c) >= 0x80;
    hasAmpersand |= c == '&';
  }
  if (!hasHigh && !hasAmpersand) {
    out.assign(raw);
    return;
  }

  bool asUtf8 = declared == Charset::kUtf8;
  // The bytes outweigh the label. C3 A9 labelled Windows-1252 is valid UTF-8 and is read as one
  // U+00E9, not as two characters; a lone E9 labelled UTF-8 is not valid, so the whole value is
  // read as Windows-1252.
  if (hasHigh) {
    bool valid = IsValidUtf8(raw);
    if (declared == Charset::kWindows1252 && valid) notes.utf8UnderOtherLabel = true;
    if (declared == Charset::kUtf8 && !valid) notes.invalidUtf8 = true;
    asUtf8 = valid;
  }

  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    unsigned char b = static_cast<unsigned char>(raw[i]);
    if (b == '&') {
      char32_t cp;
      size_t length;
      // A decoded character goes straight to out and is not scanned again, so "&amp;lt;" becomes
      // "&lt;" and not '<'.
      if (ReadReference(raw, i, cp, length)) {
        AppendUtf8(out, cp);
        i += length;
      } else {
        notes.rawAmpersand = true;
        out += '&';
        ++i;
      }
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (asUtf8) {
      // The whole value was found valid above and i stands at the start of a sequence; the loop
      // relies on that, since a length of 0 would not move it on.
      size_t len = Utf8SequenceLength(raw, i, nullptr);
      out.append(raw.substr(i, len));
      i += len;
    } else {
      AppendUtf8(out, FromCp1252(b));
      ++i;
    }
  }
}

// Single bytes are enough to look at, as a multi-byte UTF-8 sequence holds none below 0x80. An '&'
// that already begins a reference is escaped again: "&lt;" becomes "&amp;lt;".
std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Utf8ToWindows1252(std::string_view text, bool& lossy) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t len = Utf8SequenceLength(text, i, &cp);
    // An invalid byte costs one '?' and one step, and reading resumes at the next byte. lossy is
    // set here but not cleared, so its starting value is the caller's to give.
    if (len == 0) {
      lossy = true;
      out += '?';
      ++i;
      continue;
    }
    i += len;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char byte = '?';
    for (int k = 0; k < 32; ++k) {
      if (kCp1252High[k] == cp) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    // The table stands for bytes 0x80 to 0x9F, so a '?' left here means that no entry matched. A
    // '?' in the text itself was copied above and does not get this far.
    if (byte == '?') lossy = true;
    out += byte;
  }
  return out;
}

}  // namespace Ofx
