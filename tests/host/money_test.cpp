// The host amount and its texts: the money text by flags, the data manager's amount and date
// texts read and written, and which amounts are valid.
#include "host/toollib/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"

namespace {

// Pins down how BalType amounts and DateType32 dates turn into text and back, and which of them
// count as valid. Money2Str gives the display text with its flags, while DMBalType and DMDateType
// are built either from a value or from a text and report through IsValid whether it was
// acceptable. Amounts come from FromCents where a plain number of cents will do, and from Raw
// where the flag byte and the magnitude must be set separately.
std::string MoneyText(const BalType& amount, int32_t flags) {
  char text[kMoneyTextSize];
  return Money2Str(text, amount, flags);
}

// Sets both parts directly to reach states such as an empty flag over a nonzero magnitude, a
// negative zero or an unknown flag bit.
BalType Raw(uint8_t flags, uint64_t magnitude) {
  BalType amount;
  amount.SetRaw(flags, magnitude);
  return amount;
}

}  // namespace

TEST(MoneyTest, Money2StrByFlags) {
  struct Case {
    int64_t cents;
    int32_t flags;
    const char* expected;
  };
  // Flag 1024 leaves out the thousands separators and 8192 leaves out the minus sign. 9216 is
  // their sum and does both, and 0x22400 is 9216 with one more bit that must change nothing.
  const Case kCases[] = {
      {123456, 0, "1,234.56"},
      {-123456, 0, "-1,234.56"},
      {99999, 0, "999.99"},
      {100000, 0, "1,000.00"},
      {-100000000, 0, "-1,000,000.00"},
      {5, 0, "0.05"},
      {-5, 0, "-0.05"},
      {0, 0, "0.00"},
      {123456, 1024, "1234.56"},
      {-123456789, 1024, "-1234567.89"},
      {-123456, 8192, "1,234.56"},
      {123456, 8192, "1,234.56"},
      {-123456, 9216, "1234.56"},
      {-123456, 0x22400, "1234.56"},  // bits it does not know are ignored
      {static_cast<int64_t>(kMaxAmountCents), 0, "999,999,999,999.99"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.cents) + " / " + std::to_string(c.flags));
    EXPECT_EQ(MoneyText(BalType::FromCents(c.cents), c.flags), c.expected);
  }
  // An empty amount is zero whatever its flags and stored magnitude.
  EXPECT_EQ(MoneyText(BalType(), 0), "0.00");
  EXPECT_EQ(MoneyText(Raw(kBalEmpty | kBalNegative, 500), 0), "0.00");
  // The largest magnitude the type can hold still fits the buffer the header asks for.
  EXPECT_EQ(MoneyText(Raw(kBalNegative, UINT64_MAX), 0), "-184,467,440,737,095,516.15");
}

TEST(MoneyTest, PartsSignAndEmptiness) {
  BalType amount;
  EXPECT_TRUE(amount.IsEmpty());
  amount.SetNegative();
  EXPECT_EQ(amount.GetSign(), 0);  // still empty, so not negative
  amount.SetDollars(12);
  amount.SetCents(34);
  EXPECT_FALSE(amount.IsEmpty());
  // GetSign answers 1 for a negative amount, not -1, and 0 otherwise. The SetNegative call made
  // while the amount was empty takes effect once the parts are set.
  EXPECT_EQ(amount.GetSign(), 1);
  EXPECT_EQ(amount.GetDollars(), 12);
  EXPECT_EQ(amount.GetCents(), 34);
  EXPECT_EQ(amount.ToCents(), -1234);
  amount.SetCents(150);  // carries into the dollars
  // SetCents replaces the earlier 34 instead of adding to it: 12.00 and 1.50 make 13.50, still
  // negative.
  EXPECT_EQ(amount.ToCents(), -1350);
  amount.SetDollars(-7);  // the sign comes from SetNegative alone
  // The 13 dollars are replaced by 7 while the 50 cents stay, which gives -7.50.
  EXPECT_EQ(amount.ToCents(), -750);

  EXPECT_EQ(BalAbs(BalType::FromCents(-250)).ToCents(), 250);
  EXPECT_EQ(BalNegate(BalType::FromCents(-250)).ToCents(), 250);
  EXPECT_EQ(BalNegate(BalType::FromCents(250)).ToCents(), -250);
  EXPECT_TRUE(BalNegate(BalType()).IsEmpty());

  // Compared by value: every empty amount equals zero, negative zero included.
  EXPECT_EQ(BalType(), BalType::FromCents(0));
  EXPECT_EQ(Raw(kBalEmpty, 900), BalType::FromCents(0));
  EXPECT_EQ(Raw(kBalNegative, 0), BalType());
  EXPECT_LT(BalType::FromCents(-1), BalType());
  EXPECT_LT(BalType(), BalType::FromCents(1));
  EXPECT_GT(BalType::FromCents(-1), BalType::FromCents(-2));
  EXPECT_NE(BalType::FromCents(1), BalType::FromCents(-1));
}

