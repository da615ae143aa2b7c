// The questions of the host's forms and name list around online payees, built on the payee
// records and checks: making a name a valid payee with the user's help, verifying one payee or
// the payee file, and what the payment forms ask before they send or delete.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/win.h"

#include "payments/online_payee.h"

// NoOnlinePendingForTarg: nothing pending, or what is.
constexpr int32_t kNothingPending = 266011;
constexpr int32_t kCancelPendingStatus = static_cast<int32_t>(0x8004107D);
constexpr int32_t kInquiryPendingStatus = static_cast<int32_t>(0x8004107E);
constexpr int32_t kInquiryMessagePendingStatus = static_cast<int32_t>(0x8004107F);

// 1 when the name is (now recorded as) a valid online payee. An invalid one, when
// interactive, is explained and the user may open the name's edit window; a name another
// user edits is told after the current handler.
LX_EXPORT unsigned char MakePayeeValid(HWND form, const CName& name, unsigned char interactive);
// The check's answer; an invalid name's message is shown after the current handler.
LX_EXPORT unsigned char OnlinePayeeIsValid(const CName& name);
// True when there was nothing to do or the payee record was rewritten; false when the name
// fails the checks.
LX_EXPORT bool UpdatePayee(const CName& name);
// True when the payee record agrees with the name (or there is nothing to compare); with fix
// a record that differs is written again.
LX_EXPORT bool VerifyPayee(const CName& name, unsigned char fix);
// Walks the payee file: orphans and payees whose name no longer matches are logged (and with
// rebuild deleted or written again). 1 when a problem was found.
LX_EXPORT unsigned char VerifyOnlinePayeeCache(unsigned char rebuild);
// Whether the payee's address is the bank's placeholder ("Pay On-Line", IL); with ask the user
// is asked to enter the billing address.
LX_EXPORT unsigned char PayeeAddrIsKSV(const CName& name, PayeeTag* tag, unsigned char ask);
LX_EXPORT unsigned char IsPayeeStandardMerchant(const CName& name);
// Whether the payment (register id) may be deleted: kNothingPending, or the status of a
// pending cancel, inquiry or inquiry message (with warn, told to the user).
LX_EXPORT int32_t NoOnlinePendingForTarg(uint32_t id, const CAccnt& account, unsigned char warn);
LX_EXPORT bool OnlinePayeeNameChanged(const CName* old, const CName& now);
// Whether a change of the name touches what the bank knows of its payee.
LX_EXPORT bool OnlineUpdateNeeded(const CName& old, const CName& now);
LX_EXPORT void RefreshTanglePayeeCache();
// Formats a zip code of nine digits as NNNNN-NNNN in place (zip holds at least 11 bytes).
LX_EXPORT void BeautifyZip(char* zip);
LX_EXPORT unsigned char ValidBillPayExtension(uint32_t unused);
