// Building the engine's instructions from register bill payments and transfers.
#include "payments/payment_instructions.h"

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"

#include "core/module_state.h"

namespace {

OEDateTime EngineDate(DateType32 date) {
  if (!date.IsValid()) return OEDateTime();
  return OEDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
}

}  // namespace

LXBpPayment::LXBpPayment() {
  m_pExtendedPayment = nullptr;
  m_bHasExtendedPayment = 0;
  m_bExtendedPaymentShared = 0;
}

LXBpPayment::~LXBpPayment() {
  if (!m_bExtendedPaymentShared) delete m_pExtendedPayment;
}

void LXBpPayment::SetExtendedPayment(OEExtendedPayment* payment) {
  if (payment == m_pExtendedPayment) return;
  if (!m_bExtendedPaymentShared) delete m_pExtendedPayment;
  m_pExtendedPayment = payment;
  m_bExtendedPaymentShared = 0;
}

LXBpPayment::LXBpPayment(TargType* target, TransLock* lock, unsigned char cancel)
    : m_pTransLock(lock), m_bCancel(cancel ? 1 : 0) {
  if (!target) return;
  uint32_t id = target->GetThisTarg();
  VEBBillPay store(nullptr);
  uint16_t bits = m_bCancel ? kTxTypeStopPending : store.GetTxElectronicType(id);
  char action = INSTRUCTION_ADD;
  if (m_bCancel) {
    action = INSTRUCTION_CANCEL;
  } else if (!(bits & kTxTypeAtBank)) {
    action = INSTRUCTION_ADD;
  } else if (bits & kTxTypeStopPending) {
    action = INSTRUCTION_CANCEL;
  } else if (bits & kTxTypeModifyPending) {
    action = INSTRUCTION_MODIFY;
  } else if (bits & kTxTypeInquiryPending) {
    action = INSTRUCTION_INQUIRY;
  }
  SetTransUID(OEString());
  SetTxAction(action);
  SetAccountFrom(target->GetAccnt());
  if (bits != 0) {
    // What the bank returned for the payment earlier stays with it.
    BpPayment stored;
    if (store.Get(id, &stored)) {
      SetTxState(stored.GetTxState());
      SetTransUID(stored.GetTransUID());
      SetCheckNumber(stored.GetCheckNumber());
      SetServerID(stored.GetServerID());
      CAccnt account(target->GetAccnt());
      const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
      if (bank && EBCache::IsBankOFX(bank)) SetCheckNumString(stored.GetCheckNumString());
    }
  }
  SetTxType(bits);
  SetTxRegisterIDFrom(id);
  SetDueDate(EngineDate(target->GetDate()));
  SetAmount(BalAbs(target->GetAmount()).ToCents());
  if (LoadPayeeInfo(target->GetName())) SetPayeeName(CName(target->GetName()).GetName().c_str());
}

uint16_t LXBpPayment::GetElectronicType() {
  return m_bCancel ? kTxTypeStopPending : BpPayment::GetElectronicType();
}

LXBOlXfer::LXBOlXfer(TargType* target) {
  if (!target) return;
  uint32_t id = target->GetThisTarg();
  VEBXfer store(nullptr);
  if (store.GetTxElectronicType(id) != 0) store.Get(id, this);
  SetAccountTo(target->GetOtherAccnt());
  SetAccountFrom(target->GetAccnt());
  SetAmount(BalAbs(target->GetAmount()).ToCents());
  SetTxRegisterIDFrom(id);
  // The bank is always asked for the next business day, whatever the register's date.
  OEDateTime due;
  if (LXBDate* dates = Module().dateAdapter.get()) {
    dates->GetToday(due);
    dates->NextBusinessDay(due);
  } else {
    due = EngineDate(NextBusinessDay(GetSystemDate()));
  }
  SetDueDate(due);
  SetTxAction(INSTRUCTION_ADD);
  m_bFromRegister = 1;
}
