// OFX amounts held exactly, as integer units at a decimal scale: a downloaded amount must reach
// the register to the cent it was sent with, which binary floating point cannot promise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Ofx {

struct Amount {
  int64_t units = 0;  // the value times 10^scale
  int scale = 0;      // digits after the decimal separator, as written

  // Whole cents, rounding half away from zero; saturates far outside any real amount.
  int64_t ToCents() const;
  // "-12.30": '.' as separator, as many fraction digits as the scale.
  std::string ToText() const;
  static Amount FromCents(int64_t cents) { return Amount{cents, 2}; }
};

// Reads [+|-]digits[(.|,)digits]: a comma is taken as the decimal separator because some banks
// write one. Fails on thousands separators, exponents, blanks inside, or more than 18 digits.
bool ParseAmount(std::string_view text, Amount& out);

}  // namespace Ofx
