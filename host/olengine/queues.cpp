// Send and receive queues and the engine's own queue items and factory. Items reach a queue
// through the factory, so the host's subclasses are what the queue holds; a send queue also
// owns the bill-pay object whose lists its payment items refer to.
#include "host/olengine/queues.h"

#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"

AppStore* AppClass::NewAppStore(char* /*name*/, short /*mode*/) { return nullptr; }
OnlineQItemPmt* AppClass::NewOnlineQItemPmt(OnlineInstructionList* list, short count) {
  return new OnlineQItemPmt(list, count);
}
OnlineQItemPmtInq* AppClass::NewOnlineQItemPmtInq(OnlineInstructionList* list, short count) {
  return new OnlineQItemPmtInq(list, count);
}
OnlineQItemPayee* AppClass::NewOnlineQItemPayee(uint32_t id, const OEString& name) {
  return new OnlineQItemPayee(id, name);
}
OnlineQItemIntraXfer* AppClass::NewOnlineQItemIntraXfer(OlXfer* transfer) {
  return new OnlineQItemIntraXfer(transfer);
}
OnlineQItemFullStmt* AppClass::NewOnlineQItemFullStmt(char* fileName) {
  return new OnlineQItemFullStmt(fileName);
}
OnlineQItemAcctStmt* AppClass::NewOnlineQItemAcctStmt(int account) {
  return new OnlineQItemAcctStmt(account);
}
OnlineQItemPIEmail* AppClass::NewOnlineQItemPIEmail(uint32_t mailId) {
  return new OnlineQItemPIEmail(mailId);
}
OnlineQItemHBEmail* AppClass::NewOnlineQItemHBEmail(uint32_t mailId) {
  return new OnlineQItemHBEmail(mailId);
}
OnlineQItemUpdateReq* AppClass::NewOnlineQItemUpdateReq(const char* token, OETagID tag) {
  return new OnlineQItemUpdateReq(token, tag);
}
OnlineQItemPayee* AppClass::NewOnlineQItemPayee(const BpPayee& payee, uint32_t id,
                                                const OEString& name) {
  return new OnlineQItemPayee(payee, id, name);
}
OnlineQItemFIList* AppClass::NewOnlineQItemFIList(EBVoidPtrArray* list) {
  return new OnlineQItemFIList(list);
}

AppClass& EngineClasses() {
  static AppClass own;
  AppClass* host = GetEngineGlobals().classes;
  return host ? *host : own;
}

void EBObjPtrArray::DeleteAll() {
  for (int i = 0; i < GetCount(); ++i) delete GetObject(i);
  RemoveAll();
}

OnlineQItemIntraXfer::~OnlineQItemIntraXfer() { delete m_transfer; }

OnlineQ::~OnlineQ() { DeleteAllItems(); }

OnlineQItem* OnlineQ::GetItem(short index) const {
  return index >= 0 && static_cast<size_t>(index) < m_items.size()
             ? m_items[static_cast<size_t>(index)]
             : nullptr;
}

bool OnlineQ::AddItem(OnlineQItem* item) {
  if (!item) return false;
  m_items.push_back(item);
  return true;
}

void OnlineQ::DeleteAllItems() {
  for (OnlineQItem* item : m_items) delete item;
  m_items.clear();
}

bool OnlineQ::AddOneStmtItem(SendQ* queue, int account) {
  return queue && queue->AddItem(EngineClasses().NewOnlineQItemAcctStmt(account));
}

// The queue takes the transfer: it goes with its item, or at once when no item is made.
bool OnlineQ::AddIntraXferItem(SendQ* queue, OlXfer* transfer) {
  if (!transfer) return false;
  if (!queue) {
    delete transfer;
    return false;
  }
  OnlineQItemIntraXfer* item = EngineClasses().NewOnlineQItemIntraXfer(transfer);
  if (!item) {
    delete transfer;
    return false;
  }
  return queue->AddItem(item);
}

bool OnlineQ::AddOneFIListItem(SendQ* queue, EBVoidPtrArray* institutions) {
  return queue && queue->AddItem(EngineClasses().NewOnlineQItemFIList(institutions));
}

SendQ::SendQ(const char* bankName) : m_bankName(bankName ? bankName : "") {
  SetBID(m_bankName.empty() ? 0 : EBCache::MapBankNameToBID(m_bankName.c_str()));
}

// The queue's items refer to the bill-pay lists; both go with the queue.
SendQ::~SendQ() { delete m_billPay; }

short SendQ::Validate(short /*flags*/, short /*quiet*/) {
  for (short i = 0; i < NumItems(); ++i)
    if (!GetItem(i)->IsValidItem()) return 1;
  return 0;
}

bool SendQ::AddEmailItem(SendQ* queue, short kind, uint32_t mailId) {
  if (!queue || mailId == 0) return false;
  if (kind == 5) return queue->AddItem(EngineClasses().NewOnlineQItemPIEmail(mailId));
  if (kind == 6) return queue->AddItem(EngineClasses().NewOnlineQItemHBEmail(mailId));
  return false;
}

// A payment inquiry travels in an inquiry item, every other payment in a payment item.
bool SendQ::AddBillPayItem(SendQ* queue, OnlineInstructionList* list, short index) {
  if (!queue || !list) return false;
  BpPayment* payment = BpPayment::DynamicCast(list->GetInstruction(index));
  if (!payment) return false;
  if (payment->GetTxAction() == OnlineInstruction::INSTRUCTION_INQUIRY)
    return queue->AddItem(EngineClasses().NewOnlineQItemPmtInq(list, index));
  return queue->AddItem(EngineClasses().NewOnlineQItemPmt(list, index));
}

NPCBillPay* SendQ::CreateNPCBpObject(SendQ* queue) {
  if (!queue) return nullptr;
  if (!queue->m_billPay) queue->m_billPay = new NPCBillPay();
  return queue->m_billPay;
}
