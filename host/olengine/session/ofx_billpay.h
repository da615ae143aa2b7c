// The requests of the bill-pay, transfer and e-mail message sets that a session sends for
// queued payments, transfers and messages, and what their answers say: OFX 1.0.2 PMTTRNRQ,
// PMTMODTRNRQ, PMTCANCTRNRQ, PMTINQTRNRQ and PMTMAILTRNRQ (BILLPAYMSGSRQV1), INTRATRNRQ
// (BANKMSGSRQV1) and MAILTRNRQ (EMAILMSGSRQV1). Texts in are host text (Windows-1252).
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/queues.h"
#include "host/olengine/store.h"

#include "olengine/ofx/ofx_element.h"
#include "olengine/session/ofx_exchange.h"

namespace OlSession {

// The payee a payment request names: the bank's id of it when the bank gave one, else its
// name and address.
struct PaymentPayee {
  std::string name;
  BpPayeeAddress address;
  std::string bankPayeeId;
  std::string payeeListId;
};

// The request of a bill payment by its action: add 'A', modify 'C', cancel 'D', inquiry 'I'.
// A modification, cancellation or inquiry needs the server id the bank gave the payment.
// False with why (for the user) when the payment cannot be asked for.
bool PaymentRequest(const BpPayment& payment, const EBAcctSetupItem& from,
                    const PaymentPayee& payee, const std::string& trnUid, RequestPart& part,
                    std::string& why);
// An intrabank transfer between two accounts of the bank.
bool TransferRequest(const OlXfer& transfer, const EBAcctSetupItem& from, const EBAcctSetupItem& to,
                     const std::string& trnUid, RequestPart& part, std::string& why);
// A message to the bank; a payment-inquiry message with its payment (may be null) goes in
// the bill-pay message set.
void MailRequest(const OEEmailMessage& message, const std::string& userId,
                 const std::string& trnUid, RequestPart& part);
void PaymentMailRequest(const OEEmailMessage& message, const std::string& userId,
                        const BpPayment* payment, const EBAcctSetupItem* from,
                        const PaymentPayee* payee, const std::string& trnUid, RequestPart& part);
// The sign-on user a message names as its sender.
void SetMailUser(RequestPart& part, const std::string& userId);
// The name of the aggregate that answers a request part ("PMTTRNRS" for "PMTTRNRQ").
std::string AnswerName(const RequestPart& part);

// What an accepted bill-payment answer said of the payee (EXTDPAYEE, PAYEELSTID).
struct PayeeAnswer {
  bool present = false;
  std::string bankPayeeId;
  std::string standardName;
  std::string payeeListId;
  int daysToPay = -1;  // -1 when not given
};

// Takes an accepted answer (PMTTRNRS, PMTMODTRNRS, PMTCANCTRNRS, PMTINQTRNRS) into the
// payment: server id, check number, payment and processing dates, processing code.
void TakePaymentAnswer(const Ofx::Element& answer, BpPayment& payment, PayeeAnswer& payee);
// Takes an accepted INTRATRNRS into the transfer and answers its engine status: 153 posted,
// 152 to be posted on a date, 363 taken without a date.
EBStatus TakeTransferAnswer(const Ofx::Element& answer, OlXfer& transfer);
// The server's time of a message answer (DTCREATED of its MAIL), else 0.
int64_t MailAnswerTime(const Ofx::Element& answer);

}  // namespace OlSession
