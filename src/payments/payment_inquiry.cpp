// Payment inquiries: what the inquiry window saves and the payment status it shows, the
// inquiry window (form 421) and the window of the bank's reply (form 423), with their openers.
#include "payments/payment_inquiry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"
#include "host/txnlib.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"
#include "payments/mail_records.h"
#include "payments/online_payment.h"
#include "payments/outbox_items.h"
#include "payments/payment_instructions.h"

namespace {

constexpr short kEntryCanceled = 97;
constexpr short kEntryScheduled = 98;
constexpr short kEntryWithdrawn = 117;
constexpr short kEntrySubject = 118;
constexpr size_t kAddressLength = 33;
constexpr size_t kSubjectLength = 70;

std::string Entry(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, entry).c_str();
}

// Only the first occurrence is replaced, and a text without the field comes back unchanged.
std::string Replaced(std::string text, const char* field, const std::string& value) {
  size_t at = text.find(field);
  if (at != std::string::npos) text.replace(at, std::strlen(field), value);
  return text;
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  return DateToString(text, date, 2);
}

// Cuts to the smaller of limit and size - 1, which leaves room for the closing zero: a limit of 33
// in a 20-byte field copies 19 characters. size must be at least 1, since size - 1 would wrap
// around at 0.
void Copy(char* out, size_t size, const std::string& text, size_t limit) {
  std::snprintf(out, size, "%s", text.substr(0, std::min(limit, size - 1)).c_str());
}

}  // namespace

// A canceled payment gets its own text at once. Otherwise the delivery date comes from the online
// instruction's due date, and then from the transaction, whose date wins when it is valid. A
// second date is named only when the delivery date differs from the payment's own date.
std::string PaymentInquiryStatus(const TargType& payment) {
  if (OnlinePayment::IsCanceledPayment(payment)) return Entry(kEntryCanceled);
  DateType32 delivery;
  LXBpPayment instruction;
  bool known = VEBOnlineInstruction::Get(payment.GetThisTarg(), &instruction, 65) == 1;
  if (known && instruction.GetDueDate().IsValid()) {
    const OEDateTime& due = instruction.GetDueDate();
    delivery = DateType32(due.GetMonth(), due.GetDay(), due.GetYear());
  }
  if (CTransaction* trans =
          CTransaction::Create(payment.GetMasterNum(), new TXNConfirm(), 1, 0, 0)) {
    DateType32 held = trans->GetTrans()->GetMaster()->GetDeliveryDate();
    if (held.IsValid()) delivery = held;
    trans->Release();
  }
  DateType32 paid = payment.GetDate();
  bool twoDates = delivery.IsValid() && delivery != paid;
  // The 2 is kPmtDateModelDateAsGiven. known is tested first because the bank is found through the
  // instruction's account, which can be relied on only when Get succeeded.
  bool withdrawalOnly =
      known && twoDates &&
      EBCache::GetPmtDateModel(EBCache::AcctRefToBPBID(instruction.GetAccountFrom())) == 2;
  std::string withdrawn = Entry(kEntryWithdrawn);
  if (withdrawalOnly) {
    // The entry may begin with a line break, which puts it on a line of its own when it fills %2
    // below; standing alone it must not open with an empty line.
    if (!withdrawn.empty() && withdrawn[0] == '\n') withdrawn.erase(0, 1);
    return Replaced(withdrawn, "%1", DateText(delivery));
  }
  std::string second = twoDates ? Replaced(withdrawn, "%1", DateText(paid)) : std::string();
  return Replaced(Replaced(Entry(kEntryScheduled), "%1", DateText(delivery)), "%2", second);
}

// Saving one kind of inquiry takes back the other: a plain one deletes the message given by
// messageId, and a message undoes the payment's plain inquiry. The result is 64 bits wide so that
// every 32-bit message id stays positive, apart from -1 for a failed save and 0 for a plain
// inquiry.
int64_t SavePaymentInquiry(const char* bankName, const TargType& payment,
                           const std::string& message, uint32_t messageId) {
  return Guarded(LX_HERE, "OLB::SavePaymentInquiry", int64_t{-1}, [&]() -> int64_t {
    TargType target = payment;
    OnlinePayment online(&target);
    if (message.empty()) {
      // A plain inquiry: the stored message, if any, gives way to it.
      if (messageId) DeleteMailRecord(kMailTypePaymentInquiry, messageId);
      online.MakePaymentInquiry();
      return 0;
    }
    if (online.IsPaymentInquiry()) online.UndoPaymentInquiry();
    PIMailOutboxListItem item;
    item.m_messageId = messageId;  // a stored message is saved again under its id
    Copy(item.m_to, sizeof item.m_to, bankName ? bankName : "", kAddressLength);
    item.m_payment = payment;
    std::string text = message;
    // back() is valid because an empty message has returned above. A text that already fills the
    // whole field loses this line break again when Copy cuts it.
    if (text.back() != '\n') text += '\n';
    Copy(item.m_text, sizeof item.m_text, text, sizeof item.m_text - 1);
    std::string company = PrefGetPrefHandle()->GetCompanyName().c_str();
    Copy(item.m_from, sizeof item.m_from,
         company.empty() ? std::string(kDefaultMailSender) : company, kAddressLength);
    Copy(item.m_subject, sizeof item.m_subject, Entry(kEntrySubject), kSubjectLength);
    uint32_t id = item.SaveMessage();
    if (!id) return -1;
    // Sent only after the save succeeded, so listeners get the id of a message that is already
    // stored.
    CNotifyDataOLEMail data(0, id);
    CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
    return id;
  });
}

