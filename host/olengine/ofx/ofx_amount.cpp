// Exact decimal amounts: parsing without locale or floating point, rounding to cents.
#include "olengine/ofx/ofx_amount.h"

#include <limits>

#include "host/olengine/statements.h"

namespace Ofx {
namespace {

constexpr int kMaxDigits = 18;  // 10^18 still fits in int64_t

}  // namespace

bool ParseAmount(std::string_view text, Amount& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);

  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int64_t units = 0;
  int significant = 0;
  int scale = 0;
  int digits = 0;
  // One digit more; false past the digits an int64_t holds. Leading zeros do not count
  // against that limit, but fraction digits count against the scale's.
  auto digit = [&](unsigned d, bool fraction) {
    ++digits;
    if (fraction && ++scale > kMaxDigits) return false;
    if (units == 0 && d == 0) return true;
    if (++significant > kMaxDigits) return false;
    units = units * 10 + d;
    return true;
  };
  for (; pos < text.size(); ++pos) {
    unsigned d = static_cast<unsigned char>(text[pos]) - unsigned{'0'};
    if (d > 9) break;
    if (!digit(d, false)) return false;
  }
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    for (++pos; pos < text.size(); ++pos) {
      unsigned d = static_cast<unsigned char>(text[pos]) - unsigned{'0'};
      if (d > 9) break;
      if (!digit(d, true)) return false;
    }
  }
  // Anything else, a second separator too, is no amount.
  if (pos != text.size()) return false;
  if (digits == 0) return false;
  out.units = negative ? -units : units;
  out.scale = scale;
  return true;
}

int64_t Amount::ToCents() const {
  // One rounding for every amount of the engine: that of its exact decimals.
  int64_t cents = 0;
  if (OEPrecisionInteger(units, static_cast<int16_t>(scale)).ToCents(&cents)) return cents;
  return units < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

std::string Amount::ToText() const {
  bool negative = units < 0;
  // Through unsigned so that the most negative value has a magnitude too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  std::string digits = std::to_string(magnitude);
  if (scale > 0) {
    if (digits.size() <= static_cast<size_t>(scale)) {
      digits.insert(0, static_cast<size_t>(scale) - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

}  // namespace Ofx
