// toollib: the host's date type, its conversions, the business-day calendar and the
// host's clock and split times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)

// A host date keeps year, month and day in 32 bits (year << 16 | month << 8 | day), so the
// value orders chronologically and the null date is 0. The day number (Date2JDate) counts
// days from 1900-01-01 = 1; fields out of range are taken at the nearest valid month and day.
// Today and the clock come from the host's settable clock.

class DateType32 {
 public:
  constexpr DateType32() = default;
  DateType32(int month, int day, int year) { Set(month, day, year); }
  // Fields are kept as given (month and day 0 to 255, year 0 to 65535).
  void Set(int month, int day, int year) {
    m_value = (static_cast<uint32_t>(year & 0xFFFF) << 16) |
              (static_cast<uint32_t>(month & 0xFF) << 8) | static_cast<uint32_t>(day & 0xFF);
  }
  short GetMonth() const { return static_cast<short>((m_value >> 8) & 0xFF); }
  short GetDay() const { return static_cast<short>(m_value & 0xFF); }
  short GetYear() const { return static_cast<short>(m_value >> 16); }
  uint32_t GetValue() const { return m_value; }
  // The date of a value GetValue gave.
  static DateType32 FromValue(uint32_t value) {
    DateType32 date;
    date.m_value = value;
    return date;
  }
  bool IsNull() const { return m_value == 0; }
  // A real calendar day (years 1 to 9999).
  bool IsValid() const;
  bool operator==(const DateType32& other) const { return m_value == other.m_value; }
  bool operator<(const DateType32& other) const { return m_value < other.m_value; }
  bool operator>(const DateType32& other) const { return other < *this; }
  bool operator<=(const DateType32& other) const { return !(other < *this); }
  bool operator>=(const DateType32& other) const { return !(*this < other); }

 private:
  uint32_t m_value = 0;
};

constexpr DateType32 NullDate() { return DateType32(); }
int32_t Date2JDate(DateType32 date);       // 0 for the null date
DateType32 JDate2Date(int32_t dayNumber);  // the null date for 0
// The date moved by days; the null date stays null.
DateType32 DateAdd(DateType32 date, int32_t days);
DateType32 DateSub(DateType32 date, int32_t days);
// -1, 0 or 1 in calendar order.
int DateCompare(DateType32 a, DateType32 b);
// 0 Monday to 6 Sunday.
short DayOfWeek(DateType32 date);
// 28 to 31; 0 for a month outside 1 to 12.
short DaysInMonth(short month, short year);
// The host's current local date.
DateType32 GetSystemDate();

// Year formats of the date text: 0 two digits ("12/31/27"); 1 and 2 four digits
// ("12/31/2027"). A date that is not valid gives "".
constexpr size_t kDateTextSize = 11;  // room the caller's buffer must give
char* DateToString(char* buffer, DateType32 date, short yearFormat);
// The date in a format of the host's date texts with the separator: format 10 is month, day
// and four-digit year, each number in full ("03-05-2026"); any other format is that of
// DateToString with year format 2. A date that is not valid gives "".
char* FormatDate(char* buffer, DateType32 date, short format, char separator);

// Reads a date text: format tag 0 takes the host's date text "MM/DD/YYYY" (month and day of one
// or two digits) and "YYYY-MM-DD". True and the date when it is a real day of the years 1901 to
// 9999; false, and the null date, when not.
bool StringToDateFormat(const char* text, DateType32* date, int formatTag);

// The same day of the next (last) year; February 29 gives February 28. The null date stays
// null.
DateType32 SameDayNextYear(DateType32 date);
DateType32 SameDayLastYear(DateType32 date);
// The same day a week, a month (1 and 3 months later; a day past the month's end gives its last
// day: January 31 gives February 28 or 29). The null date stays null.
DateType32 SameDayNextWeek(DateType32 date);
DateType32 SameDayNextMonth(DateType32 date);
DateType32 SameDayNextQuarter(DateType32 date);

// The business-day calendar: Monday to Friday, except the bank holidays. By default these are
// the holidays of the Federal Reserve's schedule (New Year's Day, Martin Luther King Jr. Day,
// Washington's Birthday, Memorial Day, Juneteenth, Independence Day, Labor Day, Columbus Day,
// Veterans Day, Thanksgiving Day and Christmas Day), a Sunday holiday kept the Monday after and
// a Saturday one closing no weekday.
bool DateIsBusinessDay(DateType32 date);
// The first business day after (before) the date; the null date stays null.
DateType32 NextBusinessDay(DateType32 date);
DateType32 PrevBusinessDay(DateType32 date);
// Replaces the holidays by exactly this list (from the host's settings or a test); an empty
// list leaves the weekends alone.
void SetBusinessHolidays(const std::vector<DateType32>& holidays);
// Back to the standard holidays.
void UseStandardBusinessHolidays();
// The holidays of a year that fall on weekdays, in date order.
std::vector<DateType32> GetBusinessHolidays(short year);

// The host's date-and-time value: seconds since 1970-01-01 UTC, 32-bit unsigned.
uint32_t GetLXSystemTime();
uint32_t GetLXRealSystemTime();
// The same in 64 bits, for times that must stay right past 2038 and 2106.
int64_t GetLXSystemTime64();
// The host's date-and-time value as local date ("%m/%d/%Y" by DateToString's year format)
// and time ("hh:mm AM"); size bytes of room.
char* DateAndTimeToString(char* buffer, size_t size, uint32_t time, short yearFormat);

// Split times as the C run time gives them (year in full, month 1 to 12).
struct LXTimeParts {
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t isDst = -1;  // -1 undetermined
};
// The local date and time of the host clock.
void GetLXLocalTime(LXTimeParts& parts);
// Splits a time (seconds since 1970) as universal time; false when it cannot be split.
bool _LXgmtime64(int64_t time, LXTimeParts& parts);
// Reads split parts as local time (daylight saving by isDst); -1 when not representable.
int64_t _LXmktime64(const LXTimeParts& parts);
// The local standard-time offset in seconds west of universal time (18000 five hours west).
int32_t _LXtimezone();

#pragma GCC visibility pop
