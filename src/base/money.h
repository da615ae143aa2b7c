// Money as the rooms share it: a host amount as signed cents and back, and an engine decimal
// as a host amount.
#pragma once

#include <cstdint>

#include "host/olengine/statements.h"
#include "host/toollib/money.h"

// The signed cents of a host amount (0 for an empty one).
int64_t BalTypeToCents(BalType amount);
// The host amount of signed cents.
BalType& CentsToBalType(BalType& amount, int64_t cents);
// The host amount of an engine decimal in whole cents, rounded half away from zero; 0 when it
// does not fit 64 bits.
BalType& OEPrecisionIntegerToBalType(BalType& amount, const OEPrecisionInteger& number);
