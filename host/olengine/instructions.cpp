// The engine's online instructions (bill payments and transfers), their lists, the bill-pay
// object of a send queue, and the stores that keep instructions in the record store: bill
// payments as engine records 901, transfers as 990, each under the key "0x<register id>".
#include "host/olengine/instructions.h"

#include <cstdio>
#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"

namespace {

constexpr short kEngineTypeBillPayment = 901;
constexpr short kEngineTypeTransfer = 990;

// Tags of an instruction's stored form.
enum InstructionTag : uint16_t {
  kTagRegisterId = 1,
  kTagAction = 2,
  kTagState = 3,
  kTagType = 4,
  kTagAccountFrom = 5,
  kTagAccountTo = 6,
  kTagAmount = 7,
  kTagDueDate = 8,
  kTagTransUid = 9,
  kTagServerId = 10,
  kTagNpcTransUid = 11,
  kTagCheckNumber = 12,
  kTagCheckNumString = 13,
  kTagDoSummary = 14,
  kTagLocalState = 15,
  kTagStatus = 16,
  kTagProcessingState = 17,
  kTagPayeeId = 30,
  kTagPayeeName = 31,
  kTagTooLateToStop = 32,
  kTagPaymentDate = 33,
  kTagPaymentPrcDate = 34,
  kTagPaymentPrcCode = 35,
  kTagPayeeListId = 36,
  kTagStandardName = 37,
  kTagRegisterIdTo = 40,
  kTagBalanceFrom = 41,
  kTagBalanceTo = 42,
  kTagPostingDate = 43,
};

template <class T>
void ReadIf(TagBuff& buffer, uint16_t tag, T& value) {
  T read{};
  if (buffer.FindTag(tag) == kTagOk && buffer.Read(read) == kTagOk) value = read;
}

bool ReadStringIf(TagBuff& buffer, uint16_t tag, OEString& value) {
  return buffer.FindTag(tag) == kTagOk && buffer.ReadString(value) == kTagOk;
}

std::string KeyOf(uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%X", id);
  return key;
}

std::unique_ptr<AppStore> OpenStore() {
  return std::unique_ptr<AppStore>(EngineClasses().NewAppStore(nullptr, 0));
}

// The stored instruction of the id read into the object; 1 when found.
short ReadInstruction(short engineType, uint32_t id, OnlineInstruction* instruction) {
  if (!instruction || id == 0 || id == kNoRegisterID) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t recordId = 0;
  std::string key = KeyOf(id);
  if (!store->GetRecord(engineType, id, key.c_str(), &data, &size, &recordId, nullptr, 0, 0))
    return 0;
  TagBuff buffer(size, data, 0);
  store->FreeBuffer(data);
  if (!buffer.IsValid()) return 0;
  return instruction->LoadFromTagBuff(buffer);
}

short WriteInstruction(short engineType, OnlineInstruction* instruction) {
  if (!instruction) return 0;
  uint32_t id = instruction->GetTxRegisterIDFrom();
  if (id == 0 || id == kNoRegisterID) return 0;
  // An instruction the bank has answered waits for nothing any more.
  if (instruction->GetTxState() == OnlineInstruction::INSTRUCTION_ANSWERED)
    instruction->SetTxType(static_cast<uint16_t>(instruction->GetTxType() & ~kTxTypePending));
  TagBuff buffer;
  if (instruction->WriteToTagBuff(buffer) != kTagOk) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  std::string key = KeyOf(id);
  return store->PutRecord(buffer.GetCurrentOffset(), engineType, id, key.c_str(),
                          const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0)
             ? 1
             : 0;
}

uint16_t StoredType(short engineType, uint32_t id) {
  OnlineInstruction stored;
  return ReadInstruction(engineType, id, &stored) ? stored.GetTxType() : 0;
}

short DeleteInstruction(short engineType, uint32_t id) {
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store || id == 0 || id == kNoRegisterID) return 0;
  std::string key = KeyOf(id);
  return store->DeleteRecord(engineType, id, key.c_str(), 0) ? 1 : 0;
}

}  // namespace

// ---- instructions ---------------------------------------------------------------------------