TEST(MoneyTest, ValidAmounts) {
  struct Case {
    const char* name;
    BalType amount;
    bool valid;
  };
  // The limit applies alike on both sides of zero. INT64_MIN is included because its magnitude
  // does not fit in an int64_t, so a plain negation would overflow. With the empty flag set the
  // magnitude is not judged, but unknown flag bits are still refused.
  const Case kCases[] = {
      {"empty", BalType(), true},
      {"largest", BalType::FromCents(static_cast<int64_t>(kMaxAmountCents)), true},
      {"most negative", BalType::FromCents(-static_cast<int64_t>(kMaxAmountCents)), true},
      {"beyond the largest", BalType::FromCents(static_cast<int64_t>(kMaxAmountCents) + 1), false},
      {"INT64_MIN cents", BalType::FromCents(INT64_MIN), false},
      {"unknown flag bit", Raw(0x02, 100), false},
      {"empty with unknown flag", Raw(kBalEmpty | 0x80, 0), false},
      {"empty flag over a stale magnitude", Raw(kBalEmpty, UINT64_MAX), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidateAmount(c.amount), c.valid);
  }
}

TEST(MoneyTest, DataManagerAmountTexts) {
  // Written in one form, read back to the same amount.
  for (int64_t cents : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{-123456}, int64_t{100},
                        static_cast<int64_t>(kMaxAmountCents)}) {
    SCOPED_TRACE(cents);
    // The text is kept in a variable because c_str is read from it on the next line.
    Util::TString text = DMBalType(BalType::FromCents(cents)).GetString();
    DMBalType back(text.c_str());
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetBalType().ToCents(), cents);
  }
  EXPECT_STREQ(DMBalType(BalType::FromCents(-123456)).GetString().c_str(), "-1234.56");
  EXPECT_STREQ(DMBalType(BalType()).GetString().c_str(), "0.00");
  // A negative zero is written without its minus sign, so zero has a single text.
  EXPECT_STREQ(DMBalType(Raw(kBalNegative, 0)).GetString().c_str(), "0.00");

  struct Case {
    const char* text;
    bool valid;
    int64_t cents;
  };
  // An accepted text is an optional minus, at least one digit and, if there is a point, one or two
  // digits after it, with nothing before or behind. "12.5" therefore means 1250 cents, not 1205,
  // and leading zeros do no harm.
  const Case kCases[] = {
      {"12", true, 1200},
      {"12.5", true, 1250},
      {"-0.01", true, -1},
      {"-0", true, 0},
      {"007.10", true, 710},
      {"999999999999.99", true, static_cast<int64_t>(kMaxAmountCents)},
      {"1000000000000.00", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"abc", false, 0},
      {"1,234.56", false, 0},
      {"12.345", false, 0},
      {".5", false, 0},
      {"12.", false, 0},
      {"+5", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"--5", false, 0},
      {"-", false, 0},
      {"1e3", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    DMBalType parsed(c.text);
    EXPECT_EQ(parsed.IsValid(), c.valid);
    EXPECT_EQ(parsed.GetBalType().ToCents(), c.cents);
    // A refused text must leave an empty amount, not the part read before the fault; ToCents alone
    // could not tell that from a true zero.
    if (!c.valid) {
      EXPECT_TRUE(parsed.GetBalType().IsEmpty());
    }
  }
  EXPECT_FALSE(DMBalType(static_cast<const char*>(nullptr)).IsValid());
}

TEST(MoneyTest, DataManagerDateTexts) {
  // DateType32 takes month, day and year in that order. The dates cover both ends of the year
  // range and a leap day.
  for (DateType32 date : {DateType32(1, 1, 1), DateType32(2, 29, 2028), DateType32(12, 31, 9999),
                          DateType32(7, 4, 2027)}) {
    SCOPED_TRACE(date.GetValue());
    Util::TString text = DMDateType(date).GetString();
    DMDateType back(text.c_str());
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetDate(), date);
  }
  EXPECT_STREQ(DMDateType(DateType32(7, 4, 2027)).GetString().c_str(), "2027-07-04");
  EXPECT_STREQ(DMDateType(NullDate()).GetString().c_str(), "");
  // The empty text is the valid form of the null date, so IsValid alone does not prove that there
  // is a date; IsNull has to be asked as well.
  EXPECT_TRUE(DMDateType("").IsValid());
  EXPECT_TRUE(DMDateType("").GetDate().IsNull());

  // A date that is no calendar day has no text.
  DMDateType impossible(DateType32(13, 1, 2027));
  EXPECT_FALSE(impossible.IsValid());
  EXPECT_STREQ(impossible.GetString().c_str(), "");

  // 2027 is no leap year, so 29 February is refused. The other texts break the range of a part or
  // the exact form of four, two and two digits joined by hyphens.
  for (const char* text :
       {"2027-02-29", "2027-13-01", "2027-00-10", "2027-01-32", "0000-01-01", "27-01-01",
        "2027/01/01", "2027-1-01", "2027-01-01T00:00", "2027-01-0x", " 2027-01-01"}) {
    SCOPED_TRACE(text);
    DMDateType parsed(text);
    EXPECT_FALSE(parsed.IsValid());
    EXPECT_TRUE(parsed.GetDate().IsNull());
  }
}
