// Engine record addressing: the host record number of an engine record, from the engine's
// number or its key. Keys with personal data arrive enciphered and are deciphered first; the
// account map and PIN index map give them small numbers. The arithmetic is 32-bit unsigned.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "base/account_map.h"
#include "base/engine_record_map.h"
#include "base/log.h"
#include "base/marketing_keys.h"
#include "base/pin_index_map.h"
#include "base/record_store.h"
#include "base/sensitive_data.h"

namespace {

constexpr uint32_t kAllIds = 0xFFFFFFFF;

// The host account's record number of an account reference.
uint32_t AccountOfReference(const char* key) {
  DecryptedText plain(key, kMaxAcctRefLength + 1);
  return static_cast<uint32_t>(EBCache::StringToAcctRef(plain.c_str()));
}

}  // namespace

uint32_t PinRecordBankBid(const char* key) {
  if (!key || !*key) return 0;
  DecryptedText plain(key, 45);
  const char* text = plain.c_str();
  size_t textLength = std::strlen(text);
  char name[65] = {};
  EBBankInfoItem bank{};
  for (int32_t i = 0, n = EBCache::GetNumBanksEB(); i < n && !name[0]; ++i) {
    if (!EBCache::GetBankInfoItem(i, bank)) continue;
    size_t length = std::strlen(bank.name);
    if (length == 0 || length > textLength) continue;
    std::string start(text, length);
    if (Util::CompareStrings(start.c_str(), bank.name, 0) == Util::kEqual)
      std::memcpy(name, bank.name, length + 1);
  }
  if (!name[0] && !OlBIDConverter::MatchBankNameInString(text, name, sizeof name)) return 0;
  return OlBIDConverter::LXBIDFromVblBID(EBCache::MapBankNameToBID(name));
}

int32_t PinRecordNumber(uint32_t bid, bool create) {
  if (bid == 0) return 0;
  if (bid <= kLargestShiftedPinBid) return static_cast<int32_t>(bid << 16);
  DBKey list(kPinRecordKind, kPinRecordType);
  NoFlipRecordBuffer record;
  for (short step = list.First(); step == kDBFound; step = list.Next()) {
    if ((list.GetNumber() & 0xFFFF) == 0 || list.Read(record) != kDBFound) continue;
    TagBuff buffer(record.Size(), record.Data(), 0);
    uint32_t stored = 0;
    if (buffer.FindTag(kTagPinRecordBid) == kTagOk && buffer.Read(stored) == kTagOk &&
        stored == bid)
      return list.GetNumber();
  }
  if (!create) return 0;
  // The first free number from the BID itself (within 31 bits), skipping the numbers whose
  // low 16 bits are 0, which belong to the smaller BIDs.
  uint32_t n = bid & 0x7FFFFFFF;
  for (uint32_t tries = 0; tries < kMaxPinRecordProbes; ++tries) {
    if ((n & 0xFFFF) == 0) ++n;
    if (n > 0x7FFFFFFF) n = 1;
    if (!DBRecord(kPinRecordKind, kPinRecordType, static_cast<int32_t>(n)).Exists())
      return static_cast<int32_t>(n);
    ++n;
  }
  return 0;
}

namespace {

// The host account whose account-map descriptor names the same bank, type and number.
uint32_t AccountReferenceNumber(const char* key) {
  DecryptedText plain(key, kMaxAcctRefLength + 1);
  uint16_t handle = 0;
  char routing[10];
  EBAccountType type = kEBChecking;
  char number[kMaxAccountNumberLength + 1];
  if (!EBCache::DecodeAcctRefString(plain.c_str(), &handle, routing, &type, number)) return 0;
  short count = 0;
  AccountMapEntry* raw = nullptr;
  if (!AccountMapLoad(&count, &raw)) return 0;
  std::unique_ptr<AccountMapEntry[]> entries(raw);
  uint32_t found = 0;
  for (int i = 0; i < count && !found; ++i) {
    const AccountMapEntry& e = entries[i];
    if (e.bid == 0 && e.reserved == 0) continue;
    CAccnt account(e.account.recNum, 1);
    if (!account.IsValid()) continue;
    DecryptedText stored(e.descriptor, kMaxAcctRefLength + 1);
    uint16_t h = 0;
    char r[10];
    EBAccountType t = kEBChecking;
    char n[kMaxAccountNumberLength + 1];
    if (!EBCache::DecodeAcctRefString(stored.c_str(), &h, r, &t, n)) continue;
    if (h == handle && t == type && std::strcmp(n, number) == 0)
      found = static_cast<uint32_t>(account.GetRecNum());
    WipeSensitiveBuffer(n, sizeof n);
  }
  WipeSensitiveBuffer(number, sizeof number);
  return found;
}

// Descriptor keys with a tag: "<descriptor> <digits>". The number is the tag in the high 16
// bits and the descriptor's account-map entry in the low 16; result false when no entry.
short TaggedDescriptorNumber(const char* key, uint32_t* number) {
  *number = 0;
  DecryptedText plain(key, 73);
  Util::TString text(plain.c_str());
  TrimWhitespace(text);
  const std::string full(text.c_str());
  const char* blank = Util::ReverseFindCharacter(text.c_str(), ' ');
  size_t tagAt = blank ? static_cast<size_t>(blank - text.c_str()) + 1 : 0;
  std::string tag = full.substr(tagAt);
  for (char c : tag) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      Verify(false, LX_HERE, "TagId string is not a numerical value");
      return 1;
    }
  }
  int tagId = std::atoi(tag.c_str());
  Util::TString rest(text);
  rest.ReplaceAt(tagAt, tag.size(), "", 0);
  TrimWhitespace(rest);
  const std::string descriptor(rest.c_str());
  if (descriptor.size() > 255) {
    Verify(false, LX_HERE, "Account Descriptor too long");
    return 1;
  }
  unsigned short id = AccountMapDescToID(descriptor.c_str());
  if (id == 0 && descriptor.size() >= 4) {
    // A descriptor that begins with the BID of a bank the engine knows: the longest such
    // prefix wins, then the lowest handle.
    uint32_t bid = 0;
    for (size_t length = 10; length >= 4 && !bid; --length) {
      if (length > descriptor.size()) continue;
      uint64_t least = 1;
      for (size_t i = 1; i < length; ++i) least *= 10;
      for (int32_t h = 0, n = EBCache::GetNumBanks(); h < n; ++h) {
        uint32_t candidate = EBCache::MapHandleToBID(static_cast<uint16_t>(h));
        if (candidate >= least && std::to_string(candidate) == descriptor.substr(0, length)) {
          bid = candidate;
          break;
        }
      }
    }
    if (bid) {
      AccountMapAddMap(key, CAccnt(), bid);
      id = AccountMapDescToID(full.c_str());
    }
  }
  if (id == 0 && descriptor.size() >= 17 && std::atoi(descriptor.c_str() + 15) == 3) {
    std::string needle = full;
    if (tagId != 0) needle.resize(needle.size() >= 4 ? needle.size() - 4 : 0);
    if (needle.size() >= 17) needle.replace(15, 2, "00");
    id = AccountMapDescToID(needle.c_str());
  }
  *number = (static_cast<uint32_t>(static_cast<uint16_t>(tagId)) << 16) | id;
  return id != 0 ? 1 : 0;
}

}  // namespace

