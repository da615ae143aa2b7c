// The banks' payment-date rules: the processing date (the day the bank withdraws the funds)
// and the delivery date (the day the payee receives them) a bank takes for a payment, by its
// payment-date model, the payee's lead days, the host's business-day calendar, the bank's
// cut-off time and the one-year limit. The host's payment forms and the send ask them.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/win.h"

// A bank's payment-date model.
enum PmtDateModel : int32_t {
  kPmtDateModelNone = 0,
  // One date: processing and delivery on the same business day.
  kPmtDateModelSingleDate = 1,
  // One date, taken as it is given.
  kPmtDateModelDateAsGiven = 2,
  // Processing the payee's days-with before delivery; delivery the days-to-pay after processing.
  kPmtDateModelLeadDays = 3,
  // A processing date and a delivery date of their own, days-with apart.
  kPmtDateModelTwoDates = 4,
  // As model 4, with the lead days of the bank's profile.
  kPmtDateModelTwoDatesBankLead = 5,
};

// A payment's dates to validate, and the valid ones.
struct OnlineDateVerifyData {
  CName payee;
  // Non-zero: the payee is not consulted (no payee record nor date range applies).
  uint8_t ignorePayee = 0;
  // Non-zero: a changed date is told to the user in a warning.
  uint8_t showWarnings = 0;
  CAccnt account;
  DateType32 processDate;   // asked for (ValidateProcessDate)
  DateType32 deliveryDate;  // asked for (ValidateDeliveryDate)
  DateType32 validProcessDate;
  DateType32 validDeliveryDate;
};

// The payee's lead days at the account's bill-pay bank: the payee's own (unless the bank's
// model is 5), else the bank profile's; negative counts are 0. False when neither answers.
bool ReadPayeeLeadDays(const CName& payee, const CAccnt& account, int16_t& daysWith,
                       int16_t& daysToPay);

// The processing date for a delivery date; dateKept is 1 when the model is 2 or 5. An empty
// date gives today, or the next business day.
LX_EXPORT DateType32 DeriveProcessDate(const CName& payee, const CAccnt& account,
                                       DateType32 deliveryDate, unsigned char& dateKept);
// The delivery date for a processing date; singleDate is 1 for model 2, moved is 1 when the
// date was moved to the next business day.
LX_EXPORT DateType32 GetValidPayeeDeliveryDate(const CName& payee, const CAccnt& account,
                                               DateType32 processDate, unsigned char& singleDate,
                                               unsigned char& moved);
// The date held inside the payee's date range and on a business day (a weekend or holiday
// goes back to the business day before it, with moved 1; a date after the range becomes its
// last day, with moved 0; moved may be null).
LX_EXPORT DateType32 GetValidPayeeDate(const CName& payee, const CAccnt& account, DateType32 date,
                                       unsigned char* moved);
// A processing date on a business day, not before today and not after the last business day
// before the same day next year; moved is 1 only when a weekend or holiday moved it.
LX_EXPORT DateType32 GetValidProcessDate(DateType32 date, unsigned char& moved,
                                         const CAccnt& account);
// Whether the account's bank uses model 4 or 5.
LX_EXPORT bool IsTwoDateModel(const CAccnt& account);
// The valid delivery and processing dates for the delivery date asked; moved (may be null)
// as the last payee-date check left it.
LX_EXPORT void ValidateDeliveryDateEx(OnlineDateVerifyData* data, unsigned char* moved);
LX_EXPORT void ValidateDeliveryDate(OnlineDateVerifyData* data);
// The valid processing and delivery dates for the processing date asked.
LX_EXPORT void ValidateProcessDate(OnlineDateVerifyData* data);
