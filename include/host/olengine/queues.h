// olengine: the send and receive queues of a session and their items.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/olengine/payees.h"
#include "host/olengine/values.h"

// Host-internal, named by the contract only as an opaque pointer or a friend: not exported.
class NpcRecvBuff;
class OlAccessInfo;

#pragma GCC visibility push(default)

// Where the data of a queue item or a received statement comes from.
enum SessionDataSrc : int32_t {
  kDataSrcNone = 0,
  kDataSrcDirectConnect = 1,
  kDataSrcWebConnect = 2,
  kDataSrcCustomerCentre = 3,
  kDataSrcLocalFile = 4,
};

class SendQ;
class OEDataObj;
class OnlineSummary;
struct OlFIListEntry;
// A bank of an FI list, as the FI-list request collects them.
using BankInfoListRecord = OlFIListEntry;
class OnlineInstructionList;
class OlXfer;
class NPCBillPay;

// An array of fixed-size elements of the engine: a 16-bit element count beside its storage.
class EBArray {
 public:
  EBArray() = default;
  explicit EBArray(uint16_t elementSize) : m_elementSize(elementSize) {}
  // 1 when the count is 0, whatever the storage holds.
  int IsEmpty() const { return m_count == 0 ? 1 : 0; }
  uint16_t GetCount() const { return m_count; }
  void SetCount(uint16_t count) { m_count = count; }
  uint16_t GetElementSize() const { return m_elementSize; }
  std::vector<unsigned char>& Storage() { return m_storage; }

 private:
  uint16_t m_count = 0;
  uint16_t m_elementSize = 0;
  std::vector<unsigned char> m_storage;
};

// A growable array of objects (or plain pointers) of the engine, as its calls hand them
// around; it does not own its elements unless said.
class EBVoidPtrArray {
 public:
  EBVoidPtrArray() = default;
  explicit EBVoidPtrArray(int capacity) { m_items.reserve(static_cast<size_t>(capacity)); }
  virtual ~EBVoidPtrArray() = default;
  int GetCount() const { return static_cast<int>(m_items.size()); }
  void* GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
  void Add(void* item) { m_items.push_back(item); }
  void RemoveAll() { m_items.clear(); }
  int IsEmpty() const { return m_items.empty() ? 1 : 0; }

 private:
  std::vector<void*> m_items;
};

// The same for engine objects: the array owns them and deletes them when emptied.
class EBObjPtrArray : public EBVoidPtrArray {
 public:
  explicit EBObjPtrArray(int capacity) : EBVoidPtrArray(capacity) {}
  ~EBObjPtrArray() override { DeleteAll(); }
  void AddObject(OEString* object) { Add(object); }
  OEString* GetObject(int index) const { return static_cast<OEString*>(GetAt(index)); }
  void DeleteAll();
};

// One request of a send queue. Each kind carries what its OFX request needs; the host's
// adapters subclass the kinds (the class factory makes them).
class OnlineQItem {
 public:
  enum Kind : int32_t {
    kAcctStmt = 1,
    kFullStmt = 2,
    kIntraXfer = 3,
    kPmt = 4,
    kPmtInq = 5,
    kPayee = 6,
    kHBEmail = 7,
    kPIEmail = 8,
    kUpdateReq = 9,
    kFIList = 10,
    kMktMsgs = 11,
    kBroadcast = 12,
  };
  explicit OnlineQItem(Kind kind) : m_kind(kind) {}
  virtual ~OnlineQItem() = default;
  OnlineQItem(const OnlineQItem&) = delete;
  OnlineQItem& operator=(const OnlineQItem&) = delete;
  Kind GetKind() const { return m_kind; }

