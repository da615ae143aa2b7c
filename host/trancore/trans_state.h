// What the register keeps of a transaction beside its header row: the delivery date of a
// payment, its status (stopped, void), whether its memo goes to the bank, whether a check is
// still to be printed and the classes of its lines.
#pragma once

#include <cstdint>
#include <vector>

#include "host/toollib/dates.h"

struct TransState {
  DateType32 deliveryDate;
  int32_t status = 0;
  uint8_t transmitMemo = 0;
  bool toBePrinted = false;
  std::vector<int32_t> classes;  // by line index; 0 for a line without a class
};

// A transaction without a row reads as the default state.
TransState ReadTransState(int32_t number);
// Inside the caller's write transaction; a default state keeps no row.
bool WriteTransState(int32_t number, const TransState& state);
bool DeleteTransState(int32_t number);
