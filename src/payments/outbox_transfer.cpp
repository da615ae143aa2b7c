// The transfer of the outbox: an online transfer between two accounts of one bank, from its
// register transaction.
#include <memory>

#include "host/formlib.h"

#include "accounts/account_queries.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_messages.h"
#include "payments/payment_instructions.h"

namespace {

constexpr short kEntryTransfer = 10;
constexpr short kTitleOverride = 33;
constexpr short kTextOverride = 34;
constexpr int32_t kWarnUnconfirmed = 883;

}  // namespace

void XferOutboxListItem::GetListText(char* out) {
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, m_target.GetAmount(), kMoneyAbsolute);
  CAccnt from(m_target.GetAccnt());
  CAccnt to(m_target.GetOtherAccnt());
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryTransfer, amount, from.GetName().c_str(),
                   to.GetName().c_str());
}

void XferOutboxListItem::Edit(char* /*bankName*/) {
  EditTrans(m_target.GetThisTarg(), m_target.GetType());
}

void XferOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  auto transfer = std::make_unique<LXBOlXfer>(&m_target);
  if (m_target.IsBlank() || !CAccnt(m_target.GetAccnt()).IsValid() ||
      !CAccnt(m_target.GetOtherAccnt()).IsValid() || m_target.GetAmount().IsEmpty())
    return;  // nothing to send: the transfer goes with its object
  OnlineQ::AddIntraXferItem(sendQ, transfer.release());  // the queue owns it from here
}

void XferOutboxListItem::Delete() {
  if (OnlinePayment(&m_target).IsTransPending()) {
    // Sent and unconfirmed at an OFX bank: only support may lift the restriction.
    LXWarnMsgO(kWarnUnconfirmed);
    if (SupportOverrideRequested("XferOutboxListItem::Delete") &&
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                           kTitleOverride, kTextOverride, 0, false) == 1) {
      LXBOlXfer transfer(&m_target);
      transfer.SetTxState(OnlineInstruction::INSTRUCTION_ANSWERED);
      transfer.SetTxAction(OnlineInstruction::INSTRUCTION_ADD);
      VEBXfer(nullptr).Put(&transfer);
    }
    return;
  }
  ReleaseLock();
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return;
  if (FillTEditBuffer(edit, m_target.GetTransNum(), 1, m_target.GetType()) &&
      LockTEditForEditing(edit, nullptr)) {
    DeleteTrans(edit);
    TEditReleaseAllLocks(edit);
  }
  FreeTEdit(edit);
}