  SessionDataSrc GetDataSrc() const { return m_dataSrc; }
  void SetDataSrc(SessionDataSrc source) { m_dataSrc = source; }
  OETagID GetMsgID() const { return m_msgId; }
  void SetMsgID(OETagID id) { m_msgId = id; }
  short MatchesMsgID(OETagID id) const { return m_msgId == id ? 1 : 0; }
  virtual const OEString& GetTransUID() const { return m_transUid; }
  short MatchesTransUID(const OEString& uid) const { return GetTransUID() == uid ? 1 : 0; }
  void SetTransUID(const OEString& uid) { m_transUid = uid; }
  short NeedsSync() const { return m_needsSync; }
  void SetNeedsSync(short needs) { m_needsSync = needs; }
  unsigned char SessionType() const { return m_sessionType; }
  void SetSessionType(unsigned char type) { m_sessionType = type; }
  void SetItemCount(short count) { m_itemCount = count; }
  short GetItemCount() const { return m_itemCount; }
  // The status of the item after its session.
  EBStatus GetStatus() const { return m_status; }
  void SetStatus(EBStatus status) { m_status = status; }

  virtual EBStatus ProcessResponse(NpcRecvBuff* /*response*/) { return 93; }
  virtual short IsValidItem() { return 1; }
  virtual short IsStillValidItem() { return 1; }
  virtual short UserSkipItem() { return 1; }
  virtual short WantsResponse() { return 0; }
  // The engine's own answers of the steps around sending an item: an item adds no id of its
  // own, prepares nothing, takes no OFX response object and supplies no error detail; it is
  // sent in one block with its message id, processed before and after it, and recorded.
  virtual short WantsResponse(OETagID /*msgId*/) { return 0; }
  virtual short AddUniqueID(OEString& /*uid*/) { return 0; }
  virtual short AddUniqueID(OEDataObj* /*request*/) { return 0; }
  virtual short PrepareSendData() { return 0; }
  virtual EBStatus ProcessResponse(OEDataObj* /*response*/) { return 0; }
  virtual short SupplyErrorDetail(OEString& /*detail*/) { return 0; }
  virtual short MatchesSSN(const char* /*ssn*/) { return 1; }
  virtual short NumMsgIDs() { return 1; }
  virtual short ProcessBeforeBlock() { return 1; }
  virtual short ProcessAfterBlock() { return 1; }
  virtual short RecordBeforeSend() { return 1; }
  // Writes what the item has to say into the session summary once the bank took it; 0 when it
  // writes nothing of its own (the engine then writes its line).
  virtual short AddToSummary(OnlineSummary* /*summary*/) { return 0; }

 private:
  Kind m_kind;
  SessionDataSrc m_dataSrc = kDataSrcNone;
  OETagID m_msgId = 0;
  OEString m_transUid;
  short m_needsSync = 0;
  unsigned char m_sessionType = 0;
  short m_itemCount = 0;
  EBStatus m_status = 0;
};

// A statement request (of one account or a whole file), with the status of its download.
class OnlineQItemStmt : public OnlineQItem {
 public:
  short IsValidItem() override { return 1; }
  short UserSkipItem() override { return 1; }
  short SupplyErrorDetail(OEString& /*detail*/) override { return 0; }
  EBStatus GetDownloadStatus() const { return m_downloadStatus; }
  void SetDownloadStatus(EBStatus status) { m_downloadStatus = status; }

 protected:
  explicit OnlineQItemStmt(Kind kind) : OnlineQItem(kind) {}

 private:
  EBStatus m_downloadStatus = 0;
};

class OnlineQItemAcctStmt : public OnlineQItemStmt {
 public:
  explicit OnlineQItemAcctStmt(int account) : OnlineQItemStmt(kAcctStmt), m_account(account) {}
  // The host account (record number) whose statement is requested.
  int AcctRef() const { return m_account; }
  short SupplyErrorDetail(OEString& /*detail*/) override { return 0; }

 private:
  int m_account;
};

class OnlineQItemFullStmt : public OnlineQItemStmt {
 public:
  explicit OnlineQItemFullStmt(const char* fileName)
      : OnlineQItemStmt(kFullStmt), m_fileName(fileName ? fileName : "") {}
  const std::string& GetFileName() const { return m_fileName; }

 private:
  std::string m_fileName;
};

