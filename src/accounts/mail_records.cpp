// Moving messages between the engine's mail records and the outbox's mail items. Tags of a
// message record: 0 engine state (i16), 1 id (u32; an inquiry's id as hex text), 2 time and
// 13 second time (u64 seconds), 3 the bank's 16-bit field, 4 account and 5 routing number
// (enciphered), 6 status character (u8), 7 online account type (i16), 8 customer id
// (enciphered), 9 to, 10 from, 11 subject, 12 text, 14 bank id (u32); inquiries add 20 check
// number, 21 amount in cents, 22 payment date, 23 payee, 24 the payment's register id, 25 the
// customer id as a processing centre takes it (enciphered), 26 the processing centre's and 27
// the client's transaction id.
#include "accounts/mail_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/trancore.h"

#include "accounts/account_queries.h"
#include "core/boundary.h"
#include "core/record_store.h"
#include "core/sensitive_data.h"
#include "payments/payment_instructions.h"

template <>
NotifyLinkedList* CNotify<CNotifyDataOLEMail>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataOLEMail>;

namespace {

enum MailTag : uint16_t {
  kTagState = 0,
  kTagId = 1,
  kTagTime = 2,
  kTagBank16 = 3,
  kTagAccountNumber = 4,
  kTagRoutingNumber = 5,
  kTagStatus = 6,
  kTagAccountType = 7,
  kTagCustomerId = 8,
  kTagTo = 9,
  kTagFrom = 10,
  kTagSubject = 11,
  kTagText = 12,
  kTagSentTime = 13,
  kTagBankId = 14,
  kTagCheckNumber = 20,
  kTagAmount = 21,
  kTagPaymentDate = 22,
  kTagPayee = 23,
  kTagRegisterId = 24,
  kTagCustomerIdCleaned = 25,
  kTagNpcTransUid = 26,
  kTagClientUid = 27,
};

constexpr uint32_t kAllIds = 0xFFFFFFFF;
constexpr size_t kInquiryTextLimit = 2000;
constexpr size_t kIdTextRoom = 24;  // "0x" and the id text
constexpr size_t kStoredWidth = 256;

std::string KeyOf(uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "%X", id);
  return key;
}

uint32_t MailStateBit(int16_t state) { return state == 0 ? 1u : state == 1 ? 2u : 4u; }

