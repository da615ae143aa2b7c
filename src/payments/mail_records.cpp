// Moving messages between the engine's mail records and the outbox's mail items. Home-banking
// messages (950) and payment inquiries (935) are kept in the engine's message layouts
// (base/record_conversion.h), with account numbers, routing numbers and customer ids
// enciphered. Broadcast messages (936) hold nothing personal: 0 engine state (i16), 1 id
// (u32), 2 time and 13 second time (u64 seconds), 12 text.
#include "payments/mail_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/trancore.h"

#include "accounts/account_queries.h"
#include "base/boundary.h"
#include "base/record_conversion.h"
#include "base/record_store.h"
#include "base/sensitive_data.h"
#include "payments/payment_instructions.h"

// Defines the list head that NotifyAll walks for mail events. The specialization has to stand
// before the explicit instantiation below, which would otherwise instantiate the member from the
// template.
template <>
NotifyLinkedList* CNotify<CNotifyDataOLEMail>::s_pNotifyList = nullptr;
template class CNotify<CNotifyDataOLEMail>;

namespace {

// Stored records carry these numbers. If one is changed, DecodeBroadcast takes the old number for
// an unknown tag and skips its value.
enum BroadcastTag : uint16_t {
  kTagState = 0,
  kTagId = 1,
  kTagTime = 2,
  kTagText = 12,
  kTagSentTime = 13,
};

// Passed as the id, with a null key, to walk all the records of a type instead of fetching one.
constexpr uint32_t kAllIds = 0xFFFFFFFF;
// Beside the engine's layouts, which skip it: the transaction id a message went under while
// its answer is owed.
constexpr uint16_t kTagSentTrnUid = 200;
constexpr size_t kMaxTrnUid = 36;
constexpr size_t kInquiryTextLimit = 2000;
constexpr size_t kIdTextRoom = 24;  // "0x" and the id text

// Upper-case hex without leading zeros: 255 gives "FF". Storing, loading and deleting must build
// the key alike, or a record is not found again; eight digits at most fit the buffer easily.
std::string KeyOf(uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "%X", id);
  return key;
}

// Turns a stored state into one bit, so that a filter can test it against a mask of several: 0
// gives 1, 1 gives 2, and any other state gives 4.
uint32_t MailStateBit(int16_t state) { return state == 0 ? 1u : state == 1 ? 2u : 4u; }

