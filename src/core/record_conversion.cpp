// Record conversion of the account kinds and the messages: account setup (953), account data
// (1020), e-mail messages (950) and payment inquiries (935), with the helpers every codec of a
// key change shares. A value a reader does not list is passed over with its value; every
// writer stops at the first value that cannot be written or enciphered.
#include "core/record_conversion.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/utilcore/strings.h"

namespace RecordConversion {

namespace {

// A stored cipher text read whole: at most kStoredCipherWidth bytes and a NUL.
struct StoredText {
  // The extra byte is never filled by a raw read of kStoredCipherWidth bytes, so its zero ends
  // even a text of full width.
  char bytes[kStoredCipherWidth + 1] = {};
  // Wiping in the destructor covers every return of the two readers, failed ones included.
  ~StoredText() { WipeSensitiveBuffer(bytes, sizeof bytes); }
};

// kDecryptFailed is the one result taken as failure; every other result passes, whatever its
// value.
bool Open(const char* stored, char* field, size_t width, const PersonalCipher& cipher) {
  return cipher.Open(stored, field, width) != kDecryptFailed;
}

}  // namespace

// Reads a value stored as text and deciphers it into field. The field is zeroed before anything
// can fail, so a refused value never leaves the previous plain text in place.
bool ReadEnciphered(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher) {
  std::memset(field, 0, width);
  // A longer value is refused before it is read, not cut, since part of a cipher text could not be
  // deciphered properly. A text of exactly kStoredCipherWidth bytes still fits with its NUL.
  if (buffer.GetCurrentLength() > kStoredCipherWidth) return false;
  StoredText stored;
  if (buffer.ReadText(stored.bytes, sizeof stored.bytes) != kTagOk) return false;
  return Open(stored.bytes, field, width, cipher);
}

// The counterpart of WriteEnciphered with raw set. The length that ReadRaw reports is not used:
// the zeros that fill StoredText end the text.
bool ReadEncipheredRaw(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher) {
  std::memset(field, 0, width);
  StoredText stored;
  uint32_t length = 0;
  if (buffer.ReadRaw(stored.bytes, kStoredCipherWidth, &length) != kTagOk) return false;
  return Open(stored.bytes, field, width, cipher);
}

// Seals plain into a zero-filled buffer of size bytes and stores it under tag. As raw data all
// size bytes go out, padding included; as text the value ends at its first NUL. Each tag must
// therefore be read back by the reader of the same form.
bool WriteEnciphered(TagBuff& buffer, uint16_t tag, const char* plain, const PersonalCipher& cipher,
                     size_t size, bool raw) {
  std::vector<char> sealed(size, '\0');
  const char* value = plain ? plain : "";
  if (!cipher.Seal(value, sealed.data(), sealed.size())) {
    // A value that holds something must not be lost silently, so its failure ends the write. An
    // empty or null value the cipher refuses is stored as zeros instead: an empty text, or size
    // zero bytes when raw.
    if (*value) return false;
    // Clears whatever the failed Seal may have left in the buffer.
    std::fill(sealed.begin(), sealed.end(), '\0');
  }
  return (raw ? buffer.PutRaw(tag, sealed.data(), static_cast<uint32_t>(sealed.size()))
              : buffer.PutText(tag, sealed.data())) == kTagOk;
}

}  // namespace RecordConversion

using RecordConversion::ReadEnciphered;
using RecordConversion::ReadEncipheredRaw;
using RecordConversion::WriteEnciphered;

namespace {

// Each writer's puts in order: the first that fails ends it.
class Writer {
 public:
  explicit Writer(TagBuff& buffer) : m_buffer(buffer) {}
  // Failure sticks: once false, m_ok stays false. The argument is evaluated before this call, so
  // Ok can't hold back a put by itself; that is why the writers test w.ok() in front of each
  // enciphered value.
  Writer& Ok(bool ok) {
    m_ok = m_ok && ok;
    return *this;
  }
  Writer& Put(short result) { return Ok(result == kTagOk); }
  TagBuff& buffer() { return m_buffer; }
  bool ok() const { return m_ok; }

