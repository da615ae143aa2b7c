// The engine's date adapter: packed dates and their year limit, date arithmetic on engine
// date-times, business days, time zones and the processing-days-off mask.
#include "base/date_adapter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "hostenv/clock.h"

#include "support/time_zone.h"

namespace {

using LxTest::ScopedTimeZone;
using LxTest::Utc;

// Checks one LXBDate object and its static conversions against fixed dates in three forms: packed,
// engine and host. A packed date is sixteen bits, with the day in the low five, the month in the
// next four and the year in the top seven, and the two helpers here take it apart. Calls that
// change a date do so through their argument and answer 1, or 0 when they refuse, so the tests
// look at both. Clock, holidays and time zone are state outside the object: a test sets what it
// needs before it calls, and teardown resets the first two.
int YearField(unsigned short packed) { return packed >> 9; }

DateType32 Unpack(unsigned short packed) {
  DateType32 date;
  return LXBDate::PackedDateToDateType32(date, packed);
}

class DateAdapterTest : public ::testing::Test {
 protected:
  // The clock and the holiday list outlive the fixture object, so values left by one test would
  // reach the next.
  void TearDown() override {
    Host::SetClock(0);
    SetBusinessHolidays({});
  }
  LXBDate dates_;
};

}  // namespace

TEST_F(DateAdapterTest, PackedDatesHoldYears1928To2027AndWrap2028To2000) {
  struct Case {
    DateType32 date;
    int field;
    DateType32 unpacked;
  };
  // The year field is the year less 1900, cut to seven bits: 2028 gives 128, which wraps to 0.
  // Unpacking reads 28 to 127 as 1928 to 2027 and 0 to 27 as 2000 to 2027, so 1927 (field 27)
  // comes back as 2027. A year before 1900 is held at field 0; by wrapping alone 1850 would give
  // 78.
  const Case kCases[] = {
      {DateType32(12, 31, 2027), 127, DateType32(12, 31, 2027)},
      {DateType32(1, 1, 2028), 0, DateType32(1, 1, 2000)},
      {DateType32(1, 1, 1928), 28, DateType32(1, 1, 1928)},
      {DateType32(6, 15, 2000), 100, DateType32(6, 15, 2000)},
      {DateType32(7, 4, 1927), 27, DateType32(7, 4, 2027)},
      {DateType32(6, 15, 1900), 0, DateType32(6, 15, 2000)},
      {DateType32(6, 15, 1850), 0, DateType32(6, 15, 2000)},
  };
  for (const Case& c : kCases) {
    char text[kDateTextSize];
    SCOPED_TRACE(DateToString(text, c.date, 2));
    unsigned short packed = LXBDate::DateType32ToPackedDate(c.date);
    EXPECT_EQ(YearField(packed), c.field);
    EXPECT_EQ(packed & 0x1F, c.date.GetDay());
    EXPECT_EQ((packed >> 5) & 0x0F, c.date.GetMonth());
    EXPECT_EQ(Unpack(packed), c.unpacked);
  }
}

TEST_F(DateAdapterTest, ZeroUnpacksToTheEmptyDateAndAYearAloneKeepsDayAndMonthZero) {
  // A value of 0 as a whole is the empty date, although a zero year field beside a real month and
  // day means 2000.
  EXPECT_TRUE(Unpack(0).IsNull());
  // Year field 25 with the month and day bits clear, which must not be taken for the empty date.
  DateType32 yearOnly = Unpack(static_cast<unsigned short>(25 << 9));
  EXPECT_EQ(yearOnly.GetYear(), 2025);
  EXPECT_EQ(yearOnly.GetMonth(), 0);
  EXPECT_EQ(yearOnly.GetDay(), 0);
  // Filled beforehand, so the empty answer cannot be what the buffer already held.
  char text[16] = "unchanged";
  unsigned short empty = 0;
  EXPECT_STREQ(dates_.PackedDateToText(&empty, text), "");
}

TEST_F(DateAdapterTest, DayNumbersConvertToAndFromPackedDates) {
  unsigned short packed = 0;
  int32_t number = Date2JDate(DateType32(3, 5, 2026));
  // The call takes a sixteen-bit day number. The checks below compare with the full date and
  // number, so they also show that the cast loses nothing for this date.
  EXPECT_EQ(dates_.JDateToPackedDate(&packed, static_cast<unsigned short>(number)), 1);
  EXPECT_EQ(Unpack(packed), DateType32(3, 5, 2026));
  EXPECT_EQ(dates_.PackedDateToJDate(&packed), number);
  char text[kDateTextSize];
  EXPECT_STREQ(dates_.PackedDateToText(&packed, text), "03/05/2026");
  OEDateTime date(2026, 3, 5);
  OEString dateText;
  dates_.DateToText(date, dateText);
  EXPECT_STREQ(dateText.c_str(), "03/05/2026");
}

