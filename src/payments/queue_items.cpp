// The send-queue item adapters: the transfer item's own instruction, and the messages read
// from and kept in their stored records.
#include "payments/queue_items.h"

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/sessions.h"
#include "host/toollib/dates.h"

#include "accounts/mail_records.h"
#include "core/boundary.h"
#include "payments/payment_instructions.h"

namespace {

constexpr int16_t kMailStateSent = 1;
constexpr int32_t kOLEMailSent = 1;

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

// A message the bank took is kept as sent; a refused one stays saved to be sent again.
short KeepAnswer(short type, uint32_t id, EBStatus status, int64_t serverTime) {
  if (status != kEBStatusOk) return 1;
  StoredMailRecord record;
  if (!GetMailRecord(type, id, record)) return 0;
  record.state = kMailStateSent;
  record.sentTime = serverTime > 0 ? serverTime : static_cast<int64_t>(GetLXSystemTime());
  if (!PutMailRecord(type, record)) return 0;
  CNotifyDataOLEMail data(kOLEMailSent, id);
  CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
  return 1;
}

}  // namespace

LXBOnlineQItemIntraXfer::LXBOnlineQItemIntraXfer(OlXfer* transfer)
    : OnlineQItemIntraXfer(transfer ? transfer : new LXBOlXfer()) {}

short LXBOnlineQItemHBEmail::GetEmailMessage(OEEmailMessage& message) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::GetEmailMessage", short{0}, [&] {
    return ReadMessage(kMailTypeHomeBanking, GetMailID(), message) ? short{1} : short{0};
  });
}

short LXBOnlineQItemHBEmail::RecordEmailAnswer(EBStatus status, int64_t serverTime) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemHBEmail::RecordEmailAnswer", short{0},
                 [&] { return KeepAnswer(kMailTypeHomeBanking, GetMailID(), status, serverTime); });
}

short LXBOnlineQItemPIEmail::GetEmailMessage(OEEmailMessage& message) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::GetEmailMessage", short{0}, [&] {
    return ReadMessage(kMailTypePaymentInquiry, GetMailID(), message) ? short{1} : short{0};
  });
}

short LXBOnlineQItemPIEmail::RecordEmailAnswer(EBStatus status, int64_t serverTime) {
  return Guarded(LX_HERE, "OLB::LXBOnlineQItemPIEmail::RecordEmailAnswer", short{0}, [&] {
    return KeepAnswer(kMailTypePaymentInquiry, GetMailID(), status, serverTime);
  });
}
