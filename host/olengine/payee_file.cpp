// The engine's payee file: each payee is a record of engine type 949 under its id in the
// record store the class factory makes, so payees travel with the company file. A payee holds
// its lead days at each bank; the dates a bank takes for a payment follow from the host's
// business-day calendar, the clock and the bank's cut-off time.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/utilcore/strings.h"
#include "hostenv/company.h"

#include "olengine/bank_cache.h"

namespace {

// Keeps payees as tagged records in the company's record store and answers questions about them. A
// payee is turned into tags by WriteToTagBuff and back by LoadFromTagBuff; VEBEPay reads, writes
// and deletes single records by id, and the free functions build on it. A walk over the payees
// works on a snapshot that OpenPayeeFile takes into one shared list, which GetNextPayee empties
// from its end. Payment date ranges combine a payee's lead days with the bill-pay profile that
// EBCache derives from the bank cache.
constexpr short kEngineTypePayee = 949;
constexpr uint32_t kAllIds = 0xFFFFFFFF;
// Stored under tag 0 and compared on loading, so a record of this type without the mark is refused
// before its other fields are read.
constexpr char kPayeeMark[] = "LXPAYEE";

// These numbers are part of the stored format: changing or reusing one would make existing records
// load wrongly. Optional fields are left out when empty, so a reader must accept their absence.
enum PayeeTag : uint16_t {
  kTagMark = 0,
  kTagId = 1,
  kTagName = 2,
  kTagStandardName = 3,
  kTagNameNPC = 4,
  kTagBanks = 5,  // 8 bytes a bank: BID (u32), days-with (i16), days-to-pay (i16)
  kTagAddr1 = 6,
  kTagAddr2 = 7,
  kTagCity = 8,
  kTagState = 9,
  kTagPostalCode = 10,
  kTagPhone = 11,
  kTagAccount = 12,  // enciphered by the record store
  kTagBankPayeeId = 13,
  kTagPayeeListId = 14,
  kTagSendStatus = 15,  // what the next session sends of the payee (i32)
  kTagExtAddr1 = 16,    // 16 to 21: the extended address, when the payee has one
  kTagExtAddr2 = 17,
  kTagExtCity = 18,
  kTagExtState = 19,
  kTagExtZip = 20,
  kTagExtPhone = 21,
  kTagHasExtended = 22,  // i32 1
  kTagClientUid = 23,    // i32, when not 0
  kTagSentBid = 24,      // 24 to 26: the change as last sent, until the bank answers
  kTagSentTrnUid = 25,
  kTagSentKind = 26,
};

// Room for the enciphered account and for its deciphered text, the terminator included.
constexpr size_t kSealedSize = 256;

constexpr size_t kBankEntrySize = 8;

// Null when no company is open or the factory gives no store, so test the result before use. The
// caller owns the store, which goes away with the pointer.
std::unique_ptr<AppStore> OpenStore() {
  if (!Host::CompanyIsOpen()) return nullptr;
  return std::unique_ptr<AppStore>(EngineClasses().NewAppStore(nullptr, 0));
}

// Low byte first whatever the processor's own order: 949 (0x03B5) is stored as B5 03. Get16
// reverses it.
void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The payee of a stored record; false when the data are not a payee.
bool ReadPayee(void* data, uint32_t size, BpPayee& payee) {
  TagBuff buffer(size, data, 0);
  return buffer.IsValid() && payee.LoadFromTagBuff(buffer) != 0;
}

// Calls visit with each stored payee until it answers true; true when one did.
template <class Visit>
bool WalkPayees(Visit&& visit) {
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return false;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  // The first call passes next as 0 and later ones pass 1, all on the same store, to step through
  // the records of this type.
  for (short next = 0;
       store->GetRecord(kEngineTypePayee, kAllIds, nullptr, &data, &size, &id, nullptr, next, 0);
       next = 1) {
    BpPayee payee;
    bool ok = ReadPayee(data, size, payee);
    // The record is released before visit runs, so a visitor that ends the walk early leaves no
    // buffer behind. A record that is not a payee is passed over and the walk goes on.
    store->FreeBuffer(data);
    data = nullptr;
    if (ok && visit(payee)) return true;
  }
  return false;
}

// More lead days than any bank asks; a damaged count stops here.
constexpr int16_t kMaxLeadDays = 365;

OEDateTime EngineDate(DateType32 date) {
  return OEDateTime(date.GetYear(), date.GetMonth(), date.GetDay());
}

}  // namespace

