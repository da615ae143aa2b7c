// Outbox items: the requests the user prepared for a bank that the next send/receive
// transmits (statement requests, transfers, bill payments with their cancellations and
// inquiries, messages to the bank). Each lists itself, is ticked to be sent, locked against
// other users, opened for editing, deleted, and put into the engine's send queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/listlib.h"
#include "host/olengine/queues.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/win.h"

// The room a list text may take.
constexpr size_t kOutboxListTextSize = 256;

// Which stored messages a mail reader takes: 1 saved here and not sent, 2 sent, 4 received.
using MAIL_FLAGS = uint32_t;
constexpr MAIL_FLAGS kMailSaved = 1;
constexpr MAIL_FLAGS kMailSent = 2;
constexpr MAIL_FLAGS kMailReceived = 4;
// Broadcast messages, apart from the messages received from a bank, for a purge.
constexpr MAIL_FLAGS kMailBroadcast = 8;

// A time stamp of a message: its day and time of day.
struct MailTimeStamp {
  DateType32 date;
  uint16_t hours = 0;
  uint16_t minutes = 0;
  uint16_t seconds = 0;
};

class OutboxListItem {
 public:
  enum ItemKind : short {
    kItemStatement = 0,
    kItemTransfer = 1,
    kItemHomeBankingMail = 2,
    kItemPaymentInquiryMail = 3,
    kItemPaymentInquiry = 4,
    kItemCancelPayment = 5,
    kItemPayment = 6,
    kItemBroadcastMail = 8,
  };
  static constexpr uint32_t kNoID = 0xFFFFFFFF;

  OutboxListItem() = default;
  virtual ~OutboxListItem() = default;
  OutboxListItem(const OutboxListItem&) = delete;
  OutboxListItem& operator=(const OutboxListItem&) = delete;

  virtual uint32_t GetID() { return kNoID; }
  virtual void AddItemToSendQ(SendQ* sendQ) = 0;
  // Writes the item's line of the outbox into out (kOutboxListTextSize bytes).
  virtual void GetListText(char* out) = 0;
  // Reads the item's register transaction again.
  virtual void ReadTransaction(const TargType& /*source*/) {}
  virtual void Edit(char* bankName) = 0;
  virtual void Delete() = 0;
  // What the centres ask before they act on an item: whether it belongs to online banking,
  // to online bill payment, whether it came from the bank, and whether a click may tick it.
  virtual bool ServesBanking() = 0;
  virtual bool ServesBillPay() = 0;
  virtual bool IsFromBank() { return false; }
  virtual bool IsSelectable() { return true; }
  virtual short GetItemKind() = 0;
  virtual void SetState(uint16_t state) { m_state = state; }
  // Ticks or unticks the item, taking or giving back its lock; a conflict with another user
  // is reported after the current handler returns.
  virtual void ToggleSelected() { m_selected = m_selected ? 0 : 1; }
  // The lock that keeps other users from the item while it is ticked; true when held.
  virtual bool AcquireLock(LockReturnInfoType* /*result*/) { return true; }
  // The locks held for the length of a send; true when held.
  virtual bool AcquireInternalLocks(LockReturnInfoType* /*result*/) { return true; }
  virtual void ReleaseInternalLocks() {}
  virtual void ReleaseLock() {}

  uint16_t GetState() const { return m_state; }
  bool IsSelected() const { return m_selected != 0; }
  void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }

 protected:
  uint16_t m_state = 0;
  uint8_t m_selected = 0;
};

class StmtOutboxListItem : public OutboxListItem {
 public:
  explicit StmtOutboxListItem(const CAccnt& account);
  ~StmtOutboxListItem() override;
  void AddItemToSendQ(SendQ* sendQ) override;
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return true; }
  bool ServesBillPay() override { return false; }
  short GetItemKind() override { return kItemStatement; }
  void ToggleSelected() override;
  bool AcquireLock(LockReturnInfoType* result) override;
  void ReleaseLock() override;
  virtual void SetAccount(const CAccnt& account);
  virtual const CAccnt& GetAccount() { return m_account; }

 private:
  CAccnt m_account;
};

