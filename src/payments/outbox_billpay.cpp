// The bill payment of the outbox: a payment, its cancellation or its status inquiry, from its
// register transaction. The engine groups the payments of a send by paying account.
#include "host/formlib.h"
#include "host/olengine/instructions.h"
#include "host/olengine/queues.h"
#include "host/toollib/dates.h"
#include "host/toollib/memory_failures.h"
#include "host/toollib/money.h"
#include "host/utilcore/diagnostics.h"

#include "accounts/account_queries.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/mail_views.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/outbox_messages.h"
#include "payments/payment_instructions.h"

namespace {

constexpr short kEntryPayment = 22;
constexpr short kEntryCancel = 52;
constexpr short kEntryInquiry = 82;
constexpr short kTitleDeleteInquiry = 13;
constexpr short kTextDeleteInquiry = 14;
constexpr short kTitleDeleteCancel = 15;
constexpr short kTextDeleteCancel = 16;
constexpr short kTitleSendWhileEditing = 23;
constexpr short kTextSendWhileEditing = 24;
constexpr short kTitleOverride = 33;
constexpr short kTextOverride = 34;
constexpr int32_t kWarnUnconfirmed = 883;

// The edit buffer is freed whether or not it could be filled, and the transaction is deleted only
// when it was. A failure is not reported to the caller.
void DeleteTransaction(const TargType& target) {
  TEditTag* edit = AllocTEdit(1);
  if (!edit) return;
  if (FillTEditBuffer(edit, target.GetTransNum(), 1, target.GetType())) DeleteTrans(edit);
  FreeTEdit(edit);
}

// Lists of another class fail the cast and are skipped. With lists for accounts 5 and 9, asking
// for 9 returns the second and asking for 12 returns null, on which AddItemToSendQ makes a new
// list.
LXBillPayList* ListOfAccount(NPCBillPay* billPay, int32_t account) {
  for (short i = 0; i < billPay->NumBillPayLists(); ++i) {
    auto* list = dynamic_cast<LXBillPayList*>(billPay->GetBillPayList(i));
    if (list && list->GetAccountRecNum() == account) return list;
  }
  return nullptr;
}

}  // namespace

short BillPaymentOutboxListItem::GetItemKind() {
  OnlinePayment rules(&m_target);
  // A cancellation wins over an inquiry when both apply. With m_cancel set, the item counts as a
  // cancellation without the store being asked.
  if (m_cancel || rules.IsStopPaymentPending()) return kItemCancelPayment;
  if (rules.IsPaymentInquiry()) return kItemPaymentInquiry;
  return kItemPayment;
}

void BillPaymentOutboxListItem::GetListText(char* out) {
  // When the account has no online bank name, out is left as the caller passed it.
  if (!OnlineBankNameOf(CAccnt(m_target.GetAccnt()))) return;
  OnlinePayment rules(&m_target);
  short entry = kEntryPayment;
  if (rules.IsStopPaymentPending()) {
    entry = kEntryCancel;
  } else if (rules.IsPaymentInquiry()) {
    entry = kEntryInquiry;
  }
  char amount[kMoneyTextSize] = {};
  char date[kDateTextSize] = {};
  Money2Str(amount, m_target.GetAmount(), kMoneyAbsolute);
  DateToString(date, m_target.GetDate(), 2);
  CName payee(m_target.GetName());
  FormatOutboxText(out, StringList::kOnlineTexts, entry, payee.GetName().c_str(), amount, date);
}

void BillPaymentOutboxListItem::Edit(char* bankName) {
  OnlinePayment rules(&m_target);
  // The inquiry is tested first, so a payment with both requests waiting opens its inquiry. Only a
  // payment with neither reaches the register's editor.
  if (rules.IsPaymentInquiry()) {
    DisplayPaymentInquiryForPayment(bankName, &m_target);
  } else if (rules.IsStopPaymentPending()) {
    LXWarnMsgO(nullptr, LX_HERE, "Cancel payments can not be edited", false);
  } else {
    EditTrans(m_target.GetThisTarg(), m_target.GetType());
  }
}

