// What a transfer's instruction does with the bank's answers the engine records: the register
// transfer dated and marked sent, a register transfer made for one the bank made, or an alert
// for a transfer the register lacks.
#include <cstdio>
#include <memory>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/sessions.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/diagnostics.h"

#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/payment_instructions.h"
#include "payments/send_sessions.h"

namespace {

constexpr size_t kDocumentLength = 20;
// The memo of a transfer the bank made, as the host's lists name it.
constexpr char kMadeByBankMemo[] = "Online transfer made by your financial institution";

DateType32 HostDate(const OEDateTime& date) {
  if (!date.IsValid()) return NullDate();
  return DateType32(date.GetMonth(), date.GetDay(), date.GetYear());
}

bool Accepted(EBStatus status) {
  return status == kEBStatusXferScheduled || status == kEBStatusXferPosted ||
         status == kEBStatusXferAccepted;
}

bool BankIsOFX(int32_t account) {
  const char* bank = EBCache::MapBIDToBankName(CAccnt(account).GetOnlineBankID());
  return bank && EBCache::IsBankOFX(bank);
}

struct FreeEdit {
  void operator()(TEditTag* edit) const { FreeTEdit(edit); }
};

}  // namespace

short LXBOlXfer::HandleRecordInApp(INSTRUCTION_STATE state, int64_t extra) {
  EBStatus status = GetCurrentRsStatus();
  uint32_t registerId = GetTxRegisterIDFrom();
  uint16_t bits =
      registerId == kNoRegisterID ? uint16_t{0} : VEBXfer(nullptr).GetTxElectronicType(registerId);
  if (state == INSTRUCTION_RECORDED) {
    if (bits & kTxTypeAtBank) return StoreInstruction(state, extra);
    return UpdateRegisterTransfer(state) ? StoreInstruction(state, extra) : short{0};
  }
  if (state != INSTRUCTION_ANSWERED || !Accepted(status)) return 0;
  char action = GetTxAction();
  const char* unexpected = action == INSTRUCTION_MODIFY   ? "anAction != INSTRUCTION_MODIFY"
                           : action == INSTRUCTION_CANCEL ? "anAction != INSTRUCTION_CANCEL"
                           : action == 2                  ? "anAction != INSTRUCTION_BILLING_DEBIT"
                                                          : nullptr;
  if (unexpected) {
    if (!Util::GetOps().Verify(false, LX_HERE, unexpected)) return 0;
    return StoreInstruction(state, extra);
  }
  if (action != INSTRUCTION_ADD) return StoreInstruction(state, extra);
  short result = !m_bFromRegister && registerId == kNoRegisterID ? ReportUnrecordedTransfer()
                                                                 : UpdateRegisterTransfer(state);
  return result ? StoreInstruction(state, extra) : short{0};
}

short LXBOlXfer::UpdateRegisterTransfer(INSTRUCTION_STATE state) {
  if (GetCurrentRsStatus() == kEBStatusNothingToRecord) return 0;
  uint32_t registerId = GetTxRegisterIDFrom();
  if (registerId == kNoRegisterID) return CreateRegisterTransfer();
  TargType target;
  if (!target.ReadThis(registerId)) return 0;
  std::unique_ptr<TEditTag, FreeEdit> edit(AllocTEdit(1));
  if (!edit) return 0;
  if (!FillTEditBuffer(edit.get(), target.GetTransNum(), 1, 0)) return 0;
  LockReturnInfoType lock;
  if (!LockTEditForEditing(edit.get(), &lock)) return 0;
  TransTag* trans = edit->GetTrans();
  bool recorded = false;
  if (TEditGetInternalLocks(edit.get(), &lock)) {
    TargType* head = trans->GetTargetByIndex(0);
    if (head && state == INSTRUCTION_ANSWERED) {
      head->SetDocument(BankIsOFX(head->GetAccnt()) ? "OXfr" : GetTransUID().c_str());
      DateType32 posted = HostDate(GetPostingDate());
      if (posted.IsValid()) {
        trans->GetMaster()->SetDate(posted);
        for (short i = 0; TargType* t = trans->GetTargetByIndex(i); ++i) t->SetDate(posted);
      }
      head->SetOnlineState(kOnlineStateSent);
    }
    recorded = head && TransTag::Record(trans, edit.get(), 1, nullptr) != 0;
    TEditReleaseInternalLocks(edit.get());
  }
  TEditReleaseAllLocks(edit.get());
  // A transfer the company file did not take is recorded again with the next answer.
  return recorded ? 1 : 0;
}

