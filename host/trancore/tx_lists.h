// What the register tells its live transaction lists: a transaction was recorded or deleted.
#pragma once

#include <cstdint>

namespace TxLists {

void TransactionRecorded(int32_t number);
void TransactionDeleted(int32_t number);
// The company file closes: every list is closed.
void CloseAll();

}  // namespace TxLists
