// OFX date-times: which texts are dates, which parts they carry, and the instant they name.
#include "olengine/ofx/ofx_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the way from an OFX date text to its parts with Ofx::ParseDateTime, and from there to UTC
// and Unix seconds. The has flags record which parts the text really carried, since a missing part
// reads as zero just like one written as zero. FormatDateTime closes the circle, as its text is
// parsed again and must name the same instant.
TEST(OfxDateTest, ReadsEachFormBanksSend) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second, millis, tz;
    const char* tzName;
    bool hasTime, hasSeconds, hasMillis, hasTz;
  };
  // A fraction is read as thousandths and cut, not rounded: .7 is 700 and .123456 is 123. The zone
  // is given in hours and kept in minutes, so -5 becomes -300 and +5.5 becomes 330. Second 60 is
  // accepted as a leap second.
  const Case kCases[] = {
      {"20240131", 2024, 1, 31, 0, 0, 0, 0, 0, "", false, false, false, false},
      {"20240131123456", 2024, 1, 31, 12, 34, 56, 0, 0, "", true, true, false, false},
      {"20240131123456.789", 2024, 1, 31, 12, 34, 56, 789, 0, "", true, true, true, false},
      {"20240131123456.7", 2024, 1, 31, 12, 34, 56, 700, 0, "", true, true, true, false},
      {"20240131123456.123456", 2024, 1, 31, 12, 34, 56, 123, 0, "", true, true, true, false},
      {"20240131123456.000[-5:EST]", 2024, 1, 31, 12, 34, 56, 0, -300, "EST", true, true, true,
       true},
      {"20240131123456[+5.5:IST]", 2024, 1, 31, 12, 34, 56, 0, 330, "IST", true, true, false, true},
      {"20240131120000[-3.5]", 2024, 1, 31, 12, 0, 0, 0, -210, "", true, true, false, true},
      {"20240131[0:GMT]", 2024, 1, 31, 0, 0, 0, 0, 0, "GMT", false, false, false, true},
      {"202401311234", 2024, 1, 31, 12, 34, 0, 0, 0, "", true, false, false, false},
      {"20240229", 2024, 2, 29, 0, 0, 0, 0, 0, "", false, false, false, false},
      {"20001231235960", 2000, 12, 31, 23, 59, 60, 0, 0, "", true, true, false, false},
      {"  20240131\t", 2024, 1, 31, 0, 0, 0, 0, 0, "", false, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Ofx::DateTime d;
    ASSERT_TRUE(Ofx::ParseDateTime(c.text, d));
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.minute, c.minute);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.millis, c.millis);
    EXPECT_EQ(d.tzOffsetMinutes, c.tz);
    EXPECT_EQ(d.tzName, c.tzName);
    EXPECT_EQ(d.hasTime, c.hasTime);
    EXPECT_EQ(d.hasSeconds, c.hasSeconds);
    EXPECT_EQ(d.hasMillis, c.hasMillis);
    EXPECT_EQ(d.hasTz, c.hasTz);
    // Written out and read back, it names the same instant.
    Ofx::DateTime again;
    ASSERT_TRUE(Ofx::ParseDateTime(Ofx::FormatDateTime(d), again)) << Ofx::FormatDateTime(d);
    // Instants are compared instead of texts, because the written form may differ from the one
    // read, as with blanks at the ends.
    EXPECT_EQ(Ofx::ToUnixSeconds(again), Ofx::ToUnixSeconds(d));
  }
}

TEST(OfxDateTest, RefusesWhatIsNoDate) {
  // The digits must number 8, 12 or 14, so a date with only an hour is refused. Minute 60 is
  // refused although second 60 is not, and a zone needs a number within range and its closing
  // bracket, with nothing after it.
  const char* kCases[] = {
      "",
      "2024013",
      "2024-01-31",
      "20241301",
      "20240001",
      "20240230",
      "20230229",
      "20240131250000",
      "20240131126000",
      "2024013112",
      "20240131123456.",
      "20240131123456[-5:EST",
      "20240131123456[-5:EST]x",
      "20240131123456[EST]",
      "20240131123456[-15]",
      "20240131 123456",
      "2024013l",
      "20240:31",  // ':' and '/' lie next to the digits
      "2024/131",
      "2024013112345:",
  };
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    Ofx::DateTime d;
    d.year = 1999;
    EXPECT_FALSE(Ofx::ParseDateTime(text, d));
    EXPECT_EQ(d.year, 1999);  // untouched on failure
  }
}

TEST(OfxDateTest, ConvertsToUtc) {
  struct Case {
    const char* text;
    const char* utc;
    int64_t seconds;
  };
  // UTC is the local time minus the offset, which can move the day, month or year: 00:30 on 1
  // January at +5.5 is 19:00 on 31 December. 00:15 on 1 March 2024 at +1 falls back to the leap
  // day. A text without a zone is taken as UTC and written without one.
  const Case kCases[] = {
      {"19700101", "19700101", 0},
      {"19691231235959", "19691231235959", -1},
      {"20000301", "20000301", 951868800},
      {"20240131123456[-5:EST]", "20240131173456[0:GMT]", 1706722496},
      {"20240101003000[+5.5:IST]", "20231231190000[0:GMT]", 1704049200},
      {"20241231230000[-2]", "20250101010000[0:GMT]", 1735693200},
      {"20240301001500[+1:CET]", "20240229231500[0:GMT]", 1709248500},
      {"20240229120000[+5.5]", "20240229063000[0:GMT]", 1709188200},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Ofx::DateTime d;
    ASSERT_TRUE(Ofx::ParseDateTime(c.text, d));
    EXPECT_EQ(Ofx::FormatDateTime(Ofx::ToUtc(d)), c.utc);
    EXPECT_EQ(Ofx::ToUnixSeconds(d), c.seconds);
    // Converting to UTC changes the parts but not the instant, so the offset must not be applied a
    // second time.
    EXPECT_EQ(Ofx::ToUnixSeconds(Ofx::ToUtc(d)), c.seconds);
  }
}

}  // namespace