// ---- the payee ------------------------------------------------------------------------------

void BpPayee::SetName(const OEString& name) {
  // A long name is cut to kMaxNameLength bytes, not refused. Loading goes through here too, so a
  // stored name is held to the same limit.
  std::string text = name.c_str();
  if (text.size() > kMaxNameLength) text.resize(kMaxNameLength);
  m_text[kNameSlot] = text.c_str();
}

// The user argument plays no part. An unknown bank also answers 0, so ask HasBankInfo when a real
// 0 must be told from no entry.
int16_t BpPayee::GetDaysWith(uint32_t bid, const OEString& /*user*/) const {
  for (const BpPayeeBankInfo& b : m_banks)
    if (b.bid == bid) return b.daysWith;
  return 0;
}

int16_t BpPayee::GetDaysToPay(uint32_t bid, const OEString& /*user*/) const {
  for (const BpPayeeBankInfo& b : m_banks)
    if (b.bid == bid) return b.daysToPay;
  return 0;
}

bool BpPayee::HasBankInfo(uint32_t bid) const {
  return std::any_of(m_banks.begin(), m_banks.end(),
                     [bid](const BpPayeeBankInfo& b) { return b.bid == bid; });
}

// An existing entry is changed in place, which keeps one entry per bank and still works when the
// list is full. False means the bank is new and kMaxBanks entries are already there.
bool BpPayee::SetBankInfo(uint32_t bid, int16_t daysWith, int16_t daysToPay) {
  for (BpPayeeBankInfo& b : m_banks) {
    if (b.bid != bid) continue;
    b.daysWith = daysWith;
    b.daysToPay = daysToPay;
    return true;
  }
  if (m_banks.size() >= kMaxBanks) return false;
  m_banks.push_back({bid, daysWith, daysToPay});
  return true;
}