// Copies at most size - 1 characters of the text, limit characters at most.
void CopyCut(char* out, size_t size, const std::string& text, size_t limit) {
  size_t n = std::min({text.size(), size - 1, limit});
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

MailTimeStamp StampOf(int64_t time) {
  MailTimeStamp stamp;
  LXTimeParts parts;
  if (time <= 0 || !_LXgmtime64(time, parts)) return stamp;
  stamp.date = DateType32(parts.month, parts.day, parts.year);
  stamp.hours = static_cast<uint16_t>(parts.hour);
  stamp.minutes = static_cast<uint16_t>(parts.minute);
  stamp.seconds = static_cast<uint16_t>(parts.second);
  return stamp;
}

uint32_t InquiryId(const std::string& idText) {
  std::string text = "0x" + idText.substr(0, kIdTextRoom - 2);
  return StringToUID(text.c_str());
}

short PutEnciphered(TagBuff& buffer, uint16_t tag, const std::string& plain) {
  char sealed[kStoredWidth] = {};
  if (!plain.empty() && !EncryptData(plain.c_str(), sealed, sizeof sealed)) return kTagNoRoom;
  return buffer.PutText(tag, sealed);
}

bool Encode(short type, const StoredMailRecord& r, TagBuff& b) {
  short s = kTagOk;
  auto put = [&s](short result) {
    if (s == kTagOk) s = result;
  };
  put(b.PutI16(kTagState, r.state));
  if (type == kMailTypePaymentInquiry) {
    put(b.PutText(kTagId, r.idText.c_str()));
  } else {
    put(b.PutU32(kTagId, r.id));
  }
  put(b.PutU64(kTagTime, static_cast<uint64_t>(r.time)));
  put(b.PutU64(kTagSentTime, static_cast<uint64_t>(r.sentTime)));
  put(b.PutText(kTagText, r.text.c_str()));
  if (type == kMailTypeBroadcast) return s == kTagOk;
  put(b.PutText(kTagTo, r.to.c_str()));
  put(b.PutText(kTagFrom, r.from.c_str()));
  put(b.PutText(kTagSubject, r.subject.c_str()));
  put(b.PutU8(kTagStatus, r.status));
  put(PutEnciphered(b, kTagAccountNumber, r.accountNumber));
  put(PutEnciphered(b, kTagCustomerId, r.customerId));
  if (type == kMailTypeHomeBanking) {
    put(b.PutU32(kTagBankId, r.bid));
    put(b.PutU16(kTagBank16, r.bank16));
    put(b.PutI16(kTagAccountType, r.accountType));
    put(PutEnciphered(b, kTagRoutingNumber, r.routingNumber));
  } else {
    put(b.PutI32(kTagCheckNumber, r.checkNumber));
    put(b.PutU64(kTagAmount, static_cast<uint64_t>(r.amountCents)));
    put(b.PutU32(kTagPaymentDate, r.paymentDate.GetValue()));
    put(b.PutText(kTagPayee, r.payee.c_str()));
    put(b.PutU32(kTagRegisterId, r.registerId));
    put(PutEnciphered(b, kTagCustomerIdCleaned, r.customerIdCleaned));
    put(b.PutText(kTagNpcTransUid, r.npcTransUid.c_str()));
    put(b.PutText(kTagClientUid, r.clientUid.c_str()));
  }
  return s == kTagOk;
}

bool ReadTextTag(TagBuff& b, std::string& out, bool enciphered = false) {
  std::vector<char> text(b.GetCurrentLength() + 1, 0);
  if (b.ReadText(text.data(), static_cast<uint32_t>(text.size())) != kTagOk) return false;
  if (enciphered) {
    DecryptedText plain(text.data(), kStoredWidth);
    out = plain.c_str();
    WipeSensitiveBuffer(text.data(), text.size());
  } else {
    out = text.data();
  }
  return true;
}

bool Decode(short type, const void* data, uint32_t size, StoredMailRecord& r) {
  TagBuff b(size, data, 0);
  if (!b.IsValid()) return false;
  uint16_t tag = 0;
  bool sawId = false;
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    uint64_t wide = 0;
    uint32_t u32 = 0;
    switch (tag) {
      case kTagState:
        ok = b.Read(r.state) == kTagOk;
        break;
      case kTagId:
        sawId = true;
        if (type == kMailTypePaymentInquiry) {
          ok = ReadTextTag(b, r.idText);
          r.id = InquiryId(r.idText);
        } else {
          ok = b.Read(r.id) == kTagOk;
        }
        break;
      case kTagTime:
      case kTagSentTime:
        ok = b.Read(wide) == kTagOk;
        (tag == kTagTime ? r.time : r.sentTime) = static_cast<int64_t>(wide);
        break;
      case kTagBank16:
        ok = b.Read(r.bank16) == kTagOk;
        break;
      case kTagBankId:
        ok = b.Read(r.bid) == kTagOk;
        break;
      case kTagAccountNumber:
        ok = ReadTextTag(b, r.accountNumber, true);
        break;
      case kTagRoutingNumber:
        ok = ReadTextTag(b, r.routingNumber, true);
        break;
      case kTagCustomerId:
        ok = ReadTextTag(b, r.customerId, true);
        break;
      case kTagCustomerIdCleaned:
        ok = ReadTextTag(b, r.customerIdCleaned, true);
        break;
      case kTagStatus:
        ok = b.Read(r.status) == kTagOk;
        break;
      case kTagAccountType:
        ok = b.Read(r.accountType) == kTagOk;
        break;
      case kTagNpcTransUid:
        ok = ReadTextTag(b, r.npcTransUid);
        break;
      case kTagClientUid:
        ok = ReadTextTag(b, r.clientUid);
        break;
      case kTagTo:
        ok = ReadTextTag(b, r.to);
        break;
      case kTagFrom:
        ok = ReadTextTag(b, r.from);
        break;
      case kTagSubject:
        ok = ReadTextTag(b, r.subject);
        break;
      case kTagText:
        ok = ReadTextTag(b, r.text);
        break;
      case kTagPayee:
        ok = ReadTextTag(b, r.payee);
        break;
      case kTagCheckNumber:
        ok = b.Read(r.checkNumber) == kTagOk;
        break;
      case kTagAmount:
        ok = b.Read(wide) == kTagOk;
        r.amountCents = static_cast<int64_t>(wide);
        break;
      case kTagPaymentDate:
        ok = b.Read(u32) == kTagOk;
        r.paymentDate = DateType32(static_cast<int>((u32 >> 8) & 0xFF),
                                   static_cast<int>(u32 & 0xFF), static_cast<int>(u32 >> 16));
        break;
      case kTagRegisterId:
        ok = b.Read(r.registerId) == kTagOk;
        break;
      default:
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  return sawId;
}

// ---- conversions into the items ------------------------------------------------------------

void Convert(const StoredMailRecord& r, HBMailOutboxListItem& item) {
  item.m_messageId = r.id;
  size_t limit = static_cast<size_t>(std::max<int32_t>(0, EBCache::GetMaxEmailLength()));
  CopyCut(item.m_text, sizeof item.m_text, r.text, limit);
  CopyCut(item.m_subject, sizeof item.m_subject, r.subject, 70);
  CopyCut(item.m_from, sizeof item.m_from, r.from, 32);
  CopyCut(item.m_to, sizeof item.m_to, r.to, 32);
  item.m_time1 = StampOf(r.time);
  item.m_mailState = MailStateBit(r.state);
  item.m_time2 = item.m_mailState == kMailReceived ? StampOf(r.sentTime) : MailTimeStamp();
  int32_t account =
      EBCache::GetFirstAcctRef(r.bid, r.routingNumber.c_str(), r.accountNumber.c_str());
  item.m_account = CAccnt(account > 0 ? account : 0);
}

void Convert(const StoredMailRecord& r, PIMailOutboxListItem& item) {
  item.m_messageId = r.id;
  CopyCut(item.m_text, sizeof item.m_text, r.text, kInquiryTextLimit);
  CopyCut(item.m_subject, sizeof item.m_subject, r.subject, 70);
  CopyCut(item.m_from, sizeof item.m_from, r.from, 32);
  CopyCut(item.m_to, sizeof item.m_to, r.to, 32);
  item.m_time1 = StampOf(r.time);
  item.m_mailState = MailStateBit(r.state);
  item.m_time2 = item.m_mailState == kMailReceived ? StampOf(r.sentTime) : MailTimeStamp();
  item.m_payment = TargType();
  if (TargExists(r.registerId)) item.m_payment.Read(r.registerId, 0, 0);
  std::snprintf(item.m_checkNumber, sizeof item.m_checkNumber, "%d", r.checkNumber);
  item.m_amount = r.amountCents ? BalType::FromCents(r.amountCents) : BalType();
  item.m_paymentDate = r.paymentDate;
  CopyCut(item.m_payee, sizeof item.m_payee, r.payee, 41);
}

void Convert(const StoredMailRecord& r, BroadcastMailOutboxListItem& item) {
  item.m_messageId = r.id;
  CopyCut(item.m_text, sizeof item.m_text, r.text, 600);
  item.m_time1 = StampOf(r.time);
  item.m_time2 = StampOf(r.sentTime);
  item.m_mailState = kMailReceived;
}

// The next record of the type that the filter takes, converted into out.
template <class Item, class Filter>
uint32_t ReadMail(StoreCursor& cursor, short type, bool first, Item* out, Filter&& take) {
  if (!cursor.IsOpen() && !first) return 0;
  LXBStore& store = cursor.Store();
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t recordId = 0;
  for (short next = first ? 0 : 1;
       store.GetRecord(type, kAllIds, nullptr, &data, &size, &recordId, nullptr, next, 0);
       next = 1) {
    StoredMailRecord record;
    bool read = Decode(type, data, size, record);
    store.FreeBuffer(data);
    data = nullptr;
    if (!read || !take(record)) continue;
    if (out) Convert(record, *out);
    return record.id;
  }
  return 0;
}

auto BankFilter(const char* bankName, MAIL_FLAGS mask) {
  uint32_t bid = EBCache::MapBankNameToBID(bankName);
  return [bid, mask](const StoredMailRecord& r) {
    return bid != 0 && (r.bid == bid || r.bank16 == bid) && (MailStateBit(r.state) & mask);
  };
}

auto InquiryFilter(const char* bankName, MAIL_FLAGS mask) {
  std::string bank = bankName ? bankName : "";
  return [bank, mask](const StoredMailRecord& r) {
    if (!(MailStateBit(r.state) & mask)) return false;
    int32_t account = EBCache::GetFirstPOLAcctWithAcctNum(r.accountNumber.c_str());
    return account > 0 && IsAccntAtBank(bank.c_str(), CAccnt(account)) != 0;
  };
}

void CloseView(HWND& window) {
  if (window && FormWinIsOpen(window)) FormWinClose(window);
  window = nullptr;
}

}  // namespace

StoreCursor::StoreCursor() = default;
StoreCursor::~StoreCursor() = default;

LXBStore& StoreCursor::Store() {
  if (!m_store) m_store = std::make_unique<LXBStore>(nullptr, 0);
  return *m_store;
}

void StoreCursor::Close() { m_store.reset(); }

StoredMailRecord::~StoredMailRecord() {
  for (std::string* secret : {&accountNumber, &routingNumber, &customerId, &customerIdCleaned})
    WipeSensitiveBuffer(secret->data(), secret->size());
}

short PutMailRecord(short type, const StoredMailRecord& record) {
  return Guarded(LX_HERE, "OLB::PutMailRecord", short{0}, [&]() -> short {
    uint32_t id = type == kMailTypePaymentInquiry ? InquiryId(record.idText) : record.id;
    if (id == 0) return 0;
    TagBuff buffer;
    if (!Encode(type, record, buffer)) return 0;
    LXBStore store(nullptr, 0);
    // Stored under the id the readers answer, so a stored message loads by its id.
    std::string key = KeyOf(id);
    return store.PutRecord(buffer.GetCurrentOffset(), type, id, key.c_str(),
                           const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0);
  });
}

bool GetMailRecord(short type, uint32_t id, StoredMailRecord& record) {
  return Guarded(LX_HERE, "OLB::GetMailRecord", false, [&] {
    if (id == 0) return false;
    LXBStore store(nullptr, 0);
    void* data = nullptr;
    uint32_t size = 0;
    uint32_t recordId = 0;
    std::string key = KeyOf(id);
    if (!store.GetRecord(type, id, key.c_str(), &data, &size, &recordId, nullptr, 0, 0))
      return false;
    bool read = Decode(type, data, size, record);
    store.FreeBuffer(data);
    return read;
  });
}

short DeleteMailRecord(short type, uint32_t id) {
  return Guarded(LX_HERE, "OLB::DeleteMailRecord", short{0}, [&]() -> short {
    if (id == 0) return 0;
    LXBStore store(nullptr, 0);
    std::string key = KeyOf(id);
    return store.DeleteRecord(type, id, key.c_str(), 0);
  });
}

uint32_t ReadFirstBroadcastMail(StoreCursor& cursor, BroadcastMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypeBroadcast, true, out,
                  [](const StoredMailRecord&) { return true; });
}

