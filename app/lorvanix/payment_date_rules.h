// The payment-date rules as the console asks them: the module's answer for a date, with the
// warnings the rules would show the user collected as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/toollib/dates.h"

#include "console.h"

struct PaymentDateRules {
  // 0 filled; -1 the account is not at an online bank; -2 the payee could not be read; -3 the
  // module has no payment-date rules.
  int32_t result = -3;
  LXBPaymentDatesTag dates{};
  std::vector<std::string> warnings;
};

// The valid dates of a payment from the account to the payee (a host name's record number, 0
// for none) asked for on the date, as its delivery date or, with process, its processing date.
PaymentDateRules AskPaymentDateRules(Console& console, int32_t account, int32_t payee,
                                     DateType32 asked, bool process);
