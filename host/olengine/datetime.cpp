// The engine's date-time values.
#include "host/olengine/values.h"
#include "host/toollib/dates.h"

OEDateTime::OEDateTime(int year, int month, int day, int hour, int minute, int second)
    : m_year(static_cast<int16_t>(year)),
      m_month(static_cast<int16_t>(month)),
      m_day(static_cast<int16_t>(day)),
      m_hour(static_cast<int16_t>(hour)),
      m_minute(static_cast<int16_t>(minute)),
      m_second(static_cast<int16_t>(second)) {}

bool OEDateTime::IsValid() const {
  return m_year >= 1 && m_year <= 9999 && m_month >= 1 && m_month <= 12 && m_day >= 1 &&
         m_day <= DaysInMonth(m_month, m_year) && m_hour >= 0 && m_hour <= 23 && m_minute >= 0 &&
         m_minute <= 59 && m_second >= 0 && m_second <= 59;
}

bool OEDateTime::operator==(const OEDateTime& other) const {
  return m_year == other.m_year && m_month == other.m_month && m_day == other.m_day &&
         m_hour == other.m_hour && m_minute == other.m_minute && m_second == other.m_second;
}