uint32_t ReadNextBroadcastMail(StoreCursor& cursor, BroadcastMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypeBroadcast, false, out,
                  [](const StoredMailRecord&) { return true; });
}

uint32_t ReadFirstHBMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                                HBMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypeHomeBanking, true, out, BankFilter(bankName, mask));
}

uint32_t ReadNextHBMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                               HBMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypeHomeBanking, false, out, BankFilter(bankName, mask));
}

uint32_t ReadFirstPIMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                                PIMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypePaymentInquiry, true, out, InquiryFilter(bankName, mask));
}

uint32_t ReadNextPIMailForBank(StoreCursor& cursor, const char* bankName, MAIL_FLAGS mask,
                               PIMailOutboxListItem* out) {
  return ReadMail(cursor, kMailTypePaymentInquiry, false, out, InquiryFilter(bankName, mask));
}

// ---- the items' own records --------------------------------------------------------------------

namespace {

// The stored message of the item's id read into it; false for id 0 or a missing record.
template <class Item>
bool LoadStored(short type, Item& item) {
  StoredMailRecord record;
  if (item.m_messageId == 0 || !GetMailRecord(type, item.m_messageId, record)) return false;
  Convert(record, item);
  item.m_loaded = 1;
  return true;
}

}  // namespace

