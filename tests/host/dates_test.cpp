// The host's dates: day numbers, arithmetic, date text, the business-day calendar and the
// clock split in the local time zone.
#include "host/toollib/dates.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "hostenv/clock.h"

#include "support/time_zone.h"

namespace {

using LxTest::ScopedTimeZone;
using LxTest::Utc;

// The text is returned as a std::string, so it outlives the local buffer. A yearFormat of 0 gives
// two year digits; 1 and 2 give four.
std::string Text(DateType32 date, short yearFormat = 2) {
  char buffer[kDateTextSize];
  return DateToString(buffer, date, yearFormat);
}

// The holiday list and the host clock are shared by the whole process, so each test puts both back
// when it ends, failed or not; otherwise a later test's business days or today's date would depend
// on what ran before it.
class DatesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UseStandardBusinessHolidays();
    Host::SetClock(0);
  }
};

}  // namespace

TEST_F(DatesTest, DayNumbersCountFromTheFirstOf1900) {
  struct Case {
    DateType32 date;
    int32_t number;
  };
  // Counting is inclusive: January 1st is 1, so March 1st, 1900 is 31 + 28 + 1 = 60, which holds
  // only if 1900 has no leap day. For 1970 it is 70 * 365 + 17 leap days + 1 = 25568.
  const Case kCases[] = {{DateType32(1, 1, 1900), 1},       {DateType32(3, 1, 1900), 60},
                         {DateType32(1, 1, 1970), 25568},   {DateType32(2, 29, 2000), 36584},
                         {DateType32(12, 31, 2027), 46751}, {DateType32(6, 5, 2079), 65535}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(Text(c.date));
    EXPECT_EQ(Date2JDate(c.date), c.number);
    EXPECT_EQ(JDate2Date(c.number), c.date);
  }
  // 0 belongs to the null date in both directions, so no calendar day may have that number.
  EXPECT_EQ(Date2JDate(NullDate()), 0);
  EXPECT_TRUE(JDate2Date(0).IsNull());
}

TEST_F(DatesTest, EveryDayOfFourCenturiesRoundTrips) {
  DateType32 previous = JDate2Date(-36500);
  // The range has 146,499 dates besides day 0, more than the 146,097 days after which the
  // Gregorian calendar repeats. ASSERT stops at the first wrong day instead of reporting each one
  // after it.
  for (int32_t n = -36499; n <= 110000; ++n) {
    if (n == 0) continue;  // the null date
    DateType32 date = JDate2Date(n);
    ASSERT_TRUE(date.IsValid()) << n;
    ASSERT_EQ(Date2JDate(date), n);
    ASSERT_LT(previous, date) << "dates order by their value";
    previous = date;
  }
}

TEST_F(DatesTest, MonthLengthsFollowTheGregorianLeapRule) {
  EXPECT_EQ(DaysInMonth(2, 2024), 29);
  EXPECT_EQ(DaysInMonth(2, 2027), 28);
  EXPECT_EQ(DaysInMonth(2, 1900), 28);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(4, 2027), 30);
  EXPECT_EQ(DaysInMonth(12, 2027), 31);
  EXPECT_EQ(DaysInMonth(0, 2027), 0);
  EXPECT_EQ(DaysInMonth(13, 2027), 0);
  EXPECT_FALSE(DateType32(2, 29, 2027).IsValid());
  EXPECT_TRUE(DateType32(2, 29, 2028).IsValid());
  // The constructor takes values that are no date, such as month 0 or February 29th of a common
  // year; IsValid is what tells them apart.
  EXPECT_FALSE(DateType32(0, 0, 2005).IsValid());
}

