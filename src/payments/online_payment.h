// The rules of an online payment or transfer over its register target: whether a stop
// payment or a payment inquiry waits for it, whether it is still pending at the bank, whether
// it was cancelled and may still be stopped, queuing and withdrawing a stop payment or an
// inquiry, and the bank's payment-date model with the alert filed when the model changes.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/trancore.h"
#include "host/win.h"

#include "payments/payment_dates.h"

// Reasons CanStopPayeePayment gives for a payment that cannot be stopped.
constexpr int kCannotStopModificationAlert = 800;  // a payment-modification alert waits
constexpr int kCannotStopAlreadyPending = 789;     // a stop payment was asked for already
constexpr int kCannotStopTooLate = 771;            // the bank says it is too late

class LX_EXPORT OnlinePayment {
 public:
  // Keeps the target, which stays the caller's.
  explicit OnlinePayment(TargType* target) : m_pTarg(target) {}

  // Reads the register's bill payment of that id when it was sent and its account's bank is
  // the one named; false for anything else.
  static bool ReadSentBillPayment(const char* bankName, uint32_t id, TargType& payment);

  // Bit 0x04 (stop payment) or 0x20 (inquiry) of the stored bill payment's type.
  bool IsStopPaymentPending() const;
  static bool IsStopPaymentPending(uint32_t id);
  bool IsPaymentInquiry() const;
  static bool IsPaymentInquiry(uint32_t id);
  // Sent and not yet confirmed by the bank: the account's bank is known and served over
  // OFX, the target is a bill payment (3, 14) or transfer (26), and its instruction has the
  // pending bit.
  bool IsTransPending() const;
  // The same for the register target of that id, read anew.
  static bool LXBIsOLTransPending(uint32_t id);
  // Sent (online state 2) and flagged cancelled, or of amount zero.
  bool IsCanceledPayment() const;
  static bool IsCanceledPayment(const TargType& target);
  static bool IsCanceledPayment(const CTarget* target);
  // Ask the bank to stop the payment (a payment inquiry); the engine keeps the request.
  void MakeStopPayment() const;
  static void MakeStopPayment(uint32_t id);
  void MakePaymentInquiry() const;
  static void MakePaymentInquiry(const CTarget* target);
  // Withdraw a waiting stop payment (inquiry); nothing when none waits.
  void UndoStopPayment() const;
  void UndoPaymentInquiry() const;
  // Deletes the engine's instruction of the sent payment.
  void DeleteSentBillPay() const;
  // Whether the bank may still stop the payment to the payee; when not for a known reason,
  // reason (may be null) receives it: 800, 789 or 771.
  bool CanStopPayeePayment(const CName& payee, int* reason) const;
  static bool CanStopPayeePayment(uint32_t id, const CName& payee, int* reason);
  // The due date of the payment's instruction as host date text (year in four digits) into
  // out (kDateTextSize bytes); false when there is no instruction.
  bool GetPaymentDueDateString(char* out) const;
  static bool GetPaymentDueDateString(uint32_t id, char* out);
  // The payment-date model of the bank of the target's account, or of a bank.
  PmtDateModel GetPaymentDateModel() const;
  static PmtDateModel GetPaymentDateModel(uint32_t bankId);
  // Whether some account's bank takes good funds (models 4 and 5).
  static bool GoodFundsInUse();
  // Files a good-funds alert with the change's code when the bank (which the engine must
  // know) moved from one model to another in a way the user must hear of: 1 to 2 code 1; 1
  // to 4 or 5 code 2; 2 to 4 or 5 code 3; 2 to 1 code 4; 4 or 5 to 1 code 5; 4 or 5 to 2
  // code 6. Any other pair files nothing.
  static void WarnUserOfPaymentModelChange(uint32_t bankId, PmtDateModel oldModel,
                                           PmtDateModel newModel);

 private:
  uint32_t Id() const { return m_pTarg ? m_pTarg->GetThisTarg() : 0; }
  TargType* m_pTarg;
};