short OnlineInstruction::WriteToTagBuff(TagBuff& buffer) const {
  short r = kTagOk;
  auto put = [&r](short result) {
    if (r == kTagOk) r = result;
  };
  put(buffer.PutU32(kTagRegisterId, m_registerId));
  put(buffer.PutU8(kTagAction, static_cast<uint8_t>(m_action)));
  put(buffer.PutI32(kTagState, m_state));
  put(buffer.PutU16(kTagType, m_txType));
  put(buffer.PutI32(kTagAccountFrom, m_accountFrom));
  put(buffer.PutI32(kTagAccountTo, m_accountTo));
  put(buffer.PutU64(kTagAmount, static_cast<uint64_t>(m_amount)));
  if (m_dueDate.IsValid()) put(buffer.PutDate(kTagDueDate, m_dueDate));
  put(buffer.PutString(kTagTransUid, m_transUid));
  put(buffer.PutString(kTagServerId, m_serverId));
  put(buffer.PutString(kTagNpcTransUid, m_npcTransUid));
  put(buffer.PutI32(kTagCheckNumber, m_checkNumber));
  put(buffer.PutString(kTagCheckNumString, m_checkNumString));
  put(buffer.PutI16(kTagDoSummary, m_doSummary));
  put(buffer.PutU16(kTagLocalState, m_localState));
  put(buffer.PutI32(kTagStatus, m_status));
  put(buffer.PutI16(kTagProcessingState, m_processingState));
  return r;
}

short OnlineInstruction::LoadFromTagBuff(TagBuff& buffer) {
  if (!buffer.IsValid() || buffer.FindTag(kTagRegisterId) != kTagOk) return 0;
  ReadIf(buffer, kTagRegisterId, m_registerId);
  uint8_t action = static_cast<uint8_t>(m_action);
  ReadIf(buffer, kTagAction, action);
  m_action = static_cast<char>(action);
  int32_t state = m_state;
  ReadIf(buffer, kTagState, state);
  m_state = static_cast<INSTRUCTION_STATE>(state);
  ReadIf(buffer, kTagType, m_txType);
  ReadIf(buffer, kTagAccountFrom, m_accountFrom);
  ReadIf(buffer, kTagAccountTo, m_accountTo);
  uint64_t amount = static_cast<uint64_t>(m_amount);
  ReadIf(buffer, kTagAmount, amount);
  m_amount = static_cast<int64_t>(amount);
  if (buffer.FindTag(kTagDueDate) == kTagOk) buffer.ReadDate(m_dueDate);
  ReadStringIf(buffer, kTagTransUid, m_transUid);
  ReadStringIf(buffer, kTagServerId, m_serverId);
  ReadStringIf(buffer, kTagNpcTransUid, m_npcTransUid);
  ReadIf(buffer, kTagCheckNumber, m_checkNumber);
  ReadStringIf(buffer, kTagCheckNumString, m_checkNumString);
  ReadIf(buffer, kTagDoSummary, m_doSummary);
  ReadIf(buffer, kTagLocalState, m_localState);
  ReadIf(buffer, kTagStatus, m_status);
  ReadIf(buffer, kTagProcessingState, m_processingState);
  return 1;
}

short BpPayment::WriteToTagBuff(TagBuff& buffer) const {
  short r = OnlineInstruction::WriteToTagBuff(buffer);
  if (r == kTagOk) r = buffer.PutI32(kTagPayeeId, m_payeeId);
  if (r == kTagOk) r = buffer.PutString(kTagPayeeName, m_payeeName);
  if (r == kTagOk) r = buffer.PutI16(kTagTooLateToStop, m_tooLateToStop);
  if (r == kTagOk && m_paymentDate.IsValid()) r = buffer.PutDate(kTagPaymentDate, m_paymentDate);
  if (r == kTagOk && m_paymentPrcDate.IsValid())
    r = buffer.PutDate(kTagPaymentPrcDate, m_paymentPrcDate);
  if (r == kTagOk)
    r = buffer.PutI16(kTagPaymentPrcCode, static_cast<int16_t>(m_paymentPrcCode.code));
  if (r == kTagOk) r = buffer.PutString(kTagPayeeListId, m_payeeListId);
  if (r == kTagOk) r = buffer.PutString(kTagStandardName, m_standardName);
  return r;
}

short BpPayment::LoadFromTagBuff(TagBuff& buffer) {
  if (!OnlineInstruction::LoadFromTagBuff(buffer)) return 0;
  ReadIf(buffer, kTagPayeeId, m_payeeId);
  ReadStringIf(buffer, kTagPayeeName, m_payeeName);
  ReadIf(buffer, kTagTooLateToStop, m_tooLateToStop);
  if (buffer.FindTag(kTagPaymentDate) == kTagOk) buffer.ReadDate(m_paymentDate);
  if (buffer.FindTag(kTagPaymentPrcDate) == kTagOk) buffer.ReadDate(m_paymentPrcDate);
  int16_t prcCode = static_cast<int16_t>(m_paymentPrcCode.code);
  ReadIf(buffer, kTagPaymentPrcCode, prcCode);
  m_paymentPrcCode.code = prcCode;
  ReadStringIf(buffer, kTagPayeeListId, m_payeeListId);
  ReadStringIf(buffer, kTagStandardName, m_standardName);
  return 1;
}

