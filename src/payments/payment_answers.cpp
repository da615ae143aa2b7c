// What a bill payment's instruction does with the bank's answers the engine records: the
// register payment marked sent with its check number and the bank's dates, voided when the
// bank confirms a cancellation, or an alert for a payment the register does not hold as sent.
#include <cstdio>
#include <memory>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/sessions.h"
#include "host/toollib/dates.h"
#include "host/toollib/locks.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/trancore.h"
#include "host/txnlib.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/online_payment.h"
#include "payments/payment_dates.h"
#include "payments/payment_instructions.h"
#include "payments/send_sessions.h"

namespace {

constexpr int32_t kRecordFlags = 64233391;
constexpr short kEntryVoidMemo = 8;
constexpr size_t kCheckTextKept = 11;

// An invalid bank date becomes the null date, which UpdateRegisterDates can test for. The host's
// date takes month, day and year in that order.
DateType32 HostDate(const OEDateTime& date) {
  if (!date.IsValid()) return NullDate();
  return DateType32(date.GetMonth(), date.GetDay(), date.GetYear());
}

// The last 11 characters of a check number of 12 or more.
std::string KeptCheckText(const std::string& text) {
  // 123456789012 has 12 characters and becomes 23456789012; a text of 11 or fewer comes back
  // whole.
  return text.size() >= kCheckTextKept + 1 ? text.substr(text.size() - kCheckTextKept) : text;
}

std::string MoneyText(int64_t cents) {
  char text[kMoneyTextSize] = {};
  Money2Str(text, BalType::FromCents(cents), kMoneyNoGrouping);
  return text;
}

OnlineSummary* SessionSummary() { return RunningSessionSummary(); }

// The register's transaction of a target id.
bool BankDidNotPay(int16_t code) {
  // These codes can come with an answer whose status is OK, so HandleRecordInApp asks for them
  // separately after the register step.
  return code == kPrcCodeCanceledOn || code == kPrcCodeFailedOn || code == kPrcCodeNoFundsOn;
}

// 0 stands for a target that cannot be read; the callers take it as having no transaction to edit.
int32_t TransactionOf(uint32_t id) {
  TargType target;
  return target.ReadThis(id) ? target.GetTransNum() : 0;
}

}  // namespace

void LXBpPayment::StoreInstruction() {
  // An instruction of type 2 is not stored, though HandleRecordInApp still answers 1 for it.
  if (GetTxType() != 2) VEBOnlineInstruction::Put(this);
}

// A recorded instruction is only stored. An answered one goes through the register first and is
// stored after that has succeeded, so a result of 0 means that nothing was stored here.
short LXBpPayment::HandleRecordInApp(INSTRUCTION_STATE state, int64_t /*extra*/) {
  if (state != INSTRUCTION_RECORDED && state != INSTRUCTION_ANSWERED) return 0;
  if (state == INSTRUCTION_RECORDED) {
    StoreInstruction();
    return 1;
  }
  uint32_t registerId = GetTxRegisterIDFrom();
  if (GetCurrentRsStatus() != kEBStatusOk) {
    // Refused: the register stays as it is; a stop payment asked for is withdrawn, also one
    // the user asked for in the register, so a refused cancellation is not sent again and
    // again.
    if (m_bCancel || GetTxAction() == INSTRUCTION_CANCEL) {
      TargType target;
      if (target.ReadThis(registerId)) OnlinePayment(&target).UndoStopPayment();
      m_bCancel = 0;
    }
    return 0;
  }
  char action = GetTxAction();
  // Without a register id there is no type to ask for; 0 then leads to the report of an unrecorded
  // payment, unless a lock is already held.
  uint16_t bits = registerId == kNoRegisterID ? uint16_t{0}
                                              : VEBBillPay(nullptr).GetTxElectronicType(registerId);
  short result = 0;
  // The register is taken to know the payment when a lock was already set, when the type is
  // exactly kTxTypeAtBank, or when it has a bit of kTxTypePending. Any other type is reported by
  // an alert and not written to the register.
  if (!m_pTransLock &&
      (registerId == kNoRegisterID || (bits != kTxTypeAtBank && !(bits & kTxTypePending)))) {
    result = ReportUnrecordedPayment();
  } else {
    // Holds a lock only if it was taken here. A lock that was set before the call is used but
    // stays with its owner.
    std::unique_ptr<TransLock> own;
    if (!m_pTransLock) {
      LockReturnInfoType lock;
      own.reset(TransLock::AcquireLock(&lock, 1, static_cast<int32_t>(registerId), -2, 0, 0));
      m_pTransLock = own.get();
    }
    // No lock, no change: the result 0 also keeps the instruction from being stored below.
    if (!m_pTransLock) {
      result = 0;
    } else if (GetTxType() == 2) {
      result = 1;
    } else if (action == INSTRUCTION_ADD || action == INSTRUCTION_MODIFY) {
      result = RecordInRegister();
    } else if (action == INSTRUCTION_CANCEL) {
      result = VoidRegisterPayment();
    } else {
      result = 1;
    }
    // A payment can be accepted and still not be paid. With an add and kPrcCodeFailedOn,
    // RecordInRegister first marks it sent, then RecordBankStopped marks it stopped, and the
    // second result replaces the first. A cancellation is left out because VoidRegisterPayment has
    // already stopped or voided the payment.
    if (result && action != INSTRUCTION_CANCEL && BankDidNotPay(GetPaymentPrcCode().code))
      result = RecordBankStopped();
    if (own) {
      // The member is cleared before the lock is freed, so that it does not point to a lock that
      // is gone.
      m_pTransLock = nullptr;
      own.reset();
    }
  }
  if (result == 0) return 0;
  StoreInstruction();
  return 1;
}

