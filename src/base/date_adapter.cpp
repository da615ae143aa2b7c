// The engine's date adapter. The packed date holds day (bits 0-4), month (5-8) and a 7-bit
// year field in which 28 to 127 mean 1928 to 2027 and 0 to 27 mean 2000 to 2027, so only
// 1928 to 2027 survive a round trip.
#include "base/date_adapter.h"

#include <cstdint>

#include "host/olengine/caches.h"
#include "host/olengine/values.h"

namespace {

constexpr int kMaxProcessingDaysOff = 6;

}  // namespace

unsigned short LXBDate::DateType32ToPackedDate(DateType32 date) {
  unsigned year = static_cast<uint16_t>(date.GetYear());
  unsigned field = year > 1900 ? (year + 20) % 128 : 0;
  return static_cast<unsigned short>((field << 9) | ((date.GetMonth() & 0x0F) << 5) |
                                     (date.GetDay() & 0x1F));
}

DateType32& LXBDate::PackedDateToDateType32(DateType32& out, unsigned short packed) {
  if (packed == 0) {
    out = NullDate();
    return out;
  }
  int field = packed >> 9;
  int year = field < 28 ? 2000 + field : 1900 + field;
  out = DateType32((packed >> 5) & 0x0F, packed & 0x1F, year);
  return out;
}

OEDateTime& LXBDate::DateType32ToOEDateTime(OEDateTime& out, DateType32 date) {
  out = OEDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
  return out;
}

DateType32& LXBDate::OEDateTimeToDateType32(DateType32& out, const OEDateTime& date) {
  out = DateType32(date.GetMonth(), date.GetDay(), date.GetYear());
  return out;
}

short LXBDate::ProcessingDaysOffMask(const OEBillPayMessageSetV1* profile) {
  if (!profile) return 0;
  int count = profile->GetNumProcessingDaysOff();
  if (count > kMaxProcessingDaysOff) count = kMaxProcessingDaysOff;
  short mask = 0;
  for (short i = 0; i < count; ++i) {
    int day = profile->GetProcessingDaysOff(i);
    mask = static_cast<short>(mask | (1 << ((day + 1) % 7)));
  }
  return mask;
}

short LXBDate::JDateToPackedDate(unsigned short* packed, unsigned short dayNumber) {
  *packed = DateType32ToPackedDate(JDate2Date(dayNumber));
  return 1;
}

short LXBDate::NextBusinessDay(OEDateTime& date) {
  DateType32 host;
  DateType32ToOEDateTime(date, ::NextBusinessDay(OEDateTimeToDateType32(host, date)));
  return 1;
}

short LXBDate::NextBusinessDay(unsigned short* packed) {
  DateType32 host;
  *packed = DateType32ToPackedDate(::NextBusinessDay(PackedDateToDateType32(host, *packed)));
  return 1;
}

short LXBDate::PrevBusinessDay(OEDateTime& date) {
  DateType32 host;
  DateType32ToOEDateTime(date, ::PrevBusinessDay(OEDateTimeToDateType32(host, date)));
  return 1;
}

short LXBDate::PrevBusinessDay(unsigned short* packed) {
  DateType32 host;
  *packed = DateType32ToPackedDate(::PrevBusinessDay(PackedDateToDateType32(host, *packed)));
  return 1;
}

short LXBDate::GetToday(OEDateTime& date) {
  DateType32ToOEDateTime(date, GetSystemDate());
  return 1;
}

short LXBDate::GetToday(unsigned short* packed) {
  *packed = DateType32ToPackedDate(GetSystemDate());
  return 1;
}

short LXBDate::AddDays(OEDateTime& date, short days) {
  if (!date.IsValid()) return 0;
  DateType32 host;
  DateType32ToOEDateTime(date, DateAdd(OEDateTimeToDateType32(host, date), days));
  return 1;
}

short LXBDate::AddDaysMonthsYears(OEDateTime& date, short days, short months, short years) {
  if (!date.IsValid()) return 0;
  int year = date.GetYear() + years;
  int month = date.GetMonth() + months;
  // One wrap only: the engine moves by at most twelve months.
  if (month > 12) {
    month -= 12;
    ++year;
  }
  DateType32ToOEDateTime(date, DateAdd(DateType32(month, date.GetDay(), year), days));
  return 1;
}

int32_t LXBDate::DaysBetween(OEDateTime& a, OEDateTime& b) {
  if (!a.IsValid() || !b.IsValid()) return 0;
  DateType32 first;
  DateType32 second;
  return Date2JDate(OEDateTimeToDateType32(first, a)) -
         Date2JDate(OEDateTimeToDateType32(second, b));
}

short LXBDate::IsLastDayOfMonth(OEDateTime& date) {
  if (!date.IsValid()) return 0;
  return date.GetDay() == DaysInMonth(date.GetMonth(), date.GetYear()) ? 1 : 0;
}

short LXBDate::IsBusinessDay(OEDateTime& date) {
  DateType32 host;
  return DateIsBusinessDay(OEDateTimeToDateType32(host, date)) ? 1 : 0;
}

short LXBDate::IsBusinessDay(unsigned short* packed) {
  DateType32 host;
  return DateIsBusinessDay(PackedDateToDateType32(host, *packed)) ? 1 : 0;
}

int32_t LXBDate::PackedDateToJDate(unsigned short* packed) {
  DateType32 host;
  return Date2JDate(PackedDateToDateType32(host, *packed));
}

void LXBDate::DateToText(OEDateTime& date, OEString& text) {
  DateType32 host;
  char buffer[kDateTextSize];
  text = DateToString(buffer, OEDateTimeToDateType32(host, date), 2);
}

char* LXBDate::PackedDateToText(unsigned short* packed, char* text) {
  DateType32 host;
  return DateToString(text, PackedDateToDateType32(host, *packed), 2);
}

int64_t LXBDate::ConvertToGMT(int64_t time) { return time - _LXtimezone(); }

short LXBDate::GetTimeZoneOffset(short& hours) {
  LXTimeParts parts;
  if (!_LXgmtime64(0, parts)) return 0;
  parts.isDst = -1;
  int64_t local = _LXmktime64(parts);
  if (local == -1) return 0;
  hours = static_cast<short>(-(local / 3600));
  return 1;
}

short LXBDate::GetNow(OEDateTime& date) {
  LXTimeParts now;
  GetLXLocalTime(now);
  date = OEDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
  return 1;
}

short LXBDate::GetProcessingDaysOffMask(int accountRef) {
  return ProcessingDaysOffMask(
      EBCache::GetBillPayProfileForBID(EBCache::AcctRefToBPBID(accountRef)));
}

std::unique_ptr<LXBDate>& ModuleDateAdapter() {
  static std::unique_ptr<LXBDate> adapter;
  return adapter;
}
