// The engine's date adapter: the engine's date-times and 16-bit packed dates go through the
// host's day numbers and business-day calendar.
#pragma once

#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"

class LXBDate : public AppDate {
 public:
  LXBDate() = default;
  ~LXBDate() override = default;

  short JDateToPackedDate(unsigned short* packed, unsigned short dayNumber) override;
  short NextBusinessDay(OEDateTime& date) override;
  short NextBusinessDay(unsigned short* packed) override;
  short PrevBusinessDay(OEDateTime& date) override;
  short PrevBusinessDay(unsigned short* packed) override;
  short GetToday(OEDateTime& date) override;
  short GetToday(unsigned short* packed) override;
  short AddDays(OEDateTime& date, short days) override;
  short AddDaysMonthsYears(OEDateTime& date, short days, short months, short years) override;
  int32_t DaysBetween(OEDateTime& a, OEDateTime& b) override;
  short IsLastDayOfMonth(OEDateTime& date) override;
  short IsBusinessDay(OEDateTime& date) override;
  short IsBusinessDay(unsigned short* packed) override;
  int32_t PackedDateToJDate(unsigned short* packed) override;
  void DateToText(OEDateTime& date, OEString& text) override;
  char* PackedDateToText(unsigned short* packed, char* text) override;
  int64_t ConvertToGMT(int64_t time) override;
  short GetTimeZoneOffset(short& hours) override;
  short GetNow(OEDateTime& date) override;
  short GetProcessingDaysOffMask(int accountRef) override;

  // Conversions other parts of the module call directly.
  static OEDateTime& DateType32ToOEDateTime(OEDateTime& out, DateType32 date);
  static DateType32& OEDateTimeToDateType32(DateType32& out, const OEDateTime& date);
  static DateType32& PackedDateToDateType32(DateType32& out, unsigned short packed);
  static unsigned short DateType32ToPackedDate(DateType32 date);
  // The weekday mask of a bill-pay profile's processing days off (bit 0 Sunday); 0 for none.
  static short ProcessingDaysOffMask(const OEBillPayMessageSetV1* profile);
};

// The module's date adapter, made at module start and reset at stop (null meanwhile); the
// shell's module state refers to it.
std::unique_ptr<LXBDate>& ModuleDateAdapter();
