// The send-queue item adapters: the transfer item's own instruction, and the messages read
// from and kept in their stored records.
#include "payments/queue_items.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/toollib/strings.h"

#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/alert_list.h"
#include "payments/alerts.h"
#include "payments/mail_records.h"
#include "payments/online_payee.h"
#include "payments/payment_instructions.h"
#include "payments/send_sessions.h"

namespace {

constexpr int16_t kMailStateSent = 1;
// Payee ids from here on are the processing centre's own: a change to one is not the user's.
constexpr int32_t kFirstCentrePayeeId = 10000;
constexpr int32_t kOLEMailSent = 1;
// A payment-inquiry message the bank acknowledged, and the summary's headings of the two.
constexpr int16_t kMailStateAcknowledgement = 2;
constexpr short kHeadingInquiry = 22323;
constexpr short kHeadingAcknowledgement = 22322;

// The stored message into the engine's form; false when it is not stored.
bool ReadMessage(short type, uint32_t id, OEEmailMessage& message) {
  StoredMailRecord record;
  if (!GetMailRecord(type, id, record)) return false;
  message.from = record.from;
  message.to = record.to;
  message.subject = record.subject;
  message.text = record.text;
  message.created = record.time;
  if (type == kMailTypeHomeBanking) {
    message.account = EBCache::GetFirstAcctRef(record.bid, record.routingNumber.c_str(),
                                               record.accountNumber.c_str());
  } else {
    message.account = EBCache::GetFirstPOLAcctWithAcctNum(record.accountNumber.c_str());
    message.paymentId = record.registerId;
  }
  if (message.account < 0) message.account = 0;
  return true;
}

// A reply of the bank, announced to the module's lists only once it is in the file: one whose
// write was undone is announced to nobody.
void AnnounceStoredReply(short type, uint32_t& id) {
  StoredMailRecord record;
  if (id != 0 && GetMailRecord(type, id, record)) {
    CNotifyDataOLEMail data(kMailKindCreated, id);
    CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
  }
  id = 0;
}

// A message the bank took is kept as sent; a refused one stays saved to be sent again.
short KeepAnswer(short type, uint32_t id, EBStatus status, int64_t serverTime) {
  StoredMailRecord record;
  if (status != kEBStatusOk) {
    // Answered: a later send of it is a new request.
    if (!GetMailRecord(type, id, record) || record.sentTrnUid.empty()) return 1;
    record.sentTrnUid.clear();
    return PutMailRecord(type, record) ? 1 : 0;
  }
  if (!GetMailRecord(type, id, record)) return 0;
  record.sentTrnUid.clear();
  record.state = kMailStateSent;
  record.sentTime = serverTime > 0 ? serverTime : static_cast<int64_t>(GetLXSystemTime());
  if (!PutMailRecord(type, record)) return 0;
  CNotifyDataOLEMail data(kOLEMailSent, id);
  CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
  return 1;
}

std::string SentTrnUid(short type, uint32_t id) {
  StoredMailRecord record;
  return GetMailRecord(type, id, record) ? record.sentTrnUid : std::string();
}

short KeepSending(short type, uint32_t id, const std::string& trnUid) {
  StoredMailRecord record;
  if (!GetMailRecord(type, id, record)) return 0;
  if (record.sentTrnUid == trnUid) return 1;
  record.sentTrnUid = trnUid;
  return PutMailRecord(type, record) ? 1 : 0;
}

}  // namespace

LXBOnlineQItemIntraXfer::LXBOnlineQItemIntraXfer(OlXfer* transfer)
    : OnlineQItemIntraXfer(transfer ? transfer : new LXBOlXfer()) {}

// The engine copies the nested objects and bank lists the module hands it through the
// module's own copy constructors and tables: defined here, where the queue items are, so
// that every build emits and exports them (the destructors anchor the tables).
EBNestedObject::EBNestedObject(const EBNestedObject&) = default;
EBNestedObject::~EBNestedObject() = default;
VEBBList::VEBBList(const VEBBList&) = default;
VEBBList::~VEBBList() = default;

short LXBOnlineQItemHBEmail::GetEmailMessage(OEEmailMessage& message) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::GetEmailMessage", short{0}, [&] {
    return ReadMessage(kMailTypeHomeBanking, GetMailID(), message) ? short{1} : short{0};
  });
}

