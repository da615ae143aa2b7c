// Matching downloaded transactions with the register, as the inbox's statements call it.
#pragma once

#include <cstdint>

#include "host/listlib.h"

// Opens the matching window for the account's downloaded rows (context: the centre's window
// data); matching/matching_window.cpp.
void OpenMatchingWindow(int64_t context, CAccnt& account);
// While the account's write lock is held, marks every unmatched downloaded row of the account
// matched, as one transaction; false when a row could not be written (nothing is kept then).
bool MarkAllMatched(CAccnt& account);
