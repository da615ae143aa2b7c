// Messages to the bank written at the console: saved as the outbox's messages are, to go with
// the bank's next Send.
#pragma once

#include <cstdint>

#include "host/win.h"

extern "C" {
// Saves a message to the bank about one of its online accounts (0: its first). Answers the
// message's id, 0 when the bank is unknown, the subject empty or the message not stored.
LX_EXPORT uint32_t LXBQueueBankMessage(const char* bankName, int32_t account, const char* subject,
                                       const char* text);
}
