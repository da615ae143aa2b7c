// What the console's pay and transfer commands share: a register transaction recorded as the
// host's register window records it, and the bank's online accounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/trancore.h"

// Records a transaction of the view with its lines; answers its first target (blank when the
// company file refused it).
TargType RecordTransaction(int32_t view, DateType32 date, const std::vector<TargType>& lines);
// The record number of the online account of that name at the bank (0 when it is none); with
// billPay the account must pay bills online.
int32_t OnlineAccountAtBank(const std::string& name, uint32_t bid, bool billPay);
// The first account of the bank that pays bills online; 0 when none does.
int32_t FirstBillPayAccount(uint32_t bid);
// The payment line of the register's transaction number (as lorvanix register lists it and
// pay prints it): the id of its first bill-payment target, 0 when the transaction is none or
// holds no bill payment.
uint32_t PaymentLineOf(const std::string& transaction);