// Each step runs only while r is kTagOk, so the first failure skips the rest and is what the
// caller gets. The buffer may then hold part of a payee and must not be stored.
short BpPayee::WriteToTagBuff(TagBuff& buffer) const {
  std::vector<unsigned char> banks;
  for (const BpPayeeBankInfo& b : m_banks) {
    unsigned char entry[kBankEntrySize];
    // The bank id goes out as low word, then high word. Bank 0x00012345 with 2 days-with and 5
    // days-to-pay becomes 45 23 01 00 02 00 05 00.
    Put16(entry, static_cast<uint16_t>(b.bid));
    Put16(entry + 2, static_cast<uint16_t>(b.bid >> 16));
    Put16(entry + 4, static_cast<uint16_t>(b.daysWith));
    Put16(entry + 6, static_cast<uint16_t>(b.daysToPay));
    banks.insert(banks.end(), entry, entry + kBankEntrySize);
  }
  short r = buffer.PutText(kTagMark, kPayeeMark);
  if (r == kTagOk) r = buffer.PutI32(kTagId, m_payeeId);
  if (r == kTagOk) r = buffer.PutString(kTagName, GetName());
  if (r == kTagOk) r = buffer.PutString(kTagStandardName, m_standardName);
  if (r == kTagOk) r = buffer.PutString(kTagNameNPC, m_nameNPC);
  if (r == kTagOk) r = buffer.PutRaw(kTagBanks, banks.data(), static_cast<uint32_t>(banks.size()));
  const BpPayeeAddress a = GetAddress();
  // Empty values write no tag. LoadFromTagBuff clears the payee first, so a missing tag needs no
  // mark of its own.
  for (auto [tag, value] :
       {std::pair{kTagAddr1, &a.addr1}, std::pair{kTagAddr2, &a.addr2},
        std::pair{kTagCity, &a.city}, std::pair{kTagState, &a.state},
        std::pair{kTagPostalCode, &a.postalCode}, std::pair{kTagPhone, &a.phone},
        std::pair{kTagBankPayeeId, &m_bankPayeeId}, std::pair{kTagPayeeListId, &m_payeeListId}})
    if (r == kTagOk && !value->IsEmpty()) r = buffer.PutString(tag, *value);
  if (r == kTagOk && m_clientUid != 0) r = buffer.PutI32(kTagClientUid, m_clientUid);
  if (r == kTagOk && m_ofx.GetSendStatus() != OfxPayee::kSendNothing)
    r = buffer.PutI32(kTagSendStatus, m_ofx.GetSendStatus());
  // The three tags of a sent change go together, with the transaction id deciding whether there is
  // one; the loader accepts them only as a full set.
  if (r == kTagOk && !m_ofx.GetSentTrnUid().IsEmpty()) {
    r = buffer.PutI32(kTagSentBid, static_cast<int32_t>(m_ofx.GetSentBID()));
    if (r == kTagOk) r = buffer.PutString(kTagSentTrnUid, m_ofx.GetSentTrnUid());
    if (r == kTagOk) r = buffer.PutI32(kTagSentKind, m_ofx.GetSentKind());
  }
  if (r == kTagOk && m_hasExtended) {
    // Written even when all the extended fields are empty, because the loader looks at this flag
    // and not at the fields to decide whether the payee has an extended address.
    r = buffer.PutI32(kTagHasExtended, 1);
    for (auto [tag, value] :
         {std::pair{kTagExtAddr1, &m_extended.addr1}, std::pair{kTagExtAddr2, &m_extended.addr2},
          std::pair{kTagExtCity, &m_extended.city}, std::pair{kTagExtState, &m_extended.state},
          std::pair{kTagExtZip, &m_extended.zip}, std::pair{kTagExtPhone, &m_extended.phone}})
      if (r == kTagOk && !value->IsEmpty()) r = buffer.PutString(tag, *value);
  }
  // The account is written only in enciphered form. Without an open store, or when enciphering
  // fails, the whole write fails, so a payee is never stored with its account silently missing or
  // in plain text. A payee without an account needs no store here.
  if (r == kTagOk && !a.account.IsEmpty()) {
    std::unique_ptr<AppStore> store = OpenStore();
    char sealed[kSealedSize] = {};
    if (!store || !store->EncryptPIIString(a.account.c_str(), sealed, sizeof sealed))
      return kTagNoRoom;
    r = buffer.PutText(kTagAccount, sealed);
  }
  return r;
}

