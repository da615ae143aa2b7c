// The messages exchanged with a bank as the console host reaches them: listed by their id,
// written and kept to be sent, printed and deleted.
#pragma once

#include <cstdint>

#include "host/win.h"

// One message of a listed bank: its id, its kind (OutboxListItem::ItemKind of messages), its
// mail state (1 saved to send, 2 sent, 4 received), its date and its list text.
using LXBMailItemProc = void (*)(void* context, uint32_t id, int32_t kind, int32_t state,
                                 const char* date, const char* text);

// What LXBSaveBankMessage answers besides a message id.
constexpr int32_t kSaveMessageNoAccount = -1;  // no account of that record number
constexpr int32_t kSaveMessageNotAtBank = -2;  // the account is not an online account there
constexpr int32_t kSaveMessageTooLong = -3;    // subject or text longer than a message takes
constexpr int32_t kSaveMessageNotStored = -4;
constexpr int32_t kSaveMessageInRecovery = -5;  // online data may not change now (told why)

extern "C" {
// Lists the messages of the bank (saved, sent and received ones, then the broadcast
// messages); their number, -1 when the bank is not known.
LX_EXPORT int32_t LXBListBankMail(const char* bankName, LXBMailItemProc proc, void* context);
// Keeps a message to the bank about the account until the next send; its id, or one of the
// kSaveMessage values.
LX_EXPORT int32_t LXBSaveBankMessage(const char* bankName, int32_t accountRecNum, const char* from,
                                     const char* subject, const char* text);
// Prints (deletes, after its question) the bank's message of that id: 1 when there is one,
// 0 when there is none, -1 when the bank is not known.
LX_EXPORT int32_t LXBPrintBankMail(const char* bankName, uint32_t id);
LX_EXPORT int32_t LXBDeleteBankMail(const char* bankName, uint32_t id);
}
