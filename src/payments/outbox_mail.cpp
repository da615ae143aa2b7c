// The outbox's messages: a message to the bank, a payment inquiry message and a broadcast
// message. Each lists itself from its stored fields, opens its view, and deletes its stored
// message when the user confirms.
#include "host/formlib.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "payments/mail_records.h"
#include "payments/mail_views.h"
#include "payments/outbox_items.h"

namespace {

constexpr short kEntryMessage = 12;
constexpr short kEntryInquiryMessage = 51;
constexpr short kTitleDeleteMessage = 5;
constexpr short kTextDeleteMessage = 6;
constexpr short kEmailToBank = 6;
constexpr short kEmailInquiry = 5;

bool ConfirmDelete() {
  return MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions,
                                            kTitleDeleteMessage, kTextDeleteMessage, 1, false) == 1;
}

// The open view is brought forward (the headless host has no window order), else opened.
template <class Open>
void ShowView(HWND& window, Open&& open) {
  if (window && FormWinIsOpen(window)) return;
  window = open();
}

void CloseView(HWND& window) {
  if (window && FormWinIsOpen(window)) FormWinClose(window);
  window = nullptr;
}

}  // namespace

// ---- a message to the bank ---------------------------------------------------------------------

void HBMailOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  if (m_messageId != 0) SendQ::AddEmailItem(sendQ, kEmailToBank, m_messageId);
}

void HBMailOutboxListItem::GetListText(char* out) {
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryMessage, m_subject);
}

void HBMailOutboxListItem::Edit(char* bankName) {
  ShowView(m_window, [&] { return DisplayHomeBankingMsg(bankName, m_messageId); });
}

void HBMailOutboxListItem::Delete() {
  if (m_messageId == 0 || !ConfirmDelete()) return;
  DeleteMessage();
}

// ---- a payment inquiry message ---------------------------------------------------------------

PIMailOutboxListItem::PIMailOutboxListItem(uint32_t messageId) : MailOutboxListItem(0, messageId) {
  LoadMessage();
  m_window = nullptr;
  m_loaded = 0;
  m_mailState = 1;
}

void PIMailOutboxListItem::AddItemToSendQ(SendQ* sendQ) {
  if (m_messageId != 0) SendQ::AddEmailItem(sendQ, kEmailInquiry, m_messageId);
}

void PIMailOutboxListItem::GetListText(char* out) {
  char amount[kMoneyTextSize] = {};
  Money2Str(amount, m_amount, kMoneyAbsolute);
  FormatOutboxText(out, StringList::kOnlineTexts, kEntryInquiryMessage, m_checkNumber, amount);
}

void PIMailOutboxListItem::Edit(char* bankName) {
  ShowView(m_window, [&] { return DisplayPaymentInquiryMsg(bankName, m_messageId); });
}

// The inquiry's deletion tells no mail sink.
void PIMailOutboxListItem::Delete() {
  if (m_messageId == 0 || !ConfirmDelete()) return;
  CloseView(m_window);
  DeleteMailRecord(kMailTypePaymentInquiry, m_messageId);
}

// ---- a broadcast message ---------------------------------------------------------------------

void BroadcastMailOutboxListItem::GetListText(char* out) {
  std::snprintf(out, kOutboxListTextSize, "%s", "Broadcast Email");
}

void BroadcastMailOutboxListItem::Edit(char* bankName) {
  ShowView(m_window, [&] { return DisplayBroadcastMsg(bankName, m_messageId); });
}

void BroadcastMailOutboxListItem::Delete() {
  if (m_messageId == 0 || !ConfirmDelete()) return;
  CloseView(m_window);
  DeleteMailRecord(kMailTypeBroadcast, m_messageId);
}