// Answers 1 for a payee and 0 otherwise. Only the mark and the id are required; another field that
// is missing keeps the value CleanData gave it. After a 0 the object has already been cleared, so
// callers that must keep their old payee load into a temporary one, as GetCache does.
short BpPayee::LoadFromTagBuff(TagBuff& buffer) {
  CleanData();
  char mark[sizeof kPayeeMark] = {};
  if (!buffer.IsValid() || buffer.FindTag(kTagMark) != kTagOk ||
      buffer.ReadText(mark, sizeof mark) != kTagOk || std::string(mark) != kPayeeMark)
    return 0;
  if (buffer.FindTag(kTagId) != kTagOk || buffer.Read(m_payeeId) != kTagOk) return 0;
  OEString text;
  if (buffer.FindTag(kTagName) == kTagOk && buffer.ReadString(text) == kTagOk) SetName(text);
  if (buffer.FindTag(kTagStandardName) == kTagOk) buffer.ReadString(m_standardName);
  if (buffer.FindTag(kTagNameNPC) == kTagOk) buffer.ReadString(m_nameNPC);
  // The length is tested before reading: a list longer than kMaxBanks entries is ignored as a
  // whole, and the payee still loads.
  if (buffer.FindTag(kTagBanks) == kTagOk &&
      buffer.GetCurrentLength() <= kMaxBanks * kBankEntrySize) {
    std::vector<unsigned char> bytes(kMaxBanks * kBankEntrySize);
    uint32_t length = 0;
    if (buffer.ReadRaw(bytes.data(), static_cast<uint32_t>(bytes.size()), &length) == kTagOk) {
      // Only whole entries are taken. A length of 20 reads those at 0 and 8 and stops at 16, since
      // 16 + 8 is past the end.
      for (size_t at = 0; at + kBankEntrySize <= length; at += kBankEntrySize) {
        const unsigned char* e = bytes.data() + at;
        uint32_t bid = Get16(e) | (static_cast<uint32_t>(Get16(e + 2)) << 16);
        // The casts back to int16_t restore negative day counts. Should a bank appear twice,
        // SetBankInfo lets the later entry win.
        SetBankInfo(bid, static_cast<int16_t>(Get16(e + 4)), static_cast<int16_t>(Get16(e + 6)));
      }
    }
  }
  // The address is filled in this local object and handed back by SetAddress at the end, once the
  // account has been added to it.
  BpPayeeAddress a = GetAddress();
  for (auto [tag, value] :
       {std::pair{kTagAddr1, &a.addr1}, std::pair{kTagAddr2, &a.addr2},
        std::pair{kTagCity, &a.city}, std::pair{kTagState, &a.state},
        std::pair{kTagPostalCode, &a.postalCode}, std::pair{kTagPhone, &a.phone},
        std::pair{kTagBankPayeeId, &m_bankPayeeId}, std::pair{kTagPayeeListId, &m_payeeListId}})
    if (buffer.FindTag(tag) == kTagOk) buffer.ReadString(*value);
  int32_t number = 0;
  if (buffer.FindTag(kTagClientUid) == kTagOk) buffer.Read(m_clientUid);
  if (buffer.FindTag(kTagSendStatus) == kTagOk && buffer.Read(number) == kTagOk)
    m_ofx.SetSendStatus(static_cast<uint16_t>(number));
  OEString sentUid;
  int32_t sentBid = 0;
  int32_t sentKind = 0;
  // All three parts must be read before SetSent is called, so a partial set leaves no half-known
  // sent change.
  if (buffer.FindTag(kTagSentTrnUid) == kTagOk && buffer.ReadString(sentUid) == kTagOk &&
      buffer.FindTag(kTagSentBid) == kTagOk && buffer.Read(sentBid) == kTagOk &&
      buffer.FindTag(kTagSentKind) == kTagOk && buffer.Read(sentKind) == kTagOk)
    m_ofx.SetSent(static_cast<uint32_t>(sentBid), sentUid, static_cast<uint16_t>(sentKind));
  if (buffer.FindTag(kTagHasExtended) == kTagOk && buffer.Read(number) == kTagOk && number) {
    m_hasExtended = true;
    for (auto [tag, value] :
         {std::pair{kTagExtAddr1, &m_extended.addr1}, std::pair{kTagExtAddr2, &m_extended.addr2},
          std::pair{kTagExtCity, &m_extended.city}, std::pair{kTagExtState, &m_extended.state},
          std::pair{kTagExtZip, &m_extended.zip}, std::pair{kTagExtPhone, &m_extended.phone}})
      if (buffer.FindTag(tag) == kTagOk) buffer.ReadString(*value);
  }
  // The length must be below kSealedSize to leave a byte for the terminator. If the store is
  // missing or deciphering fails, the payee still loads, without the account from the record.
  if (buffer.FindTag(kTagAccount) == kTagOk && buffer.GetCurrentLength() < kSealedSize) {
    char sealed[kSealedSize] = {};
    char plain[kSealedSize] = {};
    std::unique_ptr<AppStore> store = OpenStore();
    if (buffer.ReadText(sealed, sizeof sealed) == kTagOk && store &&
        store->DecryptPIIString(sealed, plain, sizeof plain))
      a.account = plain;
    // Runs whether or not deciphering succeeded, so the plain account does not stay on the stack.
    WipeSensitiveBuffer(plain, sizeof plain);
  }
  SetAddress(a);
  return 1;
}

// ---- the payee store ------------------------------------------------------------------------