class OnlineQItemIntraXfer : public OnlineQItem {
 public:
  // Takes the transfer.
  explicit OnlineQItemIntraXfer(OlXfer* transfer) : OnlineQItem(kIntraXfer), m_transfer(transfer) {}
  ~OnlineQItemIntraXfer() override;
  OlXfer* GetTransfer() const { return m_transfer; }
  // The engine's own: the transfer is shown as it is.
  virtual short Zoom() { return 1; }

 private:
  OlXfer* m_transfer;
};

class OnlineQItemPmt : public OnlineQItem {
 public:
  OnlineQItemPmt(OnlineInstructionList* list, short count)
      : OnlineQItem(kPmt), m_list(list), m_count(count) {}
  OnlineInstructionList* GetList() const { return m_list; }
  short GetIndex() const { return m_count; }

 protected:
  OnlineQItemPmt(Kind kind, OnlineInstructionList* list, short count)
      : OnlineQItem(kind), m_list(list), m_count(count) {}

 private:
  OnlineInstructionList* m_list;
  short m_count;
};

class OnlineQItemPmtInq : public OnlineQItemPmt {
 public:
  OnlineQItemPmtInq(OnlineInstructionList* list, short count)
      : OnlineQItemPmt(kPmtInq, list, count) {}
};

class OnlineQItemPayee : public OnlineQItem {
 public:
  // The request of a payee by its id and name (one the engine's payee file does not hold).
  OnlineQItemPayee(uint32_t id, const OEString& name)
      : OnlineQItem(kPayee), m_id(id), m_name(name) {}
  // The request of a payee the engine's payee file holds: a copy of its details goes with it.
  OnlineQItemPayee(const BpPayee& payee, uint32_t id, const OEString& name)
      : OnlineQItem(kPayee), m_id(id), m_name(name), m_payee(payee), m_hasPayee(true) {}
  uint32_t GetPayeeID() const { return m_id; }
  const OEString& GetName() const { return m_name; }
  // The payee's details; null for a request made by id and name.
  const BpPayee* GetPayee() const { return m_hasPayee ? &m_payee : nullptr; }
  // The customer id (SSN text) of the sign-on the payee belongs to.
  const OEString& GetSSN() const { return m_ssn; }
  void SetSSN(const OEString& ssn) { m_ssn = ssn; }
  short MatchesSSN(const char* ssn) override { return m_ssn == OEString(ssn) ? 1 : 0; }
  // The engine's own: a payee request is never skipped by the user, and is always valid.
  short UserSkipItem() override { return 0; }
  virtual short isValidItem() { return 1; }
  // The bank and user of the sign-on the item went with.
  uint32_t GetBID() const { return m_bid; }
  const OEString& GetUserID() const { return m_userId; }
  void SetBankAndUser(uint32_t bid, const OEString& userId) {
    m_bid = bid;
    m_userId = userId;
  }
  // Tags of the payees of a payee answer: one the bank added or changed, one new to the
  // client, one it deleted.
  static constexpr OETagID kTagPayeeChanged = 530;
  static constexpr OETagID kTagPayeeNew = 532;
  static constexpr OETagID kTagPayeeDeleted = 524;
  // Called for each payee of the bank's payee list that the bank added, changed or deleted,
  // after the payee file took the bank's data; the engine's own does nothing with it.
  virtual void NotifyClientNewPayee(BpPayee* /*payee*/, OETagID /*tag*/, short /*newPayee*/) {}

 private:
  uint32_t m_bid = 0;
  OEString m_userId;
  uint32_t m_id;
  OEString m_name;
  OEString m_ssn;
  BpPayee m_payee;
  bool m_hasPayee = false;
};

// A message to the bank as the engine sends it (host text). A payment-inquiry message names
// the payment it asks about by its register id.
struct OEEmailMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string text;
  int64_t created = 0;              // seconds since 1970
  int32_t account = 0;              // the host account the message is about; 0 none
  uint32_t paymentId = 0xFFFFFFFF;  // none
};

