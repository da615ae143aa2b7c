// The delayed messages of outbox items: a lock conflict found while an item is ticked is
// shown after the current handler returns, and the host's lists are told to refresh.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/toollib/locks.h"

// A host list element that another user changed (kind 0) or deleted (kind 1): the host's
// lists read it again or drop it.
class CNotifyDataEdListElement {
 public:
  CNotifyDataEdListElement(short listType, int32_t recNum, int32_t kind)
      : m_listType(listType), m_recNum(recNum), m_kind(kind) {}
  short GetListType() const { return m_listType; }
  int32_t GetRecNum() const { return m_recNum; }
  int32_t GetKind() const { return m_kind; }

 private:
  short m_listType;
  int32_t m_recNum;
  int32_t m_kind;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataEdListElement>::s_pNotifyList;

// A statement request's account is in use (3), was changed (2) or deleted (5) by another
// user; other states show nothing.
class DelayedOutboxAccntLockedMsg : public AppMsg {
 public:
  DelayedOutboxAccntLockedMsg(const LockReturnInfoType& result, const CAccnt& account);
  void ProcessMsg() override;

 private:
  LockReturnInfoType m_result;
  CAccnt m_account;
};

// An outbox item's transaction was changed (2) or deleted (5) by another user.
class DelayedOutboxItemLockedMsg : public AppMsg {
 public:
  DelayedOutboxItemLockedMsg(const LockReturnInfoType& result, uint32_t transactionId)
      : AppMsg(nullptr), m_result(result), m_transactionId(transactionId) {}
  void ProcessMsg() override;

 private:
  LockReturnInfoType m_result;
  uint32_t m_transactionId;
};

// A transaction is in use by another user, who is named.
class DelayedTransInUseMsg : public AppMsg {
 public:
  explicit DelayedTransInUseMsg(const char* holder)
      : AppMsg(nullptr), m_holder(holder ? holder : "") {}
  void ProcessMsg() override;

 private:
  std::string m_holder;
};