// The register transaction of a transfer or payment item while it is ticked (its lock) and
// while it is sent (the transaction object with its internal locks).
class OutboxTransLocks {
 public:
  OutboxTransLocks() = default;
  ~OutboxTransLocks() { Release(); }
  OutboxTransLocks(const OutboxTransLocks&) = delete;
  OutboxTransLocks& operator=(const OutboxTransLocks&) = delete;
  bool Acquire(const TargType& target, LockReturnInfoType* result);
  bool AcquireInternal(const TargType& target, LockReturnInfoType* result);
  void ReleaseInternal();
  void Release();
  TransLock* GetTransLock() const { return m_lock.get(); }
  TransTag* GetTransaction() const { return m_transaction.get(); }

 private:
  struct FreeTransaction {
    void operator()(TransTag* trans) const { FreeTrans(trans); }
  };
  std::unique_ptr<TransTag, FreeTransaction> m_transaction;
  std::unique_ptr<TransLock> m_lock;
};

// The register target of id with what its transaction keeps for it (whether its memo goes to
// the bank), as the outbox's live lists hand their targets: the target an item is sent from.
// False when no transaction holds it.
bool ReadOutboxTarget(uint32_t id, TargType& target);

// What a transfer and a bill payment share: the register target, its locks and the rules of
// ticking (a sent item cannot simply be unticked).
class RegisterOutboxListItem : public OutboxListItem {
 public:
  explicit RegisterOutboxListItem(const TargType& target) : m_target(target) {}
  uint32_t GetID() override { return m_target.GetThisTarg(); }
  void ReadTransaction(const TargType& source) override;
  void ToggleSelected() override;
  bool AcquireLock(LockReturnInfoType* result) override;
  bool AcquireInternalLocks(LockReturnInfoType* result) override;
  void ReleaseInternalLocks() override { m_locks.ReleaseInternal(); }
  void ReleaseLock() override { m_locks.Release(); }
  const TargType& GetTarget() const { return m_target; }
  TransLock* GetTransLock() const { return m_locks.GetTransLock(); }
  TransTag* GetTransaction() const { return m_locks.GetTransaction(); }

 protected:
  // The tick once the lock is granted: not pending flips; pending and unticked ticks;
  // pending and ticked stays unless the kind allows otherwise.
  virtual void ToggleWhenLocked(bool pending);

  TargType m_target;
  OutboxTransLocks m_locks;
};

class XferOutboxListItem : public RegisterOutboxListItem {
 public:
  explicit XferOutboxListItem(const TargType& target) : RegisterOutboxListItem(target) {}
  void AddItemToSendQ(SendQ* sendQ) override;
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return true; }
  bool ServesBillPay() override { return false; }
  short GetItemKind() override { return kItemTransfer; }
};

class BillPaymentOutboxListItem : public RegisterOutboxListItem {
 public:
  explicit BillPaymentOutboxListItem(const TargType& target) : RegisterOutboxListItem(target) {}
  void AddItemToSendQ(SendQ* sendQ) override;
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return false; }
  bool ServesBillPay() override { return true; }
  short GetItemKind() override;
  // Used when payment dates are corrected: the date of the held target.
  void SetDate(const DateType32& date) { m_target.SetDate(date); }
  // Set when the outstanding payments of a bank must be cancelled.
  void SetCancel(unsigned char cancel) { m_cancel = cancel ? 1 : 0; }
  unsigned char GetCancel() const { return m_cancel; }

 protected:
  void ToggleWhenLocked(bool pending) override;

 private:
  unsigned char m_cancel = 0;
};

// ---- messages ------------------------------------------------------------------------------

// What every message item holds besides its text: the stored message's id, its times and state,
// and the open view of it.
class MailOutboxListItem : public OutboxListItem {
 public:
  uint32_t GetID() override { return m_messageId; }
  virtual bool IsMailItem() { return true; }

  // The stored message read into the item; false for id 0.
  virtual bool LoadMessage() = 0;
  // The stored message deleted without a question; the view closes, the mail sinks hear it.
  virtual void DeleteMessage() = 0;