short VEBEPay::GetCache(int32_t payeeId, BpPayee* payee) {
  // Valid payee ids start at 1; zero and negative ones are refused before the cast to unsigned,
  // where -1 would become kAllIds and match any record.
  if (!payee || payeeId <= 0) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  if (!store->GetRecord(kEngineTypePayee, static_cast<uint32_t>(payeeId), nullptr, &data, &size,
                        &id, nullptr, 0, 0))
    return 0;
  BpPayee read;
  // The id inside the record must agree with the id it was asked for under. The caller's payee is
  // assigned only after this, so a failed read leaves it unchanged.
  bool ok = ReadPayee(data, size, read) && read.GetPayeeId() == payeeId;
  store->FreeBuffer(data);
  if (!ok) return 0;
  *payee = read;
  return 1;
}

// Serves new payees and changes alike: UpdatePayeeRecById and epSetExtendedPayeeAddrById also end
// here. The caller supplies the id, which must be above 0, and the record is written whole.
short VEBEPay::Add(const BpPayee& payee) {
  if (payee.GetPayeeId() <= 0) return 0;
  // Works on a copy, so filling in the standard name from the name does not show in the caller's
  // payee.
  BpPayee stored = payee;
  if (stored.GetStandardName().IsEmpty()) stored.SetStandardName(stored.GetName());
  TagBuff buffer;
  if (stored.WriteToTagBuff(buffer) != kTagOk) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  // The record's size is the offset reached by writing, that is, the bytes in use. The const_cast
  // is there because PutRecord takes a plain void pointer.
  return store->PutRecord(buffer.GetCurrentOffset(), kEngineTypePayee,
                          static_cast<uint32_t>(payee.GetPayeeId()), nullptr,
                          const_cast<void*>(buffer.GetBufferPointer()), kVEBSearchDefault, 0)
             ? 1
             : 0;
}

short VEBEPay::Delete(int32_t payeeId) {
  if (payeeId <= 0) return 0;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return 0;
  return store->DeleteRecord(kEngineTypePayee, static_cast<uint32_t>(payeeId), nullptr, 0) ? 1 : 0;
}

// ---- the payee file -------------------------------------------------------------------------

// Each question opens the record store itself; opening the file tells whether it can.
short epOpenPayeeFile() { return OpenStore() ? 1 : 0; }

// No store is kept open between calls, so there is nothing to release.
void epClosePayeeFile() {}

short FindPayeeById(int32_t payeeId, BpPayee* payee) {
  VEBEPay store;
  return store.GetCache(payeeId, payee);
}

namespace {

// The payees of the walk that OpenPayeeFile began, next first.
std::vector<BpPayee>& Walked() {
  // One list for the whole process: a second OpenPayeeFile throws away what is left of the walk
  // before it.
  static std::vector<BpPayee> payees;
  return payees;
}

}  // namespace

short OpenPayeeFile(short /*mode*/) {
  std::vector<BpPayee>& walked = Walked();
  // Cleared before the store is tried, so after a failed open GetNextPayee finds nothing from an
  // earlier walk.
  walked.clear();
  // WalkPayees answers false both without a store and when no visitor stopped it, so whether the
  // store opens has to be tested separately.
  if (!OpenStore()) return 0;
  WalkPayees([&](const BpPayee& p) {
    walked.push_back(p);
    return false;
  });
  // Sorted by falling id because GetNextPayee takes from the back: ids 2, 3, 1 are kept as 3, 2, 1
  // and handed out as 1, 2, 3. Changes stored during the walk do not alter this snapshot.
  std::sort(walked.begin(), walked.end(),
            [](const BpPayee& a, const BpPayee& b) { return a.GetPayeeId() > b.GetPayeeId(); });
  return 1;
}

short GetNextPayee(BpPayee* payee) {
  std::vector<BpPayee>& walked = Walked();
  if (walked.empty()) return 0;
  // A null payee still uses up one entry, which skips it.
  if (payee) *payee = walked.back();
  walked.pop_back();
  return 1;
}

void ClosePayeeFile() { Walked().clear(); }

PayeeFileScope::PayeeFileScope() : m_open(epOpenPayeeFile() != 0) {}

