// The host's amounts and their texts: the money text shown to the user, and the plain texts
// in which the data manager stores amounts and dates.
#include "host/toollib/money.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "host/toollib/dates.h"
#include "host/utilcore/tstring.h"

namespace {

constexpr uint8_t kKnownFlags = kBalNegative | kBalEmpty;

// Writes the magnitude's dollars, grouped by thousands when asked, and two decimals.
char* WriteMagnitude(char* out, uint64_t cents, bool grouped) {
  char digits[24];
  int count = 0;
  uint64_t dollars = cents / 100;
  do {
    digits[count++] = static_cast<char>('0' + dollars % 10);
    dollars /= 10;
  } while (dollars);
  for (int i = count - 1; i >= 0; --i) {
    *out++ = digits[i];
    if (grouped && i > 0 && i % 3 == 0) *out++ = ',';
  }
  *out++ = '.';
  *out++ = static_cast<char>('0' + cents % 100 / 10);
  *out++ = static_cast<char>('0' + cents % 10);
  *out = '\0';
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly count digits; false when any is not a digit.
bool ReadDigits(const char* text, int count, int& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

BalType BalType::FromCents(int64_t cents) {
  BalType amount;
  amount.m_flags = cents < 0 ? kBalNegative : 0;
  // The size of the most negative value is taken without overflow.
  amount.m_value = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  return amount;
}

int64_t BalType::ToCents() const {
  if (IsEmpty()) return 0;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  auto size = static_cast<int64_t>(m_value > kLimit ? kLimit : m_value);
  return (m_flags & kBalNegative) ? -size : size;
}

void BalType::SetNegative(bool negative) {
  m_flags = static_cast<uint8_t>(negative ? m_flags | kBalNegative : m_flags & ~kBalNegative);
}

void BalType::SetDollars(int64_t dollars) {
  uint64_t size = dollars < 0 ? 0 - static_cast<uint64_t>(dollars) : static_cast<uint64_t>(dollars);
  uint64_t cents = (m_flags & kBalEmpty) ? 0 : m_value % 100;
  m_flags = static_cast<uint8_t>(m_flags & ~kBalEmpty);
  // Beyond what the magnitude can hold the amount is no longer valid, not wrapped.
  m_value = size > (std::numeric_limits<uint64_t>::max() - cents) / 100
                ? std::numeric_limits<uint64_t>::max()
                : size * 100 + cents;
}

void BalType::SetCents(int64_t cents) {
  uint64_t size = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  uint64_t dollars = (m_flags & kBalEmpty) ? 0 : m_value / 100;
  m_flags = static_cast<uint8_t>(m_flags & ~kBalEmpty);
  m_value = size > std::numeric_limits<uint64_t>::max() - dollars * 100
                ? std::numeric_limits<uint64_t>::max()
                : dollars * 100 + size;
}

BalType BalAbs(const BalType& amount) {
  BalType result = amount;
  result.SetNegative(false);
  return result;
}

BalType BalNegate(const BalType& amount) {
  BalType result = amount;
  result.SetNegative(!(amount.GetFlags() & kBalNegative));
  return result;
}

bool ValidateAmount(const BalType& amount) {
  return (amount.GetFlags() & ~kKnownFlags) == 0 &&
         (amount.IsEmpty() || amount.GetMagnitude() <= kMaxAmountCents);
}

char* Money2Str(char* buffer, const BalType& amount, int32_t flags) {
  if (!buffer) return buffer;
  char* out = buffer;
  if (amount.IsNegative() && !(flags & kMoneyAbsolute)) *out++ = '-';
  WriteMagnitude(out, amount.IsEmpty() ? 0 : amount.GetMagnitude(), !(flags & kMoneyNoGrouping));
  return buffer;
}

DMBalType::DMBalType(const char* text) : m_valid(false) {
  if (!text) return;
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  uint64_t cents = 0;
  const char* digits = p;
  for (; IsDigit(*p); ++p) {
    cents = cents * 10 + static_cast<uint64_t>(*p - '0');
    if (cents > kMaxAmountCents / 100) return;  // beyond the largest amount
  }
  if (p == digits) return;
  cents *= 100;
  if (*p == '.') {
    ++p;
    if (!IsDigit(p[0])) return;
    cents += static_cast<uint64_t>(p[0] - '0') * 10;
    if (IsDigit(p[1])) cents += static_cast<uint64_t>(p[1] - '0');
    p += IsDigit(p[1]) ? 2 : 1;
  }
  if (*p != '\0') return;
  m_amount =
      BalType::FromCents(negative ? -static_cast<int64_t>(cents) : static_cast<int64_t>(cents));
  m_valid = true;
}

Util::TString DMBalType::GetString() const {
  char text[kMoneyTextSize];
  return Util::TString(Money2Str(text, m_amount, kMoneyNoGrouping));
}

DMDateType::DMDateType(const char* text) : m_valid(false) {
  if (!text) return;
  if (*text == '\0') {
    m_valid = true;  // the null date
    return;
  }
  int year = 0, month = 0, day = 0;
  if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-' || !ReadDigits(text, 4, year) ||
      !ReadDigits(text + 5, 2, month) || !ReadDigits(text + 8, 2, day))
    return;
  DateType32 date(month, day, year);
  if (!date.IsValid()) return;
  m_date = date;
  m_valid = true;
}

Util::TString DMDateType::GetString() const {
  if (!m_valid || m_date.IsNull()) return Util::TString("");
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", m_date.GetYear(), m_date.GetMonth(),
                m_date.GetDay());
  return Util::TString(text);
}

namespace {

// The cents of a legal amount text; false for any other text.
bool ParseAmountText(const char* text, int64_t& cents) {
  if (!text) return false;
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint64_t whole = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
    if (++digits > 12) return false;
  }
  int decimals = 0;
  uint64_t fraction = 0;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') {
      if (++decimals > 2) return false;
      fraction = fraction * 10 + static_cast<uint64_t>(*p++ - '0');
    }
  }
  if (*p != '\0' || digits + decimals == 0) return false;
  if (decimals == 1) fraction *= 10;
  uint64_t magnitude = whole * 100 + fraction;
  if (magnitude > kMaxAmountCents) return false;
  cents = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace

int32_t LegalAmount(const char* text, int32_t /*flags*/, int32_t /*reserved*/) {
  int64_t cents = 0;
  return ParseAmountText(text, cents) ? 0 : -1;
}

BalType String2Bal(const char* text) {
  int64_t cents = 0;
  if (!ParseAmountText(text, cents)) return BalType();
  return BalType::FromCents(cents);
}