TEST_F(DatesTest, AdditionCrossesMonthsAndYearsAndClampsADayBeyondTheMonth) {
  EXPECT_EQ(DateAdd(DateType32(12, 31, 2027), 1), DateType32(1, 1, 2028));
  EXPECT_EQ(DateAdd(DateType32(3, 1, 2028), -1), DateType32(2, 29, 2028));
  // Ten days back from January 10th is December 31st, and twenty more is December 11th.
  EXPECT_EQ(DateSub(DateType32(1, 10, 2027), 30), DateType32(12, 11, 2026));
  // February 31st is taken as the last day of February.
  EXPECT_EQ(DateAdd(DateType32(2, 31, 2027), 0), DateType32(2, 28, 2027));
  // The day is clamped before the days are added: February 28th plus 1 is March 1st. Carrying the
  // 31 over first would give March 4th.
  EXPECT_EQ(DateAdd(DateType32(2, 31, 2027), 1), DateType32(3, 1, 2027));
  EXPECT_TRUE(DateAdd(NullDate(), 5).IsNull());
  EXPECT_EQ(DateCompare(DateType32(1, 2, 2027), DateType32(12, 31, 2026)), 1);
  EXPECT_EQ(DateCompare(DateType32(1, 2, 2027), DateType32(1, 2, 2027)), 0);
}

TEST_F(DatesTest, DateTextHasTwoOrFourYearDigitsAndNothingForAnInvalidDate) {
  EXPECT_EQ(Text(DateType32(3, 5, 2026)), "03/05/2026");
  EXPECT_EQ(Text(DateType32(3, 5, 2026), 1), "03/05/2026");
  EXPECT_EQ(Text(DateType32(12, 31, 2007), 0), "12/31/07");
  EXPECT_EQ(Text(NullDate()), "");
  EXPECT_EQ(Text(DateType32(0, 0, 2005)), "");
  EXPECT_EQ(Text(DateType32(2, 30, 2027)), "");
}

TEST_F(DatesTest, BusinessDaysSkipWeekendsAndTheHolidaysSet) {
  // 2027-12-24 is a Friday.
  const DateType32 friday(12, 24, 2027);
  EXPECT_TRUE(DateIsBusinessDay(friday));
  EXPECT_FALSE(DateIsBusinessDay(DateType32(12, 25, 2027)));
  EXPECT_FALSE(DateIsBusinessDay(DateType32(12, 26, 2027)));
  EXPECT_FALSE(DateIsBusinessDay(NullDate()));
  EXPECT_EQ(NextBusinessDay(friday), DateType32(12, 27, 2027));
  EXPECT_EQ(PrevBusinessDay(DateType32(12, 27, 2027)), friday);

  // The list is given latest first, so the calendar may not rely on its order. From Thursday the
  // 23rd the search passes the 24th (holiday), the weekend and the 27th (holiday) and lands on the
  // 28th; the way back mirrors it.
  SetBusinessHolidays({DateType32(12, 27, 2027), DateType32(12, 24, 2027)});
  EXPECT_FALSE(DateIsBusinessDay(friday));
  EXPECT_EQ(NextBusinessDay(DateType32(12, 23, 2027)), DateType32(12, 28, 2027));
  EXPECT_EQ(PrevBusinessDay(DateType32(12, 28, 2027)), DateType32(12, 23, 2027));
  EXPECT_TRUE(NextBusinessDay(NullDate()).IsNull());
}

