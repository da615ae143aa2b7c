// The payment rules, asked of the engine's instruction stores (each opened for the call).
#include "payments/online_payment.h"

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"

namespace {

constexpr short kEventWithdraw = -1;

uint16_t BillPayBits(uint32_t id) {
  VEBBillPay store(nullptr);
  return store.GetTxElectronicType(id);
}

}  // namespace

bool OnlinePayment::IsCanceledPayment(const TargType& target) {
  return target.IsNotBlank() && target.GetOnlineState() == kOnlineStateSent &&
         ((target.GetOnlineFlags() & kOnlineFlagCancelled) || target.GetAmount().IsEmpty());
}

bool OnlinePayment::IsCanceledPayment() const { return m_pTarg && IsCanceledPayment(*m_pTarg); }

bool OnlinePayment::IsPaymentInquiry(uint32_t id) {
  return (BillPayBits(id) & kTxTypeInquiryPending) != 0;
}

bool OnlinePayment::IsPaymentInquiry() const {
  return m_pTarg && IsPaymentInquiry(m_pTarg->GetThisTarg());
}

bool OnlinePayment::IsStopPaymentPending(uint32_t id) {
  return (BillPayBits(id) & kTxTypeStopPending) != 0;
}

bool OnlinePayment::IsStopPaymentPending() const {
  return m_pTarg && IsStopPaymentPending(m_pTarg->GetThisTarg());
}

bool OnlinePayment::IsTransPending() const {
  if (!m_pTarg || m_pTarg->IsBlank()) return false;
  CAccnt account(m_pTarg->GetAccnt());
  const char* bank =
      account.IsValid() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
  if (!bank || !EBCache::IsBankOFX(bank)) return false;
  uint16_t bits = 0;
  switch (m_pTarg->GetType()) {
    case kViewBillPayment:
    case kViewOnlineBillPayment:
      bits = BillPayBits(m_pTarg->GetThisTarg());
      break;
    case kViewTransfer: {
      VEBXfer transfers(nullptr);
      bits = transfers.GetTxElectronicType(m_pTarg->GetThisTarg());
      break;
    }
    default:
      return false;
  }
  return (bits & kTxTypePending) != 0;
}

void OnlinePayment::UndoPaymentInquiry() const {
  if (!IsPaymentInquiry()) return;
  VEBBillPay store(nullptr);
  store.Modify(m_pTarg->GetThisTarg(), kEventWithdraw, 0, nullptr);
}

void OnlinePayment::UndoStopPayment() const {
  if (!IsStopPaymentPending()) return;
  VEBBillPay store(nullptr);
  store.Modify(m_pTarg->GetThisTarg(), kEventWithdraw, 0, nullptr);
}
