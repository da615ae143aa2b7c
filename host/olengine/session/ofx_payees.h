// The payee requests of a session: each payee of the engine's payee file with a change to
// send (added, changed or deleted at the client) goes to the bank as PAYEETRNRQ,
// PAYEEMODTRNRQ or PAYEEDELTRNRQ, and the bank's own payee list comes back by PAYEESYNCRQ
// from the token of the last one taken. The answers are written into the payee file; the
// bank's changes are told to the payee queue item, which turns them into payee alerts.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/queues.h"
#include "host/olengine/store.h"

#include "olengine/ofx/ofx_element.h"
#include "olengine/session/instruction_parts.h"
#include "olengine/session/ofx_exchange.h"

namespace OlSession {

// Queues one payee item (made by the class factory) for each payee with a change to send and
// one for the bank's payee list; the queue owns them. Nothing for a bank without bill payment.
// Answers the number of items queued.
int QueuePayeeItems(uint32_t bid, SendQ& queue);

// The bill-pay account whose sign-on sends the bank's payee requests; false when it has none.
bool PayeeAccountOf(uint32_t bid, EBAcctSetupItem& account);

// The request of a payee item: the payee list for an item of id 0, else the payee's change.
// False with why (for the user) when it cannot be sent.
bool PayeeRequestOf(uint32_t bid, OnlineQItemPayee& item, RequestPart& part, std::string& why);

// The name of the aggregate that answers a payee request ("PAYEESYNCRS" for the list).
std::string PayeeAnswerName(const RequestPart& part);

// What a payee answer came to, for the summary, as an instruction's answer tells it.
using PayeeOutcome = AnswerOutcome;

// The bank's answer to a payee item, written into the payee file.
PayeeOutcome RecordPayeeAnswer(uint32_t bid, OnlineQItemPayee& item, const Ofx::Element& answer,
                               const Ofx::Status& status);

}  // namespace OlSession