bool HBMailOutboxListItem::LoadMessage() { return LoadStored(kMailTypeHomeBanking, *this); }

bool PIMailOutboxListItem::LoadMessage() { return LoadStored(kMailTypePaymentInquiry, *this); }

bool BroadcastMailOutboxListItem::LoadMessage() { return LoadStored(kMailTypeBroadcast, *this); }

namespace {

void DeleteStored(short type, uint32_t id, HWND& window) {
  if (id == 0) return;
  CloseView(window);
  DeleteMailRecord(type, id);
  CNotifyDataOLEMail data(kOLEMailDeleted, id);
  CNotify<CNotifyDataOLEMail>::NotifyAll(&data);
}

}  // namespace

void HBMailOutboxListItem::DeleteMessage() {
  DeleteStored(kMailTypeHomeBanking, m_messageId, m_window);
}

void PIMailOutboxListItem::DeleteMessage() {
  DeleteStored(kMailTypePaymentInquiry, m_messageId, m_window);
}

void BroadcastMailOutboxListItem::DeleteMessage() {
  DeleteStored(kMailTypeBroadcast, m_messageId, m_window);
}

short SetMailRecordState(short type, uint32_t id, int16_t state) {
  StoredMailRecord record;
  if (!GetMailRecord(type, id, record)) return 0;
  if (record.state == state) return 1;
  record.state = state;
  return PutMailRecord(type, record);
}

