// The sink lists of the module's notifications: made with the first sink, deleted with the
// last.
#include "base/download_notifications.h"

template <>
NotifyLinkedList* CNotify<CNotifyDataTranxDownloaded>::s_pNotifyList = nullptr;
template <>
NotifyLinkedList* CNotify<CNotifyDataWebConnectImportCompleted>::s_pNotifyList = nullptr;

// NotifyAll of both kinds is exported with the class; these make sure the members are
// emitted in the module whether or not code here calls them.
template class CNotify<CNotifyDataTranxDownloaded>;
template class CNotify<CNotifyDataWebConnectImportCompleted>;