class OnlineQItemMail : public OnlineQItem {
 public:
  uint32_t GetMailID() const { return m_mailId; }
  // The stored message the item sends; 0 when it has none (the engine's own items hold none).
  virtual short GetEmailMessage(OEEmailMessage& /*message*/) { return 0; }
  // The bank's answer to the message: status 0 took it (at the server's time, seconds since
  // 1970), another refused it. 1 when the host recorded the answer.
  virtual short RecordEmailAnswer(EBStatus /*status*/, int64_t /*serverTime*/) { return 0; }
  // The transaction id the message last went under while its answer is owed; empty when it
  // was never sent. A message sent again goes under it, so the bank takes it once.
  virtual std::string GetSentTrnUid() { return {}; }
  // Keeps the id before the message leaves; 1 when kept.
  virtual short RecordEmailSending(const std::string& /*trnUid*/) { return 1; }
  // The bank's own reply that came with its answer (a text other than the one sent), kept in
  // the same write as the answer; 1 when kept or when the item keeps no replies.
  virtual short RecordEmailReply(const OEEmailMessage& /*reply*/) { return 1; }
  // Told once the write of the answer with its reply is committed; a write undone tells
  // nothing.
  virtual void EmailReplyCommitted() {}

 protected:
  OnlineQItemMail(Kind kind, uint32_t mailId) : OnlineQItem(kind), m_mailId(mailId) {}

 private:
  uint32_t m_mailId;
};

class OnlineQItemHBEmail : public OnlineQItemMail {
 public:
  explicit OnlineQItemHBEmail(uint32_t mailId) : OnlineQItemMail(kHBEmail, mailId) {}
};

// What the engine asks a payment-inquiry message for: behind its leading word (the message's
// id), the name of the payee of the payment it is about.
struct OEPIPayeeName {
  static constexpr size_t kNameSize = 42;
  uint32_t mailId = 0;
  char payeeName[kNameSize] = {};
};

class OnlineQItemPIEmail : public OnlineQItemMail {
 public:
  explicit OnlineQItemPIEmail(uint32_t mailId) : OnlineQItemMail(kPIEmail, mailId) {}
  // The payee's name of the message's payment into the record; empty when the message is
  // about no payment the register holds (the engine's own items know none).
  virtual void FillPayeeName(OEPIPayeeName& record) { record.payeeName[0] = 0; }
};

class OnlineQItemUpdateReq : public OnlineQItem {
 public:
  OnlineQItemUpdateReq(const char* token, OETagID tag)
      : OnlineQItem(kUpdateReq), m_token(token ? token : ""), m_tag(tag) {}
  const std::string& GetToken() const { return m_token; }
  OETagID GetTag() const { return m_tag; }

 private:
  std::string m_token;
  OETagID m_tag;
};

class OnlineQItemFIList : public OnlineQItem {
 public:
  // The array receives the institutions of the FI list; it stays the caller's.
  explicit OnlineQItemFIList(EBVoidPtrArray* list) : OnlineQItem(kFIList), m_list(list) {}
  EBVoidPtrArray* GetList() const { return m_list; }
  // The banks of the list (the item's array; not checked).
  void AddBankRecord(BankInfoListRecord* record) { m_list->Add(record); }
  BankInfoListRecord* GetNthBankRecord(int32_t n) const {
    return static_cast<BankInfoListRecord*>(m_list->GetAt(n));
  }
  short GetNumBankRecords() const { return static_cast<short>(m_list->GetCount()); }

 private:
  EBVoidPtrArray* m_list;
};

// A broadcast message of a bank, by the bank's BID and the message's id.
class OnlineQItemBroadcast : public OnlineQItem {
 public:
  OnlineQItemBroadcast(uint32_t bid, uint32_t messageId)
      : OnlineQItem(kBroadcast), m_bid(bid), m_messageId(messageId) {}
  uint32_t GetBID() const { return m_bid; }
  uint32_t GetMessageID() const { return m_messageId; }

 private:
  uint32_t m_bid;
  uint32_t m_messageId;
};