 private:
  // Held by reference, so the buffer must outlive the writer.
  TagBuff& m_buffer;
  bool m_ok = true;
};

// A signed 16-bit value widened to 32 bits with its sign.
bool ReadI16Widened(TagBuff& b, int32_t& field) {
  int16_t value = 0;
  // The field is assigned only after a good read; on failure it keeps what it held.
  if (b.Read(value) != kTagOk) return false;
  field = value;
  return true;
}

// The same for a 32-bit value in a 64-bit field, as the stored times are: -1 stays -1 and does not
// become 4294967295.
bool ReadI32Widened(TagBuff& b, int64_t& field) {
  int32_t value = 0;
  if (b.Read(value) != kTagOk) return false;
  field = value;
  return true;
}

// A 16-bit value whatever its sign: a writer may store it as i16 that its reader takes as u16.
bool Read16(TagBuff& b, uint16_t& field) {
  int32_t value = 0;
  // Reading into 32 bits first lets both signs through. A stored -1 and a stored 65535 both give
  // 65535, while 70000 is refused instead of being cut to 4464.
  if (b.Read(value) != kTagOk || value < INT16_MIN || value > UINT16_MAX) return false;
  field = static_cast<uint16_t>(value);
  return true;
}

// Keeps the low 16 bits, so only values from -32768 to 32767 come back unchanged through
// ReadI16Widened.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }
// The times are 64 bits wide in memory and 32 in the record; ReadI32Widened restores those that
// fit a signed 32-bit value.
int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }

}  // namespace

// ---- account setup ----------------------------------------------------------------------------

bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data, uint32_t length,
                       const PersonalCipher& cipher) {
  if (!info || !data) return false;
  // Clearing first gives every tag the record lacks its cleared value. The record id comes from
  // the caller and not from the data, so it is set after the clearing.
  ClearAcctSetupInfo(info);
  info->recordId = recordId;
  TagBuff b(length, data, 0);
  if (!b.IsValid()) return false;
  // Kept aside because it acts on bankId, which tag 122 may deliver later in the record.
  int16_t flag109 = 0;
  uint16_t tag = 0;
  // Tags are accepted in whatever order they come, so work that needs several fields waits until
  // the loop is done.
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    switch (tag) {
      case 101:
        ok = b.ReadText(info->text101, sizeof info->text101) == kTagOk;
        break;
      case 102:
        ok = b.ReadText(info->bankName, sizeof info->bankName) == kTagOk;
        break;
      case 103:
        // The identifier, the routing number and the account number are the enciphered fields of
        // this record; a wrong key that the cipher detects therefore fails the whole read.
        ok = ReadEnciphered(b, info->identifier, sizeof info->identifier, cipher);
        break;
      case 104:
        ok = ReadEnciphered(b, info->routingNumber, sizeof info->routingNumber, cipher);
        break;
      case 105:
        ok = ReadEnciphered(b, info->accountNumber, sizeof info->accountNumber, cipher);
        break;
      case 107:
        ok = ReadI16Widened(b, info->value107);
        break;
      case 108:
        ok = b.Read(info->value108) == kTagOk;
        break;
      case 109:
        ok = b.Read(flag109) == kTagOk;
        break;
      case 110:
        ok = ReadI16Widened(b, info->value110);
        break;
      case 111:
        ok = ReadI16Widened(b, info->value111);
        break;
      case 112:
        ok = ReadI16Widened(b, info->accountType);
        break;
      case 113:
        ok = b.ReadText(info->text113, sizeof info->text113) == kTagOk;
        break;
      case 118:
        ok = b.ReadText(info->text118, sizeof info->text118) == kTagOk;
        break;
      case 119:
        ok = ReadI16Widened(b, info->value119);
        break;
      case 120:
        ok = ReadI16Widened(b, info->value120);
        break;
      case 121:
        ok = b.Read(info->value121) == kTagOk;
        break;
      case 122:
        ok = b.Read(info->bankId) == kTagOk;
        break;
      case 123:
        ok = ReadI32Widened(b, info->time123);
        break;
      case 124:
        ok = b.ReadText(info->brokerId, sizeof info->brokerId) == kTagOk;
        break;
      case 125:
        ok = b.Read(info->value125) == kTagOk;
        break;
      case 126:
        ok = b.Read(info->value126) == kTagOk;
        break;
      case 127:
        ok = ReadI16Widened(b, info->value127);
        break;
      case 128:
        ok = b.Read(info->value128) == kTagOk;
        break;
      case 129:
        ok = b.Read(info->value129) == kTagOk;
        break;
      case 131:
        ok = b.ReadText(info->text131, sizeof info->text131) == kTagOk;
        break;
      case 132:
        ok = b.ReadText(info->text132, sizeof info->text132) == kTagOk;
        break;
      case 133:
        ok = b.ReadText(info->text133, sizeof info->text133) == kTagOk;
        break;
      case 134:
        ok = b.ReadText(info->text134, sizeof info->text134) == kTagOk;
        break;
      default:  // 106, 114 to 117, 130 and every tag outside 101 to 134
        ok = b.SkipTag() == kTagOk;
        break;
    }
    // The fields read so far stay filled, so info is not to be used after a false answer.
    if (!ok) return false;
  }
  // An id that is zero or has no bank name in the cache is replaced by the one found through the
  // stored name. When the name is not found either, the stored id stays.
  if (info->bankId == 0 || !EBCache::MapBIDToBankName(info->bankId)) {
    if (uint32_t bid = EBCache::MapBankNameToBID(info->bankName)) info->bankId = bid;
  }
  // Has to follow the repair of bankId above, or value126 would take the id just replaced. It also
  // overrides what tag 126 stored.
  if (flag109 != 0) info->value126 = info->bankId;
  // The answer is not looked at: a bank without a mapping does not fail the read.
  EBCache::MapBIDToBankName(info->bankName, info->bankId);
  return true;
}

