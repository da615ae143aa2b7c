// OFX date-time parsing and formatting, without the C library's local-time functions so that
// the result never depends on the machine's zone.
#include "olengine/ofx/ofx_date.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/civil_date.h"

namespace Ofx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t CountDigits(std::string_view s, size_t pos) {
  size_t n = 0;
  while (pos + n < s.size() && IsDigit(s[pos + n])) ++n;
  return n;
}

int DaysInMonth(int y, int m) { return Civil::DaysInMonth(y, m); }

int64_t DaysFromCivil(int y, int m, int d) { return Civil::DaysFromCivil(y, m, d); }

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  int64_t year, month, day;
  Civil::CivilFromDays(z, year, month, day);
  y = static_cast<int>(year);
  m = static_cast<int>(month);
  d = static_cast<int>(day);
}

// Whether the eight bytes at `p` are all digits: each has 3 for its high half, and so has it
// plus 6 (which carries out of a low half past 9).
bool EightDigits(const char* p) {
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ull;
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  uint64_t high = word & kHighHalves;
  uint64_t shifted = ((word + 0x0606060606060606ull) & kHighHalves) >> 4;
  return (high | shifted) == 0x3333333333333333ull;
}

// The value of `count` digits known to be digits.
int DigitsAt(std::string_view s, size_t pos, size_t count) {
  int v = 0;
  for (size_t i = 0; i < count; ++i) v = v * 10 + (s[pos + i] - '0');
  return v;
}

// "[-5:EST]", "[0]", "[+5.5:IST]": the offset is in hours, possibly with a decimal fraction.
bool ParseZone(std::string_view s, int& offsetMinutes, std::string_view& name) {
  size_t pos = 0;
  int sign = 1;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') sign = -1;
    ++pos;
  }
  size_t hourDigits = CountDigits(s, pos);
  if (hourDigits == 0 || hourDigits > 2) return false;
  int minutes = DigitsAt(s, pos, hourDigits) * 60;
  pos += hourDigits;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t fracDigits = CountDigits(s, pos);
    if (fracDigits == 0) return false;
    // Tenths and hundredths of an hour; further digits cannot change whole minutes much.
    int frac = DigitsAt(s, pos, fracDigits > 2 ? 2 : fracDigits);
    if (fracDigits == 1) frac *= 10;
    pos += fracDigits;
    minutes += (frac * 60 + 50) / 100;
  }
  if (minutes > 14 * 60) return false;
  name = {};
  if (pos < s.size()) {
    if (s[pos] != ':') return false;
    name = s.substr(pos + 1);
    for (char c : name) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' ||
                c == '/' || c == '+' || c == '-';
      if (!ok) return false;
    }
  }
  offsetMinutes = sign * minutes;
  return true;
}

}  // namespace

// One run of digits holds the date and the time of day; the parts are read into locals and
// `out` is written only once the whole text is known good, its zone name into its own buffer.
bool ParseDateTime(std::string_view text, DateTime& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);

  size_t pos = text.size() >= 8 && EightDigits(text.data()) ? 8 + CountDigits(text, 8)
                                                            : CountDigits(text, 0);
  if (pos != 8 && pos != 12 && pos != 14) return false;
  int year = DigitsAt(text, 0, 4);
  int month = DigitsAt(text, 4, 2);
  int day = DigitsAt(text, 6, 2);
  bool hasTime = pos >= 12;
  bool hasSeconds = pos == 14;
  int hour = hasTime ? DigitsAt(text, 8, 2) : 0;
  int minute = hasTime ? DigitsAt(text, 10, 2) : 0;
  int second = hasSeconds ? DigitsAt(text, 12, 2) : 0;
  int millis = 0;
  bool hasMillis = false;
  if (hasSeconds && pos < text.size() && text[pos] == '.') {
    ++pos;
    size_t fracDigits = CountDigits(text, pos);
    if (fracDigits == 0) return false;
    size_t used = fracDigits < 3 ? fracDigits : 3;
    millis = DigitsAt(text, pos, used);
    for (size_t i = used; i < 3; ++i) millis *= 10;
    pos += fracDigits;  // microseconds and beyond are dropped
    hasMillis = true;
  }
  int tzOffsetMinutes = 0;
  std::string_view tzName;
  bool hasTz = false;
  if (pos < text.size() && text[pos] == '[') {
    // The zone closes the text: its ']' is the last byte, and the only one.
    if (text.back() != ']' || text.find(']', pos) != text.size() - 1) return false;
    if (!ParseZone(text.substr(pos + 1, text.size() - pos - 2), tzOffsetMinutes, tzName))
      return false;
    hasTz = true;
    pos = text.size();
  }
  if (pos != text.size()) return false;

  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      (day > 28 && day > DaysInMonth(year, month)) || hour > 23 || minute > 59 || second > 60) {
    return false;
  }
  out.year = year;
  out.month = month;
  out.day = day;
  out.hour = hour;
  out.minute = minute;
  out.second = second;
  out.millis = millis;
  out.tzOffsetMinutes = tzOffsetMinutes;
  out.tzName.assign(tzName);
  out.hasTime = hasTime;
  out.hasSeconds = hasSeconds;
  out.hasMillis = hasMillis;
  out.hasTz = hasTz;
  return true;
}

int64_t ToUnixSeconds(const DateTime& value) {
  return DaysFromCivil(value.year, value.month, value.day) * 86400 + value.hour * 3600 +
         value.minute * 60 + value.second - int64_t{value.tzOffsetMinutes} * 60;
}

DateTime ToUtc(const DateTime& value) {
  if (!value.IsSet() || value.tzOffsetMinutes == 0) {
    DateTime same = value;
    if (same.hasTz) same.tzName = "GMT";
    return same;
  }
  int64_t seconds = ToUnixSeconds(value);
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  DateTime utc = value;
  CivilFromDays(days, utc.year, utc.month, utc.day);
  utc.hour = static_cast<int>(rest / 3600);
  utc.minute = static_cast<int>(rest / 60 % 60);
  utc.second = static_cast<int>(rest % 60);
  utc.tzOffsetMinutes = 0;
  utc.tzName = "GMT";
  utc.hasTime = true;  // a shifted midnight is no longer a bare date
  return utc;
}

std::string FormatDateTime(const DateTime& value) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", value.year, value.month, value.day);
  std::string text(buffer, n);
  if (value.hasTime) {
    n = std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", value.hour, value.minute,
                      value.second);
    text.append(buffer, n);
    if (value.hasMillis) {
      n = std::snprintf(buffer, sizeof buffer, ".%03d", value.millis);
      text.append(buffer, n);
    }
  }
  if (value.hasTz) {
    int minutes = value.tzOffsetMinutes;
    const char* sign = minutes < 0 ? "-" : "";
    if (minutes < 0) minutes = -minutes;
    if (minutes % 60 == 0) {
      n = std::snprintf(buffer, sizeof buffer, "[%s%d", sign, minutes / 60);
    } else {
      n = std::snprintf(buffer, sizeof buffer, "[%s%d.%02d", sign, minutes / 60,
                        (minutes % 60) * 100 / 60);
    }
    text.append(buffer, n);
    if (!value.tzName.empty()) text += ":" + value.tzName;
    text += "]";
  }
  return text;
}

}  // namespace Ofx