TEST_F(DatesTest, TheStandardCalendarClosesOnTheFederalReservesHolidays) {
  UseStandardBusinessHolidays();
  struct Case {
    DateType32 date;
    bool business;
  };
  const Case kCases[] = {
      {DateType32(12, 25, 2028), false},  // Christmas, a Monday
      {DateType32(1, 1, 2029), false},    // New Year's Day, a Monday
      {DateType32(12, 22, 2028), true},
      {DateType32(12, 26, 2028), true},
      {DateType32(12, 24, 2027), true},   // Christmas 2027 is a Saturday: no weekday closes
      {DateType32(12, 31, 2027), true},   // and so is New Year's Day 2028
      {DateType32(12, 26, 2022), false},  // Christmas 2022, a Sunday, kept the Monday after
      {DateType32(1, 2, 2023), false},
      {DateType32(1, 17, 2028), false},  // Martin Luther King Jr. Day, third Monday
      {DateType32(2, 21, 2028), false},  // Washington's Birthday
      {DateType32(5, 29, 2028), false},  // Memorial Day, the last Monday
      {DateType32(6, 19, 2028), false},  // Juneteenth
      {DateType32(6, 18, 2021), true},   // not yet a holiday of the schedule
      {DateType32(7, 4, 2028), false},
      {DateType32(9, 4, 2028), false},    // Labor Day
      {DateType32(10, 9, 2028), false},   // Columbus Day, second Monday
      {DateType32(11, 10, 2028), true},   // Veterans Day 2028 is a Saturday
      {DateType32(11, 12, 2029), false},  // Veterans Day 2029, a Sunday, kept the Monday after
      {DateType32(11, 23, 2028), false},  // Thanksgiving, fourth Thursday
      {DateType32(11, 24, 2028), true},
  };
  for (const Case& c : kCases) EXPECT_EQ(DateIsBusinessDay(c.date), c.business) << Text(c.date);
  // From a Friday over the weekend and Christmas Monday to Tuesday; the check after it goes back
  // from a Tuesday over New Year's Monday and the weekend to Friday.
  EXPECT_EQ(NextBusinessDay(DateType32(12, 22, 2028)), DateType32(12, 26, 2028));
  EXPECT_EQ(PrevBusinessDay(DateType32(1, 2, 2029)), DateType32(12, 29, 2028));
  EXPECT_EQ(GetBusinessHolidays(2028).size(), 9u) << "New Year's Day and Veterans Day on Saturdays";
  EXPECT_EQ(GetBusinessHolidays(2029).size(), 11u);

  // A list of the host's own replaces the schedule; the standard one comes back on request.
  SetBusinessHolidays({DateType32(12, 22, 2028)});
  EXPECT_TRUE(DateIsBusinessDay(DateType32(12, 25, 2028)));
  EXPECT_FALSE(DateIsBusinessDay(DateType32(12, 22, 2028)));
  UseStandardBusinessHolidays();
  EXPECT_FALSE(DateIsBusinessDay(DateType32(12, 25, 2028)));
}

TEST_F(DatesTest, TheSameDayNextYearKeepsMonthAndDayAndTakesFebruary28ForALeapDay) {
  EXPECT_EQ(SameDayNextYear(DateType32(12, 20, 2028)), DateType32(12, 20, 2029));
  EXPECT_EQ(SameDayNextYear(DateType32(2, 29, 2028)), DateType32(2, 28, 2029));
  EXPECT_EQ(SameDayNextYear(DateType32(2, 28, 2027)), DateType32(2, 28, 2028));
  // Adding 365 days would give December 30th here, because the span holds February 29th, 2028.
  EXPECT_EQ(SameDayNextYear(DateType32(12, 31, 2027)), DateType32(12, 31, 2028));
  EXPECT_TRUE(SameDayNextYear(NullDate()).IsNull());
}

TEST_F(DatesTest, TodayIsTheLocalDateOfTheHostClock) {
  // 3:00 UTC on January 1st is 22:00 on December 31st in New York, five hours behind, so one
  // instant has two local dates and even two years. The braces end one zone before the next is
  // set.
  Host::SetClock(Utc(2028, 1, 1, 3, 0));
  {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(GetSystemDate(), DateType32(1, 1, 2028));
  }
  {
    ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(GetSystemDate(), DateType32(12, 31, 2027));
    LXTimeParts now;
    GetLXLocalTime(now);
    EXPECT_EQ(now.hour, 22);
  }
  EXPECT_EQ(GetLXSystemTime(), static_cast<uint32_t>(Utc(2028, 1, 1, 3, 0)));
}

TEST_F(DatesTest, StandardOffsetIsSecondsWestOfUniversalTime) {
  struct Case {
    const char* zone;
    int32_t west;
  };
  // New York's 5 hours make 5 * 3600 = 18000, and the answer must be the same in summer, since the
  // clock is not set here; Tokyo lies 9 hours east, so its value is negative.
  const Case kCases[] = {
      {"UTC", 0}, {"America/New_York", 18000}, {"Pacific/Honolulu", 36000}, {"Asia/Tokyo", -32400}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(_LXtimezone(), c.west);
  }
}
