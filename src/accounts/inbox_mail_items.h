// The send queue's inbox items: messages the bank sent (about an account, to every customer,
// in answer to a payment inquiry) and the statement of a credit-card account, which also
// offers to pay the card.
#pragma once

#include <cstdint>

#include "host/listlib.h"

#include "classic/inbox_items.h"

// The data of the credit-card payment dialog.
struct CreditCardPaymentUIDataTag {
  CreditCardPaymentUIDataTag() = default;
  ~CreditCardPaymentUIDataTag() = default;
  int32_t account = 0;
};

class CreditCardStmtInboxListItem : public StmtInboxListItem {
 public:
  CreditCardStmtInboxListItem(const CAccnt& account, CreditCardPaymentUIDataTag* dialogData)
      : StmtInboxListItem(account), m_dialogData(dialogData) {}
  short GetItemKind() override { return kItemCreditCardStatement; }
  // Not built yet: the closing balance and due date of the card's statement, which come with
  // the credit-card payment dialog; no statement offers them yet.
  bool HasClosingInfo() const { return false; }
  // Not built yet: the credit-card payment dialog; nothing is paid.
  void MakePayment() {}

 private:
  CreditCardPaymentUIDataTag* m_dialogData;  // the window's
};

// A stored message the bank sent; its text and date come from its record.
class MailInboxListItem : public InboxListItem {
 public:
  uint32_t GetID() override { return m_id; }
  // The stored message goes once the user confirms.
  void Delete() override;

 protected:
  MailInboxListItem(short recordType, uint32_t id) : m_recordType(recordType), m_id(id) {}
  short m_recordType;
  uint32_t m_id;
};

class HBMailInboxListItem : public MailInboxListItem {
 public:
  explicit HBMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kItemHomeBankingMail; }
  // The argument is the bank's name.
  void View(int64_t argument) override;
};

class BroadcastMailInboxListItem : public MailInboxListItem {
 public:
  explicit BroadcastMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kItemBroadcastMail; }
  void View(int64_t argument) override;
};

class PIMailInboxListItem : public MailInboxListItem {
 public:
  explicit PIMailInboxListItem(uint32_t id);
  void GetListText(char* out) override;
  short GetItemKind() override { return kItemPaymentInquiryReply; }
  void View(int64_t argument) override;
};
