// Messages from the bank: each send asks for the ones it has for the user since the last it
// gave (MAILSYNCRQ of the e-mail message set, with the bank's token of that point), and the
// answer's messages go to the host before the new token is kept.
#pragma once

#include <string>
#include <vector>

#include "host/olengine/adapters.h"
#include "host/olengine/queues.h"

#include "olengine/ofx/ofx_element.h"
#include "olengine/session/ofx_exchange.h"

namespace OlSession {

// The most messages one answer hands over; the rest wait for the next session.
constexpr size_t kMaxMailPerSession = 500;

// The request for the messages after the token ("0" asks for every one the bank keeps).
RequestPart MailSyncRequest(const std::string& token);
// The messages of a MAILSYNCRS in their order (at most kMaxMailPerSession), and its new
// token ("" when it gave none, or when messages were left out).
std::vector<OlReceivedMail> MailOf(const Ofx::Element& mailSyncRs, std::string* token);
// The bank's reply in the answer to a message sent (MAILTRNRS or PMTMAILTRNRS): its MAIL when
// its text is not the one sent (host text, at most kMaxReplyText characters); false when the
// answer only gives the message back.
constexpr size_t kMaxReplyText = 10000;
bool MailReplyOf(const Ofx::Element& answer, const std::string& sentText, OEEmailMessage& reply);

}  // namespace OlSession
