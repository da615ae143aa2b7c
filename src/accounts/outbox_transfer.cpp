// The transfer of the outbox: an online transfer between two accounts of one bank, from its
// register transaction.
#include <memory>

#include "host/formlib.h"

#include "accounts/account_queries.h"
#include "accounts/outbox_items.h"
#include "accounts/outbox_messages.h"
#include "core/module_queries.h"
#include "payments/online_payment.h"
#include "payments/payment_instructions.h"

namespace {

// Handles one register transfer as an outbox item: its line of text, its tick, its lock, its way
// into the send queue and its deletion. The item works on m_target, which ReadTransaction fills
// and the other methods rely on, and m_locks holds the lock that goes with the tick. Whether the
// transfer is pending, that is sent but not confirmed, decides what ToggleSelected and Delete
// allow.
constexpr short kTexts = 102;
constexpr short kQuestions = 106;
constexpr short kEntryTransfer = 10;
constexpr short kTitleOverride = 33;
constexpr short kTextOverride = 34;
constexpr int32_t kWarnUnconfirmed = 883;

}  // namespace

void XferOutboxListItem::GetListText(char* out) {
  char amount[kMoneyTextSize] = {};
  // The amount is shown without its sign, because the two account names already tell the
  // direction.
  Money2Str(amount, m_target.GetAmount(), kMoneyAbsolute);
  CAccnt from(m_target.GetAccnt());
  CAccnt to(m_target.GetOtherAccnt());
  FormatOutboxText(out, kTexts, kEntryTransfer, amount, from.GetName().c_str(),
                   to.GetName().c_str());
}

// Reads the transaction by its number into the item's own target, so the item does not depend on
// the source object afterwards.
void XferOutboxListItem::ReadTransaction(const TargType& source) {
  m_target.Read(source.GetThisTarg(), 0, source.GetType());
}

void XferOutboxListItem::Edit(char* /*bankName*/) {
  EditTrans(m_target.GetThisTarg(), m_target.GetType());
}

bool XferOutboxListItem::AcquireLock(LockReturnInfoType* result) {
  return m_locks.Acquire(m_target, result);
}

bool XferOutboxListItem::AcquireInternalLocks(LockReturnInfoType* result) {
  return m_locks.AcquireInternal(m_target, result);
}

void XferOutboxListItem::ToggleSelected() {
  bool pending = OnlinePayment(&m_target).IsTransPending();
  // Unticking gives the lock back and needs no new one. A pending transfer does not take this way,
  // so it cannot be unticked.
  if (!pending && m_selected) {
    ReleaseLock();
    m_selected = 0;
    return;
  }
  LockReturnInfoType result;
  AcquireLock(&result);
  switch (result.lockState) {
    case kLockStateGranted:
      // A transfer sent and not yet confirmed stays ticked.
      if (!pending) {
        // A ticked transfer that is not pending has returned above, so at this point the tick goes
        // from 0 to 1.
        m_selected = m_selected ? 0 : 1;
      } else if (!m_selected) {
        m_selected = 1;
      }
      break;
    case kLockStateInUse:
      new DelayedTransInUseMsg(WhoHasTheLock(result).c_str());  // the host owns it from here
      break;
    case kLockStateChanged:
    case kLockStateDeleted:
      new DelayedOutboxItemLockedMsg(result, m_target.GetThisTarg());
      break;
    default:
      break;
  }
}

void XferOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  // The unique pointer owns the transfer until every check has passed; release then hands it over,
  // so that it is not destroyed twice.
  auto transfer = std::make_unique<LXBOlXfer>(&m_target);
  if (m_target.IsBlank() || !CAccnt(m_target.GetAccnt()).IsValid() ||
      !CAccnt(m_target.GetOtherAccnt()).IsValid() || m_target.GetAmount().IsEmpty())
    return;  // nothing to send: the transfer goes with its object
  OnlineQ::AddIntraXferItem(sendQ, transfer.release());  // the queue owns it from here
}

void XferOutboxListItem::Delete() {
  // A pending transfer is not deleted from the register on this path. After the override and a
  // Yes, its instruction is marked answered and stored; without them nothing changes.
  if (OnlinePayment(&m_target).IsTransPending()) {
    // Sent and unconfirmed at an OFX bank: only support may lift the restriction.
    LXWarnMsgO(kWarnUnconfirmed);
    if (SupportOverrideRequested("XferOutboxListItem::Delete") &&
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), kQuestions, kTitleOverride,
                                           kTextOverride, 0, false) == 1) {
      LXBOlXfer transfer(&m_target);
      transfer.SetTxState(OnlineInstruction::INSTRUCTION_ANSWERED);
      transfer.SetTxAction(OnlineInstruction::INSTRUCTION_ADD);
      VEBXfer(nullptr).Put(&transfer);
    }
    return;
  }
  // The item's own lock is given back before the edit buffer takes its locks on the same
  // transaction.
  ReleaseLock();
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return;
  // The deletion needs both a filled buffer and its lock. If either fails the transaction stays,
  // and the buffer is freed all the same.
  if (FillTEditBuffer(edit, m_target.GetTransNum(), 1, m_target.GetType()) &&
      LockTEditForEditing(edit, nullptr)) {
    DeleteTrans(edit);
    TEditReleaseAllLocks(edit);
  }
  FreeTEdit(edit);
}
