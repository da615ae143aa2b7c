// The host's questions about a transaction's date, shared by everything that records
// downloaded rows into the register.
#pragma once

#include "host/toollib/dates.h"

// The host's list of date warnings and its entries for a date too far in the past or future.
constexpr short kHostDateWarnings = 6050;
constexpr short kPastDateText = 73;
constexpr short kFutureDateText = 74;
constexpr short kPastDateQuestion = 75;
constexpr short kFutureDateQuestion = 76;

// The host's question for a date more than days days in the past or future; true for Yes.
bool AskHostDateQuestion(short textEntry, short questionEntry, int days);

// What a transaction's date is warned of, and the days of the past- or future-date warning
// it is beyond: in the closed period (on or before the closing date), too far in the past,
// too far in the future, or nothing.
enum class DateWarning { kNone, kClosedPeriod, kPast, kFuture };
struct DateWarningFound {
  DateWarning kind = DateWarning::kNone;
  int days = 0;
};
// The closed period is left out when withClosedPeriod is false: the caller asks about it
// apart.
DateWarningFound ClassifyTransactionDate(DateType32 date, bool withClosedPeriod = true);