std::string LXBOnlineQItemHBEmail::GetSentTrnUid() {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::GetSentTrnUid", std::string(),
                 [&] { return SentTrnUid(kMailTypeHomeBanking, GetMailID()); });
}

short LXBOnlineQItemHBEmail::RecordEmailSending(const std::string& trnUid) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::RecordEmailSending", short{0},
                 [&] { return KeepSending(kMailTypeHomeBanking, GetMailID(), trnUid); });
}

short LXBOnlineQItemHBEmail::RecordEmailAnswer(EBStatus status, int64_t serverTime) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::RecordEmailAnswer", short{0},
                 [&] { return KeepAnswer(kMailTypeHomeBanking, GetMailID(), status, serverTime); });
}

short LXBOnlineQItemHBEmail::RecordEmailReply(const OEEmailMessage& reply) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::RecordEmailReply", short{0}, [&] {
    StoredMailRecord sent;
    if (!GetMailRecord(kMailTypeHomeBanking, GetMailID(), sent)) return short{0};
    OlReceivedMail mail;
    mail.from = reply.from.empty() ? sent.to : reply.from;
    mail.to = reply.to.empty() ? sent.from : reply.to;
    mail.subject = reply.subject.empty() ? sent.subject : reply.subject;
    mail.text = reply.text;
    mail.created = reply.created;
    m_replyId = StoreReceivedMessage(sent.bid, mail);
    return m_replyId != 0 ? short{1} : short{0};
  });
}

void LXBOnlineQItemHBEmail::EmailReplyCommitted() {
  GuardedVoid(LX_HERE, "OLB::LXBOnlineQItemHBEmail::EmailReplyCommitted",
              [&] { AnnounceStoredReply(kMailTypeHomeBanking, m_replyId); });
}

short LXBOnlineQItemPIEmail::GetEmailMessage(OEEmailMessage& message) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::GetEmailMessage", short{0}, [&] {
    return ReadMessage(kMailTypePaymentInquiry, GetMailID(), message) ? short{1} : short{0};
  });
}

std::string LXBOnlineQItemPIEmail::GetSentTrnUid() {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::GetSentTrnUid", std::string(),
                 [&] { return SentTrnUid(kMailTypePaymentInquiry, GetMailID()); });
}

short LXBOnlineQItemPIEmail::RecordEmailSending(const std::string& trnUid) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::RecordEmailSending", short{0},
                 [&] { return KeepSending(kMailTypePaymentInquiry, GetMailID(), trnUid); });
}

short LXBOnlineQItemPIEmail::RecordEmailAnswer(EBStatus status, int64_t serverTime) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::RecordEmailAnswer", short{0}, [&] {
    return KeepAnswer(kMailTypePaymentInquiry, GetMailID(), status, serverTime);
  });
}

short LXBOnlineQItemPIEmail::RecordEmailReply(const OEEmailMessage& reply) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::RecordEmailReply", short{0}, [&] {
    m_replyId = StoreInquiryReply(GetMailID(), reply);
    return m_replyId != 0 ? short{1} : short{0};
  });
}

void LXBOnlineQItemPIEmail::EmailReplyCommitted() {
  GuardedVoid(LX_HERE, "OLB::LXBOnlineQItemPIEmail::EmailReplyCommitted",
              [&] { AnnounceStoredReply(kMailTypePaymentInquiry, m_replyId); });
}

void LXBOnlineQItemPIEmail::FillPayeeName(OEPIPayeeName& record) {
  GuardedVoid(LX_HERE, "OLB::LXBOnlineQItemPIEmail::FillPayeeName", [&] {
    record.payeeName[0] = 0;
    StoredMailRecord message;
    if (!GetMailRecord(kMailTypePaymentInquiry, GetMailID(), message)) return;
    TargType target;
    if (message.registerId == 0 || message.registerId == kNoRegisterID ||
        !target.ReadThis(message.registerId))
      return;
    CName payee(target.GetName());
    if (!payee.IsValid()) return;
    std::snprintf(record.payeeName, sizeof record.payeeName, "%s", payee.GetName().c_str());
  });
}

