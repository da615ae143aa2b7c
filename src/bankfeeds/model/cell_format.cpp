// Cell texts through the host's own formatting, so the front end sees the host's forms.
#include "bankfeeds/model/cell_format.h"

#include <cstdio>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"

namespace {

constexpr int32_t kMoneyFlagsPlain = 0;
constexpr int32_t kMoneyFlagsUngroupedSize = 0x22400;
constexpr short kYearFourDigits = 2;

}  // namespace

Util::TString OLBFormatLong(int32_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "%d", value);
  return Util::TString(text);
}

Util::TString OLBFormatShort(int16_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "%d", value);
  return Util::TString(text);
}

Util::TString OLBFormatMoney(BalType amount, bool flag) {
  char text[kMoneyTextSize];
  return Util::TString(Money2Str(text, amount, flag ? kMoneyFlagsUngroupedSize : kMoneyFlagsPlain));
}

Util::TString OLBFormatDate(DateType32 date) {
  char text[kDateTextSize] = "";
  return Util::TString(DateToString(text, date, kYearFourDigits));
}

Util::TString OLBFormatBool(bool value) { return Util::TString(value ? "TRUE" : "FALSE"); }

bool OLBParseBool(const Util::TString& text) {
  return OLBEqualNoCase(text, "TRUE") || OLBEqualNoCase(text, "one") || OLBEqualNoCase(text, "1");
}
