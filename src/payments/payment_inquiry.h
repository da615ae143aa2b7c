// Payment inquiries: asking the bank about a bill payment that was sent, as a plain inquiry on
// the payment's instruction or as a stored message with the user's own text, and the status
// line the inquiry window shows of the payment.
#pragma once

#include <cstdint>
#include <string>

#include "host/trancore.h"

// The status of the payment as the inquiry window shows it: "Canceled", the withdrawal date
// alone at a bank of payment-date model 2 whose dates differ, else the delivery date with the
// withdrawal date after it when the two differ.
std::string PaymentInquiryStatus(const TargType& payment);

// Saves the inquiry about the payment at the bank: an empty message marks the payment for a
// plain inquiry (and withdraws a stored message messageId); a message is stored to send (with
// a final line break), replacing a plain inquiry asked before. Answers the stored message's
// id, 0 for a plain inquiry, -1 when nothing could be saved.
int64_t SavePaymentInquiry(const char* bankName, const TargType& payment,
                           const std::string& message, uint32_t messageId);