// A result above 0 is the id of a saved message, 0 a plain inquiry, -1 a failed save, -2 a payment
// that could not be read and -3 one with a stop payment pending. It passes message id 0, so no
// stored message is deleted or replaced.
extern "C" LX_EXPORT int64_t LXBPaymentInquiry(const char* bankName, uint32_t paymentId,
                                               const char* text, char* status, size_t statusSize) {
  return Guarded(LX_HERE, "OLB::LXBPaymentInquiry", int64_t{-2}, [&]() -> int64_t {
    if (status && statusSize) *status = 0;
    TargType payment;
    if (!OnlinePayment::ReadSentBillPayment(bankName, paymentId, payment)) return -2;
    if (OnlinePayment::IsStopPaymentPending(paymentId)) return -3;
    // Read before the save, so the caller gets the status as it stood when the inquiry was made.
    if (status && statusSize)
      std::snprintf(status, statusSize, "%s", PaymentInquiryStatus(payment).c_str());
    return SavePaymentInquiry(bankName, payment, text ? text : "", 0);
  });
}

// ---- the inquiry window (form 421) and the reply window (form 423) --------------------------

namespace {

constexpr int32_t kInquiryForm = 421;
constexpr int32_t kReplyForm = 423;
constexpr int32_t kObjMessage = 415;
constexpr int32_t kObjPrint = 420;
constexpr int32_t kObjCheckNumber = 424;
constexpr int32_t kObjPayee = 425;
constexpr int32_t kObjAmount = 426;
constexpr int32_t kObjStatus = 427;
constexpr int32_t kObjInclude = 428;
constexpr int32_t kObjReply = 430;
constexpr int32_t kInquiryPermission = 71;
constexpr int32_t kInquiryContext = 7;
constexpr int32_t kWarnStopPending = 982;
constexpr size_t kDoubledBelow = 41;
constexpr size_t kReplyMaxLength = 2000;

// What an inquiry window shows and keeps.
struct InquiryView {
  // The openers fill a local view and hand its address to the form as its data. bankName may be
  // left empty; LoadPaymentData then looks it up from the account's bank.
  std::string bankName;
  uint32_t bankId = 0;
  uint32_t messageId = 0;
  bool showsStoredMessage = false;
  bool fromRegister = false;
  bool releasesContext = false;  // the window holds exclusive use for its lifetime
  TargType target;
  std::string payee;
  BalType amount;
  std::string status;
  bool messagesAllowed = false;
  size_t maxLength = 0;
  bool include = false;
  std::string message;
};

// The payee's name as a label shows it: a short one with its ampersands doubled.
std::string ForDisplay(const std::string& name) {
  // In Windows labels a single & marks the shortcut letter, so "A & B" has to be passed as "A &&
  // B" to show its ampersand. Names of 41 characters or more are passed as they are.
  if (name.size() >= kDoubledBelow) return name;
  std::string shown;
  for (char c : name) {
    shown += c;
    if (c == '&') shown += '&';
  }
  return shown;
}

std::string AmountText(const BalType& amount) {
  char text[kMoneyTextSize] = {};
  return Money2Str(text, amount, kMoneyAbsolute);
}

// Fills the view from the payment. An account that is not valid gives bank 0, which leaves
// bankName as it was and messagesAllowed false, and the form then disables the include control.
void LoadPaymentData(InquiryView& view, const TargType& payment) {
  view.target = payment;
  CName payee(payment.GetName());
  view.payee = payee.IsValid() ? payee.GetName().c_str() : "";
  view.amount = payment.GetAmount();
  view.status = PaymentInquiryStatus(payment);
  CAccnt account(payment.GetAccnt(), 1);
  view.bankId = account.IsValid() ? account.GetOnlineBankID() : 0;
  if (view.bankName.empty() && view.bankId) {
    const char* bank = EBCache::MapBIDToBankName(view.bankId);
    view.bankName = bank ? bank : "";
  }
  view.messagesAllowed = view.bankId && EBCache::IsBankEnabledForAnyEmail(view.bankId);
  int32_t length = EBCache::GetMaxEmailLength();
  view.maxLength = length > 0 ? static_cast<size_t>(length) : 0;
}

// The message part takes text only while the message is included; Print wants a message.
void Settle(HWND form, const InquiryView& view) {
  if (view.include) {
    FormMgrEnableObj(form, kObjMessage);
  } else {
    FormMgrDisableObj(form, kObjMessage);
  }
  bool printable = view.include && !FormMgrGetObjTitle(form, kObjMessage).empty();
  if (printable || view.showsStoredMessage) {
    FormMgrEnableObj(form, kObjPrint);
  } else {
    FormMgrDisableObj(form, kObjPrint);
  }
}

// Saves what the window holds: a plain inquiry, or the message; the message's id, 0 for a
// plain inquiry, -1 when nothing could be saved.
int64_t SaveView(InquiryView& view, HWND form) {
  // A message that is not included is saved as an empty one, which SavePaymentInquiry takes as a
  // plain inquiry. With a limit of 1000, a text of 1200 characters keeps its first 1000.
  view.message = view.include ? FormMgrGetObjTitle(form, kObjMessage) : std::string();
  if (view.maxLength && view.message.size() > view.maxLength) view.message.resize(view.maxLength);
  int64_t saved = SavePaymentInquiry(view.bankName.c_str(), view.target, view.message,
                                     view.showsStoredMessage ? view.messageId : 0);
  // Keeps the new id for the Print button, which reads the message back by it.
  if (saved > 0) view.messageId = static_cast<uint32_t>(saved);
  return saved;
}

// Init fills the controls, the include button and typing refresh them through Settle, OK and Print
// save, and destroy releases the context.
long InquiryFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::PaymentInquiryView::FormProc", 0L, [&]() -> long {
    auto* view = static_cast<InquiryView*>(FormProcGetDataHandle(form));
    if (!view) return 0;
    switch (event) {
      case kFormEventInit: {
        FormMgrSetObjTitle(form, kObjPayee, ("Payee: " + ForDisplay(view->payee)).c_str());
        FormMgrSetObjTitle(form, kObjAmount, ("Amount: " + AmountText(view->amount)).c_str());
        FormMgrSetObjTitle(form, kObjStatus, ("Current status: " + view->status).c_str());
        if (view->messagesAllowed) {
          FormMgrEnableObj(form, kObjInclude);
        } else {
          FormMgrDisableObj(form, kObjInclude);
        }
        if (view->showsStoredMessage && view->messageId) {
          PIMailOutboxListItem stored(view->messageId);
          // include and the text must be set before Settle runs, because it reads both to decide
          // which controls are enabled.
          view->include = true;
          FormMgrSetObjTitle(form, kObjMessage, stored.m_text);
        }
        Settle(form, *view);
        return 0;
      }
      case kFormEventButton:
        if (object == kObjInclude) {
          view->include = !view->include;
          Settle(form, *view);
        } else if (object == kObjPrint) {
          // Print works from the stored message, so the window is saved first; a plain inquiry (0)
          // or a failed save (-1) prints nothing.
          if (SaveView(*view, form) > 0) {
            PIMailOutboxListItem stored(view->messageId);
            stored.Print(view->bankName.c_str());
          }
        }
        return 0;
      case kFormEventValueChanged:
        if (object == kObjMessage) Settle(form, *view);
        return 0;
      case kFormEventOK:
        return SaveView(*view, form) < 0 ? -1 : 0;
      case kFormEventDestroy:
        if (view->releasesContext) OLBLockMgr::UnlockContext(kInquiryContext);
        return 0;
      default:
        return 0;
    }
  });
}

long ReplyFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  return Guarded(LX_HERE, "OLB::PIReadOnlyView::FormProc", 0L, [&]() -> long {
    auto* view = static_cast<InquiryView*>(FormProcGetDataHandle(form));
    if (!view) return 0;
    if (event == kFormEventInit) {
      PIMailOutboxListItem reply(view->messageId);
      FormMgrSetObjTitle(form, kObjPayee, (std::string("Payee: ") + reply.m_payee).c_str());
      FormMgrSetObjTitle(form, kObjAmount, ("Amount: " + AmountText(reply.m_amount)).c_str());
      FormMgrSetObjTitle(form, kObjCheckNumber,
                         (std::string("Check Number: ") + reply.m_checkNumber).c_str());
      std::string text = reply.m_text;
      // A reply of 2500 characters is shown up to its 2000th. Print reads the message again, so
      // this cut does not touch what it works from.
      if (text.size() > kReplyMaxLength) text.resize(kReplyMaxLength);
      FormMgrSetObjTitle(form, kObjReply, text.c_str());
      FormMgrDisableObj(form, kObjInclude);
      return 0;
    }
    if (event == kFormEventButton && object == kObjPrint) {
      PIMailOutboxListItem reply(view->messageId);
      reply.Print(view->bankName.c_str());
    }
    return 0;
  });
}

