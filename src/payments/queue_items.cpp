// The send-queue item adapters.
#include "payments/queue_items.h"

#include "payments/payment_instructions.h"

LXBOnlineQItemIntraXfer::LXBOnlineQItemIntraXfer(OlXfer* transfer)
    : OnlineQItemIntraXfer(transfer ? transfer : new LXBOlXfer()) {}