// ---- saving messages to send -----------------------------------------------------------------

std::string NpcCleanSSN(const std::string& customerId) {
  std::string cleaned;
  for (char c : customerId)
    if (std::isalnum(static_cast<unsigned char>(c)) && cleaned.size() < 32) cleaned += c;
  return cleaned;
}

namespace {

constexpr size_t kMaxAccountNumber = 22;
constexpr size_t kMaxRoutingNumber = 9;
constexpr size_t kMaxCustomerId = 32;
constexpr short kUnknownOnlineType = 5;

std::string Cut(const Util::TString& text, size_t limit) {
  return std::string(text.c_str(), std::min<size_t>(text.GetLength(), limit));
}

// The account and routing numbers of the account as the engine knows it (those the readers
// find the account by), else as the host account keeps them.
void AccountNumbers(const CAccnt& account, StoredMailRecord& record) {
  EBAcctSetupItem item{};
  if (EBCache::GetAcctSetupItem(account.GetRecNum(), item)) {
    record.accountNumber.assign(item.accountNumber, strnlen(item.accountNumber, kMaxAccountNumber));
    record.routingNumber.assign(item.routing, strnlen(item.routing, kMaxRoutingNumber));
    WipeSensitiveBuffer(&item, sizeof item);
    return;
  }
  record.accountNumber = Cut(account.GetOnlineAccntNum(), kMaxAccountNumber);
  record.routingNumber = Cut(account.GetOnlineRoutingNum(), kMaxRoutingNumber);
}

// The customer id a message carries: as it stands for a bank served over OFX, else as the
// processing centre takes it.
std::string MessageCustomerId(const CAccnt& account) {
  Util::TString id = account.GetOnlineSSN();
  std::string text = Cut(id, kMaxCustomerId);
  const char* bank = OnlineBankNameOf(account);
  std::string message = bank && EBCache::IsBankOFX(bank) ? text : NpcCleanSSN(text);
  WipeSensitiveBuffer(text.data(), text.size());
  return message;
}

// A new message's id, its state saved and its first time stamp now.
template <class Item>
bool StartSaving(Item& item, StoredMailRecord& record) {
  if (item.m_messageId == 0) item.m_messageId = LXBStore(nullptr, 0).GetNextEmailID();
  if (item.m_messageId == 0) return false;  // no id could be drawn
  uint32_t now = GetLXSystemTime();
  item.m_mailState = kMailSaved;
  item.m_time1 = StampOf(now);
  record.state = 0;
  record.time = now;
  record.to = item.m_to;
  record.from = item.m_from;
  record.subject = item.m_subject;
  record.text = item.m_text;
  return true;
}

}  // namespace

