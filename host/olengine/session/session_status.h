// What a bank's answer or a failed exchange means to the module: the engine status of each
// OFX status code and each way an exchange can fail, with a sentence for the user.
#pragma once

#include <cstdint>
#include <string>

#include "host/olengine/net.h"
#include "host/olengine/values.h"

namespace OlSession {

struct StatusOutcome {
  EBStatus status;
  std::string text;  // for the user; never holds a secret or a full account number
};

// The engine status of an OFX STATUS code (a sign-on's or a request's); message is the
// bank's own text, added when it says more than the code.
StatusOutcome OfStatusCode(int code, const std::string& message);
// The engine status of an exchange that did not bring an answer.
StatusOutcome OfNetResult(const OENetResult& result);
// Keeps what ended an exchange of a session, for LastSessionExchangeError.
void NoteExchange(OENetError error);

// The text of the last session that failed with the status, for the engine's error dialog
// when its caller gives none.
void NoteLastError(EBStatus status, const std::string& text);
std::string LastErrorText(EBStatus status);

// A session's time as the texts for the user show it: local, "%m/%d/%Y at %H:%M".
std::string SessionTimeText(int64_t seconds);

}  // namespace OlSession
