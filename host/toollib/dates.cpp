// The host's dates: day numbers, date arithmetic and text, and the clock read through the
// host's settable clock, split in the local time zone of the TZ setting.
#include "host/toollib/dates.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "hostenv/clock.h"

#include "common/civil_date.h"
#include "hostenv/internal.h"

namespace {

// 1900-01-01 is day 1; 1970-01-01 is 25568 days later.
constexpr int32_t kEpochOffset = 25568;

using Civil::CivilFromDays;
using Civil::DaysFromCivil;

std::tm ToTm(const LXTimeParts& parts) {
  std::tm tm{};
  tm.tm_year = parts.year - 1900;
  tm.tm_mon = parts.month - 1;
  tm.tm_mday = parts.day;
  tm.tm_hour = parts.hour;
  tm.tm_min = parts.minute;
  tm.tm_sec = parts.second;
  tm.tm_isdst = parts.isDst;
  return tm;
}

void FromTm(const std::tm& tm, LXTimeParts& parts) {
  parts.year = static_cast<int16_t>(tm.tm_year + 1900);
  parts.month = static_cast<int16_t>(tm.tm_mon + 1);
  parts.day = static_cast<int16_t>(tm.tm_mday);
  parts.hour = static_cast<int16_t>(tm.tm_hour);
  parts.minute = static_cast<int16_t>(tm.tm_min);
  parts.second = static_cast<int16_t>(tm.tm_sec);
  parts.isDst = static_cast<int16_t>(tm.tm_isdst);
}

}  // namespace

bool DateType32::IsValid() const {
  short year = GetYear();
  short month = GetMonth();
  short day = GetDay();
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(month, year);
}

short DaysInMonth(short month, short year) {
  return static_cast<short>(Civil::DaysInMonth(year, month));
}

int32_t Date2JDate(DateType32 date) {
  if (date.IsNull()) return 0;
  int year = static_cast<uint16_t>(date.GetYear());
  int month = date.GetMonth() < 1 ? 1 : (date.GetMonth() > 12 ? 12 : date.GetMonth());
  int last = DaysInMonth(static_cast<short>(month), static_cast<short>(year));
  int day = date.GetDay() < 1 ? 1 : (date.GetDay() > last ? last : date.GetDay());
  return static_cast<int32_t>(DaysFromCivil(year, month, day) + kEpochOffset);
}

DateType32 JDate2Date(int32_t dayNumber) {
  if (dayNumber == 0) return NullDate();
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(static_cast<int64_t>(dayNumber) - kEpochOffset, y, m, d);
  return DateType32(static_cast<int>(m), static_cast<int>(d), static_cast<int>(y));
}

DateType32 DateAdd(DateType32 date, int32_t days) {
  if (date.IsNull()) return date;
  return JDate2Date(Date2JDate(date) + days);
}

DateType32 DateSub(DateType32 date, int32_t days) { return DateAdd(date, -days); }