PayeeFileScope::~PayeeFileScope() {
  if (m_open) epClosePayeeFile();
}

// Walks must not be nested: they share one list, so an inner walk replaces the outer one's payees
// and its destructor clears them.
PayeeWalk::PayeeWalk(short mode) : m_open(OpenPayeeFile(mode) != 0) {}

PayeeWalk::~PayeeWalk() {
  if (m_open) ClosePayeeFile();
}

bool PayeeWalk::Next(BpPayee* payee) { return m_open && GetNextPayee(payee) == 1; }

// Answers -1 when the store cannot be opened, 0 when there is no such payee and 1 when there is.
// With a null payee it only tests for existence.
short GetPayeeById(int32_t payeeId, BpPayee* payee) {
  if (!OpenStore()) return -1;
  BpPayee found;
  if (VEBEPay::GetCache(payeeId, &found) != 1) return 0;
  if (payee) *payee = found;
  return 1;
}

short AddPayee(const BpPayee& payee) { return VEBEPay().Add(payee); }

short DeletePayeeRecById(int32_t payeeId) { return VEBEPay().Delete(payeeId); }

short UpdatePayeeRecById(int32_t payeeId, const BpPayee& payee) {
  // The id argument takes precedence over the one inside the payee, and the copy keeps the
  // caller's object as it was.
  BpPayee stored = payee;
  stored.SetPayeeId(payeeId);
  return VEBEPay().Add(stored);
}

namespace {

// Cuts to size - 1 bytes and always writes a terminator, so size must be at least 1. With a size
// of 33, a text of 40 bytes keeps its first 32.
void CopyCut(char* out, size_t size, const OEString& text) {
  std::string value = text.c_str();
  if (value.size() >= size) value.resize(size - 1);
  std::memcpy(out, value.c_str(), value.size() + 1);
}

}  // namespace

short epGetExtendedPayeeAddrById(int32_t recordNumber, EpExtendedPayeeAddr* address) {
  BpPayee payee;
  if (VEBEPay::GetCache(recordNumber, &payee) != 1 || !payee.HasExtendedAddress()) return 0;
  // A null address asks only whether the payee has an extended address.
  if (!address) return 1;
  const BpPayee::ExtendedAddress& e = payee.GetExtendedAddress();
  *address = EpExtendedPayeeAddr();
  address->recordNumber = recordNumber;
  CopyCut(address->addr1, sizeof address->addr1, e.addr1);
  CopyCut(address->addr2, sizeof address->addr2, e.addr2);
  CopyCut(address->city, sizeof address->city, e.city);
  CopyCut(address->state, sizeof address->state, e.state);
  CopyCut(address->zip, sizeof address->zip, e.zip);
  CopyCut(address->phone, sizeof address->phone, e.phone);
  return 1;
}

// The stored payee is read first because Add writes the whole record; writing the address alone
// would lose the other fields. The payee must therefore exist already.
short epSetExtendedPayeeAddrById(const EpExtendedPayeeAddr& address) {
  BpPayee payee;
  if (VEBEPay::GetCache(address.recordNumber, &payee) != 1) return 0;
  payee.SetExtendedAddress(
      {address.addr1, address.addr2, address.city, address.state, address.zip, address.phone});
  return VEBEPay().Add(payee);
}

// ---- the field checks -------------------------------------------------------------------------

namespace {

size_t Length(const char* text) { return text ? std::strlen(text) : 0; }

}  // namespace

// The olValidateNpc checks answer 0 for an acceptable value and otherwise a code no other check
// here uses, so the number alone tells the field and the flaw. Here 1 is missing, 2 too short and
// 3 too long. Lengths are in bytes, and null counts as empty.
short olValidateNpcPayee(const char* name) {
  size_t n = Length(name);
  if (n == 0) return 1;
  if (n < 3) return 2;
  return n > BpPayee::kMaxNameLength ? 3 : 0;
}

short olValidateNpcAddr1(const char* line) {
  size_t n = Length(line);
  if (n == 0) return 4;
  if (n < 3) return 5;
  return n > 32 ? 6 : 0;
}