// Changes the transaction in the edit buffer only; RecordInRegister has to record it afterwards.
// The bank's date model decides which of the two dates goes where.
void LXBpPayment::UpdateRegisterDates(TransTag& trans) {
  uint32_t bid = 0;
  OEString user;
  // An instruction that gives no bank id falls back on the bank of its account.
  if (!GetBidAndUserID(bid, user)) bid = CAccnt(m_accountRecNum).GetOnlineBankID();
  DateType32 payment = HostDate(GetPaymentDate());
  DateType32 processing = HostDate(GetPaymentPrcDate());
  MasterType* master = trans.GetMaster();
  DateType32 date = master->GetDate();
  switch (OnlinePayment::GetPaymentDateModel(bid)) {
    case kPmtDateModelSingleDate:
      // A delivery date already in the register keeps the register's date. Otherwise processing
      // goes before payment: with payment 3/10 and processing 3/12 the date becomes 3/12, and
      // without a processing date 3/10.
      if (master->GetDeliveryDate().IsNull()) date = processing.IsNull() ? payment : processing;
      break;
    case kPmtDateModelDateAsGiven:
      date = processing;
      break;
    case kPmtDateModelTwoDates:
      date = processing;
      master->SetDeliveryDate(payment);
      break;
    case kPmtDateModelTwoDatesBankLead: {
      date = payment;
      const OEBillPayMessageSetV1* profile = EBCache::GetBillPayProfileForBID(bid);
      DateType32 delivery = payment;
      // Counts the bank's lead days forward from the payment date. With two days and a payment on
      // Monday the delivery is Wednesday, if both days are business days. Without a profile it is
      // the payment date itself, and an invalid date ends the loop at once.
      for (int16_t n = profile ? profile->GetDaysWith() : 0; n > 0 && delivery.IsValid(); --n)
        delivery = NextBusinessDay(delivery);
      master->SetDeliveryDate(delivery);
      break;
    }
    default:
      // Under any other model the register keeps all its dates.
      return;
  }
  if (!date.IsValid()) return;  // the bank gave no date to take
  master->SetDate(date);
  // The targets carry the date as well as the master, so each is set to the same one; a null
  // target ends the loop.
  for (short i = 0; TargType* t = trans.GetTargetByIndex(i); ++i) t->SetDate(date);
}

