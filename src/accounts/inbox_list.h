// The inbox of a bank as the company file holds it: a statement per online account with a
// downloaded statement, the bank's answers to payment inquiries, its messages, the broadcast
// messages, and the bank's alerts of the online manager. The console host lists, views and
// deletes its items through the entry points below, by their number in the list (from 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/win.h"

#include "accounts/inbox_items.h"

using InboxItems = std::vector<std::unique_ptr<InboxListItem>>;

// Appends the bank's inbox to items; answers the number appended. A statement deleted from
// the inbox comes back when unmatched transactions arrive for it.
size_t BuildBankInbox(const char* bankName, InboxItems& items,
                      CreditCardPaymentUIDataTag* paymentDialog);

// One line of a listed inbox: its number, kind (InboxListItem::ItemKind), date ("" when it
// has none), text, and whether it is still to be read.
using LXBInboxItemProc = void (*)(void* context, int32_t number, int32_t kind, const char* date,
                                  const char* text, int32_t unread);

extern "C" {
// Lists the bank's inbox; the number of items, -1 when the bank is not known.
LX_EXPORT int32_t LXBListInboxItems(const char* bankName, LXBInboxItemProc proc, void* context);
// Views (deletes) the item of that number as the inbox lists it: 1 when there is one, 0 when
// there is none, -1 when the bank is not known.
LX_EXPORT int32_t LXBViewInboxItem(const char* bankName, int32_t number);
LX_EXPORT int32_t LXBDeleteInboxItem(const char* bankName, int32_t number);
}
