// Host amounts and cents.
#include "base/money.h"

int64_t BalTypeToCents(BalType amount) {
  // Unsigned, so that an amount beyond the valid ones wraps rather than overflows.
  uint64_t cents =
      static_cast<uint64_t>(amount.GetDollars()) * 100 + static_cast<uint64_t>(amount.GetCents());
  return static_cast<int64_t>(amount.GetSign() == 1 ? 0 - cents : cents);
}

BalType& CentsToBalType(BalType& amount, int64_t cents) {
  amount = BalType();
  uint64_t magnitude = static_cast<uint64_t>(cents);
  if (cents < 0) {
    amount.SetNegative();
    magnitude = 0 - magnitude;  // also for the most negative value
  }
  amount.SetDollars(static_cast<int64_t>(magnitude / 100));
  amount.SetCents(static_cast<int64_t>(magnitude % 100));
  return amount;
}

BalType& OEPrecisionIntegerToBalType(BalType& amount, const OEPrecisionInteger& number) {
  int64_t value = 0;
  if (!number.ToCents(&value)) value = 0;
  return CentsToBalType(amount, value);
}