// Fills an edit buffer from the register, locks it, changes it and records it. The payment's
// transaction lock must already be held.
short LXBpPayment::RecordInRegister() {
  if (!m_pTransLock) return 0;
  int32_t number = TransactionOf(GetTxRegisterIDFrom());
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return 0;
  LockReturnInfoType lock;
  short result = 0;
  // The order counts: each step needs the one before it, and the first that fails skips the rest
  // and leaves result at 0.
  if (number && FillTEditBuffer(edit, number, 1, 0) && LockTEditForEditing(edit, &lock) &&
      TEditGetInternalLocks(edit, &lock)) {
    TransTag* trans = edit->GetTrans();
    TargType* head = trans->GetTargetByIndex(0);
    // A modification keeps the online state and the check number already in the register and takes
    // only the dates.
    if (head && GetTxAction() != INSTRUCTION_MODIFY) {
      head->SetOnlineState(kOnlineStateSent);
      // OFX banks give the check number as text, which is cut to its last 11 characters; for other
      // banks the number is written out.
      if (IsBankOFX()) {
        head->SetDocument(KeptCheckText(GetCheckNumString().c_str()).c_str());
      } else {
        head->SetDocument(std::to_string(GetCheckNumber()).c_str());
      }
    }
    UpdateRegisterDates(*trans);
    // A register the company file refuses to write leaves the answer to be taken again.
    result = head && TransTag::Record(trans, edit, 1, nullptr) ? 1 : 0;
    TEditReleaseInternalLocks(edit);
  }
  // Reached also when filling or locking failed, so the buffer is given back on every path after
  // its allocation.
  TEditReleaseAllLocks(edit);
  FreeTEdit(edit);
  return result;
}

// Has two outcomes: with m_bCancel set the payment is marked stopped and keeps its amounts,
// otherwise it is cleared, marked void and given a memo.
short LXBpPayment::VoidRegisterPayment() {
  int32_t number = TransactionOf(GetTxRegisterIDFrom());
  CTransaction* trans =
      number ? CTransaction::Create(number, new TXNConfirm(), 1, 0, kRecordFlags) : nullptr;
  if (!trans) return 0;
  LockReturnInfoType lock;
  // Even when the edit cannot begin, the transaction has to be released before leaving.
  if (trans->BeginEdit(&lock) < 0) {
    trans->Release();
    return 0;
  }
  if (m_bCancel) {
    // The user's own stop payment: the payment is stopped, its amounts kept.
    trans->SetStatus(kTransStatusStopped);
    m_bCancel = 0;
  } else {
    trans->Clear();
    trans->SetStatus(kTransStatusVoid);
    Util::TString memo =
        GetIndString(GetOnlineInstance(), StringList::kUnsendablePayments, kEntryVoidMemo);
    trans->SetMemo(memo.c_str());
  }
  // Only a payment that was saved void counts as voided.
  short result = trans->Check() >= 0 && trans->Save() >= 0 ? 1 : 0;
  trans->EndEdit();
  trans->Release();
  return result;
}

// Files a payment alert with the session's summary and the module's alert list, which owns it
// from here (it is freed when there is no list).
static void FilePaymentAlert(OLBAlert* alert) {
  // Summary and list may each be missing. The alert is counted whenever there is a summary, also
  // when it is then freed for want of a list.
  if (OnlineSummary* summary = SessionSummary()) summary->AddPaymentAlert();
  if (OLBAlerts* alerts = ModuleAlerts()) {
    alerts->AddAlert(alert, true);
  } else {
    delete alert;
  }
}

// Marks the register payment stopped, takes the at-bank mark from the instruction and tells the
// user in an alert, in that order.
short LXBpPayment::RecordBankStopped() {
  uint32_t registerId = GetTxRegisterIDFrom();
  int32_t number = TransactionOf(registerId);
  CTransaction* trans =
      number ? CTransaction::Create(number, new TXNConfirm(), 1, 0, kRecordFlags) : nullptr;
  if (!trans) return 0;
  LockReturnInfoType lock;
  if (trans->BeginEdit(&lock) < 0) {
    trans->Release();
    return 0;
  }
  // Stopped, not voided: the amounts stay until the user settles the payment.
  short result =
      trans->SetStatus(kTransStatusStopped) >= 0 && trans->Check() >= 0 && trans->Save() >= 0 ? 1
                                                                                              : 0;
  trans->EndEdit();
  trans->Release();
  // The alert says that the payment is marked stopped, so it is filed only once the save has
  // succeeded.
  if (!result) return 0;
  // Removes the at-bank bits and keeps the others. It is done before HandleRecordInApp stores the
  // instruction, so the stored one has the new type.
  SetTxType(static_cast<uint16_t>(GetTxType() & ~kTxTypeAtBank));
  uint32_t bid = 0;
  OEString user;
  GetBidAndUserID(bid, user);
  std::string amount = MoneyText(GetAmount());
  std::string payee =
      GetStandardName().IsEmpty() ? GetPayeeName().c_str() : GetStandardName().c_str();
  // The last wording stands for the one code of BankDidNotPay not named here. A code added there
  // needs its own wording, or it would be told as insufficient funds.
  std::string why = GetPaymentPrcCode().code == kPrcCodeCanceledOn ? "was canceled"
                    : GetPaymentPrcCode().code == kPrcCodeFailedOn ? "failed"
                                                                   : "was not sent due to "
                                                                     "insufficient funds";
  OEDateTime on = GetPaymentPrcDate();
  // Stays empty without a valid processing date, so the sentence then reads "failed." and not
  // "failed on 3/12/2024."
  char date[40] = "";
  if (on.IsValid())
    std::snprintf(date, sizeof date, " on %d/%d/%d", on.GetMonth(), on.GetDay(), on.GetYear());
  auto* alert = new OLBPmtModAlert(
      bid, user, registerId, ("Status change for payment of $" + amount + " to " + payee).c_str(),
      ("Your financial institution reports that the online banking payment of $" + amount + " to " +
       payee + " " + why + date +
       ". The payment is marked stopped in your data file; send it again or record how it "
       "was paid.")
          .c_str());
  FilePaymentAlert(alert);
  return 1;
}

