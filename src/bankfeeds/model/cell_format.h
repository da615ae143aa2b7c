// The texts of the cells the bank-feeds collections hand to the front end: numbers in
// decimal, amounts as the host's money text, dates as its date text, flags as "TRUE"/"FALSE".
#pragma once

#include <cstdint>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/utilcore/tstring.h"

Util::TString OLBFormatLong(int32_t value);
Util::TString OLBFormatShort(int16_t value);
// The host's money text: with the flag, without grouping and without sign (0x22400); without
// it, the plain text (0).
Util::TString OLBFormatMoney(BalType amount, bool flag);
// The host's date text with a four-digit year; "" for a date that is not set.
Util::TString OLBFormatDate(DateType32 date);
Util::TString OLBFormatBool(bool value);
// True for "TRUE", "one" and "1", letter case ignored.
bool OLBParseBool(const Util::TString& text);
