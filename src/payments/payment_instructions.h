// The module's engine instructions: a register bill payment or transfer as the engine sends
// it, and their lists. The engine's class factory makes the empty forms; the outbox builds
// them from register targets.
#pragma once

#include <cstdint>

#include "host/listlib.h"
#include "host/olengine/instructions.h"
#include "host/trancore.h"

// The support override of a new payment's processing-centre transaction number: the UI
// adapter's form (connect), which the shell hands in at module start and takes back at stop;
// while it is unset, no payment is overridden.
using TransactionNumberOverride = short (*)(uint32_t* number, uint32_t* second);
void SetTransactionNumberOverride(TransactionNumberOverride override);

class LXBpPayment : public BpPayment {
 public:
  // An empty instruction, into which a stored one can be read: no lock, no cancel, no
  // extended payment.
  LXBpPayment();
  // The instruction of a register bill payment: action from the cancel flag and the stored
  // instruction's bits, what the bank returned earlier, register id, due date (under model 5
  // the processing date), amount in cents, payee with the dates the bank takes for it, and
  // the memo or voucher lines with the extended payment. The lock stays the caller's.
  LXBpPayment(TargType* target, TransLock* lock, unsigned char cancel);
  // Deletes the extended payment unless it was handed on; the lock is never released here.
  ~LXBpPayment() override;
  LXBpPayment(const LXBpPayment&) = delete;
  LXBpPayment& operator=(const LXBpPayment&) = delete;
  // 4 (a stop payment) when the instruction cancels the payment.
  uint16_t GetElectronicType() override;
  // The engine records the instruction: in state 2 (sent) it is stored; in state 3 (answered)
  // an accepted answer updates the register payment or voids it, or files an alert for a
  // payment the register does not hold as sent, and is stored; a refusal changes nothing but
  // withdraws a stop payment asked for. 1 when the answer was taken over.
  short HandleRecordInApp(INSTRUCTION_STATE state, int64_t extra) override;

  // The memo as lines of at most 70 characters (16 lines at most), and for a bank that takes
  // extended payments its description; the voucher adds a line per bill paid and its
  // discount, and the bills as invoices of the extended payment.
  void AddMemoLines(const TargType& target);
  void AddBillCheckVoucher(const TargType& target);
  void CreateExtendedPayment();
  TransLock* GetTransLock() const { return m_pTransLock; }
  unsigned char IsCancel() const { return m_bCancel; }

  // The extended payment, which the instruction owns until it is handed on.
  OEExtendedPayment* GetExtendedPayment() const { return m_pExtendedPayment; }
  void SetExtendedPayment(OEExtendedPayment* payment);
  // The extended payment now belongs to whoever it was handed to.
  void MarkExtendedPaymentShared() { m_bExtendedPaymentShared = 1; }
  bool IsExtendedPaymentShared() const { return m_bExtendedPaymentShared != 0; }
  bool HasExtendedPayment() const { return m_bHasExtendedPayment != 0; }
  int16_t GetMsgSetVersion() const { return m_nMsgSetVersion; }
  const OEString& GetExtendedDesc() const { return m_strExtendedDesc; }

 private:
  short RecordInRegister();
  short VoidRegisterPayment();
  short ReportUnrecordedPayment();
  // The bank answers that it did not or will not make the payment (canceled, failed, no
  // funds): the register payment is marked stopped, the bank no longer holds it, and an alert
  // tells the user. 1 when recorded.
  short RecordBankStopped();
  void StoreInstruction();
  // The register's dates after the bank's answer, by the bank's payment-date model.
  void UpdateRegisterDates(TransTag& trans);
  bool IsBankOFX() const;

  TransLock* m_pTransLock = nullptr;  // not owned
  unsigned char m_bCancel = 0;
  int32_t m_accountRecNum = 0;
  uint32_t m_transNum = 0;
};

// The bill payments of one paying account.
class LXBillPayList : public OnlineInstructionList {
 public:
  LXBillPayList() = default;
  explicit LXBillPayList(CAccnt& account) : m_account(account.GetRecNum()) {}
  // The paying account's record number (0 for an empty list); GetAccount keeps the base's
  // answer.
  int32_t GetAccountRecNum() const { return m_account; }

 private:
  int32_t m_account = 0;
};

class LXBOlXfer : public OlXfer {
 public:
  LXBOlXfer() = default;
  // The instruction of a register transfer: both accounts, the absolute amount, register id,
  // due date the next business day, action 'A'; a stored instruction is read first.
  explicit LXBOlXfer(TargType* target);
  bool IsFromRegister() const { return m_bFromRegister != 0; }
  // The engine records the transfer: in state 2 the register transfer is recorded (or made,
  // for a transfer the bank made) and the instruction stored; in state 3 an accepted answer
  // (152, 153, 363) dates the register transfer and marks it sent, or files an alert for a
  // transfer the register lacks. 1 when the answer was taken over.
  short HandleRecordInApp(INSTRUCTION_STATE state, int64_t extra) override;
  short CreateRegisterTransfer();
  short UpdateRegisterTransfer(INSTRUCTION_STATE state);
  short StoreInstruction(INSTRUCTION_STATE state, int64_t extra);

 private:
  short ReportUnrecordedTransfer();
  uint16_t m_bFromRegister = 0;
};

class LXBOlXferList : public OnlineInstructionList {};
