// The inbox item: one thing a bank (or a service) has sent, as the centres list it. Each kind
// lists itself, is viewed and deleted; the centre's inbox and the payroll tab hold them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/listlib.h"
#include "host/toollib/dates.h"
#include "host/win.h"

// The room a list text may take.
constexpr size_t kInboxListTextSize = 256;

class InboxListItem {
 public:
  enum ItemKind : short {
    kInboxStatement = 0,
    kInboxHomeBankingMail = 4,
    kInboxBroadcastMail = 5,
    kInboxAlert = 8,
    kInboxCreditCardStatement = 9,
    kInboxPaymentInquiryMail = 10,
  };
  static constexpr uint32_t kNoID = 0xFFFFFFFF;

  InboxListItem() = default;
  virtual ~InboxListItem() = default;
  InboxListItem(const InboxListItem&) = delete;
  InboxListItem& operator=(const InboxListItem&) = delete;

  // Writes the item's line of the inbox into out (kInboxListTextSize bytes).
  virtual void GetListText(char* out) = 0;
  virtual short GetItemKind() = 0;
  // context: the centre's window data for statements and alerts, the bank's name (a char*)
  // for the three kinds of messages.
  virtual void View(int64_t context) = 0;
  virtual void Delete() = 0;
  virtual uint32_t GetID() { return kNoID; }
  // The item's account (statement kinds only).
  virtual const CAccnt* GetAccount() { return nullptr; }
  // What a list of the inbox shows beside the text: the item's date, and whether the user
  // has still to look at it.
  virtual DateType32 GetListDate() { return NullDate(); }
  virtual bool IsUnread() { return false; }

  uint8_t m_ticked = 0;  // the centre toggles it for alerts
};
