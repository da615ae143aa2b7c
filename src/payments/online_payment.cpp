// The payment rules, asked of the engine's instruction stores and payee file (each opened for
// the call and closed before it returns).
#include "payments/online_payment.h"

#include <cstring>
#include <memory>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/toollib/dates.h"

#include "base/boundary.h"
#include "base/log.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payment_instructions.h"

namespace {

constexpr short kEventStopPayment = 7;
constexpr short kEventInquiry = 3;
// The same event withdraws a stop payment and an inquiry. It does not say which one is meant, so
// each Undo method first checks that its own kind of request is waiting.
constexpr short kEventWithdraw = -1;

// Reads the bits from the store on every call and keeps nothing, so a question asked after
// ModifyBillPay goes to the store again. A result of 0 makes the stop and inquiry tests false and
// ends CanStopPayeePayment.
uint16_t BillPayBits(uint32_t id) {
  VEBBillPay store(nullptr);
  return store.GetTxElectronicType(id);
}

// Carries out stop payments, inquiries and their withdrawal alike; the event alone tells them
// apart. Callers get no word of success and can only learn the outcome by asking for the bits
// again.
void ModifyBillPay(uint32_t id, short event) {
  VEBBillPay store(nullptr);
  int32_t result = 0;  // the engine's word, not read
  store.Modify(id, event, 0, &result);
}

// The model-change code of a pair of models; 0 for a pair the user need not hear of.
uint16_t ChangeCode(PmtDateModel from, PmtDateModel to) {
  // Both two-date models count as one group, so a move from one to the other matches no branch
  // below and gives 0.
  auto twoDates = [](PmtDateModel m) {
    return m == kPmtDateModelTwoDates || m == kPmtDateModelTwoDatesBankLead;
  };
  if (from == kPmtDateModelSingleDate) {
    if (to == kPmtDateModelDateAsGiven) return 1;
    if (twoDates(to)) return 2;
  } else if (from == kPmtDateModelDateAsGiven) {
    if (twoDates(to)) return 3;
    if (to == kPmtDateModelSingleDate) return 4;
  } else if (twoDates(from)) {
    if (to == kPmtDateModelSingleDate) return 5;
    if (to == kPmtDateModelDateAsGiven) return 6;
  }
  // Reached when the model stays the same, when both are two-date models, or when either is a
  // model not named above. As a contrast, kPmtDateModelTwoDatesBankLead to kPmtDateModelSingleDate
  // has already returned 5.
  return 0;
}

}  // namespace

bool OnlinePayment::IsStopPaymentPending(uint32_t id) {
  return (BillPayBits(id) & kTxTypeStopPending) != 0;
}

bool OnlinePayment::IsStopPaymentPending() const { return IsStopPaymentPending(Id()); }

bool OnlinePayment::IsPaymentInquiry(uint32_t id) {
  return (BillPayBits(id) & kTxTypeInquiryPending) != 0;
}

bool OnlinePayment::IsPaymentInquiry() const { return IsPaymentInquiry(Id()); }