  MailTimeStamp m_time1;
  MailTimeStamp m_time2;
  uint32_t m_mailState = 0;
  uint32_t m_loaded = 0;
  uint32_t m_messageId = 0;
  HWND m_window = nullptr;

 protected:
  MailOutboxListItem(uint32_t mailState, uint32_t messageId)
      : m_mailState(mailState), m_messageId(messageId) {}
};

// A message to the bank about an account.
class HBMailOutboxListItem : public MailOutboxListItem {
 public:
  static constexpr size_t kTextSize = 2001;
  static constexpr size_t kSubjectSize = 71;
  static constexpr size_t kAddressSize = 33;

  // An empty message (mail state 1).
  HBMailOutboxListItem() : MailOutboxListItem(1, 0) {}
  // The stored message of the id, read later by LoadMessage.
  explicit HBMailOutboxListItem(uint32_t messageId) : MailOutboxListItem(1, messageId) {}
  void AddItemToSendQ(SendQ* sendQ) override;
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return true; }
  bool ServesBillPay() override { return false; }
  short GetItemKind() override { return kItemHomeBankingMail; }
  bool LoadMessage() override;
  void DeleteMessage() override;
  // Keeps the item as a message to send (a new one gets the next mail id); the id, or 0 when
  // it could not be stored.
  uint32_t SaveMessage();
  // Prints the stored message; nothing for id 0.
  void Print();

  char m_text[kTextSize] = {};
  char m_subject[kSubjectSize] = {};
  char m_from[kAddressSize] = {};
  char m_to[kAddressSize] = {};
  CAccnt m_account;
};

// A payment status inquiry message about a bill payment.
class PIMailOutboxListItem : public MailOutboxListItem {
 public:
  static constexpr size_t kCheckNumberSize = 21;
  static constexpr size_t kPayeeSize = 42;

  PIMailOutboxListItem() : MailOutboxListItem(0, 0) {}
  // Reads the stored message at once.
  explicit PIMailOutboxListItem(uint32_t messageId);
  void AddItemToSendQ(SendQ* sendQ) override;
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return false; }
  bool ServesBillPay() override { return true; }
  short GetItemKind() override { return kItemPaymentInquiryMail; }
  bool LoadMessage() override;
  void DeleteMessage() override;
  // Keeps the item as an inquiry to send about its payment; the id, or 0 when not stored.
  uint32_t SaveMessage();
  // Prints the stored message under the bank's name; nothing for id 0.
  void Print(const char* bankName);

  char m_text[HBMailOutboxListItem::kTextSize] = {};
  char m_subject[HBMailOutboxListItem::kSubjectSize] = {};
  char m_from[HBMailOutboxListItem::kAddressSize] = {};
  char m_to[HBMailOutboxListItem::kAddressSize] = {};
  TargType m_payment;
  char m_checkNumber[kCheckNumberSize] = {};
  BalType m_amount;
  DateType32 m_paymentDate;
  char m_payee[kPayeeSize] = {};
};

// A message a bank sent to all its customers.
class BroadcastMailOutboxListItem : public MailOutboxListItem {
 public:
  static constexpr size_t kTextSize = 601;

  BroadcastMailOutboxListItem() : MailOutboxListItem(0, 0) {}
  // The id only (mail state 1).
  explicit BroadcastMailOutboxListItem(uint32_t messageId) : MailOutboxListItem(1, messageId) {}
  void AddItemToSendQ(SendQ* /*sendQ*/) override {}
  void GetListText(char* out) override;
  void Edit(char* bankName) override;
  void Delete() override;
  bool ServesBanking() override { return true; }
  bool ServesBillPay() override { return true; }
  short GetItemKind() override { return kItemBroadcastMail; }
  bool LoadMessage() override;
  void DeleteMessage() override;
  void Print();

  char m_text[kTextSize] = {};
};

// The list text of a string-list entry of the module with its "%s" arguments, cut to the
// list text's room.
void FormatOutboxText(char* out, short list, short entry, const char* a = "", const char* b = "",
                      const char* c = "");
// The name of the account's online bank as the engine knows it; null when the account has no
// valid online bank id.
const char* OnlineBankNameOf(const CAccnt& account);
