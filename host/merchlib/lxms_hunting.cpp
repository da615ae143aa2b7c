// The merchant services' notification list of changed message settings.
#include "host/merchlib.h"

template <>
NotifyLinkedList* CNotify<CNotifyLxmsHunting>::s_pNotifyList = nullptr;