bool WriteAcctSetupInfo(const AcctSetupInfo* info, TagBuff* buffer, StretchyString& reference,
                        const PersonalCipher& cipher, uint16_t institutionId) {
  // Emptied before the first check, so a caller finds no old reference when the write fails on the
  // way.
  reference = "";
  if (!info || !buffer) return false;
  // Returns a temporary, so a c_str() taken from it is good only within its own statement.
  auto text = [](const auto& field) { return Util::FieldText(field); };
  Writer w(*buffer);
  TagBuff& b = *buffer;
  w.Put(b.PutText(101, text(info->text101).c_str()));
  w.Put(b.PutText(102, text(info->bankName).c_str()));
  // The test of w.ok() comes first in the &&, so after a failure nothing more is enciphered or
  // put. The same form guards every enciphered value in these writers.
  w.Ok(w.ok() && WriteEnciphered(b, 104, text(info->routingNumber).c_str(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 105, text(info->accountNumber).c_str(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 103, text(info->identifier).c_str(), cipher));
  // Texts 113 and 118 belong only to records whose value107 is 0. With another value the tags are
  // left out, and a later read finds both fields as ClearAcctSetupInfo leaves them.
  if (info->value107 == 0 && w.ok()) {
    w.Put(b.PutText(113, text(info->text113).c_str()));
    w.Put(b.PutText(118, text(info->text118).c_str()));
  }
  if (w.ok()) w.Put(b.PutI16(107, Low16(info->value107)));
  if (w.ok()) w.Put(b.PutI16(108, info->value108));
  // Tag 109 is not written. A read has already turned it into value126, so a rewritten record
  // carries the result and no longer needs the flag.
  if (w.ok()) w.Put(b.PutU32(126, info->value126));
  if (w.ok()) w.Put(b.PutI16(125, info->value125));
  if (w.ok()) w.Put(b.PutI16(110, Low16(info->value110)));
  if (w.ok()) w.Put(b.PutI16(112, Low16(info->accountType)));
  if (w.ok()) w.Put(b.PutI16(111, Low16(info->value111)));
  if (w.ok()) w.Put(b.PutI16(119, Low16(info->value119)));
  if (w.ok()) w.Put(b.PutI16(120, Low16(info->value120)));
  if (w.ok()) w.Put(b.PutI32(121, info->value121));
  if (w.ok()) w.Put(b.PutU32(122, info->bankId));
  if (w.ok()) w.Put(b.PutText(124, text(info->brokerId).c_str()));
  if (w.ok()) w.Put(b.PutI16(127, Low16(info->value127)));
  if (w.ok()) w.Put(b.PutText(134, text(info->text134).c_str()));
  // Rewriting an account is a change of it: its time is now, not the stored one.
  if (w.ok()) w.Put(b.PutI32(123, static_cast<int32_t>(GetLXSystemTime())));
  // The buffer may already hold part of the record here; after a false answer it must not be
  // stored.
  if (!w.ok()) return false;

  // An institutionId of 0 means the caller has none, and the bank name then decides.
  uint16_t institution =
      institutionId ? institutionId : EBCache::MapBankNameToFID(text(info->bankName).c_str());
  // A named copy instead of a temporary, so that the plain account number can be wiped below.
  std::string number = text(info->accountNumber);
  // Investment accounts are identified by their broker id, the others by routing number and
  // account type.
  bool built =
      info->accountType == kEBInvestment
          ? EBCache::MakeInvAcctRefString(reference, institution, text(info->brokerId).c_str(),
                                          kEBInvestment, number.c_str())
          : EBCache::MakeAcctRefString(reference, institution, text(info->routingNumber).c_str(),
                                       static_cast<EBAccountType>(info->accountType),
                                       number.c_str());
  // Runs whether or not the reference was built, which is why the result is kept in built and not
  // returned at once.
  WipeSensitiveBuffer(number.data(), number.size());
  return built;
}

// First half of a key change: the record is read with the old key into plain fields, which
// WriteAcctSetupInfoWithKey then enciphers with the new one. The cipher made here knows only the
// old key. Between the two calls info holds plain text.
unsigned char ReadAcctSetupInfoWithKey(uint32_t recordId, AcctSetupInfo* info, const void* data,
                                       uint32_t length, unsigned char* oldKey, ULONG oldKeyLength) {
  if (!oldKey || !data) return 0;
  return ReadAcctSetupInfo(recordId, info, data, length,
                           GivenKeyCipher(oldKey, oldKeyLength, nullptr))
             ? 1
             : 0;
}

unsigned char WriteAcctSetupInfoWithKey(const AcctSetupInfo* info, TagBuff* buffer,
                                        StretchyString& reference, unsigned char* newKey,
                                        uint16_t institutionId) {
  // This return comes before reference is emptied, so with a null key the caller's reference keeps
  // its content.
  if (!newKey) return 0;
  return WriteAcctSetupInfo(info, buffer, reference, GivenKeyCipher(nullptr, 0, newKey),
                            institutionId)
             ? 1
             : 0;
}

// ---- account data -------------------------------------------------------------------------------

namespace {

// The three widths size the buffers that ReadAccountData deciphers into; the name length is used
// on the writing side, in GetName.
constexpr size_t kRoutingWidth = 10;
constexpr size_t kUserIdWidth = 33;
constexpr size_t kAccountNumberWidth = 27;
constexpr size_t kAccountDataNameLength = 30;

// A string value deciphered into a field of width bytes, then handed to the setter.
template <class Setter>
bool ReadEncipheredInto(TagBuff& b, size_t width, const PersonalCipher& cipher, Setter set) {
  // Deciphers into a buffer of its own because AccountData takes these values through setters and
  // offers no field to write to.
  std::vector<char> field(width, '\0');
  bool ok = ReadEnciphered(b, field.data(), field.size(), cipher);
  // After a failed read the setter is not called, so the account keeps its earlier value.
  if (ok) set(field.data());
  // The buffer is wiped and freed right after the setter ran, so a setter passed here must copy
  // the text and not keep the pointer.
  WipeSensitiveBuffer(field.data(), field.size());
  return ok;
}

// For values stored in plain form; the pointer given to the setter is likewise good only during
// the call.
template <class Setter>
bool ReadStringInto(TagBuff& b, Setter set) {
  OEString value;
  if (b.ReadString(value) != kTagOk) return false;
  set(value.c_str());
  return true;
}

}  // namespace

// Unlike the other readers this one does not clear its target first: a tag the record lacks leaves
// the value data already had.
bool ReadAccountData(AccountData* data, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!data || !buffer || !buffer->IsValid()) return false;
  TagBuff& b = *buffer;
  // Lets a buffer be read from its start even when it was partly read before.
  b.Rewind();
  uint16_t tag = 0;
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    // Declared inside the loop so that each tag starts from zero. The numeric setters run before
    // ok is tested, so a failed read may already have changed data.
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    switch (tag) {
      case 1:
        ok = b.Read(u32) == kTagOk;
        data->SetBID(u32);
        break;
      case 2:
        ok = b.Read(u16) == kTagOk;
        data->SetAccountType(static_cast<EBAccountType>(u16));
        break;
      case 3:
        // With an argument RoutingNum sets the number; WriteAccountData calls it without one to
        // get it.
        ok = ReadEncipheredInto(b, kRoutingWidth, cipher,
                                [&](const char* v) { data->RoutingNum(v); });
        break;
      case 4:
        ok = ReadStringInto(b, [&](const char* v) { data->SetFileName(v); });
        break;
      case 5:
        ok = b.Read(i16) == kTagOk;
        data->SetPOLEnabled(i16);
        break;
      case 6:
        ok = b.Read(i16) == kTagOk;
        data->SetBOLEnabled(i16);
        break;
      case 7:
        ok = ReadStringInto(b, [&](const char* v) { data->SetName(v); });
        break;
      case 8:
        ok =
            ReadEncipheredInto(b, kUserIdWidth, cipher, [&](const char* v) { data->SetUserID(v); });
        break;
      case 9:
        ok = ReadEncipheredInto(b, kAccountNumberWidth, cipher,
                                [&](const char* v) { data->SetAccountNum(v); });
        break;
      case 10:
        ok = ReadStringInto(b, [&](const char* v) { data->SetBrokerID(v); });
        break;
      case 11:
        ok = b.Read(i16) == kTagOk;
        data->SetIOLEnabled(i16);
        break;
      default:  // 0 and above 11
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The tags go out in the order 1, 2, 3, 8, 9, 4 and so on. ReadAccountData picks by tag, so the
// order is free for it, but the kind of each put must match its read there: PutString with
// ReadString, WriteEnciphered with ReadEnciphered.
bool WriteAccountData(const AccountData* data, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!data || !buffer) return false;
  TagBuff& b = *buffer;
  Writer w(b);
  w.Put(b.PutU32(1, data->BID()));
  if (w.ok()) w.Put(b.PutU16(2, static_cast<uint16_t>(data->AccountType())));
  w.Ok(w.ok() && WriteEnciphered(b, 3, data->RoutingNum(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 8, data->UserID(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 9, data->AccountNum(), cipher));
  if (w.ok()) w.Put(b.PutString(4, data->FileName()));
  if (w.ok()) w.Put(b.PutI16(5, data->POLEnabled()));
  if (w.ok()) w.Put(b.PutI16(6, data->BOLEnabled()));
  if (w.ok()) w.Put(b.PutString(7, data->GetName(kAccountDataNameLength).c_str()));
  if (w.ok()) w.Put(b.PutString(10, data->BrokerID()));
  if (w.ok()) w.Put(b.PutI16(11, data->IOLEnabled()));
  return w.ok();
}

unsigned char ReadAccountDataWithKey(AccountData* data, TagBuff* buffer, unsigned char* oldKey,
                                     ULONG oldKeyLength) {
  // Only the key is checked here; ReadAccountData refuses a null data or buffer itself.
  if (!oldKey) return 0;
  return ReadAccountData(data, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WriteAccountDataWithKey(const AccountData* data, TagBuff* buffer,
                                      unsigned char* newKey) {
  if (!data || !buffer || !newKey) return 0;
  return WriteAccountData(data, buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

// ---- e-mail messages ----------------------------------------------------------------------------

bool ReadHBMessage(EbHBMessage* message, TagBuff& b, const PersonalCipher& cipher) {
  if (!message || !b.IsValid()) return false;
  // Comes after the validity check, so an invalid buffer leaves the message as it was.
  message->Clear();
  b.Rewind();
  uint16_t tag = 0;
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    switch (tag) {
      case 0:
        ok = ReadI16Widened(b, message->m_state);
        break;
      case 1:
        ok = ReadI32Widened(b, message->m_time);
        break;
      case 2:
        ok = b.Read(message->m_id) == kTagOk;
        break;
      case 3:
        // WriteHBMessage stores the institution as a signed value, so a plain unsigned read would
        // not suit every record.
        ok = Read16(b, message->m_institution);
        break;
      case 4: {
        // Needs no initial value: ReadEnciphered zeroes it before its first return, so the copy
        // below has defined bytes to work on even after a failure.
        char number[27];
        ok = ReadEnciphered(b, number, sizeof number, cipher);
        Util::CopyToField(message->m_accountNumber, number);
        WipeSensitiveBuffer(number, sizeof number);
        break;
      }
      case 5:
        ok = ReadEnciphered(b, message->m_routingNumber, sizeof message->m_routingNumber, cipher);
        break;
      case 6:
        ok = b.Read(message->m_status) == kTagOk;
        break;
      case 7:
        ok = b.ReadString(message->m_to) == kTagOk;
        break;
      case 8:
        ok = b.ReadString(message->m_from) == kTagOk;
        break;
      case 9:
        ok = b.ReadString(message->m_subject) == kTagOk;
        break;
      case 10:
        ok = b.ReadString(message->m_text) == kTagOk;
        break;
      case 11:
        ok = ReadI32Widened(b, message->m_sentTime);
        break;
      case 12:
        ok = ReadEnciphered(b, message->m_customerId, sizeof message->m_customerId, cipher);
        break;
      case 14:
        ok = b.Read(message->m_bankId) == kTagOk;
        break;
      case 15:
        ok = ReadI16Widened(b, message->m_accountType);
        break;
      default:  // 13 and every other
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  // A record without tag 14, or with 0 in it, gets its bank id from the institution number. This
  // waits for the end of the loop because tag 3 may come after tag 14.
  if (message->m_bankId == 0)
    message->m_bankId = OlBIDConverter::NewBIDFromOldFID(message->m_institution);
  return true;
}

// Writes each field that ReadHBMessage knows. The three customer and account values are enciphered
// as text; addresses, subject and body go out as plain strings.
bool WriteHBMessage(const EbHBMessage& m, TagBuff& b, const PersonalCipher& cipher) {
  auto text = [](const auto& field) { return Util::FieldText(field); };
  Writer w(b);
  w.Put(b.PutI16(0, Low16(m.m_state)));
  if (w.ok()) w.Put(b.PutI32(11, Low32(m.m_sentTime)));
  w.Ok(w.ok() && WriteEnciphered(b, 12, text(m.m_customerId).c_str(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 4, text(m.m_accountNumber).c_str(), cipher));
  w.Ok(w.ok() && WriteEnciphered(b, 5, text(m.m_routingNumber).c_str(), cipher));
  if (w.ok()) w.Put(b.PutU32(2, m.m_id));
  if (w.ok()) w.Put(b.PutU8(6, m.m_status));
  // An institution of 40000 goes out as -25536, and Read16 turns it back into 40000.
  if (w.ok()) w.Put(b.PutI16(3, static_cast<int16_t>(m.m_institution)));
  if (w.ok()) w.Put(b.PutI32(1, Low32(m.m_time)));
  if (w.ok()) w.Put(b.PutString(7, m.m_to));
  if (w.ok()) w.Put(b.PutString(8, m.m_from));
  if (w.ok()) w.Put(b.PutString(10, m.m_text));
  if (w.ok()) w.Put(b.PutString(9, m.m_subject));
  if (w.ok()) w.Put(b.PutU32(14, m.m_bankId));
  if (w.ok()) w.Put(b.PutI16(15, Low16(m.m_accountType)));
  return w.ok();
}

unsigned char ReadHBMessageWithKey(EbHBMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength) {
  if (!oldKey) return 0;
  return ReadHBMessage(message, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WriteHBMessageWithKey(const EbHBMessage* message, TagBuff* buffer,
                                    unsigned char* newKey) {
  // The message and the buffer are dereferenced in the next statement, so their null checks can't
  // be left to WriteHBMessage, which takes references.
  if (!message || !buffer || !newKey) return 0;
  return WriteHBMessage(*message, *buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

// ---- payment-inquiry messages ------------------------------------------------------------------

bool ReadPIMessage(EbPIMessage* message, TagBuff& b, const PersonalCipher& cipher) {
  if (!message || !b.IsValid()) return false;
  message->Clear();
  b.Rewind();
  uint16_t tag = 0;
  while (b.GetNextTag(&tag) == kTagOk) {
    bool ok = true;
    switch (tag) {
      case 0:
        ok = ReadI16Widened(b, message->m_state);
        break;
      case 1:
        ok = ReadI32Widened(b, message->m_time);
        break;
      case 2:
        ok = b.Read(message->m_registerId) == kTagOk;
        break;
      case 3:
        ok = b.Read(message->m_checkNumber) == kTagOk;
        break;
      case 4: {
        char number[27];
        // Tags 4 and 13 are stored as raw blocks in this record, unlike the enciphered texts of
        // the e-mail messages, so the raw reader is needed.
        ok = ReadEncipheredRaw(b, number, sizeof number, cipher);
        message->m_accountNumber = number;
        WipeSensitiveBuffer(number, sizeof number);
        break;
      }
      case 5: {
        uint32_t length = 0;
        // A value larger than the array is refused before the read. A shorter one is accepted and
        // fills only the front of m_raw5.
        ok = b.GetCurrentLength() <= sizeof message->m_raw5 &&
             b.ReadRaw(message->m_raw5, sizeof message->m_raw5, &length) == kTagOk;
        break;
      }
      case 6:
        ok = b.Read(message->m_amount) == kTagOk;
        break;
      case 7:
        ok = b.Read(message->m_paymentDate) == kTagOk;
        break;
      case 8:
        ok = b.ReadString(message->m_to) == kTagOk;
        break;
      case 9:
        ok = b.ReadString(message->m_from) == kTagOk;
        break;
      case 10:
        ok = b.ReadString(message->m_subject) == kTagOk;
        break;
      case 11:
        ok = b.ReadString(message->m_text) == kTagOk;
        break;
      case 12:
        ok = ReadI32Widened(b, message->m_sentTime);
        break;
      case 13:
        ok = ReadEncipheredRaw(b, message->m_customerId, sizeof message->m_customerId, cipher);
        break;
      case 14:
        ok = b.Read(message->m_npcId) == kTagOk;
        break;
      case 15:
        ok = b.ReadString(message->m_idText) == kTagOk;
        break;
      case 16:
        ok = b.ReadString(message->m_payee) == kTagOk;
        break;
      default:
        ok = b.SkipTag() == kTagOk;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Writes each field that ReadPIMessage knows, stopping at the first failure; the buffer may then
// hold part of the message.
bool WritePIMessage(const EbPIMessage& m, TagBuff& b, const PersonalCipher& cipher) {
  Writer w(b);
  w.Put(b.PutI16(0, Low16(m.m_state)));
  if (w.ok()) w.Put(b.PutI32(12, Low32(m.m_sentTime)));
  if (w.ok()) w.Put(b.PutI32(7, m.m_paymentDate));
  // The last argument asks for a raw block: kStoredCipherWidth bytes go out however short the
  // customer id is, the same width ReadEncipheredRaw reads.
  w.Ok(w.ok() && WriteEnciphered(b, 13, Util::FieldText(m.m_customerId).c_str(), cipher,
                                 kStoredCipherWidth, true));
  w.Ok(w.ok() &&
       WriteEnciphered(b, 4, m.m_accountNumber.c_str(), cipher, kStoredCipherWidth, true));
  if (w.ok()) w.Put(b.PutU32(2, m.m_registerId));
  if (w.ok()) w.Put(b.PutU32(14, m.m_npcId));
  if (w.ok()) w.Put(b.PutI32(3, m.m_checkNumber));
  // The whole array is written, even when the value read before was shorter; its size just passes
  // the length check of the reader.
  if (w.ok()) w.Put(b.PutRaw(5, m.m_raw5, sizeof m.m_raw5));
  if (w.ok()) w.Put(b.PutI32(6, m.m_amount));
  if (w.ok()) w.Put(b.PutI32(1, Low32(m.m_time)));
  if (w.ok()) w.Put(b.PutString(8, m.m_to));
  if (w.ok()) w.Put(b.PutString(9, m.m_from));
  if (w.ok()) w.Put(b.PutString(11, m.m_text));
  if (w.ok()) w.Put(b.PutString(10, m.m_subject));
  if (w.ok()) w.Put(b.PutString(15, m.m_idText));
  if (w.ok()) w.Put(b.PutString(16, m.m_payee));
  return w.ok();
}

unsigned char ReadPIMessageWithKey(EbPIMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength) {
  // A null message is left to ReadPIMessage, which answers false for it.
  if (!oldKey) return 0;
  return ReadPIMessage(message, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WritePIMessageWithKey(const EbPIMessage* message, TagBuff* buffer,
                                    unsigned char* newKey) {
  // As with the e-mail messages, both pointers are checked here because the next statement turns
  // them into references.
  if (!message || !buffer || !newKey) return 0;
  return WritePIMessage(*message, *buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}