TEST_F(DateAdapterTest, TodayComesFromTheHostClockAndPacksWrongFrom2028) {
  ScopedTimeZone zone("UTC");
  Host::SetClock(Utc(2027, 12, 31, 12));
  OEDateTime today;
  unsigned short packed = 0;
  EXPECT_EQ(dates_.GetToday(today), 1);
  EXPECT_EQ(today, OEDateTime(2027, 12, 31));
  EXPECT_EQ(dates_.GetToday(&packed), 1);
  EXPECT_EQ(Unpack(packed), DateType32(12, 31, 2027));

  Host::SetClock(Utc(2028, 1, 1, 12));
  // The same object now answers the new day, so the date is taken from the clock at each call and
  // not kept.
  EXPECT_EQ(dates_.GetToday(today), 1);
  EXPECT_EQ(today, OEDateTime(2028, 1, 1));
  EXPECT_EQ(dates_.GetToday(&packed), 1);
  EXPECT_EQ(Unpack(packed), DateType32(1, 1, 2000)) << "the packed date cannot hold 2028";
}

TEST_F(DateAdapterTest, NowIsTheLocalDateAndTimeOfTheHostClock) {
  ScopedTimeZone zone("America/New_York");
  // A July time, because standard time is five hours west: an adapter that ignored daylight saving
  // would answer 11:30:15.
  Host::SetClock(Utc(2027, 7, 1, 16, 30, 15));
  OEDateTime now;
  EXPECT_EQ(dates_.GetNow(now), 1);
  EXPECT_EQ(now, OEDateTime(2027, 7, 1, 12, 30, 15)) << "daylight saving time, four hours west";
}

TEST_F(DateAdapterTest, AddingMonthsWrapsOnceIntoTheNextYear) {
  struct Case {
    OEDateTime start;
    short days, months, years;
    OEDateTime expected;
  };
  // November plus 3 is month 14, which becomes February of the next year; December plus 12 is 24,
  // which becomes December again. A day the target month lacks is cut to its last day. The last
  // row fixes the order: years and months first give 2027-07-30, and two more days 2027-08-01,
  // while adding the days first would end on 2027-08-02.
  const Case kCases[] = {
      {OEDateTime(2026, 11, 15), 0, 3, 0, OEDateTime(2027, 2, 15)},
      {OEDateTime(2026, 12, 1), 0, 12, 0, OEDateTime(2027, 12, 1)},
      {OEDateTime(2026, 1, 31), 0, 1, 0, OEDateTime(2026, 2, 28)},
      {OEDateTime(2024, 2, 29), 0, 0, 1, OEDateTime(2025, 2, 28)},
      {OEDateTime(2026, 6, 30), 2, 1, 1, OEDateTime(2027, 8, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.start.GetYear()) + "-" + std::to_string(c.start.GetMonth()) +
                 "-" + std::to_string(c.start.GetDay()));
    // A copy, since the call changes its argument in place and the table is constant.
    OEDateTime date = c.start;
    EXPECT_EQ(dates_.AddDaysMonthsYears(date, c.days, c.months, c.years), 1);
    EXPECT_EQ(date, c.expected);
  }
}

TEST_F(DateAdapterTest, InvalidEngineDatesAnswerZeroAndStayAsTheyAre) {
  OEDateTime invalid(2027, 2, 30);
  OEDateTime valid(2027, 3, 1);
  EXPECT_EQ(dates_.AddDays(invalid, 1), 0);
  EXPECT_EQ(dates_.AddDaysMonthsYears(invalid, 0, 1, 0), 0);
  // Compared with a second date built from the same parts, after two refused calls.
  EXPECT_EQ(invalid, OEDateTime(2027, 2, 30));
  // Here 0 means that there is no answer, not that the dates are the same day.
  EXPECT_EQ(dates_.DaysBetween(valid, invalid), 0);
  EXPECT_EQ(dates_.IsLastDayOfMonth(invalid), 0);
  // A default-built date counts as invalid too.
  OEDateTime empty;
  EXPECT_EQ(dates_.AddDays(empty, 1), 0);
}

TEST_F(DateAdapterTest, DayArithmeticUsesTheHostCalendar) {
  OEDateTime date(2027, 12, 30, 10, 45);
  EXPECT_EQ(dates_.AddDays(date, 3), 1);
  EXPECT_EQ(date, OEDateTime(2028, 1, 2)) << "time parts are dropped";
  OEDateTime later(2028, 3, 1);
  OEDateTime earlier(2028, 2, 1);
  // The first argument less the second, so the sign shows the order; 29 because February 2028 has
  // a leap day.
  EXPECT_EQ(dates_.DaysBetween(later, earlier), 29);
  EXPECT_EQ(dates_.DaysBetween(earlier, later), -29);
  OEDateTime leapDay(2028, 2, 29);
  OEDateTime feb28(2028, 2, 28);
  // The same day as the one before it, but in a common year, where it does end the month.
  OEDateTime feb28Common(2027, 2, 28);
  EXPECT_EQ(dates_.IsLastDayOfMonth(leapDay), 1);
  EXPECT_EQ(dates_.IsLastDayOfMonth(feb28), 0);
  EXPECT_EQ(dates_.IsLastDayOfMonth(feb28Common), 1);
}

