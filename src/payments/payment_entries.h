// Plain entry points into the alerts and the payment-date rules for a host that does not
// share the module's classes (the console host).
#pragma once

#include <cstdint>

#include "host/win.h"

// One alert of a listing: its kind (0 plain, 1 service-provider change, 2 payment-processing
// change, 4 payment, 5 payment status change, 6 payee), bank, date (a host date's value),
// title, text, state (1 blocking) and whether it was acted on.
using LXBAlertProc = void (*)(void* context, int32_t kind, uint32_t bid, uint32_t date,
                              const char* title, const char* text, uint32_t state,
                              int32_t resolved);

// What the payment-date rules made of a date: the model of the account's bank, the payee's
// lead days (found: 1 when the payee or the bank's profile gave them), the valid processing
// and delivery dates (host dates' values).
struct LXBPaymentDatesTag {
  int32_t model;
  int32_t leadDaysFound;
  int16_t daysWith;
  int16_t daysToPay;
  uint32_t processDate;
  uint32_t deliveryDate;
};

extern "C" {
// Lists the stored alerts in priority order: all of them, or those of the bank named (null or
// empty: all). Answers the number listed; -1 when the bank is not known.
LX_EXPORT int32_t LXBListAlerts(const char* bankName, LXBAlertProc proc, void* context);
// The valid dates of a payment from the account (by record number) to the payee (a host
// name's record number; 0 for none) asked for on date: as its delivery date, or as its
// processing date when asProcessDate is set. With showWarnings a changed date is told to the
// user. 0 when filled; -1 when the account is not at an online bank; -2 for a payee that does
// not exist.
LX_EXPORT int32_t LXBPaymentDates(int32_t accountRecNum, int32_t payeeRecNum, uint32_t date,
                                  int32_t asProcessDate, int32_t showWarnings,
                                  LXBPaymentDatesTag* out);
// A bank's bill-pay profile now names another payment-date model: the user is told with a
// payment-processing change alert when the change needs it.
LX_EXPORT void LXBNotePaymentModelChange(uint32_t bid, int32_t oldModel, int32_t newModel);
}
