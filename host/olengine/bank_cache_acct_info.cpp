// What the engine keeps of an online account's downloads: one record of engine type 956 per
// account, numbered by the host account and keyed by its enciphered account reference, so
// that the record follows the account and is recognised by its reference.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/genprefstore.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "olengine/bank_cache.h"

namespace {

constexpr short kEngineTypeDownloads = 956;
constexpr size_t kSealedSize = 256;

enum InfoTag : uint16_t {
  kTagStatus = 1,
  kTagHasOnlineBalance = 2,
  kTagOnlineBalance = 3,
  kTagHasSecondBalance = 4,
  kTagSecondBalance = 5,
  kTagDate1 = 6,
  kTagDate2 = 7,
  kTagBalanceDate = 8,
  kTagValue = 9,
  kTagNextSequence = 10,
  kTagStatementDeleted = 11,
  kTagBid = 122,
};

bool Write(const AcctStmtInfo& info, uint32_t bid, TagBuff& out) {
  return out.PutU32(kTagBid, bid) == kTagOk && out.PutU16(kTagStatus, info.status) == kTagOk &&
         out.PutU8(kTagHasOnlineBalance, info.hasOnlineBalance ? 1 : 0) == kTagOk &&
         out.PutU64(kTagOnlineBalance, static_cast<uint64_t>(info.onlineBalance)) == kTagOk &&
         out.PutU8(kTagHasSecondBalance, info.hasSecondBalance ? 1 : 0) == kTagOk &&
         out.PutU64(kTagSecondBalance, static_cast<uint64_t>(info.secondBalance)) == kTagOk &&
         out.PutU16(kTagDate1, info.date1) == kTagOk &&
         out.PutU16(kTagDate2, info.date2) == kTagOk &&
         out.PutU16(kTagBalanceDate, info.balanceDate) == kTagOk &&
         out.PutU32(kTagValue, info.value) == kTagOk &&
         out.PutU16(kTagNextSequence, info.nextSequenceNumber) == kTagOk &&
         out.PutU16(kTagStatementDeleted, info.statementDeleted) == kTagOk;
}

bool Read(const void* data, uint32_t size, AcctStmtInfo& info) {
  info = AcctStmtInfo{};
  TagBuff in(size, data, 0);
  if (!in.IsValid()) return false;
  uint16_t tag = 0;
  while (in.GetNextTag(&tag) == kTagOk) {
    short r = kTagOk;
    uint8_t flag = 0;
    uint64_t amount = 0;
    switch (tag) {
      case kTagStatus:
        r = in.Read(info.status);
        break;
      case kTagHasOnlineBalance:
      case kTagHasSecondBalance:
        r = in.Read(flag);
        (tag == kTagHasOnlineBalance ? info.hasOnlineBalance : info.hasSecondBalance) = flag != 0;
        break;
      case kTagOnlineBalance:
      case kTagSecondBalance:
        r = in.Read(amount);
        (tag == kTagOnlineBalance ? info.onlineBalance : info.secondBalance) =
            static_cast<int64_t>(amount);
        break;
      case kTagDate1:
        r = in.Read(info.date1);
        break;
      case kTagDate2:
        r = in.Read(info.date2);
        break;
      case kTagBalanceDate:
        r = in.Read(info.balanceDate);
        break;
      case kTagValue:
        r = in.Read(info.value);
        break;
      case kTagNextSequence:
        r = in.Read(info.nextSequenceNumber);
        break;
      case kTagStatementDeleted:
        r = in.Read(info.statementDeleted);
        break;
      default:
        r = in.SkipTag();
        break;
    }
    if (r != kTagOk) return false;
  }
  return true;
}

// The account's reference, for the key of its record; false when the account is not one of
// the engine's online accounts.
bool ReferenceOfAccount(int32_t recordNumber, EBAcctSetupItem& item, StretchyString& reference) {
  return EBCache::GetAcctSetupItem(recordNumber, item) && BankCache::ReferenceOf(item, reference);
}

// The account's stored record, found by its number and recognised by its reference.
bool Find(AppStore& store, int32_t recordNumber, const char* reference, AcctStmtInfo& info) {
  void* data = nullptr;
  uint32_t size = 0;
  uint32_t id = 0;
  char key[kSealedSize];
  bool found = false;
  for (short next = 0; !found && store.GetRecord(kEngineTypeDownloads, 0xFFFFFFFF, nullptr, &data,
                                                 &size, &id, key, next, 0) != 0;
       next = 1) {
    if (id == static_cast<uint32_t>(recordNumber)) {
      char plain[kSealedSize] = {};
      found = store.DecryptPIIString(key, plain, sizeof plain) != 0 &&
              std::strcmp(plain, reference) == 0 && Read(data, size, info);
      WipeSensitiveBuffer(plain, sizeof plain);
    }
    store.FreeBuffer(data);
    data = nullptr;
  }
  return found;
}

}  // namespace

