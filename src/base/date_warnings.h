// The host's questions about a transaction's date, shared by everything that records
// downloaded rows into the register.
#pragma once

// The host's list of date warnings and its entries for a date too far in the past or future.
constexpr short kHostDateWarnings = 6050;
constexpr short kPastDateText = 73;
constexpr short kFutureDateText = 74;
constexpr short kPastDateQuestion = 75;
constexpr short kFutureDateQuestion = 76;

// The host's question for a date more than days days in the past or future; true for Yes.
bool AskHostDateQuestion(short textEntry, short questionEntry, int days);