// Copies at most size - 1 characters of the text, limit characters at most.
void CopyCut(char* out, size_t size, const std::string& text, size_t limit) {
  // The size must be at least 1, as size - 1 would wrap at 0. A 12-character text for a 10-byte
  // buffer with limit 32 is cut to 9 characters and the terminator.
  size_t n = std::min({text.size(), size - 1, limit});
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

MailTimeStamp StampOf(int64_t time) {
  MailTimeStamp stamp;
  LXTimeParts parts;
  // A time of zero or less, or one that can't be split, gives a default stamp, which is how an
  // unset time reaches the items.
  if (time <= 0 || !_LXgmtime64(time, parts)) return stamp;
  stamp.date = DateType32(parts.month, parts.day, parts.year);
  stamp.hours = static_cast<uint16_t>(parts.hour);
  stamp.minutes = static_cast<uint16_t>(parts.minute);
  stamp.seconds = static_cast<uint16_t>(parts.second);
  return stamp;
}

// The id text is hex without a prefix, as SaveMessage writes it: "1A" is parsed as "0x1A". At most
// 22 of its characters are used, which with the prefix make 24.
uint32_t InquiryId(const std::string& idText) {
  std::string text = "0x" + idText.substr(0, kIdTextRoom - 2);
  return StringToUID(text.c_str());
}

// A payment date as the inquiry keeps it: year, month and day in one number.
int32_t PackedDate(const DateType32& date) { return static_cast<int32_t>(date.GetValue()); }

DateType32 UnpackedDate(int32_t packed) {
  // The year is in the upper 16 bits, then 8 bits each of month and day: 0x07E80305 is month 3,
  // day 5, 2024. The shifts are done unsigned so that no sign bit spreads into the year.
  auto u32 = static_cast<uint32_t>(packed);
  return DateType32(static_cast<int>((u32 >> 8) & 0xFF), static_cast<int>(u32 & 0xFF),
                    static_cast<int>(u32 >> 16));
}

bool EncodeBroadcast(const StoredMailRecord& r, TagBuff& b) {
  // Stops at the first value that doesn't fit the buffer; the caller then drops the whole record
  // instead of storing a part.
  return b.PutI16(kTagState, r.state) == kTagOk && b.PutU32(kTagId, r.id) == kTagOk &&
         b.PutU64(kTagTime, static_cast<uint64_t>(r.time)) == kTagOk &&
         b.PutU64(kTagSentTime, static_cast<uint64_t>(r.sentTime)) == kTagOk &&
         b.PutText(kTagText, r.text.c_str()) == kTagOk;
}

bool DecodeBroadcast(TagBuff& b, StoredMailRecord& r) {
  uint16_t tag = 0;
  bool sawId = false;
  // Tags may come in any order. Each turn must consume the value of its tag, by reading or
  // skipping it, before the next tag can be fetched.
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    uint64_t wide = 0;
    OEString text;
    switch (tag) {
      case kTagState:
        ok = b.Read(r.state) == kTagOk;
        break;
      case kTagId:
        sawId = true;
        ok = b.Read(r.id) == kTagOk;
        break;
      case kTagTime:
      case kTagSentTime:
        // Both times share this read: they are stored unsigned in 64 bits and go back to the
        // signed field their tag names.
        ok = b.Read(wide) == kTagOk;
        (tag == kTagTime ? r.time : r.sentTime) = static_cast<int64_t>(wide);
        break;
      case kTagText:
        ok = b.ReadString(text) == kTagOk;
        r.text = text.c_str();
        break;
      // A tag that isn't known here is passed over, so a record with additional values still
      // reads.
      default:
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  // A record without an id tag is refused, since nothing could load or delete it by its id. The
  // other tags may be missing and leave their fields as they were.
  return sawId;
}

bool EncodeLayout(short type, const StoredMailRecord& r, TagBuff& b);

bool Encode(short type, const StoredMailRecord& r, TagBuff& b) {
  // The transaction id goes in after the layout's own values, and not at all when it is empty: its
  // mere presence marks an answer as owed.
  if (!EncodeLayout(type, r, b)) return false;
  return r.sentTrnUid.empty() || b.PutText(kTagSentTrnUid, r.sentTrnUid.c_str()) == kTagOk;
}

bool DecodeLayout(short type, TagBuff& b, StoredMailRecord& r);

bool Decode(short type, const void* data, uint32_t size, StoredMailRecord& r) {
  TagBuff b(size, data, 0);
  // The layout is read first, as it decides whether the record is good; the transaction id is then
  // looked for by its tag.
  if (!b.IsValid() || !DecodeLayout(type, b, r)) return false;
  char uid[kMaxTrnUid + 1] = {};
  // The length is checked before the read, so an id of over 36 characters is ignored instead of
  // cut. The record still counts as read, just with no answer owed.
  if (b.FindTag(kTagSentTrnUid) == kTagOk && b.GetCurrentLength() <= kMaxTrnUid &&
      b.ReadText(uid, sizeof uid) == kTagOk)
    r.sentTrnUid = uid;
  return true;
}

bool EncodeLayout(short type, const StoredMailRecord& r, TagBuff& b) {
  // Broadcast and home-banking types are picked out here and any other type is written as an
  // inquiry, so a new message type needs its own branch both here and in DecodeLayout.
  if (type == kMailTypeBroadcast) return EncodeBroadcast(r, b);
  if (type == kMailTypeHomeBanking) {
    EbHBMessage m;
    m.m_state = r.state;
    m.m_time = r.time;
    m.m_id = r.id;
    m.m_institution = r.bank16;
    Util::CopyToField(m.m_accountNumber, r.accountNumber.c_str());
    Util::CopyToField(m.m_routingNumber, r.routingNumber.c_str());
    m.m_to = r.to.c_str();
    m.m_from = r.from.c_str();
    m.m_subject = r.subject.c_str();
    m.m_text = r.text.c_str();
    m.m_sentTime = r.sentTime;
    m.m_bankId = r.bid;
    m.m_status = r.status;
    m.m_accountType = r.accountType;
    Util::CopyToField(m.m_customerId, r.customerId.c_str());
    // The result is held, not returned at once, so that the plain account number, routing number
    // and customer id are wiped from the message whether or not the write succeeded.
    bool ok = WriteHBMessage(m, b, VaultCipher());
    WipeSensitiveBuffer(m.m_accountNumber, sizeof m.m_accountNumber);
    WipeSensitiveBuffer(m.m_routingNumber, sizeof m.m_routingNumber);
    WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
    return ok;
  }
  // The inquiry layout keeps the amount in 32 bits: a larger one is refused, never cut.
  if (r.amountCents < INT32_MIN || r.amountCents > INT32_MAX) return false;
  // The inquiry's numeric id is not written: the layout keeps its text, and DecodeLayout works the
  // number out again from that.
  EbPIMessage m;
  m.m_state = r.state;
  m.m_time = r.time;
  m.m_registerId = r.registerId;
  m.m_checkNumber = r.checkNumber;
  m.m_accountNumber = r.accountNumber.c_str();
  m.m_amount = static_cast<int32_t>(r.amountCents);
  m.m_paymentDate = PackedDate(r.paymentDate);
  m.m_to = r.to.c_str();
  m.m_from = r.from.c_str();
  m.m_subject = r.subject.c_str();
  m.m_text = r.text.c_str();
  m.m_sentTime = r.sentTime;
  m.m_idText = r.idText.c_str();
  m.m_payee = r.payee.c_str();
  Util::CopyToField(m.m_customerId, r.customerId.c_str());
  Util::CopyToField(m.m_customerIdCleaned, r.customerIdCleaned.c_str());
  m.m_npcTransUid = r.npcTransUid.c_str();
  m.m_clientUid = r.clientUid.c_str();
  bool ok = WritePIMessage(m, b, VaultCipher());
  m.m_accountNumber = "";
  WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
  WipeSensitiveBuffer(m.m_customerIdCleaned, sizeof m.m_customerIdCleaned);
  return ok;
}

bool DecodeLayout(short type, TagBuff& b, StoredMailRecord& r) {
  if (type == kMailTypeBroadcast) return DecodeBroadcast(b, r);
  if (type == kMailTypeHomeBanking) {
    EbHBMessage m;
    // The fields are copied to the record even when the read failed, so that the wiping below runs
    // in every case. A caller must go by the result and not by what the record holds.
    bool ok = ReadHBMessage(&m, b, VaultCipher());
    r.state = static_cast<int16_t>(m.m_state);
    r.time = m.m_time;
    r.id = m.m_id;
    r.bank16 = m.m_institution;
    r.accountNumber = Util::FieldText(m.m_accountNumber);
    r.routingNumber = Util::FieldText(m.m_routingNumber);
    r.to = m.m_to.c_str();
    r.from = m.m_from.c_str();
    r.subject = m.m_subject.c_str();
    r.text = m.m_text.c_str();
    r.sentTime = m.m_sentTime;
    r.bid = m.m_bankId;
    r.status = m.m_status;
    r.accountType = static_cast<int16_t>(m.m_accountType);
    r.customerId = Util::FieldText(m.m_customerId);
    WipeSensitiveBuffer(m.m_accountNumber, sizeof m.m_accountNumber);
    WipeSensitiveBuffer(m.m_routingNumber, sizeof m.m_routingNumber);
    WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
    // Id 0 stands for no message throughout, so a record that carries it is refused.
    return ok && r.id != 0;
  }
  EbPIMessage m;
  bool ok = ReadPIMessage(&m, b, VaultCipher());
  r.state = static_cast<int16_t>(m.m_state);
  r.time = m.m_time;
  r.registerId = m.m_registerId;
  r.checkNumber = m.m_checkNumber;
  r.accountNumber = m.m_accountNumber.c_str();
  r.amountCents = m.m_amount;
  r.paymentDate = UnpackedDate(m.m_paymentDate);
  r.to = m.m_to.c_str();
  r.from = m.m_from.c_str();
  r.subject = m.m_subject.c_str();
  r.text = m.m_text.c_str();
  r.sentTime = m.m_sentTime;
  r.idText = m.m_idText.c_str();
  // Must give the same number as PutMailRecord got from this text, as that is the id the record is
  // stored under.
  r.id = InquiryId(r.idText);
  r.payee = m.m_payee.c_str();
  r.customerId = Util::FieldText(m.m_customerId);
  r.customerIdCleaned = Util::FieldText(m.m_customerIdCleaned);
  r.npcTransUid = m.m_npcTransUid.c_str();
  r.clientUid = m.m_clientUid.c_str();
  m.m_accountNumber = "";
  WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
  WipeSensitiveBuffer(m.m_customerIdCleaned, sizeof m.m_customerIdCleaned);
  return ok && !r.idText.empty();
}

// ---- conversions into the items ------------------------------------------------------------

void Convert(const StoredMailRecord& r, HBMailOutboxListItem& item) {
  item.m_messageId = r.id;
  // A negative maximum is clamped to 0 before it becomes a size; it would otherwise turn into a
  // huge limit.
  size_t limit = static_cast<size_t>(std::max<int32_t>(0, EBCache::GetMaxEmailLength()));
  CopyCut(item.m_text, sizeof item.m_text, r.text, limit);
  CopyCut(item.m_subject, sizeof item.m_subject, r.subject, 70);
  CopyCut(item.m_from, sizeof item.m_from, r.from, 32);
  CopyCut(item.m_to, sizeof item.m_to, r.to, 32);
  item.m_time1 = StampOf(r.time);
  item.m_mailState = MailStateBit(r.state);
  // The second time is shown for a received message alone; a saved or sent one gets a blank stamp
  // even if its record holds a time.
  item.m_time2 = item.m_mailState == kMailReceived ? StampOf(r.sentTime) : MailTimeStamp();
  // The record names its account by bank id, routing number and account number, and the item needs
  // the host's account. When none is found the item gets account 0.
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
  // Cleared before the read, so an item used again doesn't keep its former payment when the new
  // one is no longer in the register. The printing code tests for such a blank payment.
  item.m_payment = TargType();
  if (TargExists(r.registerId)) item.m_payment.Read(r.registerId, 0, 0);
  std::snprintf(item.m_checkNumber, sizeof item.m_checkNumber, "%d", r.checkNumber);
  item.m_amount = r.amountCents ? BalType::FromCents(r.amountCents) : BalType();
  item.m_paymentDate = r.paymentDate;
  CopyCut(item.m_payee, sizeof item.m_payee, r.payee, 41);
}

// A broadcast can only come from the bank, so its stored state is not looked at: the item is
// marked received and both times are set.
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
  // A first read may open the cursor's store; a next read needs one that is already open and
  // answers 0 on a new or closed cursor.
  if (!cursor.IsOpen() && !first) return 0;
  LXBStore& store = cursor.Store();
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t recordId = 0;
  // 0 asks for the first record and 1 for the one after the last fetched. The place is kept by the
  // store, so the walk has to stay on the cursor's one store.
  for (short next = first ? 0 : 1;
       store.GetRecord(type, kAllIds, nullptr, &data, &size, &recordId, nullptr, next, 0);
       next = 1) {
    StoredMailRecord record;
    bool read = Decode(type, data, size, record);
    // The store's buffer is freed at once, before the tests below can leave the turn; the decoded
    // record holds its own copies.
    store.FreeBuffer(data);
    data = nullptr;
    // A record that can't be read or that the filter refuses is passed over and doesn't end the
    // walk, so 0 means that no fitting record is left.
    if (!read || !take(record)) continue;
    // Callers that just ask whether a message exists pass null and save the conversion.
    if (out) Convert(record, *out);
    return record.id;
  }
  return 0;
}

auto BankFilter(const char* bankName, MAIL_FLAGS mask) {
  // The bank is looked up once, when the filter is made, and captured by value because the filter
  // outlives this function.
  uint32_t bid = EBCache::MapBankNameToBID(bankName);
  return [bid, mask](const StoredMailRecord& r) {
    // An unknown bank maps to 0 and must match nothing: without this test it would match the
    // records whose bank fields are 0. The bank may be named in either of the two fields.
    return bid != 0 && (r.bid == bid || r.bank16 == bid) && (MailStateBit(r.state) & mask);
  };
}

auto InquiryFilter(const char* bankName, MAIL_FLAGS mask) {
  // The name is copied into the filter, with null taken as an empty name.
  std::string bank = bankName ? bankName : "";
  return [bank, mask](const StoredMailRecord& r) {
    // The state is tested first, which spares the account lookups for records the mask rules out.
    if (!(MailStateBit(r.state) & mask)) return false;
    // An inquiry is placed under a bank through its account number. If the cache no longer knows
    // that account, the inquiry lists under no bank.
    int32_t account = EBCache::GetFirstPOLAcctWithAcctNum(r.accountNumber.c_str());
    return account > 0 && IsAccntAtBank(bank.c_str(), CAccnt(account)) != 0;
  };
}

void CloseView(HWND& window) {
  // The user may have closed the window already, so the kept handle is tested first. It is cleared
  // in either case, so that no item holds on to a dead window.
  if (window && FormWinIsOpen(window)) FormWinClose(window);
  window = nullptr;
}

}  // namespace

