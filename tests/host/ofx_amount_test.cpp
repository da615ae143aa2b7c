// OFX amounts: exact reading with either decimal separator, rounding to cents, and the texts
// that are refused rather than guessed at.
#include "olengine/ofx/ofx_amount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Checks that Ofx::ParseAmount turns a decimal text into whole units and a scale, the number of
// digits after the separator, without losing any. ToCents and ToText then work from that pair, so
// rounding happens only on the way to cents.
TEST(OfxAmountTest, ReadsExactly) {
  struct Case {
    const char* text;
    int64_t units;
    int scale;
    int64_t cents;
    const char* normal;
  };
  // Halves round away from zero: 1.005 is 100.5 cents and gives 101, and -2.675 gives -268. The
  // last amount would overflow when multiplied by 100, so ToCents stops at the largest int64_t.
  const Case kCases[] = {
      {"12.34", 1234, 2, 1234, "12.34"},
      {"-12.34", -1234, 2, -1234, "-12.34"},
      {"+5", 5, 0, 500, "5"},
      {"12,34", 1234, 2, 1234, "12.34"},
      {"-0,5", -5, 1, -50, "-0.5"},
      {".5", 5, 1, 50, "0.5"},
      {"5.", 5, 0, 500, "5"},
      {"-0.00", 0, 2, 0, "0.00"},
      {"000123.4500", 1234500, 4, 12345, "123.4500"},
      {"0.005", 5, 3, 1, "0.005"},
      {"-0.005", -5, 3, -1, "-0.005"},
      {"0.0049", 49, 4, 0, "0.0049"},
      {"1.005", 1005, 3, 101, "1.005"},
      {"-2.675", -2675, 3, -268, "-2.675"},
      {" 7.10 ", 710, 2, 710, "7.10"},
      {"0.000000000000000001", 1, 18, 0, "0.000000000000000001"},
      {"999999999999999999", 999999999999999999, 0, std::numeric_limits<int64_t>::max(),
       "999999999999999999"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Ofx::Amount a;
    ASSERT_TRUE(Ofx::ParseAmount(c.text, a));
    EXPECT_EQ(a.units, c.units);
    EXPECT_EQ(a.scale, c.scale);
    EXPECT_EQ(a.ToCents(), c.cents);
    EXPECT_EQ(a.ToText(), c.normal);
  }
}

TEST(OfxAmountTest, RefusesWhatIsNoPlainDecimal) {
  const char* kCases[] = {
      "",
      "-",
      ".",
      "1,234.56",
      "12,3.4",
      "1e5",
      "1 000",
      "12.34.56",
      "abc",
      "1-",
      "--1",
      "0x10",
      "9999999999999999999",  // 19 digits
      "1.0000000000000000000",
  };
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    // The 42 is there to show that a refused text leaves the caller's amount alone.
    Ofx::Amount a{42, 0};
    EXPECT_FALSE(Ofx::ParseAmount(text, a));
    EXPECT_EQ(a.units, 42);
  }
}

TEST(OfxAmountTest, ComesFromCents) {
  EXPECT_EQ(Ofx::Amount::FromCents(-5).ToText(), "-0.05");
  EXPECT_EQ(Ofx::Amount::FromCents(123456).ToText(), "1234.56");
  // The lowest int64_t has no positive counterpart, so ToText must not simply negate it.
  Ofx::Amount lowest{std::numeric_limits<int64_t>::min(), 2};
  EXPECT_EQ(lowest.ToText(), "-92233720368547758.08");
}

}  // namespace
