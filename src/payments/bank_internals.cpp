// Filling the engine's send queue from a bank's ticked outbox items and sending them.
#include "payments/bank_internals.h"

#include <algorithm>
#include <cstring>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/queues.h"

#include "accounts/lock_manager.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/outbox_items.h"
#include "payments/send_sessions.h"

namespace {

constexpr short kWarnUnknownBank = 55;
constexpr LONG kMessageNoLocks = 98;
constexpr int kKindInUse = 0;
// The list grows by this many entries at a time.
constexpr size_t kGrowBy = 5;

// Both kinds count as payments, so a cancellation waits for the second pass of QueueInSendOrder
// just as a payment does.
bool IsPaymentKind(short kind) {
  return kind == OutboxListItem::kItemCancelPayment || kind == OutboxListItem::kItemPayment;
}

}  // namespace

void QueueInSendOrder(const std::vector<OutboxListItem*>& items, SendQ* sendQ) {
  // The engine sends the payments (and their cancellations) after every other request.
  for (OutboxListItem* item : items)
    if (item && !IsPaymentKind(item->GetItemKind())) item->AddItemToSendQ(sendQ);
  // List order is kept inside each pass: payment A, message M, payment B go into the queue as M,
  // A, B.
  for (OutboxListItem* item : items)
    if (item && IsPaymentKind(item->GetItemKind())) item->AddItemToSendQ(sendQ);
}

BankInternals::~BankInternals() = default;

void BankInternals::SetBankName(const char* name) {
  // The whole field is zeroed first, so nothing of a longer earlier name stays behind. A null name
  // leaves it empty, and CreateSendQ refuses an empty name.
  std::memset(m_bankName, 0, sizeof m_bankName);
  if (name) Util::CopyToField(m_bankName, name);
}

void BankInternals::AddItem(OutboxListItem* item) {
  if (!m_items) m_items = std::make_unique<std::vector<OutboxListItem*>>();
  // Room is made only when the list is full, so the first item asks for 5 entries and the sixth
  // for 10. Duplicates are not looked for: an item added twice stands twice, and RemoveItem takes
  // out just the first of them.
  if (m_items->size() == m_items->capacity()) m_items->reserve(m_items->size() + kGrowBy);
  m_items->push_back(item);
}

void BankInternals::RemoveItem(OutboxListItem* item) {
  if (!m_items) return;
  auto it = std::find(m_items->begin(), m_items->end(), item);
  if (it != m_items->end()) m_items->erase(it);
}

void BankInternals::ClearItems() { m_items.reset(); }

OutboxListItem* BankInternals::GetItem(size_t index) const {
  return m_items && index < m_items->size() ? (*m_items)[index] : nullptr;
}

void BankInternals::ReleaseItemLocks() {
  if (!m_items) return;
  for (OutboxListItem* item : *m_items)
    if (item) item->ReleaseInternalLocks();
}

unsigned char BankInternals::CreateSendQ(SendQ* sendQ) {
  if (!sendQ) return 0;
  // The bank is looked up before the list is checked, so an unknown bank is reported even when it
  // has no items.
  if (EBCache::MapBankNameToBID(m_bankName) == 0) {
    WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnUnknownBank);
    return 0;
  }
  if (!m_items || m_items->empty() || m_bankName[0] == '\0') return 0;
  QueueInSendOrder(*m_items, sendQ);
  return 1;
}

short BankInternals::RunSendSession() {
  OLBSendSessions* sessions = ModuleSendSessions();
  return sessions ? sessions->StartSendSession() : 0;
}

unsigned char BankInternals::SendItems() {
  LockReturnInfoType result;
  if (m_items) {
    for (OutboxListItem* item : *m_items) {
      // Null entries are skipped. The first item that can't be locked ends the send:
      // ReleaseItemLocks then walks the whole list, including items whose turn had not come.
      if (!item || item->AcquireInternalLocks(&result)) continue;
      ReleaseItemLocks();
      ShowOnlineMessage(kMessageNoLocks, kKindInUse);
      return 0;
    }
  }
  OLBSendSessions* sessions = ModuleSendSessions();
  // The sessions object points at this bank only while the session runs; the pointer is cleared
  // below so that it can't outlive this object.
  if (sessions) sessions->SetSendingBankContext(this);
  unsigned char sent = 0;
  // Without the lock manager's lock no session is started and the answer stays 0. Only the low
  // byte counts: 0x0101 is a success, 0x0100 a failure.
  if (OLBLockMgr::IsLocked()) sent = static_cast<unsigned char>(RunSendSession() & 0xFF);
  if (sessions) sessions->SetSendingBankContext(nullptr);
  ReleaseItemLocks();
  return sent ? 1 : 0;
}