// Defined here, where LXBStore is a complete type, as destroying the held store requires.
StoreCursor::StoreCursor() = default;
StoreCursor::~StoreCursor() = default;

LXBStore& StoreCursor::Store() {
  // The store is opened at first use and then reused, which is what lets a next read go on from
  // the one before. After Close a new store is made, and a walk begins anew.
  if (!m_store) m_store = std::make_unique<LXBStore>(nullptr, 0);
  return *m_store;
}

void StoreCursor::Close() { m_store.reset(); }

StoredMailRecord::~StoredMailRecord() {
  // Runs for each record that goes out of scope, early returns included, so the functions here
  // needn't wipe these four texts themselves. A copy made into another string is not covered.
  for (std::string* secret : {&accountNumber, &routingNumber, &customerId, &customerIdCleaned})
    WipeSensitiveBuffer(secret->data(), secret->size());
}

short PutMailRecord(short type, const StoredMailRecord& record) {
  return Guarded(LX_HERE, "OLB::PutMailRecord", short{0}, [&]() -> short {
    // For an inquiry the id comes from its text and record.id is ignored, so a caller that gives
    // an inquiry a new id must change idText too.
    uint32_t id = type == kMailTypePaymentInquiry ? InquiryId(record.idText) : record.id;
    if (id == 0) return 0;
    TagBuff buffer;
    if (!Encode(type, record, buffer)) return 0;
    LXBStore store(nullptr, 0);
    // Stored under the id the readers answer, so a stored message loads by its id.
    std::string key = KeyOf(id);
    // The buffer's current offset is the number of bytes written so far, and so the record's size.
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
    // False can also mean a record that was found but not readable, and the caller's record may
    // then be partly filled.
    bool read = Decode(type, data, size, record);
    store.FreeBuffer(data);
    return read;
  });
}

