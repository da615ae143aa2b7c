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

#include "payments/outbox_items.h"

using OutboxItems = std::vector<std::unique_ptr<OutboxListItem>>;

// The bank's messages saved to be sent, each ticked (messages take no lock), in the order the
// outbox lists them: messages to the bank, then payment inquiry messages.
void ForEachSavedMailItem(const char* bankName,
                          const std::function<void(std::unique_ptr<OutboxListItem>)>& take);

// Appends the bank's outbox to items; a register item is ticked when its lock is free, a
// message always. Answers the number of items appended.
size_t BuildBankOutbox(const char* bankName, OutboxItems& items);

// The console's listing of a bank's outbox, LXBListOutboxItems, is declared in
// lxonline/entry_points.h.
