// What the register keeps of a transaction beside its header row: the delivery date of a
// payment, its status (stopped, void) and whether its memo goes to the bank.
#pragma once

#include <cstdint>

#include "host/toollib/dates.h"

struct TransState {
  DateType32 deliveryDate;
  int32_t status = 0;
  uint8_t transmitMemo = 0;
};

// A transaction without a row reads as the default state.
TransState ReadTransState(int32_t number);
// Inside the caller's write transaction; a default state keeps no row.
bool WriteTransState(int32_t number, const TransState& state);
bool DeleteTransState(int32_t number);
