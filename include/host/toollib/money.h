// toollib: the host amount type, its money texts and the data manager's texts of
// amounts and dates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"

#pragma GCC visibility push(default)

// A host amount is a flag byte (sign, empty) and the magnitude in cents. An amount is empty,
// and counts as zero, when its empty flag is set or its magnitude is zero; the default amount
// is empty. Setting dollars or cents clears the empty flag; only SetNegative sets the sign.

constexpr uint8_t kBalNegative = 0x01;
constexpr uint8_t kBalEmpty = 0x20;
// The largest magnitude of a valid amount: 999,999,999,999.99.
constexpr uint64_t kMaxAmountCents = 99'999'999'999'999ull;

class BalType {
 public:
  BalType() = default;
  // The amount of so many cents (negative for a negative amount), not empty.
  static BalType FromCents(int64_t cents);

  int64_t GetDollars() const { return IsEmpty() ? 0 : static_cast<int64_t>(m_value / 100); }
  short GetCents() const { return IsEmpty() ? 0 : static_cast<short>(m_value % 100); }
  // 1 for a negative amount that is not empty, else 0.
  short GetSign() const { return IsNegative() ? 1 : 0; }
  bool IsNegative() const { return (m_flags & kBalNegative) && !IsEmpty(); }
  bool IsEmpty() const { return (m_flags & kBalEmpty) || m_value == 0; }
  // The signed value in cents; 0 when empty.
  int64_t ToCents() const;

  void SetNegative(bool negative = true);
  // The dollar part of the magnitude; a negative count is taken as its size.
  void SetDollars(int64_t dollars);
  // The cents part of the magnitude; more than 99 carries into the dollars.
  void SetCents(int64_t cents);
  void SetEmpty() { *this = BalType(); }

  uint8_t GetFlags() const { return m_flags; }
  uint64_t GetMagnitude() const { return m_value; }
  // The raw parts as stored (for checks of stored amounts and their tests).
  void SetRaw(uint8_t flags, uint64_t magnitude) {
    m_flags = flags;
    m_value = magnitude;
  }

  // Compared by signed value: every empty amount equals zero.
  bool operator==(const BalType& other) const { return ToCents() == other.ToCents(); }
  bool operator!=(const BalType& other) const { return ToCents() != other.ToCents(); }
  bool operator<(const BalType& other) const { return ToCents() < other.ToCents(); }
  bool operator>(const BalType& other) const { return ToCents() > other.ToCents(); }
  bool operator<=(const BalType& other) const { return ToCents() <= other.ToCents(); }
  bool operator>=(const BalType& other) const { return ToCents() >= other.ToCents(); }

 private:
  uint8_t m_flags = kBalEmpty;
  uint64_t m_value = 0;
};

BalType BalAbs(const BalType& amount);
BalType BalNegate(const BalType& amount);
// True when the amount is one the host can hold: only the sign and empty flags, and a
// magnitude of at most kMaxAmountCents.
bool ValidateAmount(const BalType& amount);

// Money2Str writes the host's money text: the grouped form "1,234.56" and "-1,234.56" by
// default, always two decimals; an empty amount is "0.00". Other flag bits are ignored.
constexpr int32_t kMoneyNoGrouping = 0x400;  // "1234.56", "-1234.56"
constexpr int32_t kMoneyAbsolute = 0x2000;   // no sign: the size of the amount
constexpr size_t kMoneyTextSize = 32;        // room the caller's buffer must give
char* Money2Str(char* buffer, const BalType& amount, int32_t flags);

// The data manager's text of an amount: an optional "-", the dollars without grouping, a
// point and two decimals ("-1234.56", "0.00"). Read back, the decimals may be one, two or
// left out ("12", "12.5"); any other text, or one beyond the largest amount, is not valid
// and gives the empty amount.
class DMBalType {
 public:
  DMBalType() = default;
  explicit DMBalType(const BalType& amount) : m_amount(amount), m_valid(ValidateAmount(amount)) {}
  explicit DMBalType(const char* text);
  bool IsValid() const { return m_valid; }
  const BalType& GetBalType() const { return m_amount; }
  Util::TString GetString() const;

 private:
  BalType m_amount;
  bool m_valid = true;
};

// The data manager's text of a date: "YYYY-MM-DD" of a valid day; the null date is "".
// Any other text is not valid and gives the null date.
class DMDateType {
 public:
  DMDateType() = default;
  explicit DMDateType(DateType32 date) : m_date(date), m_valid(date.IsNull() || date.IsValid()) {}
  explicit DMDateType(const char* text);
  bool IsValid() const { return m_valid; }
  DateType32 GetDate() const { return m_valid ? m_date : NullDate(); }
  // "" for the null date and for a date that is not valid.
  Util::TString GetString() const;

 private:
  DateType32 m_date;
  bool m_valid = true;
};

// The amount texts the user types: an optional sign, digits, and a point with at most two
// decimals ("12", "-12.5", ".75"); no grouping. LegalAmount answers 0 for such a text within the
// largest amount, else -1 (the flags are the host's, 0 here). String2Bal gives the amount of a
// legal text and the empty amount for any other.
int32_t LegalAmount(const char* text, int32_t flags, int32_t reserved);
BalType String2Bal(const char* text);

#pragma GCC visibility pop