short DeleteMailRecord(short type, uint32_t id) {
  return Guarded(LX_HERE, "OLB::DeleteMailRecord", short{0}, [&]() -> short {
    if (id == 0) return 0;
    LXBStore store(nullptr, 0);
    // The key must be the one PutMailRecord built, so it comes from the same function.
    std::string key = KeyOf(id);
    return store.DeleteRecord(type, id, key.c_str(), 0);
  });
}

bool DeleteMailOfBank(uint32_t bid, const char* bankName) {
  return Guarded(LX_HERE, "OLB::DeleteMailOfBank", false, [&] {
    // Bank id 0 has no messages to delete, which counts as success.
    if (bid == 0) return true;
    const std::string bank = bankName ? bankName : "";
    // Home-banking messages and broadcasts name the bank; a payment inquiry its account.
    auto ofBank = [&](short type, const StoredMailRecord& r) {
      if (r.bid == bid || (type == kMailTypeHomeBanking && r.bank16 == bid)) return true;
      if (type != kMailTypePaymentInquiry || bank.empty()) return false;
      // This finds the bank through the cached account, so the deletion has to run while the
      // bank's accounts are still known there.
      int32_t account = EBCache::GetFirstPOLAcctWithAcctNum(r.accountNumber.c_str());
      return account > 0 && IsAccntAtBank(bank.c_str(), CAccnt(account)) != 0;
    };
    // The messages are collected first and deleted afterwards, so that no walk loses its place by
    // having records removed under it.
    std::vector<std::pair<short, uint32_t>> doomed;
    for (short type : {kMailTypeHomeBanking, kMailTypePaymentInquiry, kMailTypeBroadcast}) {
      // Each type is walked on a store of its own, so that one walk's position doesn't carry over
      // to the next.
      StoreCursor cursor;
      LXBStore& store = cursor.Store();
      void* data = nullptr;
      uint32_t size = 0;
      uint32_t recordId = 0;
      for (short next = 0;
           store.GetRecord(type, kAllIds, nullptr, &data, &size, &recordId, nullptr, next, 0);
           next = 1) {
        StoredMailRecord record;
        bool read = Decode(type, data, size, record);
        store.FreeBuffer(data);
        data = nullptr;
        if (read && record.id != 0 && ofBank(type, record)) doomed.emplace_back(type, record.id);
      }
    }
    // Stops at the first record that can't be deleted. Those before it stay deleted, and a
    // repeated call collects what is left.
    for (const auto& [type, id] : doomed)
      if (DeleteMailRecord(type, id) == 0) return false;
    return true;
  });
}

