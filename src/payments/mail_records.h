// Mail records: the engine's stored messages (record types 950 home-banking, 935 payment
// inquiry, 936 broadcast), read into the outbox's mail items and deleted from the record
// store. A record's data is a tagged buffer of the message's fields (see mail_records.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/appbase.h"
#include "host/olengine/adapters.h"
#include "host/toollib/dates.h"
#include "host/win.h"

#include "payments/outbox_items.h"

class LXBStore;

constexpr short kMailTypeHomeBanking = 950;
constexpr short kMailTypePaymentInquiry = 935;
constexpr short kMailTypeBroadcast = 936;
// The sender of a message the user keeps when the company has no name.
constexpr char kDefaultMailSender[] = "Lorvanix User";

// The online e-mail sinks hear of stored messages that were made, changed or deleted.
constexpr int32_t kMailKindCreated = 0;
constexpr int32_t kMailKindChanged = 1;
class CNotifyDataOLEMail {
 public:
  CNotifyDataOLEMail(int32_t kind, uint32_t id) : m_kind(kind), m_id(id) {}
  int32_t GetKind() const { return m_kind; }
  uint32_t GetID() const { return m_id; }

 private:
  int32_t m_kind;
  uint32_t m_id;
};
template <>
NotifyLinkedList* CNotify<CNotifyDataOLEMail>::s_pNotifyList;
constexpr int32_t kOLEMailDeleted = 2;

// One stored message as the engine keeps it. Account and routing numbers are kept enciphered
// in the record and wiped from memory with the object.
struct StoredMailRecord {
  int16_t state = 0;  // 0 saved here, 1 sent, 2 received and new, 3 received and read
  uint32_t id = 0;    // home-banking and broadcast; inquiries carry idText
  std::string idText;
  int64_t time = 0;  // seconds since 1970 UTC
  int64_t sentTime = 0;
  uint32_t bid = 0;
  uint16_t bank16 = 0;  // the bank's second, 16-bit field
  uint8_t status = '0';
  int16_t accountType = 0;  // the online account type, 5 written as 6
  std::string accountNumber;
  std::string routingNumber;
  std::string customerId;         // as the bank takes it
  std::string customerIdCleaned;  // inquiries: as a processing centre takes it
  std::string npcTransUid;
  std::string clientUid;
  std::string to;
  std::string from;
  std::string subject;
  std::string text;
  std::string payee;
  int32_t checkNumber = 0;
  int64_t amountCents = 0;
  DateType32 paymentDate;
  uint32_t registerId = 0;
  std::string sentTrnUid;  // the id it last went under while its answer is owed
  ~StoredMailRecord();
};

// Engine states of received messages: a new one, and one the user has viewed.
constexpr int16_t kMailStateReceivedNew = 2;
constexpr int16_t kMailStateReceivedRead = 3;
// Sets the engine state of the stored message; 1 when it has that state afterwards.
short SetMailRecordState(short type, uint32_t id, int16_t state);

// Writes the message under its id (the record's key is the id in hex); 1 when stored.
short PutMailRecord(short type, const StoredMailRecord& record);
// The message of that id; false when none is stored or it cannot be read.
bool GetMailRecord(short type, uint32_t id, StoredMailRecord& record);
short DeleteMailRecord(short type, uint32_t id);
// Whether the stored message went to the bank under a transaction id whose answer never came.
bool MailAnswerOwed(short type, uint32_t id);
// Keeps a message the bank sent (received and new, for the bank of that BID); its id, 0 when
// it could not be stored.
uint32_t StoreReceivedMessage(uint32_t bid, const OlReceivedMail& mail);
// Keeps the bank's reply to a sent payment-inquiry message as a received inquiry answer about
// the same payment and account (received and new); its id, 0 when it could not be stored.
uint32_t StoreInquiryReply(uint32_t sentId, const OEEmailMessage& reply);
// Deletes every stored message of the bank (payment inquiries by their account at the bank);
// false when one could not be deleted.
bool DeleteMailOfBank(uint32_t bid, const char* bankName);

// A walk over stored messages: the first read makes the record store the walk reads through,
// and the store goes with the cursor (or when it is closed).
class StoreCursor {
 public:
  StoreCursor();
  ~StoreCursor();
  StoreCursor(const StoreCursor&) = delete;
  StoreCursor& operator=(const StoreCursor&) = delete;
  bool IsOpen() const { return m_store != nullptr; }
  // The store of the walk, made when the walk has none.
  LXBStore& Store();
  void Close();

 private:
  std::unique_ptr<LXBStore> m_store;
};

// Readers over a cursor the caller keeps. Each answers the message id of the record found (0
// when there is none, and out is left as it was); with a null out only the id is answered. A
// next read of a cursor that no first read opened finds nothing.
uint32_t ReadFirstBroadcastMail(StoreCursor& cursor, BroadcastMailOutboxListItem* out);
uint32_t ReadNextBroadcastMail(StoreCursor& cursor, BroadcastMailOutboxListItem* out);
// Home-banking messages whose bank id or 16-bit bank field is the bank's, state in the mask.
uint32_t ReadFirstHBMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                                HBMailOutboxListItem* out);
uint32_t ReadNextHBMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                               HBMailOutboxListItem* out);
// Payment-inquiry messages of a bill-pay account at the bank, state in the mask.
uint32_t ReadFirstPIMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                                PIMailOutboxListItem* out);
uint32_t ReadNextPIMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                               PIMailOutboxListItem* out);

// Whether any message is stored: a broadcast message, or a sent or received message of any
// bank of the engine's cache. The mask is not consulted.
extern "C" LX_EXPORT bool LXBAnyEmail(MAIL_FLAGS mask);
// The processing centre's form of a customer id: letters and digits only, at most 32.
std::string NpcCleanSSN(const std::string& customerId);