int DateCompare(DateType32 a, DateType32 b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Day 1, January 1, 1900, was a Monday.
short DayOfWeek(DateType32 date) {
  return static_cast<short>(((Date2JDate(date) - 1) % 7 + 7) % 7);
}

namespace {

DateType32 SameDayYearsLater(DateType32 date, int years) {
  if (date.IsNull()) return date;
  int year = static_cast<uint16_t>(date.GetYear()) + years;
  int month = date.GetMonth();
  int day = date.GetDay();
  int last = DaysInMonth(static_cast<short>(month), static_cast<short>(year));
  if (last > 0 && day > last) day = last;
  return DateType32(month, day, year);
}

}  // namespace

DateType32 SameDayNextYear(DateType32 date) { return SameDayYearsLater(date, 1); }
DateType32 SameDayLastYear(DateType32 date) { return SameDayYearsLater(date, -1); }

DateType32 SameDayMonthsLater(DateType32 date, int months) {
  if (date.IsNull()) return date;
  int index = static_cast<uint16_t>(date.GetYear()) * 12 + (date.GetMonth() - 1) + months;
  int year = index / 12;
  int month = index % 12 + 1;
  int day = date.GetDay();
  int last = DaysInMonth(static_cast<short>(month), static_cast<short>(year));
  if (last > 0 && day > last) day = last;
  return DateType32(month, day, year);
}

DateType32 SameDayNextWeek(DateType32 date) { return DateAdd(date, 7); }
DateType32 SameDayNextMonth(DateType32 date) { return SameDayMonthsLater(date, 1); }
DateType32 SameDayNextQuarter(DateType32 date) { return SameDayMonthsLater(date, 3); }

DateType32 GetSystemDate() {
  LXTimeParts now;
  GetLXLocalTime(now);
  return DateType32(now.month, now.day, now.year);
}

char* DateToString(char* buffer, DateType32 date, short yearFormat) {
  if (!buffer) return buffer;
  buffer[0] = 0;
  if (!date.IsValid()) return buffer;
  // A valid date has at most two digits of month and day and four of year.
  unsigned month = static_cast<unsigned>(date.GetMonth()) % 100;
  unsigned day = static_cast<unsigned>(date.GetDay()) % 100;
  unsigned year = static_cast<unsigned>(date.GetYear()) % 10000;
  if (yearFormat == 0)
    std::snprintf(buffer, kDateTextSize, "%02u/%02u/%02u", month, day, year % 100);
  else
    std::snprintf(buffer, kDateTextSize, "%02u/%02u/%04u", month, day, year);
  return buffer;
}

char* FormatDate(char* buffer, DateType32 date, short format, char separator) {
  if (!buffer) return buffer;
  if (format != 10 || !date.IsValid()) return DateToString(buffer, date, 2);
  unsigned month = static_cast<unsigned>(date.GetMonth()) % 100;
  unsigned day = static_cast<unsigned>(date.GetDay()) % 100;
  unsigned year = static_cast<unsigned>(date.GetYear()) % 10000;
  std::snprintf(buffer, kDateTextSize, "%02u%c%02u%c%04u", month, separator, day, separator, year);
  return buffer;
}

uint32_t GetLXSystemTime() { return static_cast<uint32_t>(Host::Now()); }

char* DateAndTimeToString(char* buffer, size_t size, uint32_t time, short yearFormat) {
  if (!buffer || size == 0) return buffer;
  std::time_t t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[kDateTextSize] = {};
  DateToString(date, DateType32(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900), yearFormat);
  int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  std::snprintf(buffer, size, "%s %d:%02d %s", date, hour, tm.tm_min,
                tm.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

uint32_t GetLXRealSystemTime() { return static_cast<uint32_t>(Host::Now()); }

int64_t GetLXSystemTime64() { return Host::Now(); }

void GetLXLocalTime(LXTimeParts& parts) {
  ::tzset();
  time_t now = static_cast<time_t>(Host::Now());
  std::tm tm{};
  if (!::localtime_r(&now, &tm)) {
    parts = LXTimeParts();
    return;
  }
  FromTm(tm, parts);
}

bool _LXgmtime64(int64_t time, LXTimeParts& parts) {
  time_t t = static_cast<time_t>(time);
  std::tm tm{};
  if (!::gmtime_r(&t, &tm)) return false;
  FromTm(tm, parts);
  return true;
}

int64_t _LXmktime64(const LXTimeParts& parts) {
  ::tzset();
  std::tm tm = ToTm(parts);
  return static_cast<int64_t>(::mktime(&tm));
}

int32_t _LXtimezone() {
  ::tzset();
  return static_cast<int32_t>(::timezone);
}

bool StringToDateFormat(const char* text, DateType32* date, int formatTag) {
  if (date) *date = NullDate();
  if (!text || !date || formatTag != 0) return false;
  int a = 0, b = 0, c = 0;
  char s1 = 0, s2 = 0;
  int used = 0;
  if (std::sscanf(text, "%4d%c%2d%c%4d%n", &a, &s1, &b, &s2, &c, &used) != 5 || text[used] != '\0')
    return false;
  int month = 0, day = 0, year = 0;
  if (text[0] < '0' || text[0] > '9') return false;
  if (s1 == '/' && s2 == '/') {
    month = a, day = b, year = c;
    // The year is written with four digits.
    const char* last = std::strrchr(text, '/');
    if (std::strlen(last + 1) != 4) return false;
  } else if (s1 == '-' && s2 == '-' && std::strlen(text) == 10) {
    year = a, month = b, day = c;
  } else {
    return false;
  }
  DateType32 read(month, day, year);
  if (year < 1901 || year > 9999 || !read.IsValid() || read.GetMonth() != month ||
      read.GetDay() != day)
    return false;
  *date = read;
  return true;
}
