// Checks of the numbers a user types for an online account: routing number, account number,
// customer id, and the services chosen for an account type. Each answers 0 for valid and 1
// for invalid, and can show why.
#pragma once

#include <cstddef>
#include <string>

#include "host/win.h"

#include "accounts/account_queries.h"

// The host warnings that say why a number was refused.
constexpr LONG kMsgRoutingLength = 684;
constexpr LONG kMsgAccountLengthDirect = 685;
constexpr LONG kMsgRoutingDigits = 686;
constexpr LONG kMsgTooManySeparators = 792;
constexpr LONG kMsgAccountLengthBillPay = 989;
constexpr LONG kMsgAccountLengthOfx = 1073;

extern "C" {

// Nine decimal digits; a bank that is OFX and credit-card only takes any.
LX_EXPORT LONG LXOLValidateRoutingNum(const char* routing, unsigned char show, const char* bank);
// 4 to 26 characters at an OFX bank; at a direct bank, after dashes and blanks (at most four)
// are taken out, 4 to 14 with bill payment and 4 to 22 without. message (may be null)
// receives the host message number, 0 when valid.
LX_EXPORT LONG LXOLValidateAccountNum(const char* number, const char* bank, unsigned char show,
                                      unsigned char billPay, LONG* message);
// A new customer id of a bank whose accounts share one: 0 accepted, 1 refused.
LX_EXPORT LONG LXOLValidateTaxID(const char* newId, const char* bank);
// Whether the bank serves the account type for the services chosen: a service it does not is
// switched off with its message (answer 1).
LX_EXPORT LONG LXBValidateAccntTypeForSvcs(LXBAccountType type, unsigned char* banking,
                                           unsigned char* billPay, const char* bank);
// The same, and where the bank asks for online banking with bill payment, choosing bill
// payment alone turns online banking on (answer 1, after telling the user).
LX_EXPORT LONG LXBValidateSvcsForAccntType(LXBAccountType type, unsigned char* banking,
                                           unsigned char* billPay, const char* bank);
// Copies the source without dashes and blanks into destination, which holds at least as many
// bytes as the source with its NUL; always terminated.
LX_EXPORT void StripDashesAndSpaces(const char* source, char* destination);

}  // extern "C"

// The same into a destination of size bytes (the copy is cut to fit); answers the number of
// characters taken out.
size_t StripDashesAndSpaces(const char* source, char* destination, size_t size);
// An entry of a string list with "%1", "%2", "%3" filled in order.
std::string ParamText(short list, short entry, const char* p1, const char* p2 = nullptr,
                      const char* p3 = nullptr);
