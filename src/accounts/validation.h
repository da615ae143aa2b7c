// Validation of the numbers a user types for an online account (routing number, account
// number, customer id) and of the services chosen for an account type. The rules depend on
// whether the bank is served over OFX or is an older direct bank. 0 valid, 1 invalid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/win.h"

#include "accounts/account_queries.h"
#include "lxonline/entry_points.h"

// The host warnings that say why a number was refused.
constexpr int32_t kMsgRoutingLength = 684;
constexpr int32_t kMsgAccountLengthDirect = 685;
constexpr int32_t kMsgRoutingDigits = 686;
constexpr int32_t kMsgTooManySeparators = 792;
constexpr int32_t kMsgAccountLengthBillPay = 989;
constexpr int32_t kMsgAccountLengthOfx = 1073;

// Nine decimal digits (no check digit); any number for a bank that offers credit cards only.
extern "C" LX_EXPORT int32_t LXOLValidateRoutingNum(const char* number, unsigned char show,
                                                    const char* bankName);
// OFX bank: 4 to 26 characters as typed; direct bank: at most 4 dashes and blanks, then 4 to
// 14 characters with bill payment, 4 to 22 without. message receives the warning's number (0
// when valid) when given.
extern "C" LX_EXPORT int32_t LXOLValidateAccountNum(const char* number, const char* bankName,
                                                    unsigned char show, unsigned char billPay,
                                                    int32_t* message);
// A new customer id for the bank: refused when it differs from the one its accounts have.
extern "C" LX_EXPORT int32_t LXOLValidateTaxID(const char* newId, const char* bankName);
// Switches off (and reports) a service the bank does not offer for the type.
extern "C" LX_EXPORT int32_t LXBValidateAccntTypeForSvcs(LXBAccountType type,
                                                         unsigned char* banking,
                                                         unsigned char* billPay,
                                                         const char* bankName);
// The same, then switches banking on where the bank requires it for bill payment.
extern "C" LX_EXPORT int32_t LXBValidateSvcsForAccntType(LXBAccountType type,
                                                         unsigned char* banking,
                                                         unsigned char* billPay,
                                                         const char* bankName);
// Copies the source without dashes and blanks; the destination holds the source's length.
extern "C" LX_EXPORT void StripDashesAndSpaces(const char* source, char* destination);
