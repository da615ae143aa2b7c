// Notices of register targets that other users changed or deleted, to every sink of the
// register's multi-user notification.
#include "host/trancore.h"

template <>
NotifyLinkedList* CNotify<CNotifyDataMUTarg>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataMUTarg>;

void PostMUTargChanged(uint32_t id, int32_t flags) {
  CNotifyDataMUTarg data(id, 0, flags);
  CNotify<CNotifyDataMUTarg>::NotifyAll(&data);
}

void PostMUTargDeleted(uint32_t id) {
  CNotifyDataMUTarg data(id, 1, 0);
  CNotify<CNotifyDataMUTarg>::NotifyAll(&data);
}

template <>
NotifyLinkedList* CNotify<CNotifyDataTransChanged>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataTransChanged>;

template <>
NotifyLinkedList* CNotify<CNotifyDataEPmt>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataEPmt>;
