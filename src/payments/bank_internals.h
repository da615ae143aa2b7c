// The send context of one bank: the outbox items ticked for it, put into the engine's send
// queue in the engine's order (every request before the payments and their cancellations),
// and locked against other users while the send session runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class OutboxListItem;
class SendQ;

// Puts the items into the send queue in the engine's order: every request, then the payments
// and their cancellations.
void QueueInSendOrder(const std::vector<OutboxListItem*>& items, SendQ* sendQ);

class BankInternals {
 public:
  static constexpr size_t kBankNameSize = 64;

  BankInternals() = default;
  virtual ~BankInternals();
  BankInternals(const BankInternals&) = delete;
  BankInternals& operator=(const BankInternals&) = delete;

  // The bank's name as the engine knows it (cut to 63 characters).
  void SetBankName(const char* name);
  const char* GetBankName() const { return m_bankName; }
  // The items stay their outbox's: removing or clearing never deletes one.
  void AddItem(OutboxListItem* item);
  void RemoveItem(OutboxListItem* item);
  void ClearItems();
  size_t NumItems() const { return m_items ? m_items->size() : 0; }
  OutboxListItem* GetItem(size_t index) const;
  // Gives back the internal locks of every item, in list order.
  void ReleaseItemLocks();
  // Fills the send queue; false when nothing can be queued for the bank.
  unsigned char CreateSendQ(SendQ* sendQ);
  // Takes every item's internal locks and runs the send session; the locks are always
  // given back before it returns. True when the session succeeded.
  unsigned char SendItems();

 protected:
  // The online manager's send session; its answer's low byte is the result.
  virtual short RunSendSession();

 private:
  char m_bankName[kBankNameSize] = {};
  std::unique_ptr<std::vector<OutboxListItem*>> m_items;  // made with the first item
};
