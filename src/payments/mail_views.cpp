// The message views as the headless host shows them: the stored message's subject and text
// in an information message.
#include "payments/mail_views.h"

#include <string>

#include "host/formlib.h"
#include "host/listlib.h"

#include "accounts/outbox_items.h"

namespace {

std::string BankOf(const char* bankName) { return bankName ? bankName : ""; }

void Show(const std::string& title, const std::string& text) {
  MessageContextContainer::InfoMsgTextO(title.c_str(), text.c_str());
}

}  // namespace

// Not built yet: the message window and its editing.
HWND DisplayHomeBankingMsg(char* bankName, uint32_t id) {
  HBMailOutboxListItem message(id);
  if (id == 0 || !message.LoadMessage()) {
    Show("Message to " + BankOf(bankName), "");
    return nullptr;
  }
  Show(std::string("Message Re: ") + message.m_subject, message.m_text);
  return nullptr;
}

// Not built yet: the message window and its editing.
HWND DisplayBroadcastMsg(char* /*bankName*/, uint32_t id) {
  BroadcastMailOutboxListItem message(id);
  if (message.LoadMessage()) Show("Broadcast Message", message.m_text);
  return nullptr;
}

// Not built yet: the message window and its editing.
HWND DisplayPaymentInquiryMsg(char* bankName, uint32_t id) {
  PIMailOutboxListItem message(id);
  if (id != 0) Show("Payment Inquiry to " + BankOf(bankName), message.m_text);
  return nullptr;
}

// Not built yet: the message window and its editing.
void DisplayPaymentInquiryForPayment(char* bankName, TargType* payment) {
  if (!payment) return;
  char amount[kMoneyTextSize] = {};
  char date[kDateTextSize] = {};
  Money2Str(amount, payment->GetAmount(), kMoneyAbsolute);
  DateToString(date, payment->GetDate(), 2);
  CName payee(payment->GetName());
  Show("Payment Inquiry to " + BankOf(bankName),
       std::string("Payment to ") + payee.GetName().c_str() + " for " + amount + " on " + date);
}

// Not built yet: the message window and its editing.
HWND DisplayPIReadOnlyMsg(char* bankName, uint32_t id) {
  return DisplayPaymentInquiryMsg(bankName, id);
}