// The second address line is optional, so unlike the first it has no code for missing or too
// short.
short olValidateNpcAddr2(const char* line) { return Length(line) > 32 ? 7 : 0; }

short olValidateNpcCity(const char* city) {
  size_t n = Length(city);
  if (n == 0) return 8;
  if (n < 2) return 9;
  return n > 20 ? 10 : 0;
}

// Accepts the states, DC, territories and the military codes AA, AE and AP, in either case. Only a
// local copy is upper-cased, so the caller's text stays as typed.
short olValidateNpcState(const char* state) {
  static const char* const kStates[] = {
      "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN",
      "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH",
      "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT",
      "VT", "VA", "WA", "WV", "WI", "WY", "AS", "GU", "MP", "PR", "VI", "AA", "AE", "AP"};
  if (Length(state) == 0) return 11;
  if (Length(state) != 2) return 12;
  // The casts matter because toupper is undefined for a negative char, which a byte above 127 can
  // be.
  char upper[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(state[0]))),
                   static_cast<char>(std::toupper(static_cast<unsigned char>(state[1]))), 0};
  for (const char* known : kStates)
    if (std::strcmp(known, upper) == 0) return 0;
  return 12;
}

// Accepts 12345, 123456789 and 12345-6789. With format set, nine digits are rewritten in place
// with the dash, which makes the text one longer: the caller's buffer must then hold 11 bytes,
// terminator included.
short olValidateNpcZip(char* zip, short format) {
  std::string text = zip ? zip : "";
  auto digits = [&](size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i)
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
  };
  bool five = text.size() == 5 && digits(0, 5);
  bool nine = text.size() == 9 && digits(0, 9);
  bool dashed = text.size() == 10 && digits(0, 5) && text[5] == '-' && digits(6, 4);
  if (!five && !nine && !dashed) return 13;
  if (nine && format && zip) {
    std::string formatted = text.substr(0, 5) + "-" + text.substr(5);
    std::memcpy(zip, formatted.c_str(), formatted.size() + 1);
  }
  return 0;
}

short olValidateNpcAccount(const char* account) {
  // A null account is caught here too, before the loop dereferences it.
  if (Length(account) == 0) return 16;
  for (const char* c = account; *c; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (!std::isalnum(u) && u != ' ' && u != '-' && u != '.' && u != '/' && u != '#') return 17;
  }
  return 0;
}

short GetPayeeInfo(const char* name, uint32_t bid, void* /*reserved*/, BpPayee* payee) {
  if (!name || !*name) return 0;
  BpPayee found;
  bool any = WalkPayees([&](const BpPayee& p) {
    // A payee of the right name but without an entry for this bank is passed over, so of several
    // payees sharing a name the first one set up at the bank is found.
    if (Util::CompareStrings(p.GetName().c_str(), name, 0) != Util::kEqual || !p.HasBankInfo(bid))
      return false;
    found = p;
    return true;
  });
  if (!any) return 0;
  if (payee) *payee = found;
  return 1;
}

