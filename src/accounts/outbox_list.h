// The outbox of a bank as the company file holds it: the register's payments and transfers
// of the bank's accounts waiting to be sent (with stop payments and inquiries), then the
// bank's messages saved to be sent. The console host lists it through LXBListOutboxItems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/win.h"

#include "accounts/outbox_items.h"

using OutboxItems = std::vector<std::unique_ptr<OutboxListItem>>;

// The bank's messages saved to be sent, each ticked (messages take no lock), in the order the
// outbox lists them: messages to the bank, then payment inquiry messages.
void ForEachSavedMailItem(const char* bankName,
                          const std::function<void(std::unique_ptr<OutboxListItem>)>& take);

// Appends the bank's outbox to items; a register item is ticked when its lock is free, a
// message always. Answers the number of items appended.
size_t BuildBankOutbox(const char* bankName, OutboxItems& items);

// One line of a listed outbox: its text, its kind (OutboxListItem::ItemKind) and whether it
// is ticked to be sent.
using LXBOutboxItemProc = void (*)(void* context, const char* text, int32_t kind, int32_t selected);

extern "C" {
// Lists the bank's outbox, with a statement request for the account of that name first when
// one is named (null or empty: none). Answers the number of items listed; -1 when the named
// account does not exist or the outbox cannot be read.
LX_EXPORT int32_t LXBListOutboxItems(const char* bankName, const char* statementAccount,
                                     LXBOutboxItemProc proc, void* context);
}
