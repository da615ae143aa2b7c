// The views of messages with the bank: a message to or from the bank, a broadcast message,
// a payment inquiry and its answer. Each answers the window it keeps open; the headless
// views show their message and keep none open (null).
#pragma once

#include <cstdint>

#include "host/trancore.h"
#include "host/win.h"

// Each view shows its message in an information message and answers no window.
// A new message to the bank (id 0) or a stored one.
HWND DisplayHomeBankingMsg(char* bankName, uint32_t id);
HWND DisplayBroadcastMsg(char* bankName, uint32_t id);
HWND DisplayPaymentInquiryMsg(char* bankName, uint32_t id);
// The inquiry view prefilled from a bill payment marked for inquiry.
void DisplayPaymentInquiryForPayment(char* bankName, TargType* payment);
HWND DisplayPIReadOnlyMsg(char* bankName, uint32_t id);
