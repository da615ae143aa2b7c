// Paying a card statement: the information window of its closing data and the payment
// dialog that turns it into a register payment from a bank account.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

#include "centre/inbox_items.h"

// Shows the payment dialog and, when confirmed with a valid paying account, opens the new
// payment in the register's transaction form; false when no payment was prepared.
bool DoCreditCardPayment(CreditCardPaymentTag* closing, CreditCardPaymentUIDataTag* dialogData,
                         CAccnt& cardAccount);
// The procedure of both forms; its data handle is the dialog data.
long OLBCCPmtProc(HWND form, short event, int32_t object, intptr_t param);