// Tells the user of a payment the register does not show as sent, and changes nothing in the
// register. The result 1 lets the caller store the instruction, also where no alert was needed.
short LXBpPayment::ReportUnrecordedPayment() {
  if (!IsBankOFX()) return 0;
  uint32_t bid = 0;
  OEString user;
  GetBidAndUserID(bid, user);
  SetDoSummary(0);
  // A modification is accepted without an alert.
  if (GetTxAction() == INSTRUCTION_MODIFY) return 1;

  // "0" stands for no check number; the phrase about it is then left out of the texts.
  std::string check =
      GetCheckNumString().IsEmpty() ? std::string("0") : KeptCheckText(GetCheckNumString().c_str());
  std::string checkPhrase = check != "0" ? ", check number " + check : std::string();
  std::string amount = MoneyText(GetAmount());
  std::string payee =
      GetStandardName().IsEmpty() ? GetPayeeName().c_str() : GetStandardName().c_str();
  std::string text = "An online banking payment of $" + amount + " to " + payee;
  switch (GetPaymentPrcCode().code) {
    case kPrcCodeNoFundsOn:
      text += checkPhrase + ", was not sent due to insufficient funds. ";
      break;
    case kPrcCodeFailedOn:
      text += checkPhrase + ", failed. ";
      break;
    case kPrcCodeCanceledOn:
      text += checkPhrase + ", was not sent because it was canceled. ";
      break;
    default: {
      // Any other code means the bank holds the payment. In processing state 0 the text reads "was
      // recorded at your financial institution for processing on 3/12/2024, check number 104."
      text += " was recorded at your financial institution";
      if (GetProcessingState() == 0) text += " for processing";
      OEDateTime date = GetPaymentDate();
      char on[40];
      std::snprintf(on, sizeof on, " on %d/%d/%d", date.GetMonth(), date.GetDay(), date.GetYear());
      text += on + checkPhrase + ". ";
      break;
    }
  }
  if (GetProcessingState() == 0 || GetProcessingState() == 2) {
    LXBpPayment known;
    // A payment that can already be loaded by its server id gets no alert in states 0 and 2; in
    // other states the alert is filed regardless.
    if (known.LoadPaymentByServerID(GetServerID())) return 1;
  }
  uint32_t registerId = GetTxRegisterIDFrom();
  TargType target;
  // The tests run in this order because account and amount can be compared only after the target
  // has been read. The register's amount may be negative, so -2500 cents there matches a payment
  // of 2500.
  bool unrecorded = registerId == kNoRegisterID || !target.ReadThis(registerId) ||
                    target.GetAccnt() != GetAccountFrom() ||
                    BalAbs(target.GetAmount()).ToCents() != GetAmount();
  OLBAlert* alert = nullptr;
  if (unrecorded) {
    alert = new OLBPmtAlert(
        bid, user, ("Unrecorded payment of $" + amount + " to " + payee + checkPhrase).c_str(),
        (text + "However, this transaction was not found in your data file. "
                "Please make sure your records are up-to-date.")
            .c_str());
  } else {
    // This alert also takes the register id, since the payment was found there with the same
    // account and amount.
    alert = new OLBPmtModAlert(
        bid, user, registerId, ("Status change for payment of $" + amount + " to " + payee).c_str(),
        (text + "This transaction is in your data file, but needs to be updated to reflect this.")
            .c_str());
  }
  FilePaymentAlert(alert);
  return 1;
}
