// The classic online banking centre's window data, as far as the inbox items use it: they
// hand it on to the matching window and set its refresh flag when its lists need rebuilding.
#pragma once

#include <cstdint>

// Not built yet: the rest of the centre's window data (its item lists, target lists and
// current bank) comes with the classic centre's window.
struct OnlineBankingType {
  uint8_t refresh = 0;  // the centre rebuilds its outbox and inbox lists
};
