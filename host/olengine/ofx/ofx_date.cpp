// OFX date-time parsing and formatting, without the C library's local-time functions so that
// the result never depends on the machine's zone.
#include "olengine/ofx/ofx_date.h"

#include <cstdio>

#include "common/civil_date.h"

namespace Ofx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` digits at `pos`; false when there are fewer.
bool ReadNumber(std::string_view s, size_t& pos, size_t count, int& value) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  pos += count;
  return true;
}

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

// "[-5:EST]", "[0]", "[+5.5:IST]": the offset is in hours, possibly with a decimal fraction.
bool ParseZone(std::string_view s, DateTime& out) {
  size_t pos = 0;
  int sign = 1;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') sign = -1;
    ++pos;
  }
  size_t hourDigits = CountDigits(s, pos);
  if (hourDigits == 0 || hourDigits > 2) return false;
  int hours = 0;
  ReadNumber(s, pos, hourDigits, hours);
  int minutes = hours * 60;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    size_t fracDigits = CountDigits(s, pos);
    if (fracDigits == 0) return false;
    // Tenths and hundredths of an hour; further digits cannot change whole minutes much.
    int frac = 0;
    ReadNumber(s, pos, fracDigits > 2 ? 2 : fracDigits, frac);
    if (fracDigits == 1) frac *= 10;
    pos += fracDigits > 2 ? fracDigits - 2 : 0;
    minutes += (frac * 60 + 50) / 100;
  }
  if (minutes > 14 * 60) return false;
  std::string_view name;
  if (pos < s.size()) {
    if (s[pos] != ':') return false;
    name = s.substr(pos + 1);
    for (char c : name) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' ||
                c == '/' || c == '+' || c == '-';
      if (!ok) return false;
    }
  }
  out.tzOffsetMinutes = sign * minutes;
  out.tzName = std::string(name);
  out.hasTz = true;
  return true;
}

}  // namespace

bool ParseDateTime(std::string_view text, DateTime& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);

  DateTime v;
  size_t pos = 0;
  if (!ReadNumber(text, pos, 4, v.year) || !ReadNumber(text, pos, 2, v.month) ||
      !ReadNumber(text, pos, 2, v.day)) {
    return false;
  }
  size_t timeDigits = CountDigits(text, pos);
  if (timeDigits == 4 || timeDigits == 6) {
    ReadNumber(text, pos, 2, v.hour);
    ReadNumber(text, pos, 2, v.minute);
    v.hasTime = true;
    if (timeDigits == 6) {
      ReadNumber(text, pos, 2, v.second);
      v.hasSeconds = true;
    }
  } else if (timeDigits != 0) {
    return false;
  }
  if (v.hasSeconds && pos < text.size() && text[pos] == '.') {
    ++pos;
    size_t fracDigits = CountDigits(text, pos);
    if (fracDigits == 0) return false;
    int millis = 0;
    size_t used = fracDigits < 3 ? fracDigits : 3;
    ReadNumber(text, pos, used, millis);
    for (size_t i = used; i < 3; ++i) millis *= 10;
    pos += fracDigits - used;  // microseconds and beyond are dropped
    v.millis = millis;
    v.hasMillis = true;
  }
  if (pos < text.size() && text[pos] == '[') {
    size_t close = text.find(']', pos);
    if (close == std::string_view::npos || close + 1 != text.size()) return false;
    if (!ParseZone(text.substr(pos + 1, close - pos - 1), v)) return false;
    pos = close + 1;
  }
  if (pos != text.size()) return false;

  if (v.year < 1 || v.month < 1 || v.month > 12 || v.day < 1 ||
      v.day > DaysInMonth(v.year, v.month) || v.hour > 23 || v.minute > 59 || v.second > 60) {
    return false;
  }
  out = std::move(v);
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
