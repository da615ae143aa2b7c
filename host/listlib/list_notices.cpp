// Notices of changed list elements, for the windows that show the lists.
#include "listlib/list_notices.h"

template <>
NotifyLinkedList* CNotify<CNotifyDataEdListElementForUI>::s_pNotifyList = nullptr;
template <>
NotifyLinkedList* CNotify<CNotifyDataAccntBalChanged>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataAccntBalChanged>;
template <>
NotifyLinkedList* CNotify<CNotifyDataAccntColorChanged>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataAccntColorChanged>;

namespace ListNotices {

void Tell(int32_t kind, int32_t listKind, bool newElement, CAbstractEdListElement& element) {
  CNotifyDataEdListElementForUI data;
  data.kind = kind;
  data.listKind = &listKind;
  data.newElement = newElement ? 1 : 0;
  data.element = &element;
  CNotify<CNotifyDataEdListElementForUI>::NotifyAll(&data);
}

}  // namespace ListNotices