// A request of an interrupted connection as the engine kept it, queued again by
// SendQ::Populate: it is sent as it was, under the same transaction id, so that the bank can
// tell the repeat. Its kind is that of the request it repeats.
class OnlineQItemRecovered : public OnlineQItem {
 public:
  OnlineQItemRecovered(Kind kind, int32_t reference, std::string messageSet, std::string document,
                       std::string what)
      : OnlineQItem(kind),
        m_reference(reference),
        m_messageSet(std::move(messageSet)),
        m_document(std::move(document)),
        m_what(std::move(what)) {}
  ~OnlineQItemRecovered() override;
  // What the request is about: the account of a statement, the id of a mail or instruction.
  int32_t GetReference() const { return m_reference; }
  const std::string& GetMessageSet() const { return m_messageSet; }
  // The request's aggregate as an OFX document (it holds personal data; wiped with the item).
  const std::string& GetDocument() const { return m_document; }
  const std::string& GetWhat() const { return m_what; }

 private:
  int32_t m_reference;
  std::string m_messageSet;
  std::string m_document;
  std::string m_what;
};

// The queue of one bank's requests (send) or of what came back (receive). A queue owns its
// items and deletes them with itself.
class OnlineQ {
 public:
  explicit OnlineQ(uint32_t bid = 0) : m_bid(bid) {}
  virtual ~OnlineQ();
  OnlineQ(const OnlineQ&) = delete;
  OnlineQ& operator=(const OnlineQ&) = delete;
  uint32_t GetBID() const { return m_bid; }
  short IsEmpty() const { return m_items.empty() ? 1 : 0; }
  short NumItems() const { return static_cast<short>(m_items.size()); }
  OnlineQItem* GetItem(short index) const;
  // Takes the item; false (and the item deleted) when it cannot be queued.
  bool AddItem(OnlineQItem* item);
  void DeleteAllItems();

  // The queue fillers of the outbox; each makes its item through the class factory.
  static bool AddOneStmtItem(SendQ* queue, int account);
  static bool AddIntraXferItem(SendQ* queue, OlXfer* transfer);
  static bool AddOneFIListItem(SendQ* queue, EBVoidPtrArray* institutions);

 protected:
  void SetBID(uint32_t bid) { m_bid = bid; }

 private:
  uint32_t m_bid;
  std::vector<OnlineQItem*> m_items;
};

class SendQ : public OnlineQ {
 public:
  // The queue of the named bank (null: no particular bank).
  explicit SendQ(const char* bankName);
  ~SendQ() override;
  const std::string& GetBankName() const { return m_bankName; }
  // Non-zero when the queue cannot be sent as it is.
  short Validate(short flags, short quiet);
  static bool AddEmailItem(SendQ* queue, short kind, uint32_t mailId);
  static bool AddBillPayItem(SendQ* queue, OnlineInstructionList* list, short index);
  static NPCBillPay* CreateNPCBpObject(SendQ* queue);
  // Queues again the requests of the queue's bank that an interrupted connection left in
  // flight, of the services the flags name: 128 banking, credit card and investments, 16
  // e-mail, 8 bill payment (flags combine: 144). False when the record cannot be read.
  static short Populate(SendQ* queue, uint16_t flags);
  NPCBillPay* GetNPCBpObject() const { return m_billPay; }
  uint16_t GetSessionHandle() const { return m_sessionHandle; }
  void SetSessionHandle(uint16_t handle) { m_sessionHandle = handle; }

 private:
  std::string m_bankName;
  NPCBillPay* m_billPay = nullptr;
  uint16_t m_sessionHandle = 0;
};

class RecvQ : public OnlineQ {
 public:
  RecvQ() = default;
  SessionDataSrc GetDataSrcForQ() const { return m_dataSrc; }
  void SetDataSrcForQ(SessionDataSrc source) { m_dataSrc = source; }
  void SetAccessInfo(OlAccessInfo* info) { m_accessInfo = info; }
  OlAccessInfo* GetAccessInfo() const { return m_accessInfo; }

 private:
  SessionDataSrc m_dataSrc = kDataSrcNone;
  OlAccessInfo* m_accessInfo = nullptr;
};

#pragma GCC visibility pop
