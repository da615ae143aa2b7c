// The rules of an online payment or transfer over its register target: whether a stop
// payment or a payment inquiry waits for it, whether it is still pending at the bank, whether
// it was cancelled, and withdrawing a waiting stop payment or inquiry.
#pragma once

#include <cstdint>

#include "host/trancore.h"

class OnlinePayment {
 public:
  // Keeps the target, which stays the caller's.
  explicit OnlinePayment(TargType* target) : m_pTarg(target) {}

  // Sent (online state 2) and flagged cancelled, or of amount zero.
  bool IsCanceledPayment() const;
  static bool IsCanceledPayment(const TargType& target);
  // Bit 0x20 (inquiry) or 0x04 (stop payment) of the stored bill payment's type.
  bool IsPaymentInquiry() const;
  static bool IsPaymentInquiry(uint32_t id);
  bool IsStopPaymentPending() const;
  static bool IsStopPaymentPending(uint32_t id);
  // Sent and not yet confirmed by the bank: the account's bank is known and served over
  // OFX, the target is a bill payment (3, 14) or transfer (26), and its instruction has the
  // pending bit.
  bool IsTransPending() const;
  // Withdraw a waiting inquiry (stop payment) from the engine; nothing when none waits.
  void UndoPaymentInquiry() const;
  void UndoStopPayment() const;

 private:
  TargType* m_pTarg;
};