VEBBank::VEBBank(const char* /*name*/) {}

bool VEBBank::GetAcctInfo(AcctStmtInfo& info, int32_t recordNumber) {
  info = AcctStmtInfo{};
  EBAcctSetupItem item{};
  StretchyString reference;
  if (!ReferenceOfAccount(recordNumber, item, reference)) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  bool found = store && Find(*store, recordNumber, reference.c_str(), info);
  if (!found) info = AcctStmtInfo{};
  return found;
}

bool VEBBank::PutAcctInfo(int32_t recordNumber, const AcctStmtInfo& info) {
  EBAcctSetupItem item{};
  StretchyString reference;
  if (!ReferenceOfAccount(recordNumber, item, reference)) return false;
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  if (!store) return false;
  char sealed[kSealedSize] = {};
  TagBuff data;
  if (store->EncryptPIIString(reference.c_str(), sealed, sizeof sealed) == 0 ||
      !Write(info, item.bid, data))
    return false;
  return store->PutRecord(data.GetCurrentOffset(), kEngineTypeDownloads,
                          static_cast<uint32_t>(recordNumber), sealed,
                          const_cast<void*>(data.GetBufferPointer()), kVEBSearchDefault, 1) != 0;
}

bool VEBBank::SetNextSequenceNumber(int32_t recordNumber, uint16_t number) {
  AcctStmtInfo info;
  GetAcctInfo(info, recordNumber);
  info.nextSequenceNumber = number;
  return PutAcctInfo(recordNumber, info);
}

bool VEBBank::SetAcctStmtDeleted(short deleted, int32_t recordNumber) {
  AcctStmtInfo info;
  if (!GetAcctInfo(info, recordNumber)) return false;
  info.statementDeleted = deleted ? 1 : 0;
  return PutAcctInfo(recordNumber, info);
}

short VEBBank::DeleteRecord(short engineType, uint32_t number, const char* key, short unused) {
  std::unique_ptr<AppStore> store = BankCache::OpenStore();
  short deleted = store ? store->DeleteRecord(engineType, number, key, unused) : 0;
  BankCache::DropAccounts();
  return deleted;
}

namespace {
std::string ClosingKey(int32_t recordNumber) {
  return "CardClosing:" + std::to_string(recordNumber);
}
}  // namespace

short VEBBank::GetCreditCardClosing(int32_t recordNumber, CCStatementClosing& closing) {
  closing = CCStatementClosing{};
  Util::TString stored;
  if (DBPreferences::GetCompanyDBPreference(ClosingKey(recordNumber).c_str(), stored).Failed())
    return 0;
  unsigned closingDate = 0;
  unsigned dueDate = 0;
  long long minimum = 0;
  long long balance = 0;
  if (std::sscanf(stored.c_str(), "%u %u %lld %lld", &closingDate, &dueDate, &minimum, &balance) !=
          4 ||
      closingDate > 0xFFFF || dueDate > 0xFFFF)
    return 0;
  closing.closingDate = static_cast<ONLINE_DATE_TYPE>(closingDate);
  closing.dueDate = static_cast<ONLINE_DATE_TYPE>(dueDate);
  closing.minimumPayment = minimum;
  closing.balanceDue = balance;
  return 1;
}

// The statement store keeps here the closing that came beside a card statement (CCSTMTENDRS).
bool VEBBank::PutCreditCardClosing(int32_t recordNumber, const CCStatementClosing& closing) {
  char text[96];
  std::snprintf(text, sizeof text, "%u %u %lld %lld", static_cast<unsigned>(closing.closingDate),
                static_cast<unsigned>(closing.dueDate),
                static_cast<long long>(closing.minimumPayment),
                static_cast<long long>(closing.balanceDue));
  return DBPreferences::SetCompanyDBPreference(ClosingKey(recordNumber).c_str(), text).Succeeded();
}
