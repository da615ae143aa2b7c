// The Direct Connect send of one bank: the going-online checks, the directory refresh, the
// check that no payment the bank may already hold is left out, the payment dates the bank can
// honour, the send queue, the PINs and the session; the centre opens afterwards. Exclusive use
// of the Direct Connect context is given back on every way out.
#pragma once

#include <cstdint>

#include "host/win.h"

class BankInternals;
class OLBItemList;

class DirectConnectController {
 public:
  // Sends the ticked items of the outbox; true when the send session ran and succeeded.
  static bool GoOnline(OLBItemList& outbox, BankInternals& bank);
  // False (after warning 107/91) when a transfer or payment the bank may already have
  // accepted is not ticked or cannot be locked.
  static bool OutboxItemsLocked(OLBItemList& outbox);
  // Moves the ticked payments' dates to ones the bank can honour, with a warning for each.
  static void ValidatePaymentDates(OLBItemList& outbox);
};

using LXBSendItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected);

extern "C" {
// The console host's Send of a bank: the centre's outbox of the bank is built (each item
// listed through proc when given) and sent by Direct Connect. result receives the summary's
// text or the error's (host text). 1 sent, 0 not sent, -1 a bank without online accounts.
LX_EXPORT int32_t LXBSendToBank(const char* bankName, LXBSendItemProc proc, void* context,
                                char* result, uint32_t size);
}
