// The engine's date-time values.
#include "host/olengine/values.h"
#include "host/toollib/dates.h"

#include "common/civil_date.h"
#include "olengine/ofx/ofx_date.h"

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

bool OEDateTime::operator<(const OEDateTime& other) const {
  if (IsValid() != other.IsValid()) return !IsValid();
  return ToSecondsSince1970() < other.ToSecondsSince1970();
}

bool OEDateTime::Parse(const char* text) {
  SetInvalid();
  Ofx::DateTime parsed;
  if (!text || !Ofx::ParseDateTime(text, parsed)) return false;
  OEDateTime utc = FromSecondsSince1970(Ofx::ToUnixSeconds(parsed));
  if (!utc.IsValid()) return false;
  *this = utc;
  return true;
}

int64_t OEDateTime::ToSecondsSince1970() const {
  if (!IsValid()) return 0;
  return Civil::DaysFromCivil(m_year, m_month, m_day) * 86400 + m_hour * 3600 + m_minute * 60 +
         m_second;
}

OEDateTime OEDateTime::FromSecondsSince1970(int64_t seconds) {
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t year = 0, month = 0, day = 0;
  Civil::CivilFromDays(days, year, month, day);
  if (year < 1 || year > 9999) return OEDateTime();
  return OEDateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                    static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                    static_cast<int>(rest % 60));
}