short LXBStore::GetIndex(short* kind, short* type, int32_t* number, short engineType,
                         uint32_t engineNumber, const char* key, GetIndexAction action,
                         short useNumber) {
  int row = FindEngineRecordMapRow(engineType);
  if (row < 0) return 0;
  const EngineRecordMapRow& r = EngineRecordMap[row];
  *kind = r.kind;
  *type = r.hostType;
  uint32_t n = static_cast<uint32_t>(r.number);
  short result = 1;
  switch (engineType) {
    case 901:
    case 923:
    case 990:
    case 992:
      if (key) {
        n = StringToUID(key);
      } else if (engineNumber == kAllIds) {
        n = 0;
      } else if (engineNumber == 0) {
        n = 0;
        result = 0;
      } else {
        n = kAllIds;  // for host type 308: the newest record whose id is the engine number
      }
      break;
    case 935:
    case 936:
    case 950:
    case 2000:
    case 2003:
    case 2004:
    case 2005:
    case 2006:
      n = key ? StringToUID((std::string("0x") + key).c_str()) : 0;
      break;
    case 949:
      n = engineNumber == 0 || engineNumber == kAllIds ? 0 : engineNumber;
      break;
    case 953:
      if (engineNumber != 0 && engineNumber != kAllIds)
        n = engineNumber;
      else
        n = key ? AccountOfReference(key) : 0;
      break;
    case 954:
    case 956:
    case 981:
      if (!key) {
        n = 0;
      } else if (useNumber) {
        n = engineNumber;
      } else {
        DecryptedText plain(key, 162);
        n = AccountMapDescToID(plain.c_str());
      }
      break;
    case 970:
    case 978:
    case 991:
    case 995:
    case 1007:
    case 1008:
    case 1012:
    case 1014:
      n = engineNumber == kAllIds ? 0 : engineNumber;
      break;
    case 974:
      if (!key) {
        n = 0;
      } else if (useNumber) {
        n = engineNumber;
      } else {
        // A PIN record of an unknown bank has no place; one of a large BID not yet stored
        // has none to read or delete either.
        n = static_cast<uint32_t>(PinRecordNumber(PinRecordBankBid(key), action == kGetIndexPut));
        result = n != 0 ? 1 : 0;
      }
      break;
    case 976:
      if (useNumber)
        n = engineNumber;
      else
        n = key ? AccountReferenceNumber(key) : 0;
      break;
    case 982:
      if (!key || !*key)
        n = 0;
      else if (useNumber)
        n = engineNumber;
      else
        result = TaggedDescriptorNumber(key, &n);
      break;
    case 999: {
      MarketingKeyNames names;
      if (!key) {
        n = 0;
        result = 0;
      } else if (std::strcmp(key, "INDEX") == 0) {
        n = engineNumber;
      } else {
        auto feature = static_cast<uint32_t>(names.FeatureOf(key));
        n = feature ? (feature << 16) | (engineNumber & 0xFFFF) : 0;
        result = feature ? 1 : 0;
      }
      break;
    }
    case 1001:
      if (key) {
        int first = 0;
        int second = 0;
        std::sscanf(key, "%d %d", &first, &second);
        n = second == 0 ? static_cast<uint32_t>(first) : 0;
        result = second == 0 ? 1 : 0;
      } else {
        n = 0;
      }
      break;
    case 1003:
      if (!key) {
        n = 0;
      } else if (useNumber) {
        n = engineNumber;
      } else {
        if (!m_pinMap) PreSession();
        int32_t index = m_pinMap ? m_pinMap->GetIndex(key, action) : -1;
        n = static_cast<uint32_t>(index);
        result = index < 0 ? 0 : 1;
      }
      break;
    default:
      break;  // 2001 and the single records: the table's number
  }
  *number = static_cast<int32_t>(n);
  return result;
}
