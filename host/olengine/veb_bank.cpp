// The engine's account records (engine type 953): the account setup information under the
// tags of the account layout. The personal fields (identifier, routing and account number)
// are kept enciphered with the company's data access key.
#include <openssl/crypto.h>

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "hostenv/clock.h"

#include "preflib/personal_values.h"

namespace {

constexpr size_t kStoredWidth = 256;

// A stored personal value into a field of width bytes: deciphered (new key first, then the
// current one), or as stored when it is not enciphered. False when it cannot be deciphered.
bool Decipher(const char* stored, char* field, size_t width) {
  std::memset(field, 0, width);
  std::string plain;
  bool ok = Prefs::OpenPersonal(stored, plain);
  if (ok) std::strncpy(field, plain.c_str(), width - 1);
  Prefs::WipeText(plain);
  return ok;
}

template <size_t N>
short PutField(TagBuff& buffer, uint16_t tag, const char (&field)[N]) {
  return buffer.PutText(tag, Util::FieldText(field).c_str());
}

template <size_t N>
short PutEnciphered(TagBuff& buffer, uint16_t tag, const char (&field)[N]) {
  std::string text = Util::FieldText(field);
  std::string stored;
  bool ok = Prefs::SealPersonal(text, stored, kStoredWidth - 1);
  Prefs::WipeText(text);
  if (!ok) return kTagNoRoom;
  return buffer.PutText(tag, stored.c_str());
}

}  // namespace

void ClearAcctSetupInfo(AcctSetupInfo* info) {
  if (info) std::memset(info, 0, sizeof *info);
}

bool VEBBank::ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                uint32_t size) {
  if (!info) return false;
  ClearAcctSetupInfo(info);
  info->recordId = recordId;
  if (!data) return false;
  TagBuff buffer(size, data, 0);
  if (!buffer.IsValid()) return false;
  bool ok = true;
  int16_t flag109 = 0;
  char stored[kStoredWidth];
  uint16_t tag = 0;
  while (buffer.GetNextTag(&tag) == kTagOk) {
    int16_t i16 = 0;
    short r = kTagOk;
    switch (tag) {
      case 101:
        r = buffer.ReadText(info->text101, sizeof info->text101);
        break;
      case 102:
        r = buffer.ReadText(info->bankName, sizeof info->bankName);
        break;
      case 103:
      case 104:
      case 105: {
        r = buffer.ReadText(stored, sizeof stored);
        char* field = tag == 103   ? info->identifier
                      : tag == 104 ? info->routingNumber
                                   : info->accountNumber;
        size_t width = tag == 103   ? sizeof info->identifier
                       : tag == 104 ? sizeof info->routingNumber
                                    : sizeof info->accountNumber;
        if (r == kTagOk && !Decipher(stored, field, width)) ok = false;
        OPENSSL_cleanse(stored, sizeof stored);
        break;
      }
      case 113:
        r = buffer.ReadText(info->text113, sizeof info->text113);
        break;
      case 118:
        r = buffer.ReadText(info->text118, sizeof info->text118);
        break;
      case 126:
        r = buffer.Read(info->value126);
        break;
      case 108:
        r = buffer.Read(info->value108);
        break;
      case 125:
        r = buffer.Read(info->value125);
        break;
      case 107:
      case 110:
      case 111:
      case 112:
      case 119:
      case 120:
      case 127: {
        r = buffer.Read(i16);
        int32_t* field = tag == 107   ? &info->value107
                         : tag == 110 ? &info->value110
                         : tag == 111 ? &info->value111
                         : tag == 112 ? &info->accountType
                         : tag == 119 ? &info->value119
                         : tag == 120 ? &info->value120
                                      : &info->value127;
        *field = i16;
        break;
      }
      case 121:
        r = buffer.Read(info->value121);
        break;
      case 122:
        r = buffer.Read(info->bankId);
        break;
      case 123: {
        int32_t time = 0;
        r = buffer.Read(time);
        info->time123 = time;
        break;
      }
      case 124:
        r = buffer.ReadText(info->brokerId, sizeof info->brokerId);
        break;
      case 134:
        r = buffer.ReadText(info->text134, sizeof info->text134);
        break;
      case 128:
        r = buffer.Read(info->value128);
        break;
      case 129:
        r = buffer.Read(info->value129);
        break;
      case 131:
        r = buffer.ReadText(info->text131, sizeof info->text131);
        break;
      case 132:
        r = buffer.ReadText(info->text132, sizeof info->text132);
        break;
      case 133:
        r = buffer.ReadText(info->text133, sizeof info->text133);
        break;
      case 109:
        r = buffer.Read(flag109);
        break;
      default:
        r = buffer.SkipTag();
        break;
    }
    if (r != kTagOk) return false;
  }
  if (info->bankId == 0 || !EBCache::MapBIDToBankName(info->bankId)) {
    if (uint32_t bid = EBCache::MapBankNameToBID(info->bankName)) info->bankId = bid;
  }
  if (flag109 != 0) info->value126 = info->bankId;
  if (EBCache::MapBIDToBankName(info->bankId))
    EBCache::MapBIDToBankName(info->bankName, info->bankId);
  return ok;
}

bool VEBBank::WriteAcctSetupInfo(const AcctSetupInfo& info, TagBuff& buffer) {
  auto i16 = [](int32_t v) { return static_cast<int16_t>(v); };
  if (PutField(buffer, 101, info.text101) != kTagOk ||
      PutField(buffer, 102, info.bankName) != kTagOk ||
      PutEnciphered(buffer, 104, info.routingNumber) != kTagOk ||
      PutEnciphered(buffer, 105, info.accountNumber) != kTagOk ||
      PutEnciphered(buffer, 103, info.identifier) != kTagOk)
    return false;
  if (info.value107 == 0 && (PutField(buffer, 113, info.text113) != kTagOk ||
                             PutField(buffer, 118, info.text118) != kTagOk))
    return false;
  return buffer.PutI16(107, i16(info.value107)) == kTagOk &&
         buffer.PutI16(108, info.value108) == kTagOk &&
         buffer.PutU32(126, info.value126) == kTagOk &&
         buffer.PutI16(125, info.value125) == kTagOk &&
         buffer.PutI16(110, i16(info.value110)) == kTagOk &&
         buffer.PutI16(112, i16(info.accountType)) == kTagOk &&
         buffer.PutI16(111, i16(info.value111)) == kTagOk &&
         buffer.PutI16(119, i16(info.value119)) == kTagOk &&
         buffer.PutI16(120, i16(info.value120)) == kTagOk &&
         buffer.PutI32(121, info.value121) == kTagOk && buffer.PutU32(122, info.bankId) == kTagOk &&
         PutField(buffer, 124, info.brokerId) == kTagOk &&
         buffer.PutI16(127, i16(info.value127)) == kTagOk &&
         PutField(buffer, 134, info.text134) == kTagOk &&
         buffer.PutI32(123, static_cast<int32_t>(Host::Now())) == kTagOk;
}
