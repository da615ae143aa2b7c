// Inbox items: what a bank has sent, as the centres list it: downloaded statements (one per
// online account with downloaded data), credit-card statements, messages from the bank,
// answers to payment inquiries, broadcast messages and alerts. Each lists itself, is viewed
// and deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/toollib/money.h"
#include "host/win.h"

#include "payments/inbox_item.h"

class OLBAlert;

class StmtInboxListItem : public InboxListItem {
 public:
  explicit StmtInboxListItem(const CAccnt& account) : m_account(account) {}
  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxStatement; }
  void View(int64_t context) override;
  void Delete() override;
  const CAccnt* GetAccount() override { return &m_account; }
  DateType32 GetListDate() override;
  bool IsUnread() override;

 protected:
  CAccnt m_account;
};

// The closing information of a downloaded card statement.
struct CreditCardPaymentTag {
  DateType32 closingDate;
  DateType32 dueDate;
  BalType minimumPayment;
  BalType balanceDue;
  BalType currentBalance;
};

// What the card payment dialog shows and the user chooses there.
struct CreditCardPaymentUIDataTag {
  char closingDateText[256] = {};
  char dueDateText[256] = {};
  char minimumPaymentText[256] = {};
  char balanceDueText[256] = {};
  char currentBalanceText[256] = {};
  BalType otherAmount;
  CAccnt payingAccount;
  uint16_t amountChoice = 0;   // 0 minimum, 1 full balance, 2 other amount
  uint16_t paymentMethod = 0;  // 0 printed check, 1 handwritten check, 2 online payment
};

class CreditCardStmtInboxListItem : public StmtInboxListItem {
 public:
  // Reads the card's closing information; the dialog data stay the caller's.
  CreditCardStmtInboxListItem(const CAccnt& account, CreditCardPaymentUIDataTag* dialogData);
  short GetItemKind() override { return kInboxCreditCardStatement; }
  // The card's bank is served over OFX and the engine holds its closing information.
  bool HasClosingInfo();
  bool MakePayment();
  const CreditCardPaymentTag& GetClosing() const { return *m_closing; }

 private:
  std::unique_ptr<CreditCardPaymentTag> m_closing;
  CreditCardPaymentUIDataTag* m_dialogData;  // borrowed
};

// What the three kinds of messages share: the stored message's id and its open view.
class MailInboxListItem : public InboxListItem {
 public:
  uint32_t GetID() override { return m_messageId; }
  void Delete() override;
  DateType32 GetListDate() override;
  bool IsUnread() override;

  uint32_t m_messageId;
  HWND m_window = nullptr;

 protected:
  MailInboxListItem(short recordType, uint32_t id) : m_messageId(id), m_recordType(recordType) {}
  // Opens the message's view, or brings the open one forward, and marks it read.
  template <class Open>
  void Show(Open&& open);
  short m_recordType;
};

class HBMailInboxListItem : public MailInboxListItem {
 public:
  explicit HBMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxHomeBankingMail; }
  void View(int64_t context) override;
};

class PIMailInboxListItem : public MailInboxListItem {
 public:
  explicit PIMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxPaymentInquiryMail; }
  void View(int64_t context) override;
};

class BroadcastMailInboxListItem : public MailInboxListItem {
 public:
  explicit BroadcastMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxBroadcastMail; }
  void View(int64_t context) override;
};

class OLBAlertInboxListItem : public InboxListItem {
 public:
  explicit OLBAlertInboxListItem(OLBAlert* alert) : m_alert(alert) {}
  void GetListText(char* out) override;
  short GetItemKind() override { return kInboxAlert; }
  void View(int64_t context) override;
  void Delete() override;
  DateType32 GetListDate() override;
  bool IsUnread() override { return true; }  // an alert stays until it is acted on
  OLBAlert* GetAlert() const { return m_alert; }
  // Set: the next Delete deletes an alert that asks to be acted on first (cleared after it).
  void SetForceDelete(bool force) { m_forceDelete = force; }

 private:
  OLBAlert* m_alert;  // the online manager's
  bool m_forceDelete = false;
};
