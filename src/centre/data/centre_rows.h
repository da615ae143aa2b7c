// The rows of a transaction list the provider holds that belong to a bank: read as the register
// holds them now, each kept when its account's online bank is the bank.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"

#include "payments/outbox_items.h"

template <class Visit>
void ForEachCentreRowAtBank(TxListTag* list, const char* bankName, Visit&& visit) {
  for (int32_t n = 0, count = TxListGetCount(list); n < count; ++n) {
    TargType target;
    if (!target.ReadThis(TxListGetTarg(list, n))) continue;
    const char* bank = OnlineBankNameOf(CAccnt(target.GetAccnt()));
    if (Util::CompareStrings(bank ? bank : "", bankName, 0) != 0) continue;
    visit(target);
  }
}