// Starts the walk over from the first record, even on a cursor already in use; the filter takes
// every broadcast that can be read.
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

// Goes on from where the cursor stands, so it needs the cursor of the first read. The filter is
// built anew on each call: the same bank and mask must be passed again to stay on one list.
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
  // The item must already carry its id. When the record is missing or unreadable the item stays as
  // it was and is not marked loaded.
  if (item.m_messageId == 0 || !GetMailRecord(type, item.m_messageId, record)) return false;
  Convert(record, item);
  // Set after the conversion, so that Print doesn't read the record a second time.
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
  // The view goes first, so that no window is left open on a message that no longer exists.
  CloseView(window);
  DeleteMailRecord(type, id);
  // Listeners are told after the deletion, so a list that reads the store again on this event no
  // longer meets the message. The data is on the stack and lasts for the call.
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
  // A state that is already set counts as success and saves a write.
  if (record.state == state) return 1;
  record.state = state;
  // The whole record is written back, not just its state, so its other fields pass through
  // decoding and encoding, the owed transaction id among them.
  return PutMailRecord(type, record);
}

// ---- saving messages to send -----------------------------------------------------------------

std::string NpcCleanSSN(const std::string& customerId) {
  std::string cleaned;
  // Keeps letters and digits, 32 at most: "12-34 ab" becomes "1234ab". The cast matters because
  // isalnum is undefined for a negative char.
  for (char c : customerId)
    if (std::isalnum(static_cast<unsigned char>(c)) && cleaned.size() < 32) cleaned += c;
  return cleaned;
}

