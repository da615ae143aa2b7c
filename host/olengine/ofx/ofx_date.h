// OFX date-times (YYYYMMDD[HHMMSS[.XXX]][[offset[:zone]]]) as banks send them, kept with
// which parts were present, since a date-only posting differs from one stamped to the second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Ofx {

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millis = 0;
  int tzOffsetMinutes = 0;  // east of UTC; 0 when no zone was given (OFX then means UTC)
  std::string tzName;       // "EST" in [-5:EST]; empty when absent
  bool hasTime = false;     // hours and minutes were given
  bool hasSeconds = false;
  bool hasMillis = false;
  bool hasTz = false;

  bool IsSet() const { return year != 0; }
};

// Reads an OFX date-time. Tolerates HHMM without seconds, more than three fraction digits and a
// zone offset in decimal hours ("-3.5"); anything else that is not a valid calendar time fails.
bool ParseDateTime(std::string_view text, DateTime& out);

// Seconds since 1970-01-01T00:00:00 UTC.
int64_t ToUnixSeconds(const DateTime& value);

// The same instant expressed in UTC (offset 0, zone name "GMT" when the value had a zone).
DateTime ToUtc(const DateTime& value);

// OFX text of the value, with only the parts it has: "20240131", "20240131120000.000[-5:EST]".
std::string FormatDateTime(const DateTime& value);

}  // namespace Ofx
