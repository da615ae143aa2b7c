// merchlib: the host's merchant services as the module calls them: the notification that the
// update settings of the service messages changed, after which the merchant services look for
// their messages again.
#pragma once

#include "host/appbase.h"

#pragma GCC visibility push(default)

class CNotifyLxmsHunting {};
template <>
NotifyLinkedList* CNotify<CNotifyLxmsHunting>::s_pNotifyList;

#pragma GCC visibility pop
