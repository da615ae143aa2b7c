// The host's business-day calendar: Monday to Friday, less the holidays the host was given.
#include <algorithm>
#include <vector>

#include "host/toollib/dates.h"

namespace {

std::vector<DateType32>& Holidays() {
  static std::vector<DateType32> holidays;
  return holidays;
}

// 0 Monday to 6 Sunday; day 1 (1900-01-01) was a Monday.
int Weekday(DateType32 date) {
  int32_t n = Date2JDate(date);
  return static_cast<int>(((n - 1) % 7 + 7) % 7);
}

DateType32 Step(DateType32 date, int32_t direction) {
  if (date.IsNull()) return date;
  // Each holiday blocks at most one weekday, so a run of days off is bounded.
  size_t limit = 2 * Holidays().size() + 8;
  DateType32 d = DateAdd(date, direction);
  for (size_t i = 0; i < limit && !DateIsBusinessDay(d); ++i) d = DateAdd(d, direction);
  return d;
}

}  // namespace

bool DateIsBusinessDay(DateType32 date) {
  if (!date.IsValid() || Weekday(date) >= 5) return false;
  return !std::binary_search(Holidays().begin(), Holidays().end(), date);
}

DateType32 NextBusinessDay(DateType32 date) { return Step(date, 1); }

DateType32 PrevBusinessDay(DateType32 date) { return Step(date, -1); }

void SetBusinessHolidays(const std::vector<DateType32>& holidays) {
  std::vector<DateType32>& list = Holidays();
  list = holidays;
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}