short BpPayment::IsTooLateToStop() const {
  if (m_tooLateToStop) return 1;
  const OEDateTime& due = GetDueDate();
  if (!due.IsValid()) return 0;
  DateType32 day(due.GetMonth(), due.GetDay(), due.GetYear());
  DateType32 today = GetSystemDate();
  if (day < today) return 1;
  return day == today && OlIsPastProcEndTime(GetAccountFrom()) ? 1 : 0;
}

// The payee of that id (the host name's record number) as the payee file holds it: its name as
// the bank knows it and the bank's id of its payee-list entry. A payee the file does not hold
// keeps only its id.
bool BpPayment::LoadPayeeInfo(int32_t payeeId) {
  m_payeeId = payeeId > 0 ? payeeId : 0;
  if (m_payeeId == 0) return false;
  BpPayee payee;
  if (GetPayeeById(m_payeeId, &payee) == 1) {
    m_standardName = payee.GetStandardName();
    if (m_payeeName.IsEmpty())
      m_payeeName = payee.GetStandardName().IsEmpty() ? payee.GetName() : payee.GetStandardName();
    if (!payee.GetPayeeListID().IsEmpty()) m_payeeListId = payee.GetPayeeListID();
  }
  return true;
}

short OlXfer::WriteToTagBuff(TagBuff& buffer) const {
  short r = OnlineInstruction::WriteToTagBuff(buffer);
  if (r == kTagOk) r = buffer.PutU32(kTagRegisterIdTo, m_registerIdTo);
  if (r == kTagOk) r = buffer.PutI32(kTagBalanceFrom, m_balanceFrom);
  if (r == kTagOk) r = buffer.PutI32(kTagBalanceTo, m_balanceTo);
  if (r == kTagOk && m_postingDate.IsValid()) r = buffer.PutDate(kTagPostingDate, m_postingDate);
  return r;
}

short OlXfer::LoadFromTagBuff(TagBuff& buffer) {
  if (!OnlineInstruction::LoadFromTagBuff(buffer)) return 0;
  ReadIf(buffer, kTagRegisterIdTo, m_registerIdTo);
  ReadIf(buffer, kTagBalanceFrom, m_balanceFrom);
  ReadIf(buffer, kTagBalanceTo, m_balanceTo);
  if (buffer.FindTag(kTagPostingDate) == kTagOk) buffer.ReadDate(m_postingDate);
  return 1;
}

bool BpPayment::AddMemoLine(const std::string& text, int16_t flag, int32_t cents) {
  if (m_memoLines.size() >= static_cast<size_t>(kMaxMemoLines)) return false;
  m_memoLines.push_back({text, flag, cents});
  return true;
}

void BpPayment::HandExtendedPaymentOn() {
  m_bExtendedPaymentShared = 1;
  if (m_engineExtendedPayment.get() != m_pExtendedPayment)
    m_engineExtendedPayment.reset(m_pExtendedPayment);
}

short BpPayment::LoadPaymentByServerID(const OEString& serverId) {
  if (serverId.IsEmpty()) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t recordId = 0;
  for (short next = 0; store->GetRecord(kEngineTypeBillPayment, 0xFFFFFFFF, nullptr, &data, &size,
                                        &recordId, nullptr, next, 0);
       next = 1) {
    TagBuff buffer(size, data, 0);
    store->FreeBuffer(data);
    data = nullptr;
    BpPayment stored;
    if (!buffer.IsValid() || !stored.LoadFromTagBuff(buffer) || !(stored.GetServerID() == serverId))
      continue;
    buffer.Rewind();
    return LoadFromTagBuff(buffer);
  }
  return 0;
}

bool OnlineInstruction::GetBidAndUserID(uint32_t& bid, OEString& userId) const {
  bid = m_bid;
  userId = m_userId;
  return m_bid != 0;
}

// ---- extended payments ---------------------------------------------------------------------

OEInvoice::~OEInvoice() { delete m_discount; }

void OEInvoice::SetDiscount(OEDiscount* discount) {
  if (discount == m_discount) return;
  delete m_discount;
  m_discount = discount;
}

OEExtendedPaymentInvoice::~OEExtendedPaymentInvoice() {
  for (OEInvoice* invoice : m_invoices) delete invoice;
}

void OEExtendedPaymentInvoice::AddInvoice(OEInvoice* invoice) {
  if (invoice) m_invoices.push_back(invoice);
}

const OEInvoice* OEExtendedPaymentInvoice::GetInvoice(short index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_invoices.size()) return nullptr;
  return m_invoices[static_cast<size_t>(index)];
}

OEExtendedPayment::~OEExtendedPayment() { delete m_invoices; }

void OEExtendedPayment::SetExtendedPaymentInvoice(OEExtendedPaymentInvoice* invoices) {
  if (invoices == m_invoices) return;
  delete m_invoices;
  m_invoices = invoices;
}

