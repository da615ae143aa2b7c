// tranform: the host's bill-payment details as the module calls them: the bills (and credits)
// a bill payment pays, as its pay-bills window linked them, and the marking of the credits it
// used.
#pragma once

#include <cstdint>

#include "host/toollib/dates.h"
#include "host/toollib/money.h"

#pragma GCC visibility push(default)

// Kinds of a bill detail.
constexpr int32_t kBillDetailBill = 0;
constexpr int32_t kBillDetailPrepaidCheck = 1;
constexpr int32_t kBillDetailCredit = 3;
constexpr int32_t kBillDetailNone = 4;  // a new, empty record

// One bill a payment pays. A new record is empty: no date, empty texts, zero amounts, kind 4.
struct BillDetailTag {
  DateType32 date;
  char description[101] = {};
  char reference[22] = {};
  BalType billAmount;
  BalType discount;
  BalType paidAmount;
  BalType otherAmount;
  int32_t currencyFormat = 0;
  int32_t kind = kBillDetailNone;
  char invoiceNumber[29] = {};
};

// The bills of transaction number, at most max of them, into details; count receives how
// many. 1 when read (also with none), 0 when the transaction is not stored.
short BuildBillPaymentDetail(int32_t number, BillDetailTag* details, short max, short* count,
                             int32_t view);
// Marks the credits the bill payment of the target used as applied.
void MarkBillCreditLinks(uint32_t targetId, void* reserved, int32_t view);

// What the pay-bills window records with a bill payment: its bills in order (replacing any
// recorded before). False when the transaction is not stored or the write is refused.
bool RecordBillPaymentDetail(int32_t number, const BillDetailTag* details, short count);

#pragma GCC visibility pop
