// The items of the classic centre's inbox: the base every received item derives from, the
// downloaded statement of an account, and an alert from the bank. The received messages and
// credit-card statements are the send queue's inbox items (accounts/inbox_mail_items.h).
#pragma once

#include <cstdint>

#include "host/listlib.h"

class OLBAlert;

class InboxListItem {
 public:
  enum ItemKind : short {
    kItemStatement = 0,
    kItemHomeBankingMail = 4,
    kItemBroadcastMail = 5,
    kItemAlert = 8,
    kItemCreditCardStatement = 9,
    kItemPaymentInquiryReply = 10,
  };

  InboxListItem() = default;
  virtual ~InboxListItem() = default;
  InboxListItem(const InboxListItem&) = delete;
  InboxListItem& operator=(const InboxListItem&) = delete;

  // The item's row of the inbox into out (kOutboxListTextSize bytes).
  virtual void GetListText(char* out) = 0;
  virtual short GetItemKind() = 0;
  // Opens the item; the argument is the centre's window data or the bank's name, by kind.
  virtual void View(int64_t argument) = 0;
  virtual void Delete() = 0;
  virtual uint32_t GetID() { return 0xFFFFFFFF; }

  // The row's check mark (alerts only).
  uint8_t m_checked = 0;
};

// The downloaded statement of an online account.
class StmtInboxListItem : public InboxListItem {
 public:
  explicit StmtInboxListItem(const CAccnt& account) : m_account(account) {}
  void GetListText(char* out) override;
  short GetItemKind() override { return kItemStatement; }
  // Not built yet: the matching window of the account's downloaded rows, which comes with the
  // matching window; viewing logs that it was asked for.
  void View(int64_t argument) override;
  // Not built yet: marking the account's downloaded rows matched, which comes with the matching
  // window; deleting logs that it was asked for.
  void Delete() override;
  virtual const CAccnt& GetAccount() { return m_account; }

 private:
  CAccnt m_account;
};

// An alert of the online manager's alert list (the list keeps it).
class OLBAlertInboxListItem : public InboxListItem {
 public:
  explicit OLBAlertInboxListItem(OLBAlert* alert) : m_alert(alert) {}
  void GetListText(char* out) override;
  short GetItemKind() override { return kItemAlert; }
  // Shows the alert with the centre's window data as argument; an alert resolved there goes
  // with its record, and an open centre's lists are built again.
  void View(int64_t argument) override;
  // Refused (warning 107/68) unless the alert may be deleted or the item is forced to.
  void Delete() override;
  OLBAlert* GetAlert() const { return m_alert; }
  void SetForceDelete(bool force) { m_forceDelete = force; }

 private:
  OLBAlert* m_alert;  // not owned
  bool m_forceDelete = false;
};