void BillPaymentOutboxListItem::ToggleWhenLocked(bool pending) {
  // The base class handles every case but a ticked item that is pending.
  if (!pending || !m_selected) {
    RegisterOutboxListItem::ToggleWhenLocked(pending);
    return;
  }
  // A sent payment stays ticked; only its inquiry may be taken back.
  LXBpPayment stored;
  // The stored instruction is examined only after a successful read; if the read fails, the tick
  // stays.
  if (VEBOnlineInstruction::Get(m_target.GetThisTarg(), &stored, 0) != 0 && stored.IsInquiry())
    m_selected = 0;
}

void BillPaymentOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  if (!sendQ) return;
  NPCBillPay* billPay = sendQ->GetNPCBpObject();
  if (!billPay) billPay = SendQ::CreateNPCBpObject(sendQ);
  if (!billPay) MemFailAbort();
  // Payments of one account share a list. Sending from accounts 5, 9 and 5 creates two lists, and
  // the third payment joins the first.
  LXBillPayList* list = ListOfAccount(billPay, m_target.GetAccnt());
  if (!list) {
    CAccnt account(m_target.GetAccnt());
    list = new LXBillPayList(account);
    billPay->AddBillPayList(list);  // the bill-pay object owns it from here
  }
  // A register window holding this transaction: its edits are lost unless the user keeps them.
  TransFormTag* form = FindTransactionForm(m_target.GetType());
  // The form is found by transaction type, so the number is compared as well: a window showing
  // another transaction of that type is left alone.
  if (form && GetTransactionFormNumber(form) == m_target.GetTransNum()) {
    // The question is put only when the save call returns nonzero. Any answer but 1 leaves before
    // the payment is inserted, so nothing of it is sent.
    if (TransactionFormSaveNClose(form) &&
        MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                           kTitleSendWhileEditing, kTextSendWhileEditing, 1,
                                           false) != 1)
      return;
    TransactionFormAbort(form);
  }
  list->InsertInstruction(new LXBpPayment(&m_target, m_locks.GetTransLock(), m_cancel), 0);
  // The count is read after the insertion and turned into a zero-based index: with three
  // instructions in the list, 2 is passed. Swapping the two statements would pass the wrong index.
  SendQ::AddBillPayItem(sendQ, list, static_cast<short>(list->GetNumInstructions() - 1));
}

// A waiting stop or inquiry is what gets deleted, not the payment: those branches withdraw the
// request and return, leaving the register transaction in place. If the user declines, the lock is
// kept too.
void BillPaymentOutboxListItem::Delete() {
  OnlinePayment rules(&m_target);
  if (rules.IsStopPaymentPending()) {
    if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                           kTitleDeleteCancel, kTextDeleteCancel, 1, false) == 1) {
      rules.UndoStopPayment();
      ReleaseLock();
    }
    return;
  }
  if (rules.IsPaymentInquiry()) {
    if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                           kTitleDeleteInquiry, kTextDeleteInquiry, 1,
                                           false) == 1) {
      rules.UndoPaymentInquiry();
      ReleaseLock();
    }
    return;
  }
  // IsTransPending is also false when the bank is unknown or not served over OFX, so such payments
  // are deleted here without a further question.
  if (!rules.IsTransPending()) {
    ReleaseLock();
    DeleteTransaction(m_target);
    return;
  }
  // Sent and unconfirmed at an OFX bank: only support may lift the restriction.
  LXWarnMsgO(kWarnUnconfirmed);
  // Both the support request and the user's answer of 1 are needed, and the question comes only
  // after the request is granted. Even then the register transaction is not deleted; only the
  // engine's instruction is rewritten.
  if (SupportOverrideRequested("BillPaymentOutboxListItem::Delete") &&
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kTitleOverride, kTextOverride, 0, false) == 1) {
    // Built anew from the register target under the transaction lock, which this path has not
    // released. Its state and action must be set before Put stores it.
    LXBpPayment payment(&m_target, m_locks.GetTransLock(), 0);
    payment.SetTxState(OnlineInstruction::INSTRUCTION_ANSWERED);
    payment.SetTxAction(OnlineInstruction::INSTRUCTION_ADD);
    VEBBillPay(nullptr).Put(&payment);
  }
}
