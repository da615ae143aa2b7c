// The deferred messages that bring the online banking centre up to date once the running host
// handler has returned: after a send, an import, a refused going-online check or a change of
// payment dates. DelayedOLBCUpdate refreshes an open classic centre, DelayedOLBCEntry first
// asks the host to open the centre; the refresh itself is a DelayedUpdateOutboxMsg, which
// rebuilds one window's outbox and inbox for one bank.
#pragma once

#include <cstdint>

#include "host/appbase.h"
#include "host/win.h"

#include "base/delayed_execution.h"

class OnlineBankingType;

class DelayedOLBCUpdate : public DelayedExecution {
 public:
  explicit DelayedOLBCUpdate(int32_t passes) : DelayedExecution(passes) {}
  DelayedOLBCUpdate(int32_t passes, int32_t made) : DelayedExecution(passes, made) {}
  // Finds the open classic centre by its form, follows the bank a Web Connect download named
  // ("WebConnectLastBID") and posts the outbox update for the bank shown.
  void Execute() override;
  void Repost(int32_t passes, int32_t made) override;

 protected:
  void RefreshCentre();
};

class DelayedOLBCEntry : public DelayedOLBCUpdate {
 public:
  explicit DelayedOLBCEntry(int32_t passes) : DelayedOLBCUpdate(passes) {}
  DelayedOLBCEntry(int32_t passes, int32_t made) : DelayedOLBCUpdate(passes, made) {}
  // Posts the host's command 757 (open the online banking centre), then refreshes.
  void Execute() override;
  void Repost(int32_t passes, int32_t made) override;
};

class DelayedUpdateOutboxMsg : public AppMsg {
 public:
  static constexpr size_t kBankNameSize = 64;

  // Posted by its construction; records nothing (PostOutboxUpdate records it in the data).
  DelayedUpdateOutboxMsg(const char* bankName, OnlineBankingType* data, HWND form);
  ~DelayedUpdateOutboxMsg() override;
  // Unless cancelled: the bank becomes the window's, its outbox and inbox are built again and
  // its logo shown.
  void ProcessMsg() override;

  uint8_t cancelled = 0;
  char bankName[kBankNameSize] = {};
  OnlineBankingType* data;  // not owned
  HWND form;                // not owned
};

// Posts the outbox update of a window and records it in the window data; one recorded before
// is cancelled, as the newer one does its whole work.
void PostOutboxUpdate(const char* bankName, OnlineBankingType* data, HWND form);
