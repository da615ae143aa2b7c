// Notification lists: sinks in registration order; firing tolerates sinks that leave.
#include <algorithm>
#include <vector>

#include "host/appbase.h"

struct NotifyLinkedList::Node {
  CNotificationBase* sink;
  Node* next;
};

void NotifyLinkedList::Add(CNotificationBase* sink) {
  Node** tail = &m_head;
  while (*tail) tail = &(*tail)->next;
  *tail = new Node{sink, nullptr};
  ++m_count;
}

void NotifyLinkedList::Remove(CNotificationBase* sink) {
  for (Node** p = &m_head; *p; p = &(*p)->next) {
    if ((*p)->sink == sink) {
      Node* gone = *p;
      *p = gone->next;
      delete gone;
      --m_count;
      return;
    }
  }
}

CNotificationBase* NotifyLinkedList::At(int32_t index) const {
  Node* n = m_head;
  for (int32_t i = 0; n && i < index; ++i) n = n->next;
  return n ? n->sink : nullptr;
}

void CNotificationBase::NotifyHelper(NotifyLinkedList* list, const void* data) {
  if (!list) return;
  std::vector<CNotificationBase*> sinks;
  for (int32_t i = 0; i < list->m_count; ++i) sinks.push_back(list->At(i));
  for (CNotificationBase* sink : sinks) {
    // A sink removed by an earlier one is not called.
    bool present = false;
    for (int32_t i = 0; i < list->m_count && !present; ++i) present = list->At(i) == sink;
    if (present) sink->NotifyPasser(sink, data);
  }
}

template <>
NotifyLinkedList* CNotify<CNotifyDataOpenSystem>::s_pNotifyList = nullptr;
template <>
NotifyLinkedList* CNotify<CNotifyDataCloseSystem>::s_pNotifyList = nullptr;
template <>
NotifyLinkedList* CNotify<CNotifyTracking>::s_pNotifyList = nullptr;