// Answers 0 without touching the two dates when the system date is invalid; otherwise sets both
// and answers 1. The earliest date depends on the clock, the cut-off and the lead days, the latest
// on today alone.
short epGetPayeeDateRange(const char* name, OEDateTime& earliest, OEDateTime& latest,
                          int32_t accountRef, void* /*reserved*/) {
  DateType32 today = GetSystemDate();
  if (!today.IsValid()) return 0;
  DateType32 first = today;
  // Today counts only if it is a business day and the cut-off has not passed. With Saturday and
  // Sunday off, a Friday after the cut-off starts at Monday.
  if (!DateIsBusinessDay(first) || OlIsPastProcEndTime(accountRef)) first = NextBusinessDay(first);
  // Under models 3 and 4 a payment's date is the day it is delivered, the payee's days-with
  // after it is processed: the first day it can be delivered is that many business days on.
  uint32_t bid = EBCache::AcctRefToBPBID(accountRef);
  short model = EBCache::GetPmtDateModel(bid);
  if (model == 3 || model == 4) {
    BpPayee payee;
    int16_t daysWith = 0;
    // The payee's own lead days come first, then the bank's, then 0. GetPayeeInfo finds only
    // payees with an entry for the bank, so a 0 from GetDaysWith is a stored 0 and does not fall
    // back to the profile.
    if (GetPayeeInfo(name, bid, nullptr, &payee) == 1)
      daysWith = payee.GetDaysWith(bid, OEString());
    else if (const OEBillPayMessageSetV1* profile = EBCache::GetBillPayProfileForBID(bid))
      daysWith = profile->GetDaysWith();
    // From a Thursday with 2 lead days and an ordinary weekend, this steps to Friday and then
    // Monday. A negative count takes no step.
    for (int16_t i = 0; i < std::min<int16_t>(daysWith, kMaxLeadDays); ++i)
      first = NextBusinessDay(first);
  }
  // The range ends the day before the same day next year, moved back to a business day: from 10
  // June it is 9 June, or the Friday before when that is a Sunday and weekends are off.
  DateType32 last = DateSub(SameDayNextYear(today), 1);
  while (last.IsValid() && !DateIsBusinessDay(last)) last = DateSub(last, 1);
  earliest = EngineDate(first);
  latest = EngineDate(last);
  return 1;
}

short OlIsPastProcEndTime(int32_t accountRef) {
  const OEBillPayMessageSetV1* profile =
      EBCache::GetBillPayProfileForBID(EBCache::AcctRefToBPBID(accountRef));
  // Without a profile, or with a negative cut-off, no time of day is too late.
  if (!profile || profile->GetProcEndMinutes() < 0) return 0;
  LXTimeParts now;
  GetLXLocalTime(now);
  int minutes = now.hour * 60 + now.minute;
  // The cut-off minute itself counts as past: for 17:00, or 1020 minutes, 16:59 gives 1019 and is
  // still in time.
  return minutes >= profile->GetProcEndMinutes() ? 1 : 0;
}

// ---- the bill-pay profiles of the bank cache --------------------------------------------------

uint32_t EBCache::AcctRefToBPBID(int32_t accountRef) {
  const EBAcctSetupItem* item = BankCache::AccountOf(accountRef);
  // Bank id 0 stands for both an unknown account and one without bill pay.
  return item && item->billPayEnabled ? item->bid : 0;
}

// The cache owns the profile, so callers must not delete it. Every successful call refills the
// same object for a bank, which means an earlier pointer sees the new values; copy what must stay
// unchanged.
OEBillPayMessageSetV1* EBCache::GetBillPayProfileForBID(uint32_t bid) {
  const BankCache::Bank* bank = BankCache::BankOfBID(bid);
  if (!bank || !(bank->profile.services & kEBServiceBillPay)) return nullptr;
  const EBBankProfile& p = bank->profile;
  std::unique_ptr<OEBillPayMessageSetV1>& slot = BankCache::Get().billPayProfiles[bid];
  if (!slot) slot = std::make_unique<OEBillPayMessageSetV1>();
  *slot = OEBillPayMessageSetV1();
  // Filled onto a freshly reset object, since days off are added one by one and would otherwise
  // pile up from call to call.
  slot->SetPmtDateModel(p.pmtDateModel);
  slot->SetDaysWith(p.daysWith);
  slot->SetDefaultDaysToPay(p.defaultDaysToPay);
  slot->SetProcEndMinutes(p.procEndMinutes);
  for (int16_t day : p.processingDaysOff)
    if (day >= kOEMonday && day <= kOESunday)
      slot->AddProcessingDayOff(static_cast<OEDayOfWeek>(day));
  return slot.get();
}

bool EBCache::AnyAcctsUsingGoodFunds() {
  // The accounts must be loaded before the list is read.
  BankCache::EnsureAccounts();
  for (const EBAcctSetupItem& item : BankCache::Get().accounts) {
    if (!item.billPayEnabled) continue;
    short model = GetPmtDateModel(item.bid);
    // Each bill-pay account is judged by its bank's model, and the first with model 4 or 5 settles
    // the answer.
    if (model == 4 || model == 5) return true;
  }
  return false;
}