short LXBOlXfer::CreateRegisterTransfer() {
  CAccnt to(GetAccountTo(), 1);
  CAccnt from(GetAccountFrom(), 1);
  if (!to.IsValid() || !from.IsValid()) return 0;
  std::unique_ptr<TEditTag, FreeEdit> edit(AllocTEdit(1));
  if (!edit) return 0;
  edit->SetView(kViewTransfer);
  LockTEditForEditing(edit.get(), nullptr);
  DateType32 posted = HostDate(GetPostingDate());
  edit->SetDate(posted.IsValid() ? posted : GetSystemDate());
  if (!edit->SetTotTargets(2)) return 0;
  BalType amount = BalType::FromCents(GetAmount());
  TargType* first = edit->GetTarget(0);
  first->SetAccnt(to.GetRecNum());
  first->SetAllAmounts(amount);
  first->SetDocument(std::string(GetServerID().c_str()).substr(0, kDocumentLength).c_str());
  first->SetStrMemo(kMadeByBankMemo);
  first->SetDate(edit->GetTrans()->GetDate());
  first->SetOnlineState(kOnlineStateSent);
  TargType* second = edit->GetTarget(1);
  second->SetAccnt(from.GetRecNum());
  second->SetAllAmounts(BalNegate(amount));
  second->SetDate(edit->GetTrans()->GetDate());
  bool recorded = TransTag::Record(edit->GetTrans(), edit.get(), 1, nullptr) != 0;
  TEditReleaseAllLocks(edit.get());
  if (recorded) SetTxRegisterIDFrom(edit->GetTarget(0)->GetThisTarg());
  return recorded ? 1 : 0;
}

short LXBOlXfer::StoreInstruction(INSTRUCTION_STATE /*state*/, int64_t /*extra*/) {
  // Nothing to record, or a transfer without a register transaction: nothing to store under.
  if (GetCurrentRsStatus() == kEBStatusNothingToRecord || GetTxRegisterIDFrom() == kNoRegisterID)
    return 1;
  return VEBOnlineInstruction::Put(this) ? 1 : 0;
}

short LXBOlXfer::ReportUnrecordedTransfer() {
  uint32_t bid = 0;
  OEString user;
  GetBidAndUserID(bid, user);
  SetDoSummary(0);
  if (GetTxAction() != INSTRUCTION_ADD) return 1;
  uint32_t registerId = GetTxRegisterIDFrom();
  TargType target;
  bool unrecorded = registerId == kNoRegisterID || !target.ReadThis(registerId) ||
                    target.GetAccnt() != GetAccountFrom() ||
                    BalAbs(target.GetAmount()).ToCents() != GetAmount();
  if (!unrecorded) return 1;
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, BalType::FromCents(GetAmount()), kMoneyNoGrouping);
  OEDateTime posted = GetPostingDate();
  char on[40];
  std::snprintf(on, sizeof on, "%d/%d/%d", posted.GetMonth(), posted.GetDay(), posted.GetYear());
  std::string text = std::string("An online transfer of $") + amount + " from " +
                     CAccnt(GetAccountFrom()).GetName().c_str() + " account to " +
                     CAccnt(GetAccountTo()).GetName().c_str() +
                     " was recorded at your financial institution on " + on +
                     ". However, this transaction is not in your data file. Please make sure "
                     "your records are up-to-date.";
  auto* alert =
      new OLBPmtAlert(bid, user, "A transfer has happened. Check your records.", text.c_str());
  if (OnlineSummary* summary = RunningSessionSummary()) summary->AddTransferAlert();
  if (OLBAlerts* alerts = ModuleAlerts()) {
    alerts->AddAlert(alert, true);  // the alert list owns it from here
  } else {
    delete alert;
  }
  return 1;
}