TEST_F(DateAdapterTest, BusinessDaysSkipWeekendsAndHolidaysInBothForms) {
  // 2027-12-24 is a Friday; the following Monday is made a holiday.
  SetBusinessHolidays({DateType32(12, 27, 2027)});
  OEDateTime friday(2027, 12, 24);
  OEDateTime saturday(2027, 12, 25);
  EXPECT_EQ(dates_.IsBusinessDay(friday), 1);
  EXPECT_EQ(dates_.IsBusinessDay(saturday), 0);
  // Going forward, the 25th and 26th are the weekend and the 27th the holiday, so the next
  // business day is Tuesday the 28th; going back crosses the same three days.
  OEDateTime date = friday;
  EXPECT_EQ(dates_.NextBusinessDay(date), 1);
  EXPECT_EQ(date, OEDateTime(2027, 12, 28));
  EXPECT_EQ(dates_.PrevBusinessDay(date), 1);
  EXPECT_EQ(date, friday);

  unsigned short packed = LXBDate::DateType32ToPackedDate(DateType32(12, 24, 2027));
  EXPECT_EQ(dates_.NextBusinessDay(&packed), 1);
  EXPECT_EQ(Unpack(packed), DateType32(12, 28, 2027));
  EXPECT_EQ(dates_.IsBusinessDay(&packed), 1);
  EXPECT_EQ(dates_.PrevBusinessDay(&packed), 1);
  EXPECT_EQ(Unpack(packed), DateType32(12, 24, 2027));
  // A Monday, so only the holiday list can make this answer 0.
  unsigned short holiday = LXBDate::DateType32ToPackedDate(DateType32(12, 27, 2027));
  EXPECT_EQ(dates_.IsBusinessDay(&holiday), 0);
}

TEST_F(DateAdapterTest, TimeZoneOffsetIsWholeHoursEastOfGreenwich) {
  struct Case {
    const char* zone;
    short hours;
    int64_t gmtOfMidnight;
  };
  // The seconds are the zone's offset at time 0: -5 hours is -18000. Kolkata lies 5.5 hours east,
  // so its hours are cut to 5 while the seconds keep the half hour as 19800. New York is expected
  // at its standard offset, with no clock set here.
  const Case kCases[] = {{"America/New_York", -5, -18000},
                         {"Pacific/Honolulu", -10, -36000},
                         {"Asia/Tokyo", 9, 32400},
                         {"Asia/Kolkata", 5, 19800},
                         {"UTC", 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    // Not an offset in the table, so an output left unwritten fails even for UTC.
    short hours = 99;
    EXPECT_EQ(dates_.GetTimeZoneOffset(hours), 1);
    EXPECT_EQ(hours, c.hours);
    EXPECT_EQ(dates_.ConvertToGMT(0), c.gmtOfMidnight);
  }
}

TEST_F(DateAdapterTest, ProcessingDaysOffSetWeekdayBitsFromSundayForAtMostSixDays) {
  OEBillPayMessageSetV1 weekend;
  weekend.AddProcessingDayOff(kOESaturday);
  weekend.AddProcessingDayOff(kOESunday);
  // Saturday is bit 6 and Sunday bit 0, whatever order they were added in.
  EXPECT_EQ(LXBDate::ProcessingDaysOffMask(&weekend), (1 << 6) | (1 << 0));

  OEBillPayMessageSetV1 everyDay;
  // Sunday comes last on purpose: the six days before it fill bits 1 to 6, which make 0x7E, and
  // the seventh entry is not read.
  for (OEDayOfWeek day :
       {kOEMonday, kOETuesday, kOEWednesday, kOEThursday, kOEFriday, kOESaturday, kOESunday})
    everyDay.AddProcessingDayOff(day);
  EXPECT_EQ(LXBDate::ProcessingDaysOffMask(&everyDay), 0x7E) << "Sunday, the seventh, is dropped";

  OEBillPayMessageSetV1 none;
  EXPECT_EQ(LXBDate::ProcessingDaysOffMask(&none), 0);
  EXPECT_EQ(LXBDate::ProcessingDaysOffMask(nullptr), 0);
  EXPECT_EQ(dates_.GetProcessingDaysOffMask(42), 0) << "no bill-pay profile is known";
}

TEST_F(DateAdapterTest, ConversionsKeepYearMonthAndDayAndDropTheTime) {
  OEDateTime engine;
  LXBDate::DateType32ToOEDateTime(engine, DateType32(2, 29, 2028));
  EXPECT_EQ(engine, OEDateTime(2028, 2, 29));
  DateType32 host;
  // One second before midnight, so a conversion that rounded would land on the 5th.
  LXBDate::OEDateTimeToDateType32(host, OEDateTime(2027, 7, 4, 23, 59, 59));
  EXPECT_EQ(host, DateType32(7, 4, 2027));
}