// ---- lists and the bill-pay object -----------------------------------------------------------

OnlineInstructionList::~OnlineInstructionList() {
  for (OnlineInstruction* instruction : m_instructions) delete instruction;
}

short OnlineInstructionList::InsertInstruction(OnlineInstruction* instruction, short /*flags*/) {
  if (!instruction) return 0;
  m_instructions.push_back(instruction);
  return 1;
}

short OnlineInstructionList::UpdateInstruction(OnlineInstruction* instruction, short /*flags*/) {
  if (!instruction) return 0;
  short index = FindInstruction(instruction->GetTxRegisterIDFrom());
  if (index < 0) return 0;
  OnlineInstruction*& slot = m_instructions[static_cast<size_t>(index)];
  if (slot != instruction) delete slot;
  slot = instruction;
  return 1;
}

short OnlineInstructionList::DeleteInstruction(short index) {
  if (index < 0 || static_cast<size_t>(index) >= m_instructions.size()) return 0;
  delete m_instructions[static_cast<size_t>(index)];
  m_instructions.erase(m_instructions.begin() + index);
  return 1;
}

OnlineInstruction* OnlineInstructionList::GetInstruction(short index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_instructions.size()) return nullptr;
  return m_instructions[static_cast<size_t>(index)];
}

short OnlineInstructionList::FindInstruction(uint32_t registerId) const {
  for (size_t i = 0; i < m_instructions.size(); ++i)
    if (m_instructions[i]->GetTxRegisterIDFrom() == registerId) return static_cast<short>(i);
  return -1;
}

NPCBillPay::~NPCBillPay() {
  for (OnlineInstructionList* list : m_lists) delete list;
}

void NPCBillPay::AddBillPayList(OnlineInstructionList* list) {
  if (list) m_lists.push_back(list);
}

OnlineInstructionList* NPCBillPay::GetBillPayList(short index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_lists.size()) return nullptr;
  return m_lists[static_cast<size_t>(index)];
}

// ---- the stores ------------------------------------------------------------------------------

short VEBBillPay::Get(uint32_t id, OnlineInstruction* instruction) {
  return ReadInstruction(kEngineTypeBillPayment, id, instruction);
}

short VEBBillPay::Put(OnlineInstruction* instruction) {
  return WriteInstruction(kEngineTypeBillPayment, instruction);
}

uint16_t VEBBillPay::GetTxElectronicType(uint32_t id) {
  return StoredType(kEngineTypeBillPayment, id);
}

short VEBBillPay::Modify(uint32_t id, short event, int64_t /*amount*/, int32_t* result) {
  BpPayment stored;
  if (!ReadInstruction(kEngineTypeBillPayment, id, &stored)) return 0;
  uint16_t bits = stored.GetTxType();
  switch (event) {
    case 7:
      bits |= kTxTypeStopPending;
      break;
    case 3:
      bits |= kTxTypeInquiryPending;
      break;
    case -1:
      bits &= static_cast<uint16_t>(~(kTxTypeStopPending | kTxTypeInquiryPending));
      break;
    default:
      return 0;
  }
  stored.SetTxType(bits);
  if (result) *result = bits;
  return WriteInstruction(kEngineTypeBillPayment, &stored);
}

short VEBBillPay::Delete(uint32_t id) { return DeleteInstruction(kEngineTypeBillPayment, id); }

short VEBXfer::Get(uint32_t id, OnlineInstruction* instruction) {
  return ReadInstruction(kEngineTypeTransfer, id, instruction);
}

short VEBXfer::Put(OnlineInstruction* instruction) {
  return WriteInstruction(kEngineTypeTransfer, instruction);
}

uint16_t VEBXfer::GetTxElectronicType(uint32_t id) { return StoredType(kEngineTypeTransfer, id); }

short VEBXfer::Delete(uint32_t id) { return DeleteInstruction(kEngineTypeTransfer, id); }

short VEBOnlineInstruction::Get(uint32_t id, OnlineInstruction* instruction, short /*flags*/) {
  if (!instruction) return 0;
  return ReadInstruction(instruction->AsOlXfer() ? kEngineTypeTransfer : kEngineTypeBillPayment, id,
                         instruction);
}

short VEBOnlineInstruction::Put(OnlineInstruction* instruction) {
  if (!instruction) return 0;
  return WriteInstruction(instruction->AsOlXfer() ? kEngineTypeTransfer : kEngineTypeBillPayment,
                          instruction);
}

uint16_t VEBOnlineInstruction::GetTxType(uint32_t id) {
  uint16_t bits = StoredType(kEngineTypeBillPayment, id);
  return bits ? bits : StoredType(kEngineTypeTransfer, id);
}