// view lives on the opener's stack and the form is given its address, which works only because the
// call is modal. The openers therefore return null after a normal run too; a window comes back
// only when one was already open.
HWND RunInquiry(InquiryView& view) {
  short result = 0;
  // Modal: the window is done when this returns; it answers no window.
  FormWinCreate(GetOnlineInstance(), kInquiryForm, InquiryFormProc, nullptr, &view, nullptr, true,
                &result);
  return nullptr;
}

// Keeps to one window per form: an open one is brought forward and the opener ends there,
// whichever payment or message was asked for this time.
HWND OpenWindowOf(int32_t formId) {
  HWND open = FindOurWindow(kWindowTypeForm, formId, GetOnlineInstance());
  if (open) WMSelectWindow(open);
  return open;
}

}  // namespace

HWND CreatePaymentInquiry(const TargType& payment) {
  return Guarded(LX_HERE, "OLB::CreatePaymentInquiry", static_cast<HWND>(nullptr), [&]() -> HWND {
    if (!FeaturePermissionAvailable(kInquiryPermission, 0, 1)) return nullptr;
    if (OnlinePayment::IsStopPaymentPending(payment.GetThisTarg())) {
      LXWarnMsgO(kWarnStopPending);
      return nullptr;
    }
    if (HWND open = OpenWindowOf(kInquiryForm)) return open;
    // Reads the payment again by its id, so the window works on what is stored and not on the
    // caller's object; a payment that cannot be read ends the call.
    TargType target;
    if (!target.ReadThis(payment.GetThisTarg())) return nullptr;
    // Taken after the other tests, so their early returns have nothing to release. The destroy
    // event in InquiryFormProc gives it back, as releasesContext tells it to.
    if (!OLBLockMgr::LockForContext(kInquiryContext, 0)) return nullptr;
    InquiryView view;
    view.fromRegister = true;
    view.releasesContext = true;
    LoadPaymentData(view, target);
    return RunInquiry(view);
  });
}

HWND OpenPaymentInquiryForPayment(const char* bankName, const TargType& payment) {
  return Guarded(LX_HERE, "OLB::DisplayPaymentInquiryForPayment", static_cast<HWND>(nullptr),
                 [&]() -> HWND {
                   if (HWND open = OpenWindowOf(kInquiryForm)) return open;
                   InquiryView view;
                   view.bankName = bankName ? bankName : "";
                   view.releasesContext = true;
                   LoadPaymentData(view, payment);
                   return RunInquiry(view);
                 });
}

HWND OpenPaymentInquiryMsg(const char* bankName, uint32_t messageId) {
  return Guarded(LX_HERE, "OLB::DisplayPaymentInquiryMsg", static_cast<HWND>(nullptr),
                 [&]() -> HWND {
                   if (HWND open = OpenWindowOf(kInquiryForm)) return open;
                   InquiryView view;
                   view.bankName = bankName ? bankName : "";
                   view.messageId = messageId;
                   view.releasesContext = true;
                   // The payment comes from the stored message itself, since the caller passes
                   // only the message's id.
                   if (messageId) {
                     PIMailOutboxListItem stored(messageId);
                     if (stored.LoadMessage()) LoadPaymentData(view, stored.m_payment);
                   }
                   // The stored message opens with its text, to be changed or printed.
                   view.showsStoredMessage = messageId != 0;
                   return RunInquiry(view);
                 });
}

HWND OpenPIReadOnlyMsg(const char* bankName, uint32_t messageId) {
  return Guarded(LX_HERE, "OLB::DisplayPIReadOnlyMsg", static_cast<HWND>(nullptr), [&]() -> HWND {
    if (HWND open = OpenWindowOf(kReplyForm)) return open;
    // Only the bank's name and the message id are needed; ReplyFormProc takes the rest from the
    // stored reply.
    InquiryView view;
    view.bankName = bankName ? bankName : "";
    view.messageId = messageId;
    short result = 0;
    FormWinCreate(GetOnlineInstance(), kReplyForm, ReplyFormProc, nullptr, &view, nullptr, true,
                  &result);
    return nullptr;
  });
}