namespace {

constexpr size_t kMaxAccountNumber = kMaxAccountNumberLength;
constexpr size_t kMaxRoutingNumber = 9;
constexpr size_t kMaxCustomerId = 32;
constexpr short kUnknownOnlineType = 5;

std::string Cut(const Util::TString& text, size_t limit) {
  // Takes the text's length or the limit, whichever is smaller, so a short text is not read past
  // its end.
  return std::string(text.c_str(), std::min<size_t>(text.GetLength(), limit));
}

// The account and routing numbers of the account as the engine knows it (those the readers
// find the account by), else as the host account keeps them.
void AccountNumbers(const CAccnt& account, StoredMailRecord& record) {
  // The cached item is preferred because InquiryFilter and Convert look accounts up by its
  // numbers. It is wiped after copying, since it holds them in plain form.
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
  // An account whose bank has no name is treated like a bank without OFX, and its id is cleaned.
  // The uncleaned text is wiped before the return.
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
  // An id is drawn only for an item that has none; saving again keeps it and so stores under the
  // same key. Without an id the function leaves before the item's state and time are touched.
  if (item.m_messageId == 0) item.m_messageId = LXBStore(nullptr, 0).GetNextEmailID();
  if (item.m_messageId == 0) return false;  // no id could be drawn
  // The clock is read once, so the stamp in the item and the time in the record agree.
  uint32_t now = GetLXSystemTime();
  item.m_mailState = kMailSaved;
  item.m_time1 = StampOf(now);
  // The stored counterpart of kMailSaved set on the item above: both must be changed together.
  record.state = 0;
  record.time = now;
  record.to = item.m_to;
  record.from = item.m_from;
  record.subject = item.m_subject;
  record.text = item.m_text;
  return true;
}

}  // namespace

