// The inbox of a bank as the company file holds it: a statement per online account with a
// downloaded statement, the bank's answers to payment inquiries, its messages, the broadcast
// messages, and the bank's alerts of the online manager. The console host lists, views and
// deletes its items by their number in the list (from 1), through the entry points declared
// in lxonline/entry_points.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/win.h"

#include "centre/inbox_items.h"

using InboxItems = std::vector<std::unique_ptr<InboxListItem>>;

// Appends the bank's inbox to items; answers the number appended. A statement deleted from
// the inbox comes back when unmatched transactions arrive for it.
size_t BuildBankInbox(const char* bankName, InboxItems& items,
                      CreditCardPaymentUIDataTag* paymentDialog);
