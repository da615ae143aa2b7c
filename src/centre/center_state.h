// State shared by the online banking centres: the chosen banks, the classic centre's window
// data and its toolbar handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/formlib.h"
#include "host/win.h"

#include "payments/item_list.h"

class BankInternals;
class CNotificationBase;
class DelayedUpdateOutboxMsg;
class TBarHandler;
struct CreditCardPaymentUIDataTag;
struct TCritType;
struct TxListTag;

class LXOnlineBanking {
 public:
  static uint32_t GetBID() { return m_BID; }
  static void SetBID(uint32_t bid) { m_BID = bid; }
  static uint32_t GetAdviseBID() { return m_adviseBID; }
  static void SetAdviseBID(uint32_t bid) { m_adviseBID = bid; }
  static void ResetAdviseBID() { m_adviseBID = 0; }
  // Opens the centre of the company's bank-feeds mode; the flag has no effect.
  static void OnlineBankingCenter(bool flag);
  // True when the bridge's promotional message of the advanced bank feeds was shown in place
  // of the centre.
  static bool ShowPromotionalMessage(bool flag);

 private:
  // 1 when the company file's "HIDE_AOLB_PROMOTIONAL_MESSAGE" is "true".
  static int GetHidePromotionMessagePref();
  // The bank a caller wants preselected when a centre opens next; 0 none.
  static uint32_t m_adviseBID;
  // The bank selected for the centres; 0 none.
  static uint32_t m_BID;
};

// The data of the classic centre's window (form 200). The window makes it before it opens
// and destroys it with itself; a one-account statement download makes one for its outbox and
// bank context alone.
// The live transaction lists of the bank's transfers and payments are the outbox's (made by
// OLBBuildOutboxList), closed with the data; a pending outbox update is cancelled with it.
// The credit-card payment dialog's data comes with the record and goes with it; the icons
// stay unloaded, as the headless host draws none.
class OnlineBankingType {
 public:
  // The icons of the inbox rows, by resource id.
  static constexpr int32_t kIconIds[11] = {1041, 1043, 1042, 1044, 1045, 1046,
                                           1047, 1058, 1064, 1059, 1060};
  static constexpr size_t kColours = 6;
  static constexpr size_t kColourHandles = 3;

  // Both lists made and empty, selections 0, the colours and colour handles made, the three
  // criteria set. releasesCentreLock: the record is the window's, which holds the centre's
  // exclusive use (context 1) and releases it when the record goes; a record made for a
  // single download leaves the centre's exclusive use alone.
  explicit OnlineBankingType(bool releasesCentreLock = true);
  ~OnlineBankingType();
  OnlineBankingType(const OnlineBankingType&) = delete;
  OnlineBankingType& operator=(const OnlineBankingType&) = delete;

  // Whether the classic centre may open: takes exclusive use of context 1 and, without banks
  // that have online accounts, tells the user or offers the sign-up.
  unsigned char OKToOpen();

  // The pick list's value: the shown bank's index among the banks with online accounts.
  uint16_t m_selectedBank = 0;
  int16_t m_selectedInboxRow = 0;  // -1 none
  std::unique_ptr<OLBItemList> m_inbox;
  int16_t m_selectedOutboxRow = 0;  // -1 none
  std::unique_ptr<OLBItemList> m_outbox;
  TxListTag* m_transferList = nullptr;  // the host's live list of the bank's online transfers
  TxListTag* m_paymentList = nullptr;   // and of its online bill payments
  std::unique_ptr<TCritType> m_transferCriteria;
  std::unique_ptr<TCritType> m_paymentCriteria;
  std::unique_ptr<TCritType> m_thirdCriteria;
  // The shown bank's name and the outbox items handed to the send.
  std::unique_ptr<BankInternals> m_bankContext;
  HGDIOBJ m_icons[11] = {};
  // The host's colour 3, white, black, RGB(255, 255, 192), RGB(255, 128, 64), RGB(0, 64, 128).
  GlueColorTag m_colours[kColours] = {};
  // Of RGB(255, 255, 192), RGB(255, 128, 64) and RGB(255, 251, 240).
  short m_colourHandles[kColourHandles] = {};
  HWND m_form = nullptr;
  // List changes, online e-mail and electronic payments; made and deleted by the window.
  std::unique_ptr<CNotificationBase> m_listSink;
  std::unique_ptr<CNotificationBase> m_emailSink;
  std::unique_ptr<CNotificationBase> m_paymentSink;
  DelayedUpdateOutboxMsg* m_pendingUpdate = nullptr;  // not owned
  // Handed to every card statement of the inbox.
  std::unique_ptr<CreditCardPaymentUIDataTag> m_paymentDialogData;
  uint8_t m_lockedItems = 0;   // locking an outbox item for sending failed
  uint8_t m_inboxChanged = 0;  // viewing an alert changed the alerts
  uint8_t refresh = 0;         // an inbox item asks the centre to rebuild its lists
  uint8_t m_sending = 0;       // a send works through the outbox
  uint8_t m_outboxStale = 0;   // a notice asked for the outbox while it was sent
  // How the window's lists are shown and clicked; made by the window, gone with it.
  std::shared_ptr<void> m_views;

 private:
  bool m_releasesCentreLock;
};

// The classic centre's toolbar handler, which makes the centre's reopen command; null when
// there is none (the centre's module start makes it, its module stop deletes it).
extern TBarHandler* g_olbcToolbarHandler;
