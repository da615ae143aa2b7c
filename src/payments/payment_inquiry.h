// Payment inquiries: asking the bank about a bill payment that was sent, as a plain inquiry on
// the payment's instruction or as a stored message with the user's own text, and the status
// line the inquiry window shows of the payment.
#pragma once

#include <cstdint>
#include <string>

#include "host/trancore.h"
#include "host/win.h"

// The status of the payment as the inquiry window shows it: "Canceled", the withdrawal date
// alone at a bank of payment-date model 2 whose dates differ, else the delivery date with the
// withdrawal date after it when the two differ.
std::string PaymentInquiryStatus(const TargType& payment);

// Saves the inquiry about the payment at the bank: an empty message marks the payment for a
// plain inquiry (and withdraws a stored message messageId); a message is stored to send (with
// a final line break, under messageId when that is not 0), replacing a plain inquiry asked
// before. Answers the stored message's
// id, 0 for a plain inquiry, -1 when nothing could be saved.
int64_t SavePaymentInquiry(const char* bankName, const TargType& payment,
                           const std::string& message, uint32_t messageId);

// The inquiry window (form 421) about a sent bill payment, from the register or the centre:
// nothing without the user's right 71 or while a stop payment is pending (a warning says so);
// an open inquiry window comes forward instead. It holds exclusive use (context 7) while
// open. The window is modal: it answers the open one it brought forward, else null.
HWND CreatePaymentInquiry(const TargType& payment);
// The inquiry window of an outbox bill payment marked for inquiry, of a stored inquiry
// message (opened with its text), and the window of the bank's reply (form 423).
HWND OpenPaymentInquiryForPayment(const char* bankName, const TargType& payment);
HWND OpenPaymentInquiryMsg(const char* bankName, uint32_t messageId);
HWND OpenPIReadOnlyMsg(const char* bankName, uint32_t messageId);