bool OnlinePayment::IsTransPending() const {
  if (!m_pTarg || m_pTarg->IsBlank()) return false;
  CAccnt account(m_pTarg->GetAccnt());
  // An invalid account yields a null bank name and so ends in the same false as a bank the engine
  // cannot name.
  const char* bank =
      account.IsValid() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
  if (!bank || !EBCache::IsBankOFX(bank)) return false;
  uint16_t bits = 0;
  // The type picks the store, since bill payments and transfers are kept apart. The pending mask
  // is the same for both.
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

// The target is a local, and OnlinePayment keeps only a pointer to it, so the rules object must
// not outlive this call. An id that cannot be read answers false, just like a payment that is not
// pending.
bool OnlinePayment::LXBIsOLTransPending(uint32_t id) {
  TargType target;
  if (!target.ReadThis(id)) return false;
  return OnlinePayment(&target).IsTransPending();
}

// The sent state is required in both cases. A sent payment of amount zero counts as cancelled even
// without the flag, while a queued one of amount zero does not.
bool OnlinePayment::IsCanceledPayment(const TargType& target) {
  return target.IsNotBlank() && target.GetOnlineState() == kOnlineStateSent &&
         ((target.GetOnlineFlags() & kOnlineFlagCancelled) || target.GetAmount().IsEmpty());
}

// Repeats the rule for a CTarget and also accepts null, which answers false. A change to the rule
// has to be made in both overloads.
bool OnlinePayment::IsCanceledPayment(const CTarget* target) {
  return target && target->IsNotBlank() && target->GetOnlineState() == kOnlineStateSent &&
         ((target->GetOnlineFlags() & kOnlineFlagCancelled) || target->GetAmount().IsEmpty());
}

bool OnlinePayment::IsCanceledPayment() const { return m_pTarg && IsCanceledPayment(*m_pTarg); }

void OnlinePayment::MakeStopPayment(uint32_t id) { ModifyBillPay(id, kEventStopPayment); }

void OnlinePayment::MakeStopPayment() const { MakeStopPayment(Id()); }

void OnlinePayment::MakePaymentInquiry(const CTarget* target) {
  if (target) ModifyBillPay(target->GetThisTarg(), kEventInquiry);
}

void OnlinePayment::MakePaymentInquiry() const { ModifyBillPay(Id(), kEventInquiry); }

// Without the check, the withdraw event would also go out for a payment whose only waiting request
// is an inquiry.
void OnlinePayment::UndoStopPayment() const {
  if (IsStopPaymentPending()) ModifyBillPay(Id(), kEventWithdraw);
}

void OnlinePayment::UndoPaymentInquiry() const {
  if (IsPaymentInquiry()) ModifyBillPay(Id(), kEventWithdraw);
}

void OnlinePayment::DeleteSentBillPay() const {
  VEBBillPay store(nullptr);
  store.Delete(Id());
}

bool OnlinePayment::CanStopPayeePayment(uint32_t id, const CName& payee, int* reason) {
  uint16_t bits = BillPayBits(id);
  // Asked before the stop bit, so a payment with both an alert and a waiting stop reports 800, not
  // 789.
  if (OLBHasPmtModAlert(id)) {
    if (reason) *reason = kCannotStopModificationAlert;
    return false;
  }
  if (bits & kTxTypeStopPending) {
    if (reason) *reason = kCannotStopAlreadyPending;
    return false;
  }
  // From here on a false answer can come without a reason: no bits, no payee file, no payee record
  // or no instruction all leave reason untouched. A caller that reads it must set it beforehand.
  if (bits == 0) return false;
  // The scope keeps the payee file open for the lookup below, which goes by the name's record
  // number, and closes it on whichever return is taken.
  PayeeFileScope payees;
  if (!payees.IsOpen()) return false;
  BpPayee engine;
  if (FindPayeeById(payee.GetRecNum(), &engine) != 1) return false;
  auto payment = std::make_unique<LXBpPayment>();
  bool answer = false;
  if (!VEBOnlineInstruction::Get(id, payment.get(), 0)) {
    Verify(false, LX_HERE, "oVEB.Get(targType,pPmt)");
  } else if (payment->IsTooLateToStop() == 0) {
    answer = true;
  } else if (reason) {
    *reason = kCannotStopTooLate;
  }
  payment.reset();
  return answer;
}

bool OnlinePayment::CanStopPayeePayment(const CName& payee, int* reason) const {
  return CanStopPayeePayment(Id(), payee, reason);
}

namespace {

bool DueDateText(uint32_t id, char* out, const char* verification) {
  if (!out) return false;
  // Emptied before the lookup, so a caller that ignores a false result still finds an empty text
  // in out. A null out has already been turned away.
  out[0] = '\0';
  LXBpPayment payment;
  if (!VEBOnlineInstruction::Get(id, &payment, 0)) {
    // Each caller passes its own check text, which tells the failing overload apart.
    Verify(false, LX_HERE, verification);
    return false;
  }
  const OEDateTime& due = payment.GetDueDate();
  DateToString(out, DateType32(due.GetMonth(), due.GetDay(), due.GetYear()), 2);
  return true;
}

}  // namespace

bool OnlinePayment::GetPaymentDueDateString(uint32_t id, char* out) {
  return DueDateText(id, out, "oVEB.Get(srcTarg,pPmt)");
}

bool OnlinePayment::GetPaymentDueDateString(char* out) const {
  return DueDateText(Id(), out, "oVEB.Get(m_pTarg->GetThisTarg(),pPmt)");
}

PmtDateModel OnlinePayment::GetPaymentDateModel(uint32_t bankId) {
  return static_cast<PmtDateModel>(EBCache::GetPmtDateModel(bankId));
}

// Without a target the answer is kPmtDateModelNone and the engine is not asked.
PmtDateModel OnlinePayment::GetPaymentDateModel() const {
  if (!m_pTarg) return kPmtDateModelNone;
  return GetPaymentDateModel(CAccnt(m_pTarg->GetAccnt()).GetOnlineBankID());
}

bool OnlinePayment::GoodFundsInUse() { return EBCache::AnyAcctsUsingGoodFunds(); }

void OnlinePayment::WarnUserOfPaymentModelChange(uint32_t bankId, PmtDateModel oldModel,
                                                 PmtDateModel newModel) {
  GuardedVoid(LX_HERE, "OLB::WarnUserOfPaymentModelChange", [&] {
    char bankName[65] = {};
    // The name itself is not used in the alert; the call only establishes that the engine knows
    // the bank. This return leaves the guarded body and files nothing.
    if (!EBCache::MapBIDToBankName(bankName, bankId)) return;
    uint16_t code = ChangeCode(oldModel, newModel);
    if (code == 0) return;
    OLBAlerts* alerts = ModuleAlerts();
    if (!alerts) return;
    auto alert = std::make_unique<OLBGoodFundAlert>();
    alert->SetBankId(bankId);
    // Title and text are the same for every change, so this code is the only part of the alert
    // that says which models were involved.
    alert->SetChangeCode(code);
    alert->SetTitle("Payment Processing Change");
    alert->SetText("Please notice the change in good fund.");
    alerts->AddAlert(alert.release(), true);  // the list owns it from here
  });
}

// The payment is filled before its type, state and bank are checked. After a false result it may
// hold another kind of transaction and must not be used.
bool OnlinePayment::ReadSentBillPayment(const char* bankName, uint32_t id, TargType& payment) {
  if (!payment.ReadThis(id) ||
      (payment.GetType() != kViewBillPayment && payment.GetType() != kViewOnlineBillPayment) ||
      payment.GetOnlineState() != kOnlineStateSent)
    return false;
  CAccnt account(payment.GetAccnt(), 1);
  const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
  // The names must match exactly, case included; a null on either side answers false.
  return bank && bankName && std::strcmp(bank, bankName) == 0;
}
