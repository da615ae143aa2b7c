// The queued payments, transfers and messages of a session: the request of each, the record
// of it as sent before the document goes, and the bank's answer recorded into the engine's
// store and the host's register in one write transaction per answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"

#include "olengine/session/ofx_exchange.h"

namespace OlSession {

// One payment, transfer or message on its way.
struct InstructionPart {
  OnlineInstruction* instruction = nullptr;  // the queue's
  OnlineQItemMail* mail = nullptr;           // the queue's
  std::string heading;                       // how the summary names it
  std::string trnUid;
  std::string mailText;  // a message's text as sent, to tell a reply from the bank's echo
  // The stored instruction as it was before this send (null when none was stored), given
  // back when the bank refuses or the request surely never reached it.
  std::unique_ptr<OnlineInstruction> before;
  bool recorded = false;  // recorded as sent and pending at the bank
};

// Whether a queued item is sent as an instruction part.
bool IsInstructionItem(const OnlineQItem& item);
// The request of such an item for the bank; false with the engine status and a text for the
// user when it cannot be sent. account receives the account whose sign-on sends it (empty for
// a message).
bool InstructionPartOf(uint32_t bid, OnlineQItem& item, RequestPart& request, InstructionPart& part,
                       EBAcctSetupItem& account, EBStatus& status, std::string& text);
// Whether the part goes again under the id it went under before, its answer never taken.
bool IsResend(const InstructionPart& part);
// Records the instruction as sent and pending at the bank (the host's record in state 2) in
// one write transaction, before the document goes; false when the host did not take it (the
// part is then left out of the document). Messages need no record.
bool RecordSending(uint32_t bid, const std::string& userId, InstructionPart& part);

// What an answer came to, for the summary.
struct AnswerOutcome {
  EBStatus status = kEBStatusOk;
  bool accepted = false;
  std::string text;  // the line of the summary, or the error
  std::string note;  // a line the summary shows also beside the item's own lines
};
// The bank's answer to the part, recorded in one write transaction.
AnswerOutcome RecordAnswer(uint32_t bid, InstructionPart& part, const Ofx::Element& answer,
                           const Ofx::Status& status);
// The exchange brought no answer to the part: with reached false the request never got to
// the bank and the part goes back to what it was; otherwise it stays pending at the bank, to
// be sent again with the next send under the same transaction id.
void RecordNoAnswer(InstructionPart& part, bool reached);

}  // namespace OlSession
