// Texts of the register and of downloaded rows as the console prints and reads them: dates,
// amounts in cents, columns of Windows-1252 text.
#pragma once

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/toollib/dates.h"
#include "host/utilcore/codepage.h"

// "MM/DD/YYYY"; "" for the null date.
inline std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  return DateToString(text, date, 2);
}

// A day as the module reports it (YYYYMMDD) in the same form.
inline std::string DayText(int32_t day) {
  if (day <= 0) return "";
  return DateText(DateType32(day / 100 % 100, day % 100, day / 10000));
}

// "-1,234.56".
inline std::string AmountText(int64_t cents) {
  uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string dollars = std::to_string(magnitude / 100);
  for (int at = static_cast<int>(dollars.size()) - 3; at > 0; at -= 3)
    dollars.insert(static_cast<size_t>(at), ",");
  char text[48];
  std::snprintf(text, sizeof text, "%s%s.%02" PRIu64, cents < 0 ? "-" : "", dollars.c_str(),
                magnitude % 100);
  return text;
}

// Cut or padded to width characters, in the terminal's text: padded before the conversion,
// where every character is one byte.
inline std::string Column(const char* cp1252, size_t width) {
  std::string text = cp1252 ? cp1252 : "";
  text.resize(width, ' ');
  return Util::Cp1252ToUtf8(text);
}

// "YYYY-MM-DD", "YYYYMMDD" or "MM/DD/YYYY" of a real day.
inline bool ParseDate(const std::string& text, DateType32& date) {
  int y = 0;
  int m = 0;
  int d = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) == 3 ||
      std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &m, &d, &y, &extra) == 3) {
  } else if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    y = static_cast<int>(v / 10000);
    m = static_cast<int>(v / 100 % 100);
    d = static_cast<int>(v % 100);
  } else {
    return false;
  }
  date = DateType32(m, d, y);
  return y >= 1900 && date.IsValid();
}
