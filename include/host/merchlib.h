// merchlib: the host's merchant services as the module calls them: whether the user has the
// merchant account service, and the notification that the update settings of the service messages
// changed, after which the merchant services look for their messages again.
#pragma once

#include "host/appbase.h"

#pragma GCC visibility push(default)

class CNotifyLxmsHunting {};
template <>
NotifyLinkedList* CNotify<CNotifyLxmsHunting>::s_pNotifyList;

namespace CreditCardPayment {
// Whether the company's user has the host's merchant account service. The stand-in has none
// unless the debug INI says [MerchantService] Subscribed=1.
bool UserHasMAS();
}  // namespace CreditCardPayment

#pragma GCC visibility pop
