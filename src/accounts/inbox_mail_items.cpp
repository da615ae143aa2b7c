// Received messages in the inbox: listed from their stored records, opened in their views,
// deleted with their records.
#include "accounts/inbox_mail_items.h"

#include <cstdio>
#include <string>

#include "host/formlib.h"
#include "host/toollib/money.h"

#include "accounts/mail_records.h"
#include "accounts/outbox_items.h"
#include "core/module_queries.h"
#include "core/string_lists.h"
#include "payments/mail_views.h"

namespace {

constexpr short kEntryMessage = 12;
constexpr short kEntryInquiryMessage = 51;
constexpr short kTitleDeleteMessage = 5;
constexpr short kTextDeleteMessage = 6;

char* BankName(int64_t argument) { return reinterpret_cast<char*>(argument); }

}  // namespace

void MailInboxListItem::Delete() {
  if (m_id == 0 ||
      MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                         kTitleDeleteMessage, kTextDeleteMessage, 1, false) != 1)
    return;
  DeleteMailRecord(m_recordType, m_id);
  CNotifyDataOLEMail data(kOLEMailDeleted, m_id);
  CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
}

HBMailInboxListItem::HBMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypeHomeBanking, id) {}

void HBMailInboxListItem::GetListText(char* out) {
  StoredMailRecord record;
  GetMailRecord(m_recordType, m_id, record);
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryMessage, record.subject.c_str());
}

void HBMailInboxListItem::View(int64_t argument) {
  DisplayHomeBankingMsg(BankName(argument), m_id);
}

BroadcastMailInboxListItem::BroadcastMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypeBroadcast, id) {}

void BroadcastMailInboxListItem::GetListText(char* out) {
  std::snprintf(out, kOutboxListTextSize, "%s", "Broadcast Email");
}

void BroadcastMailInboxListItem::View(int64_t argument) {
  DisplayBroadcastMsg(BankName(argument), m_id);
}

PIMailInboxListItem::PIMailInboxListItem(uint32_t id)
    : MailInboxListItem(kMailTypePaymentInquiry, id) {}

void PIMailInboxListItem::GetListText(char* out) {
  StoredMailRecord record;
  GetMailRecord(m_recordType, m_id, record);
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, record.amountCents ? BalType::FromCents(record.amountCents) : BalType(),
            kMoneyAbsolute);
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryInquiryMessage,
                   std::to_string(record.checkNumber).c_str(), amount);
}

void PIMailInboxListItem::View(int64_t argument) { DisplayPIReadOnlyMsg(BankName(argument), m_id); }
