// Record conversion of the engine's payees (949) with their online-payee blocks, institution
// information (1008) and error recovery (1012).
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "base/log.h"
#include "base/record_conversion.h"

using RecordConversion::ReadEnciphered;
using RecordConversion::WriteEnciphered;

namespace {

constexpr size_t kUserIdWidth = 33;
constexpr size_t kMaxUserId = 32;
constexpr size_t kPayeeAccountSealed = 512;
constexpr size_t kText69Length = 12;

// The payee fields of the earlier numbering, by their current tag.
uint16_t CurrentPayeeTag(uint16_t earlier) {
  switch (earlier) {
    case 0:
      return 76;
    case 2:
      return 67;
    case 3:
      return 73;
    case 4:
      return 60;
    case 5:
      return 61;
    case 6:
      return 63;
    case 7:
      return 74;
    case 8:
      return 72;
    case 9:
      return 68;
    case 10:
      return 71;
    case 11:
      return 65;
    case 12:
      return 69;
    default:
      return 0;
  }
}

bool ReadText12(TagBuff& b, OEString& field) {
  OEString value;
  if (b.ReadString(value) != kTagOk) return false;
  field = std::string(value.c_str()).substr(0, kText69Length).c_str();
  return true;
}

// Empty address fields of a block take the payee's: 93 the standard name, 94 to 101 the
// fields 60, 61, 62, 63, 74, 64, 72 and 71.
void FillAddressFromPayee(BpPayee::OfxPayee& online, const BpPayee& payee) {
  static const uint16_t kFrom[] = {60, 61, 62, 63, 74, 64, 72, 71};
  if (online.address[0].IsEmpty()) online.address[0] = payee.GetStandardName();
  for (size_t i = 0; i < std::size(kFrom); ++i)
    if (online.address[i + 1].IsEmpty()) online.address[i + 1] = payee.Text(kFrom[i]);
}

bool ReadOfxPayee(BpPayee::OfxPayee& online, BpPayee& payee, TagBuff& b,
                  const PersonalCipher& cipher, uint16_t* nextTag, bool* more) {
  online = BpPayee::OfxPayee();
  uint16_t tag = 0;
  *more = false;
  while (b.GetNextTag(&tag) == kTagOk) {
    if (tag < 85 || tag > 102) {
      *nextTag = tag;
      *more = true;
      break;
    }
    bool ok = true;
    switch (tag) {
      case 85:
        ok = b.ReadString(online.field85) == kTagOk;
        break;
      case 86:
        ok = b.ReadString(online.field86) == kTagOk;
        break;
      case 87:
        ok = b.Read(online.value87) == kTagOk;
        break;
      case 88:
        ok = b.ReadString(online.field88) == kTagOk;
        break;
      case 89:
        ok = b.Read(online.value89) == kTagOk;
        break;
      case 90:
        ok = b.Read(online.value90) == kTagOk;
        break;
      case 91:
        ok = ReadEnciphered(b, online.payeeAccount, sizeof online.payeeAccount, cipher);
        break;
      case 92:
        ok = b.Read(online.value92) == kTagOk;
        break;
      case 102:
        ok = b.Read(online.value102) == kTagOk;
        break;
      default:  // 93 to 101
        ok = b.ReadString(online.address[tag - 93]) == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  if (!online.field85.IsEmpty()) FillAddressFromPayee(online, payee);
  payee.AddOfxPayee(online);
  return true;
}

bool WriteOfxPayee(const BpPayee::OfxPayee& p, TagBuff& b, const PersonalCipher& cipher) {
  bool ok = b.PutString(86, p.field86) == kTagOk && b.PutString(85, p.field85) == kTagOk &&
            b.PutU16(87, p.value87) == kTagOk && b.PutString(88, p.field88) == kTagOk &&
            b.PutU16(89, p.value89) == kTagOk && b.PutU32(90, p.value90) == kTagOk &&
            WriteEnciphered(b, 91, Util::FieldText(p.payeeAccount).c_str(), cipher,
                            kPayeeAccountSealed) &&
            b.PutU16(92, p.value92) == kTagOk;
  for (size_t i = 0; ok && i < std::size(p.address); ++i)
    ok = b.PutString(static_cast<uint16_t>(93 + i), p.address[i]) == kTagOk;
  return ok && b.PutI16(102, p.value102) == kTagOk;
}

}  // namespace

// ---- payees -------------------------------------------------------------------------------------

bool IsPayeeStoreRecord(TagBuff& b) {
  // The mark the payee store heads its records with.
  static constexpr char kMark[] = "LXPAYEE";
  char mark[sizeof kMark] = {};
  b.Rewind();
  bool marked = b.FindTag(0) == kTagOk && b.GetCurrentLength() <= sizeof mark &&
                b.ReadText(mark, sizeof mark) == kTagOk && std::strcmp(mark, kMark) == 0;
  b.Rewind();
  return marked;
}

bool ReadPayee(BpPayee* payee, TagBuff& b, const PersonalCipher& cipher) {
  if (!payee || !b.IsValid()) return false;
  payee->CleanData();
  b.Rewind();
  uint16_t tag = 0;
  bool more = b.GetNextTag(&tag) == kTagOk;
  while (more) {
    uint16_t current = tag < 60 ? CurrentPayeeTag(tag) : tag;
    bool ok = true;
    bool advance = true;
    switch (current) {
      case 76: {
        int32_t id = 0;
        ok = b.Read(id) == kTagOk;
        payee->SetPayeeId(id);
        break;
      }
      case 73: {
        OEString name;
        ok = b.ReadString(name) == kTagOk;
        payee->SetStandardName(name);
        break;
      }
      case 69:
        ok = ReadText12(b, payee->Text(69));
        break;
      case 60:
      case 61:
      case 62:
      case 63:
      case 64:
      case 67:
      case 68:
      case 71:
      case 72:
      case 74:
        ok = b.ReadString(payee->Text(current)) == kTagOk;
        break;
      case 65:
        if (tag == 11) {
          // The earlier numbering kept the value as a text of one character.
          char digit[2] = {};
          ok = b.ReadText(digit, sizeof digit) == kTagOk;
          payee->SetValue65(static_cast<uint16_t>(std::atoi(digit)));
        } else {
          uint16_t value = 0;
          ok = b.Read(value) == kTagOk;
          payee->SetValue65(value);
        }
        break;
      case 78: {
        int16_t value = 0;
        ok = b.Read(value) == kTagOk;
        payee->SetValue78(value);
        break;
      }
      case 79: {
        uint16_t index = 0;
        ok = b.Read(index) == kTagOk;
        BpPayee::OfxPayee online;
        ok = ok && ReadOfxPayee(online, *payee, b, cipher, &tag, &more);
        WipeSensitiveBuffer(online.payeeAccount, sizeof online.payeeAccount);
        advance = false;  // the block ended at the payee's next tag, or the buffer's end
        break;
      }
      default:
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
    if (advance) more = b.GetNextTag(&tag) == kTagOk;
  }
  return true;
}

bool WritePayee(const BpPayee* payee, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!payee || !buffer) return false;
  TagBuff& b = *buffer;
  static const uint16_t kTexts[] = {67, 60, 61, 62, 63, 74, 64, 72, 71, 68};
  bool ok = b.PutI32(76, payee->GetPayeeId()) == kTagOk;
  for (uint16_t tag : kTexts)
    if (ok) ok = b.PutString(tag, payee->Text(tag)) == kTagOk;
  ok = ok && b.PutString(73, payee->GetStandardName()) == kTagOk &&
       b.PutString(69, payee->Text(69)) == kTagOk && b.PutU16(65, payee->GetValue65()) == kTagOk &&
       b.PutI16(78, payee->GetValue78()) == kTagOk;
  uint16_t index = 0;
  for (const BpPayee::OfxPayee& online : payee->GetOfxPayees()) {
    if (!ok) break;
    ok = b.PutU16(79, index++) == kTagOk && WriteOfxPayee(online, b, cipher);
  }
  return ok;
}

unsigned char ReadPayeeWithKey(BpPayee* payee, TagBuff& buffer, unsigned char* oldKey,
                               ULONG oldKeyLength) {
  if (!oldKey) return 0;
  return ReadPayee(payee, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WritePayeeWithKey(const BpPayee* payee, TagBuff* buffer, unsigned char* newKey) {
  if (!payee || !newKey) return 0;
  return WritePayee(payee, buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

unsigned char ReadOfxPayeeWithKey(BpPayee::OfxPayee* online, BpPayee* payee, TagBuff& buffer,
                                  unsigned char* oldKey, ULONG oldKeyLength, uint16_t* nextTag,
                                  bool* more) {
  if (!online || !payee || !oldKey || !nextTag || !more) return 0;
  return ReadOfxPayee(*online, *payee, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr),
                      nextTag, more)
             ? 1
             : 0;
}

unsigned char WriteOfxPayeeWithKey(const BpPayee::OfxPayee* online, TagBuff* buffer,
                                   unsigned char* newKey) {
  if (!online || !buffer || !newKey) return 0;
  return WriteOfxPayee(*online, *buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

// ---- institution information -------------------------------------------------------------------

bool ReadFIInfo(OlFIInfo* info, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!info || !buffer || !buffer->IsValid()) return false;
  TagBuff& b = *buffer;
  b.Rewind();
  bool result = true;
  uint16_t tag = 0;
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    switch (tag) {
      case 1: {
        TagBuff nested;
        OlProfileRs* profile = info->AttachProfileRs();
        ok = profile && b.ReadNested(nested) == kTagOk;
        if (ok) result = profile->LoadFromTagBuff(nested) == kTagOk;
        break;
      }
      case 3: {
        uint32_t id = 0;
        ok = b.Read(id) == kTagOk;
        info->SetInfoID(id);
        break;
      }
      case 4:
      case 7: {
        OEDateTime date;
        ok = b.ReadDate(date) == kTagOk;
        if (tag == 4)
          info->SetFirstDate(date);
        else
          info->SetSecondDate(date);
        break;
      }
      case 6: {
        char userId[kUserIdWidth];
        ok = ReadEnciphered(b, userId, sizeof userId, cipher);
        if (ok) info->SetRecordUserID(userId);
        WipeSensitiveBuffer(userId, sizeof userId);
        break;
      }
      case 8: {
        int16_t value = 0;
        ok = b.Read(value) == kTagOk;
        info->SetValue8(value);
        break;
      }
      default:  // 2 is ignored, 5 and every other passed over
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  info->SetDirtyState(1);
  return result;
}

bool WriteFIInfo(OlFIInfo* info, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!info || !buffer) return false;
  TagBuff& b = *buffer;
  std::string userId = std::string(info->GetRecordUserID()).substr(0, kMaxUserId);
  char sealed[kStoredCipherWidth] = {};
  bool ok = cipher.Seal(userId.c_str(), sealed, sizeof sealed) || userId.empty();
  WipeSensitiveBuffer(userId.data(), userId.size());
  if (!ok) return false;
  if (const OlProfileRs* profile = info->GetProfileRs()) ok = profile->WriteToTagBuff(b) == kTagOk;
  return ok && b.PutU32(3, info->GetInfoID()) == kTagOk && b.PutText(6, sealed) == kTagOk &&
         b.PutDate(4, info->GetFirstDate()) == kTagOk &&
         b.PutDate(7, info->GetSecondDate()) == kTagOk && b.PutI16(8, info->GetValue8()) == kTagOk;
}

unsigned char ReadFIInfoWithKey(OlFIInfo* info, TagBuff* buffer, unsigned char* oldKey,
                                ULONG oldKeyLength) {
  if (!oldKey || !buffer) return 0;
  return ReadFIInfo(info, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WriteFIInfoWithKey(OlFIInfo* info, TagBuff* buffer, unsigned char* newKey) {
  if (!newKey) return 0;
  return WriteFIInfo(info, buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

// ---- error recovery ----------------------------------------------------------------------------

std::unique_ptr<ErrorRecovery> NewRecoveryFor(TagBuff& b) {
  if (!b.IsValid()) return nullptr;
  std::unique_ptr<ErrorRecovery> recovery;
  if (b.FindTag(210) == kTagOk) {
    char bankName[65] = {};
    uint32_t bid = 0;
    if (b.FindTag(5) == kTagOk && b.Read(bid) == kTagOk) EBCache::MapBIDToBankName(bankName, bid);
    recovery.reset(new (std::nothrow) OfxErrorRecovery(bankName));
  } else {
    recovery.reset(new (std::nothrow) ErrorRecovery());
  }
  b.Rewind();
  return recovery;
}

short Process327Tag(ErrorRecovery* recovery, TagBuff& b, uint16_t tag, const PersonalCipher& cipher,
                    bool* userIdUnreadable) {
  if (!recovery) return 0;
  auto read = [](short result) -> short { return result == kTagOk ? 1 : 0; };
  switch (tag) {
    case 0: {
      int32_t time = 0;
      short ok = read(b.Read(time));
      recovery->SetSessionTime(time);
      return ok;
    }
    case 1:
    case 2: {
      int16_t value = 0;
      short ok = read(b.Read(value));
      if (tag == 1)
        recovery->AddRecoveryType(value);
      else
        recovery->SetStatus(value);
      return ok;
    }
    case 3: {
      std::unique_ptr<char[]> userId(new (std::nothrow) char[kUserIdWidth]);
      if (!userId) {
        LogError(LX_HERE, "User ID not decrypted - Memory failure");
        return 0;
      }
      if (!ReadEnciphered(b, userId.get(), kUserIdWidth, cipher)) {
        WipeSensitiveBuffer(userId.get(), kUserIdWidth);
        LogError(LX_HERE, "User ID decryption failed.");
        if (userIdUnreadable) *userIdUnreadable = true;
        return 0;
      }
      recovery->SetUserID(userId.get());
      WipeSensitiveBuffer(userId.get(), kUserIdWidth);
      return 1;
    }
    case 5:
      return read(b.Read(recovery->GetBank()));
    case 6:
      return read(b.Read(recovery->Value6()));
    case 7:
      return read(b.Read(recovery->Value7()));
    case 8:
    case 9:
    case 10: {
      OEString text;
      short ok = read(b.ReadString(text));
      if (tag == 8)
        recovery->SetURL(text.c_str());
      else if (tag == 9)
        recovery->SetSignonRealm(text.c_str());
      else
        recovery->SetOldRecoveryID(text.c_str());
      return ok;
    }
    case 15:
      return read(b.Read(recovery->Value15()));
    case 16: {
      int16_t value = 0;
      short ok = read(b.Read(value));
      recovery->SetPinChangeInProgress(value);
      return ok;
    }
    case 210: {
      auto* ofx = dynamic_cast<OfxErrorRecovery*>(recovery);
      if (!ofx || !ofx->AddNestedTagReEncryption(b)) {
        LogError(LX_HERE, "Error adding nested ErrorRecovery tagbuff.");
        if (!ofx) b.SkipTag();
      }
      return 1;
    }
    default:
      return 0;
  }
}

short Process327Tag(ErrorRecovery* recovery, TagBuff& buffer, uint16_t tag, unsigned char* oldKey,
                    ULONG oldKeyLength) {
  if (!oldKey) return 0;
  return Process327Tag(recovery, buffer, tag, GivenKeyCipher(oldKey, oldKeyLength, nullptr),
                       nullptr);
}

bool WriteErrorRecovery(const ErrorRecovery* recovery, TagBuff* buffer,
                        const PersonalCipher& cipher) {
  if (!recovery || !buffer) return false;
  TagBuff& b = *buffer;
  const ErrorRecovery* r = recovery;
  std::string userId = std::string(recovery->GetUserID()).substr(0, kMaxUserId);
  bool ok = b.PutI32(0, static_cast<int32_t>(recovery->GetSessionTime())) == kTagOk &&
            b.PutI16(15, r->Value15()) == kTagOk && WriteEnciphered(b, 3, userId.c_str(), cipher);
  WipeSensitiveBuffer(userId.data(), userId.size());
  return ok && b.PutU32(5, r->GetBank()) == kTagOk && b.PutI16(6, r->Value6()) == kTagOk &&
         b.PutI32(7, r->Value7()) == kTagOk && b.PutString(8, recovery->GetURL()) == kTagOk &&
         b.PutString(9, recovery->GetSignonRealm()) == kTagOk &&
         b.PutString(10, recovery->GetOldRecoveryID()) == kTagOk &&
         b.PutI16(16, recovery->IsPinChangeInProgress()) == kTagOk &&
         recovery->WriteState(b) == kTagOk;
}

unsigned char WriteErrorRecoveryWithKey(const ErrorRecovery* recovery, TagBuff* buffer,
                                        unsigned char* newKey) {
  if (!newKey) return 0;
  return WriteErrorRecovery(recovery, buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}
