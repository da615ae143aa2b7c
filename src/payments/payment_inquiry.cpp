// Payment inquiries without their windows: what the inquiry window saves and the payment status
// it shows. The windows themselves belong with the e-mail views.
// Not built yet: the inquiry and reply windows (forms 421 and 423) and their openers, which
// are views of the e-mail window family.
#include "payments/payment_inquiry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/toollib/dates.h"
#include "host/toollib/strings.h"
#include "host/txnlib.h"

#include "accounts/mail_records.h"
#include "accounts/outbox_items.h"
#include "core/boundary.h"
#include "core/module_queries.h"
#include "core/string_lists.h"
#include "lxonline/entry_points.h"
#include "payments/online_payment.h"
#include "payments/payment_instructions.h"

namespace {

constexpr short kEntryCanceled = 97;
constexpr short kEntryScheduled = 98;
constexpr short kEntryWithdrawn = 117;
constexpr short kEntrySubject = 118;
constexpr size_t kAddressLength = 33;
constexpr size_t kSubjectLength = 70;
constexpr char kDefaultSender[] = "Lorvanix User";

std::string Entry(short entry) {
  return GetIndString(GetOnlineInstance(), StringList::kOnlineTexts, entry).c_str();
}

std::string Replaced(std::string text, const char* field, const std::string& value) {
  size_t at = text.find(field);
  if (at != std::string::npos) text.replace(at, std::strlen(field), value);
  return text;
}

std::string DateText(DateType32 date) {
  char text[kDateTextSize] = {};
  return DateToString(text, date, 2);
}

void Copy(char* out, size_t size, const std::string& text, size_t limit) {
  std::snprintf(out, size, "%s", text.substr(0, std::min(limit, size - 1)).c_str());
}

}  // namespace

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
  bool withdrawalOnly =
      known && twoDates &&
      EBCache::GetPmtDateModel(EBCache::AcctRefToBPBID(instruction.GetAccountFrom())) == 2;
  std::string withdrawn = Entry(kEntryWithdrawn);
  if (withdrawalOnly) {
    if (!withdrawn.empty() && withdrawn[0] == '\n') withdrawn.erase(0, 1);
    return Replaced(withdrawn, "%1", DateText(delivery));
  }
  std::string second = twoDates ? Replaced(withdrawn, "%1", DateText(paid)) : std::string();
  return Replaced(Replaced(Entry(kEntryScheduled), "%1", DateText(delivery)), "%2", second);
}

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
    Copy(item.m_to, sizeof item.m_to, bankName ? bankName : "", kAddressLength);
    item.m_payment = payment;
    std::string text = message;
    if (text.back() != '\n') text += '\n';
    Copy(item.m_text, sizeof item.m_text, text, sizeof item.m_text - 1);
    // Not built yet: the company's name as the sender; the host's contract names none.
    Copy(item.m_from, sizeof item.m_from, kDefaultSender, kAddressLength);
    Copy(item.m_subject, sizeof item.m_subject, Entry(kEntrySubject), kSubjectLength);
    uint32_t id = item.SaveMessage();
    if (!id) return -1;
    CNotifyDataOLEMail data(0, id);
    CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
    return id;
  });
}

extern "C" LX_EXPORT int64_t LXBPaymentInquiry(const char* bankName, uint32_t paymentId,
                                               const char* text, char* status, size_t statusSize) {
  return Guarded(LX_HERE, "OLB::LXBPaymentInquiry", int64_t{-2}, [&]() -> int64_t {
    if (status && statusSize) *status = 0;
    TargType payment;
    if (!payment.ReadThis(paymentId) ||
        (payment.GetType() != kViewBillPayment && payment.GetType() != kViewOnlineBillPayment) ||
        payment.GetOnlineState() != kOnlineStateSent)
      return -2;
    CAccnt account(payment.GetAccnt(), 1);
    const char* bank = EBCache::MapBIDToBankName(account.GetOnlineBankID());
    if (!bank || !bankName || std::strcmp(bank, bankName) != 0) return -2;
    if (OnlinePayment::IsStopPaymentPending(paymentId)) return -3;
    if (status && statusSize)
      std::snprintf(status, statusSize, "%s", PaymentInquiryStatus(payment).c_str());
    return SavePaymentInquiry(bankName, payment, text ? text : "", 0);
  });
}
