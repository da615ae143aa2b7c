// The module's two notifications of downloaded data: transactions downloaded for a host
// account, and a Web Connect import completed. The sink lists live in this module and are
// exported, so the host and every sink of any binary meet in them.
#pragma once

#include <cstdint>

#include "host/appbase.h"

class CNotifyDataTranxDownloaded {
 public:
  explicit CNotifyDataTranxDownloaded(int32_t accountRecNum) : m_accountRecNum(accountRecNum) {}
  // The host account whose downloaded transactions were refreshed.
  int32_t GetAccountRecNum() const { return m_accountRecNum; }

 private:
  int32_t m_accountRecNum;
};

class CNotifyDataWebConnectImportCompleted {};

template <>
NotifyLinkedList* CNotify<CNotifyDataTranxDownloaded>::s_pNotifyList;
template <>
NotifyLinkedList* CNotify<CNotifyDataWebConnectImportCompleted>::s_pNotifyList;
