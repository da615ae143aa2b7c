// The host's business-day calendar: Monday to Friday, less the bank holidays. By default these
// are the holidays of the Federal Reserve's schedule, as banks close on them; the host (or a
// test) may set a list of its own instead.
#include <algorithm>
#include <map>
#include <vector>

#include "host/toollib/dates.h"

namespace {

struct Calendar {
  bool standard = true;
  std::vector<DateType32> holidays;               // the list set, sorted
  std::map<int, std::vector<DateType32>> byYear;  // the standard holidays, made on demand
};

Calendar& TheCalendar() {
  static Calendar calendar;
  return calendar;
}

constexpr int kMonday = 0;
constexpr int kThursday = 3;
constexpr int kSaturday = 5;
constexpr int kSunday = 6;

// The nth (from 1) weekday of the month; n 5 is taken as the last one.
DateType32 NthWeekday(int year, int month, int weekday, int n) {
  DateType32 first(month, 1, year);
  int offset = (weekday - DayOfWeek(first) + 7) % 7;
  DateType32 day = DateAdd(first, offset + 7 * (n - 1));
  while (day.GetMonth() != month) day = DateAdd(day, -7);
  return day;
}

// A holiday on a fixed date: a Sunday one is kept the Monday after; a Saturday one closes no
// weekday (the Federal Reserve stays open the Friday before).
void AddFixed(std::vector<DateType32>& days, int year, int month, int day) {
  DateType32 date(month, day, year);
  int weekday = DayOfWeek(date);
  if (weekday == kSunday) days.push_back(DateAdd(date, 1));
  if (weekday != kSaturday && weekday != kSunday) days.push_back(date);
}

std::vector<DateType32> StandardHolidays(int year) {
  std::vector<DateType32> days;
  if (year < 1971 || year > 9999) return days;  // before the Monday holidays of today's schedule
  AddFixed(days, year, 1, 1);                   // New Year's Day
  if (year >= 1986) days.push_back(NthWeekday(year, 1, kMonday, 3));  // Martin Luther King Jr.
  days.push_back(NthWeekday(year, 2, kMonday, 3));                    // Washington's Birthday
  days.push_back(NthWeekday(year, 5, kMonday, 5));                    // Memorial Day
  if (year >= 2022) AddFixed(days, year, 6, 19);                      // Juneteenth
  AddFixed(days, year, 7, 4);                                         // Independence Day
  days.push_back(NthWeekday(year, 9, kMonday, 1));                    // Labor Day
  days.push_back(NthWeekday(year, 10, kMonday, 2));                   // Columbus Day
  AddFixed(days, year, 11, 11);                                       // Veterans Day
  days.push_back(NthWeekday(year, 11, kThursday, 4));                 // Thanksgiving Day
  AddFixed(days, year, 12, 25);                                       // Christmas Day
  std::sort(days.begin(), days.end());
  return days;
}

bool IsHoliday(DateType32 date) {
  Calendar& c = TheCalendar();
  if (!c.standard) return std::binary_search(c.holidays.begin(), c.holidays.end(), date);
  int year = date.GetYear();
  auto it = c.byYear.find(year);
  if (it == c.byYear.end()) it = c.byYear.emplace(year, StandardHolidays(year)).first;
  return std::binary_search(it->second.begin(), it->second.end(), date);
}

DateType32 Step(DateType32 date, int32_t direction) {
  if (date.IsNull()) return date;
  // A run of days off is short: two weekend days and the holidays beside them.
  const Calendar& c = TheCalendar();
  size_t limit = (c.standard ? 4 : 2 * c.holidays.size()) + 8;
  DateType32 d = DateAdd(date, direction);
  for (size_t i = 0; i < limit && !DateIsBusinessDay(d); ++i) d = DateAdd(d, direction);
  return d;
}

}  // namespace

bool DateIsBusinessDay(DateType32 date) {
  if (!date.IsValid() || DayOfWeek(date) >= kSaturday) return false;
  return !IsHoliday(date);
}

DateType32 NextBusinessDay(DateType32 date) { return Step(date, 1); }

DateType32 PrevBusinessDay(DateType32 date) { return Step(date, -1); }

void SetBusinessHolidays(const std::vector<DateType32>& holidays) {
  Calendar& c = TheCalendar();
  c.standard = false;
  c.holidays = holidays;
  std::sort(c.holidays.begin(), c.holidays.end());
  c.holidays.erase(std::unique(c.holidays.begin(), c.holidays.end()), c.holidays.end());
}

void UseStandardBusinessHolidays() {
  Calendar& c = TheCalendar();
  c.standard = true;
  c.holidays.clear();
}

std::vector<DateType32> GetBusinessHolidays(short year) {
  const Calendar& c = TheCalendar();
  if (c.standard) return StandardHolidays(year);
  std::vector<DateType32> days;
  for (DateType32 d : c.holidays)
    if (d.GetYear() == year) days.push_back(d);
  return days;
}