uint32_t HBMailOutboxListItem::SaveMessage() {
  return Guarded(LX_HERE, "OLB::HBMailOutboxListItem::SaveMessage", uint32_t{0}, [&]() -> uint32_t {
    StoredMailRecord record;
    if (!StartSaving(*this, record)) return 0;
    record.id = m_messageId;
    short type = m_account.GetOnlineAccntType();
    record.accountType = type == kUnknownOnlineType ? 6 : type;
    AccountNumbers(m_account, record);
    record.customerId = MessageCustomerId(m_account);
    const char* bank = OnlineBankNameOf(m_account);
    record.bid = bank ? EBCache::MapBankNameToBID(bank) : 0;
    return PutMailRecord(kMailTypeHomeBanking, record) ? m_messageId : 0;
  });
}

uint32_t PIMailOutboxListItem::SaveMessage() {
  return Guarded(LX_HERE, "OLB::PIMailOutboxListItem::SaveMessage", uint32_t{0}, [&]() -> uint32_t {
    StoredMailRecord record;
    if (!StartSaving(*this, record)) return 0;
    char idText[16];
    std::snprintf(idText, sizeof idText, "%X", m_messageId);
    record.idText = idText;
    LXBpPayment payment;
    VEBOnlineInstruction::Get(m_payment.GetThisTarg(), &payment, 65);
    BpPayee known;
    uint32_t billPayBank = EBCache::AcctRefToBPBID(payment.GetAccountFrom());
    std::string payee = GetPayeeInfo(payment.GetPayeeName().c_str(), billPayBank, nullptr, &known)
                            ? known.GetStandardName().c_str()
                            : payment.GetPayeeName().c_str();
    CopyCut(m_payee, sizeof m_payee, payee, 41);
    record.payee = m_payee;
    CAccnt account(m_payment.GetAccnt(), 1);
    AccountNumbers(account, record);
    record.routingNumber.clear();  // an inquiry names its account by number alone
    record.checkNumber = payment.GetCheckNumber();
    std::snprintf(m_checkNumber, sizeof m_checkNumber, "%d", record.checkNumber);
    record.npcTransUid = payment.GetNPCTransUID().c_str();
    record.clientUid = payment.GetTransUID().c_str();
    const OEDateTime& due = payment.GetDueDate();
    record.paymentDate = due.IsValid() ? DateType32(due.GetMonth(), due.GetDay(), due.GetYear())
                                       : m_payment.GetDate();
    Util::TString customerId = account.GetOnlineSSN();
    record.customerId = Cut(customerId, kMaxCustomerId);
    record.customerIdCleaned = MessageCustomerId(account);
    record.registerId = m_payment.GetThisTarg();
    int64_t cents = payment.GetAmount() ? payment.GetAmount() : m_payment.GetAmount().ToCents();
    record.amountCents = cents < 0 ? -cents : cents;
    m_amount = BalType::FromCents(record.amountCents);
    return PutMailRecord(kMailTypePaymentInquiry, record) ? m_messageId : 0;
  });
}

// ---- any message ----------------------------------------------------------------------------

bool LXBAnyEmail(MAIL_FLAGS /*mask*/) {
  return Guarded(LX_HERE, "OLB::LXBAnyEmail", false, [] {
    StoreCursor cursor;
    if (ReadFirstBroadcastMail(cursor, nullptr) != 0) return true;
    constexpr MAIL_FLAGS kSentOrReceived = kMailSent | kMailReceived;
    for (short i = 0, n = LXBGetNumBanks(kServiceEither); i < n; ++i) {
      char name[65] = {};
      if (!LXBGetNthBankName(kServiceEither, i, name, 64)) continue;
      StoreCursor bank;
      if (ReadFirstHBMailForBank(bank, name, kSentOrReceived, nullptr) != 0) return true;
      bank.Close();
      if (ReadFirstPIMailForBank(bank, name, kSentOrReceived, nullptr) != 0) return true;
    }
    return false;
  });
}