uint32_t StoreReceivedMessage(uint32_t bid, const OlReceivedMail& mail) {
  return Guarded(LX_HERE, "OLB::StoreReceivedMessage", uint32_t{0}, [&]() -> uint32_t {
    StoredMailRecord record;
    record.id = LXBStore(nullptr, 0).GetNextEmailID();
    if (record.id == 0) return 0;
    record.state = kMailStateReceivedNew;
    // A message that brings no creation time is dated now. Both of the record's times get that one
    // value, so the item's two stamps agree once it is converted.
    record.time = mail.created > 0 ? mail.created : GetLXSystemTime();
    record.sentTime = record.time;
    record.bid = bid;
    record.accountType = 6;  // about no account of the file
    record.from = mail.from.substr(0, 32);
    record.to = mail.to.substr(0, 32);
    record.subject = mail.subject.substr(0, 70);
    record.text = mail.text;  // kept whole: the message view cuts what it shows
    // The id is answered only if the record was really stored, so a caller never gets the id of a
    // message that can't be loaded.
    return PutMailRecord(kMailTypeHomeBanking, record) ? record.id : 0;
  });
}

bool MailAnswerOwed(short type, uint32_t id) {
  StoredMailRecord record;
  // An empty transaction id means that no answer is awaited; a missing record gives false as well.
  return GetMailRecord(type, id, record) && !record.sentTrnUid.empty();
}

uint32_t StoreInquiryReply(uint32_t sentId, const OEEmailMessage& reply) {
  return Guarded(LX_HERE, "OLB::StoreInquiryReply", uint32_t{0}, [&]() -> uint32_t {
    // The answer keeps the sent message's payment and account, so it lists under the bank
    // and opens on the payment it answers.
    StoredMailRecord record;
    if (!GetMailRecord(kMailTypePaymentInquiry, sentId, record)) return 0;
    uint32_t id = LXBStore(nullptr, 0).GetNextEmailID();
    if (id == 0) return 0;
    char idText[16];
    // Upper-case hex, which InquiryId turns back into the number. Had the sent message's text
    // stayed in the copy, storing the reply would overwrite that message.
    std::snprintf(idText, sizeof idText, "%X", id);
    record.id = id;
    record.idText = idText;
    record.state = kMailStateReceivedNew;
    record.time = reply.created > 0 ? reply.created : GetLXSystemTime();
    record.sentTime = record.time;
    // The copy brought along the sent message's transaction id; left in, it would make the reply
    // itself look as if it awaited an answer.
    record.sentTrnUid.clear();
    // Kept before from is overwritten on the next line. For a reply without names the two sides
    // are swapped: a message from A to B is answered from B to A.
    std::string sender = record.from;
    record.from = (reply.from.empty() ? record.to : reply.from).substr(0, 32);
    record.to = (reply.to.empty() ? sender : reply.to).substr(0, 32);
    // A reply without a subject keeps that of the message it answers.
    if (!reply.subject.empty()) record.subject = reply.subject.substr(0, 70);
    record.text = reply.text;
    return PutMailRecord(kMailTypePaymentInquiry, record) ? id : 0;
  });
}