short LXBOnlineQItemPIEmail::AddToSummary(OnlineSummary* summary) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::AddToSummary", short{0}, [&]() -> short {
    StoredMailRecord record;
    if (!summary || !GetMailRecord(kMailTypePaymentInquiry, GetMailID(), record)) return 0;
    short heading = record.state == kMailStateSent              ? kHeadingInquiry
                    : record.state == kMailStateAcknowledgement ? kHeadingAcknowledgement
                                                                : 0;
    if (heading == 0) return 0;
    std::vector<std::string> lines;
    std::string text = record.text;
    for (size_t at = 0; at <= text.size();) {
      size_t end = text.find_first_of("\r\n", at);
      if (end == std::string::npos) end = text.size();
      if (end > at) lines.push_back(text.substr(at, end - at));
      at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    // The payment as the bank last answered it; without one, as the message names it.
    LXBpPayment payment;
    bool loaded =
        record.registerId != 0 && VEBBillPay(nullptr).Get(record.registerId, &payment) != 0;
    char amount[kMoneyTextSize] = {};
    Money2Str(amount, BalType::FromCents(record.amountCents), kMoneyAbsolute);
    // The payee as the message names it, else the payee of the register payment.
    std::string payee = record.payee;
    TargType target;
    if (payee.empty() && record.registerId && target.ReadThis(record.registerId)) {
      CName name(target.GetName());
      if (name.IsValid()) payee = name.GetName().c_str();
    }
    lines.push_back("Payee: " + payee);
    lines.push_back(std::string("Amount: ") + amount);
    auto dateText = [](const OEDateTime& date) {
      char shown[kDateTextSize] = {};
      if (date.IsValid())
        DateToString(shown, DateType32(date.GetMonth(), date.GetDay(), date.GetYear()), 2);
      return std::string(shown);
    };
    char paid[kDateTextSize] = {};
    std::string paymentDate = loaded && payment.GetPaymentDate().IsValid()
                                  ? dateText(payment.GetPaymentDate())
                                  : DateToString(paid, record.paymentDate, 2);
    if (!paymentDate.empty()) lines.push_back("Payment date: " + paymentDate);
    std::string processed = loaded ? dateText(payment.GetPaymentPrcDate()) : std::string();
    if (!processed.empty()) lines.push_back("Processing date: " + processed);
    summary->AddItem(
        GetIndString(GetOnlineInstance(), StringList::kEngineMessages, heading).c_str(), lines);
    return 1;
  });
}

void LXBOnlineQItemPayee::NotifyClientNewPayee(BpPayee* payee, OETagID tag, short newPayee) {
  Guarded(LX_HERE, "OLB::LXBOnlineQItemPayee::NotifyClientNewPayee", 0, [&] {
    if (!payee || payee->GetPayeeId() == 0) return 0;
    if (newPayee && tag == kTagPayeeChanged) tag = kTagPayeeNew;
    if (!newPayee && tag == kTagPayeeNew) tag = kTagPayeeChanged;
    if (tag == kTagPayeeChanged && payee->GetPayeeId() >= kFirstCentrePayeeId) return 0;
    OLBAlerts* manager = ModuleAlerts();
    if (!manager) return 0;
    OLBPayeeAlert* existing = manager->FindPayeeAlert(static_cast<uint32_t>(payee->GetPayeeId()));
    if (tag == kTagPayeeDeleted) {
      if (existing) manager->RemoveAlert(existing);
      return 0;
    }
    // One alert a payee: a later notice leaves the first as it is.
    if (existing || (tag != kTagPayeeChanged && tag != kTagPayeeNew)) return 0;
    auto alert = std::make_unique<OLBPayeeAlert>();
    alert->SetIsModification(tag == kTagPayeeChanged ? 1 : 0);
    char shown[kPayeeDisplaySize] = {};
    PayeeForDisplay(shown, payee->GetName().c_str(), GetBID());
    std::string name = *shown ? shown : payee->GetName().c_str();
    if (tag == kTagPayeeChanged) {
      alert->SetTitle(("Modification to payee named " + name + " detected").c_str());
      alert->SetText(("A payee named " + name +
                      " has been modified by your financial institution's processing center.")
                         .c_str());
    } else {
      alert->SetTitle(("Payee named " + name + " detected").c_str());
      alert->SetText(("A payee named " + name + " needs to be added to your data file.").c_str());
    }
    alert->SetPayeeName(payee->GetName());
    alert->SetBankId(GetBID());
    alert->SetUserId(GetUserID());
    alert->SetPayeeId(payee->GetPayeeId());
    manager->AddAlert(alert.release(), true);  // the alert list owns it from here
    if (OnlineSummary* summary = RunningSessionSummary()) summary->AddPayeeAlert();
    return 0;
  });
}