uint32_t HBMailOutboxListItem::SaveMessage() {
  return Guarded(LX_HERE, "OLB::HBMailOutboxListItem::SaveMessage", uint32_t{0}, [&]() -> uint32_t {
    StoredMailRecord record;
    if (!StartSaving(*this, record)) return 0;
    record.id = m_messageId;
    short type = m_account.GetOnlineAccntType();
    // Type 5 is stored as 6, the same value a received message gets; other types are stored as
    // they are.
    record.accountType = type == kUnknownOnlineType ? 6 : type;
    AccountNumbers(m_account, record);
    record.customerId = MessageCustomerId(m_account);
    const char* bank = OnlineBankNameOf(m_account);
    // An account without a bank name gets bank id 0, which BankFilter never takes for a bank.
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
    // For an inquiry the text is what identifies the record: PutMailRecord derives the storage key
    // from it.
    record.idText = idText;
    LXBpPayment payment;
    // The online payment supplies the details below; where it has no due date or amount, the
    // register's transaction fills in.
    VEBOnlineInstruction::Get(m_payment.GetThisTarg(), &payment, 65);
    BpPayee known;
    uint32_t billPayBank = EBCache::AcctRefToBPBID(payment.GetAccountFrom());
    // The payee's standard name is used if the payee is known at the paying bank, else the name as
    // the payment has it.
    std::string payee = GetPayeeInfo(payment.GetPayeeName().c_str(), billPayBank, nullptr, &known)
                            ? known.GetStandardName().c_str()
                            : payment.GetPayeeName().c_str();
    // Cut to the item's field first and then copied to the record, so the item now and the item
    // loaded later show the same name.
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
    // The inquiry carries both forms of the customer id: the one above as the account has it, this
    // one as the bank's kind of service takes it.
    record.customerIdCleaned = MessageCustomerId(account);
    record.registerId = m_payment.GetThisTarg();
    int64_t cents = payment.GetAmount() ? payment.GetAmount() : m_payment.GetAmount().ToCents();
    // The sign is dropped, so a register amount of -1250 cents is stored as 1250. Item and record
    // are set from the same value.
    record.amountCents = cents < 0 ? -cents : cents;
    m_amount = BalType::FromCents(record.amountCents);
    return PutMailRecord(kMailTypePaymentInquiry, record) ? m_messageId : 0;
  });
}

// ---- any message ----------------------------------------------------------------------------

bool LXBAnyEmail(MAIL_FLAGS /*mask*/) {
  return Guarded(LX_HERE, "OLB::LXBAnyEmail", false, [] {
    StoreCursor cursor;
    // Broadcasts belong to no bank in this walk, so they are tried once, before the loop over the
    // banks.
    if (ReadFirstBroadcastMail(cursor, nullptr) != 0) return true;
    // The mask is fixed here and the caller's is not used: a message that is merely saved doesn't
    // count.
    constexpr MAIL_FLAGS kSentOrReceived = kMailSent | kMailReceived;
    for (short i = 0, n = LXBGetNumBanks(kServiceEither); i < n; ++i) {
      char name[65] = {};
      if (!LXBGetNthBankName(kServiceEither, i, name, 64)) continue;
      StoreCursor bank;
      if (ReadFirstHBMailForBank(bank, name, kSentOrReceived, nullptr) != 0) return true;
      // The cursor is closed between the two types, so the inquiries are walked on a new store. A
      // hit at any point ends the search without reading further.
      bank.Close();
      if (ReadFirstPIMailForBank(bank, name, kSentOrReceived, nullptr) != 0) return true;
    }
    return false;
  });
}
