// Record conversion of the account kinds and the messages: account setup (953), account data
// (1020), e-mail messages (950) and payment inquiries (935), with the helpers every codec of a
// key change shares. A value a reader does not list is passed over with its value; every
// writer stops at the first value that cannot be written or enciphered.
#include "base/record_conversion.h"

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
  // Zero-filled with one byte more than a reader may fill, so a raw value that takes the whole
  // width still ends in a NUL.
  char bytes[kStoredCipherWidth + 1] = {};
  // Wiping in the destructor covers every return of the readers below, the early ones too.
  ~StoredText() { WipeSensitiveBuffer(bytes, sizeof bytes); }
};

// Any result other than kDecryptFailed counts as opened, so callers see a plain yes or no.
bool Open(const char* stored, char* field, size_t width, const PersonalCipher& cipher) {
  return cipher.Open(stored, field, width) != kDecryptFailed;
}

}  // namespace

bool ReadEnciphered(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher) {
  // Zeroed before anything can fail, so a value that is too long or cannot be read leaves an empty
  // field. Callers rely on this when they pass an uninitialised array.
  std::memset(field, 0, width);
  // A longer value is refused outright; a cipher text cut short could not be opened properly.
  if (buffer.GetCurrentLength() > kStoredCipherWidth) return false;
  StoredText stored;
  if (buffer.ReadText(stored.bytes, sizeof stored.bytes) != kTagOk) return false;
  return Open(stored.bytes, field, width, cipher);
}

// The counterpart of WriteEnciphered with raw set. The value is a block of bytes, not a text, so
// the terminator comes from the spare last byte of StoredText and not from the record.
bool ReadEncipheredRaw(TagBuff& buffer, char* field, size_t width, const PersonalCipher& cipher) {
  std::memset(field, 0, width);
  StoredText stored;
  uint32_t length = 0;
  if (buffer.ReadRaw(stored.bytes, kStoredCipherWidth, &length) != kTagOk) return false;
  return Open(stored.bytes, field, width, cipher);
}

// Seals into a zeroed buffer of size bytes. The raw form stores the whole buffer with its zero
// padding, so the value has the same length whatever the text; the other form stores it as a text.
// Each tag must be read with the matching reader, ReadEncipheredRaw or ReadEnciphered.
bool WriteEnciphered(TagBuff& buffer, uint16_t tag, const char* plain, const PersonalCipher& cipher,
                     size_t size, bool raw) {
  std::vector<char> sealed(size, '\0');
  const char* value = plain ? plain : "";
  if (!cipher.Seal(value, sealed.data(), sealed.size())) {
    // A failed Seal fails the write only when there was text to encipher; storing it in the clear
    // is not an option. With nothing to encipher, a zeroed value is put instead.
    if (*value) return false;
    // Seal may have left part of its output behind, so the buffer is zeroed again before it is
    // stored.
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

// Each writer's puts in order: once one failed the writer fails (what is put after it goes with
// the buffer the caller drops).
class Writer {
 public:
  // Keeps a reference, so the buffer must outlive the Writer.
  explicit Writer(TagBuff& buffer) : m_buffer(buffer) {}
  // The flag can only go from true to false: a put that works after a failed one does not hide the
  // failure. The argument is evaluated before the call, so later puts still run.
  Writer& Ok(bool ok) {
    m_ok = m_ok && ok;
    return *this;
  }
  Writer& Put(short result) { return Ok(result == kTagOk); }
  TagBuff& buffer() { return m_buffer; }
  bool ok() const { return m_ok; }

 private:
  TagBuff& m_buffer;
  bool m_ok = true;
};

// A signed 16-bit value widened to 32 bits with its sign.
bool ReadI16Widened(TagBuff& b, int32_t& field) {
  // Stored 0xFFFF comes back as -1, not 65535. When the read fails the field keeps its earlier
  // value.
  int16_t value = 0;
  if (b.Read(value) != kTagOk) return false;
  field = value;
  return true;
}

bool ReadI32Widened(TagBuff& b, int64_t& field) {
  int32_t value = 0;
  if (b.Read(value) != kTagOk) return false;
  field = value;
  return true;
}

// A 16-bit value whatever its sign: a writer may store it as i16 that its reader takes as u16.
bool Read16(TagBuff& b, uint16_t& field) {
  // Reading through 32 bits accepts both spellings. WriteHBMessage stores institution 40000 as the
  // signed value -25536; that passes the range test and the cast turns it back into 40000. A value
  // such as 70000 fits neither form and is refused.
  int32_t value = 0;
  if (b.Read(value) != kTagOk || value < INT16_MIN || value > UINT16_MAX) return false;
  field = static_cast<uint16_t>(value);
  return true;
}

// Keeps the low 16 bits. Values from -32768 to 32767 come back unchanged through ReadI16Widened,
// so a field written this way has to stay in that range.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }
// The counterpart of ReadI32Widened, used for the 64-bit time fields: they survive the round trip
// as long as they fit a signed 32-bit value.
int32_t Low32(int64_t value) { return static_cast<int32_t>(value); }

// Turns a TagBuff result into the bool that the tag callbacks return.
bool Ok(short result) { return result == kTagOk; }

}  // namespace

namespace RecordConversion {

// Shared loop of the readers below. It rewinds first, so a buffer that was just written or partly
// read is taken from its start. The callback has to consume each value, by reading it or with
// SkipTag, and the first one it refuses ends the read with false. A tag that never appears is no
// error; its field keeps what it held before the call.
template <class Take>
bool ReadEachTag(TagBuff& buffer, Take take) {
  buffer.Rewind();
  uint16_t tag = 0;
  while (buffer.GetNextTag(&tag) == kTagOk)
    if (!take(tag)) return false;
  return true;
}

}  // namespace RecordConversion

using RecordConversion::ReadEachTag;

namespace {}  // namespace

// ---- account setup ----------------------------------------------------------------------------

bool ReadAcctSetupInfo(uint32_t recordId, AcctSetupInfo* info, const void* data, uint32_t length,
                       const PersonalCipher& cipher) {
  if (!info || !data) return false;
  // Cleared before reading, so a tag missing from the record leaves a cleared field and not a
  // value from an earlier account. The record id comes from the caller, as the data does not carry
  // it.
  ClearAcctSetupInfo(info);
  info->recordId = recordId;
  TagBuff b(length, data, 0);
  if (!b.IsValid()) return false;
  // Held back until the loop is over: it needs the final bankId, and tags may come in any order.
  // WriteAcctSetupInfo puts tag 126 and no tag 109, so a rewritten record carries the result, not
  // the flag.
  int16_t flag109 = 0;
  bool read = ReadEachTag(b, [&](uint16_t tag) {
    switch (tag) {
      case 101:
        return b.ReadText(info->text101, sizeof info->text101) == kTagOk;
      case 102:
        return b.ReadText(info->bankName, sizeof info->bankName) == kTagOk;
      case 103:
        return ReadEnciphered(b, info->identifier, sizeof info->identifier, cipher);
      case 104:
        return ReadEnciphered(b, info->routingNumber, sizeof info->routingNumber, cipher);
      case 105:
        return ReadEnciphered(b, info->accountNumber, sizeof info->accountNumber, cipher);
      case 107:
        return ReadI16Widened(b, info->value107);
      case 108:
        return b.Read(info->value108) == kTagOk;
      case 109:
        return b.Read(flag109) == kTagOk;
      case 110:
        return ReadI16Widened(b, info->value110);
      case 111:
        return ReadI16Widened(b, info->value111);
      case 112:
        return ReadI16Widened(b, info->accountType);
      case 113:
        return b.ReadText(info->text113, sizeof info->text113) == kTagOk;
      case 118:
        return b.ReadText(info->text118, sizeof info->text118) == kTagOk;
      case 119:
        return ReadI16Widened(b, info->value119);
      case 120:
        return ReadI16Widened(b, info->value120);
      case 121:
        return b.Read(info->value121) == kTagOk;
      case 122:
        return b.Read(info->bankId) == kTagOk;
      case 123:
        return ReadI32Widened(b, info->time123);
      case 124:
        return b.ReadText(info->brokerId, sizeof info->brokerId) == kTagOk;
      case 125:
        return b.Read(info->value125) == kTagOk;
      case 126:
        return b.Read(info->value126) == kTagOk;
      case 127:
        return ReadI16Widened(b, info->value127);
      case 128:
        return b.Read(info->value128) == kTagOk;
      case 129:
        return b.Read(info->value129) == kTagOk;
      case 131:
        return b.ReadText(info->text131, sizeof info->text131) == kTagOk;
      case 132:
        return b.ReadText(info->text132, sizeof info->text132) == kTagOk;
      case 133:
        return b.ReadText(info->text133, sizeof info->text133) == kTagOk;
      case 134:
        return b.ReadText(info->text134, sizeof info->text134) == kTagOk;
      default:  // 106, 114 to 117, 130 and every tag outside 101 to 134
        return Ok(b.SkipTag());
    }
  });
  if (!read) return false;
  // A bank id that is zero or maps to no name is looked up by the stored bank name. When the name
  // is unknown too, the stored id stays. For example, id 0 with a name that maps to 40 becomes 40,
  // and with flag109 set value126 becomes 40 as well.
  if (info->bankId == 0 || !EBCache::MapBIDToBankName(info->bankId)) {
    if (uint32_t bid = EBCache::MapBankNameToBID(info->bankName)) info->bankId = bid;
  }
  // Must follow the lookup above, or value126 would take the id as stored and not the one settled
  // on.
  if (flag109 != 0) info->value126 = info->bankId;
  // Done last, because the lookup by name needs the bank name as the record held it.
  EBCache::MapBIDToBankName(info->bankName, info->bankId);
  return true;
}

// Puts the record into the buffer and then builds the account's reference string from the same
// fields. The order of the puts does not matter to ReadAcctSetupInfo, which goes by tag and
// settles what depends on several tags after its loop.
bool WriteAcctSetupInfo(const AcctSetupInfo* info, TagBuff* buffer, StretchyString& reference,
                        const PersonalCipher& cipher, uint16_t institutionId) {
  reference = "";
  if (!info || !buffer) return false;
  // The temporary made by each call lives to the end of its statement, so the c_str() pointer
  // stays valid during the put but must not be kept.
  auto text = [](const auto& field) { return Util::FieldText(field); };
  Writer w(*buffer);
  TagBuff& b = *buffer;
  w.Put(b.PutText(101, text(info->text101).c_str()));
  w.Put(b.PutText(102, text(info->bankName).c_str()));
  w.Ok(WriteEnciphered(b, 104, text(info->routingNumber).c_str(), cipher));
  w.Ok(WriteEnciphered(b, 105, text(info->accountNumber).c_str(), cipher));
  w.Ok(WriteEnciphered(b, 103, text(info->identifier).c_str(), cipher));
  // These two texts are stored only when value107 is 0. For any other value their tags are left
  // out, and they read back as cleared fields.
  if (info->value107 == 0) {
    w.Put(b.PutText(113, text(info->text113).c_str()));
    w.Put(b.PutText(118, text(info->text118).c_str()));
  }
  w.Put(b.PutI16(107, Low16(info->value107)));
  w.Put(b.PutI16(108, info->value108));
  w.Put(b.PutU32(126, info->value126));
  w.Put(b.PutI16(125, info->value125));
  w.Put(b.PutI16(110, Low16(info->value110)));
  w.Put(b.PutI16(112, Low16(info->accountType)));
  w.Put(b.PutI16(111, Low16(info->value111)));
  w.Put(b.PutI16(119, Low16(info->value119)));
  w.Put(b.PutI16(120, Low16(info->value120)));
  w.Put(b.PutI32(121, info->value121));
  w.Put(b.PutU32(122, info->bankId));
  w.Put(b.PutText(124, text(info->brokerId).c_str()));
  w.Put(b.PutI16(127, Low16(info->value127)));
  w.Put(b.PutText(134, text(info->text134).c_str()));
  // Rewriting an account is a change of it: its time is now, not the stored one.
  w.Put(b.PutI32(123, static_cast<int32_t>(GetLXSystemTime())));
  // Checked before the reference is built, so a record that could not be written in full yields no
  // reference for the caller to store.
  if (!w.ok()) return false;

  uint16_t institution =
      institutionId ? institutionId : EBCache::MapBankNameToFID(text(info->bankName).c_str());
  // A plain copy of the account number, kept in a named string so it can be wiped after both kinds
  // of reference have used it.
  std::string number = text(info->accountNumber);
  // Investment accounts are identified by institution, broker id and account number; the others by
  // institution, routing number, account type and account number.
  bool built =
      info->accountType == kEBInvestment
          ? EBCache::MakeInvAcctRefString(reference, institution, text(info->brokerId).c_str(),
                                          kEBInvestment, number.c_str())
          : EBCache::MakeAcctRefString(reference, institution, text(info->routingNumber).c_str(),
                                       static_cast<EBAccountType>(info->accountType),
                                       number.c_str());
  WipeSensitiveBuffer(number.data(), number.size());
  // False here means the buffer is complete but no reference could be built. Callers must treat
  // that as a failed write and not store the buffer.
  return built;
}

// The reading half of a key change. The cipher gets only the old key, as nothing is sealed here;
// WriteAcctSetupInfoWithKey then writes the same info with only the new key. The other pairs of
// WithKey functions below work the same way.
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
  // A null key is refused here, before a cipher is made from it. A null info or buffer is left to
  // WriteAcctSetupInfo, which checks both.
  if (!newKey) return 0;
  return WriteAcctSetupInfo(info, buffer, reference, GivenKeyCipher(nullptr, 0, newKey),
                            institutionId)
             ? 1
             : 0;
}

// ---- account data -------------------------------------------------------------------------------

namespace {

// This width and the next two are buffer sizes that count the NUL, so a routing number has room
// for 9 characters, a user id for 32 and an account number for 26.
constexpr size_t kRoutingWidth = 10;
constexpr size_t kUserIdWidth = 33;
constexpr size_t kAccountNumberWidth = 27;
// Unlike the widths above, this is a length passed to GetName, not the size of a buffer.
constexpr size_t kAccountDataNameLength = 30;

// A string value deciphered into a field of width bytes, then handed to the setter.
template <class Setter>
bool ReadEncipheredInto(TagBuff& b, size_t width, const PersonalCipher& cipher, Setter set) {
  std::vector<char> field(width, '\0');
  bool ok = ReadEnciphered(b, field.data(), field.size(), cipher);
  if (ok) set(field.data());
  // Runs whether or not the value opened, since a failed attempt may have left plain text behind.
  WipeSensitiveBuffer(field.data(), field.size());
  return ok;
}

// An integer value of type T handed to the setter.
template <class T, class Setter>
bool ReadValueInto(TagBuff& b, Setter set) {
  T value{};
  if (b.Read(value) != kTagOk) return false;
  set(value);
  return true;
}

// The text lives only as long as the local string, so the setter must copy what it keeps.
template <class Setter>
bool ReadStringInto(TagBuff& b, Setter set) {
  OEString value;
  if (b.ReadString(value) != kTagOk) return false;
  set(value.c_str());
  return true;
}

}  // namespace

// Nothing is cleared here, unlike in the message readers: a missing tag leaves what data already
// holds, so pass a fresh object. After a failure the values read before the bad one have been set
// already, so the object should be dropped.
bool ReadAccountData(AccountData* data, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!data || !buffer || !buffer->IsValid()) return false;
  TagBuff& b = *buffer;
  return ReadEachTag(b, [&](uint16_t tag) {
    switch (tag) {
      case 1:
        return ReadValueInto<uint32_t>(b, [&](uint32_t v) { data->SetBID(v); });
      case 2:
        // Read as the unsigned 16-bit number that WriteAccountData stores, then cast back to the
        // enum; no check is made that it names a known type.
        return ReadValueInto<uint16_t>(
            b, [&](uint16_t v) { data->SetAccountType(static_cast<EBAccountType>(v)); });
      case 3:
        return ReadEncipheredInto(b, kRoutingWidth, cipher,
                                  [&](const char* v) { data->RoutingNum(v); });
      case 4:
        return ReadStringInto(b, [&](const char* v) { data->SetFileName(v); });
      case 5:
        return ReadValueInto<int16_t>(b, [&](int16_t v) { data->SetPOLEnabled(v); });
      case 6:
        return ReadValueInto<int16_t>(b, [&](int16_t v) { data->SetBOLEnabled(v); });
      case 7:
        return ReadStringInto(b, [&](const char* v) { data->SetName(v); });
      case 8:
        return ReadEncipheredInto(b, kUserIdWidth, cipher,
                                  [&](const char* v) { data->SetUserID(v); });
      case 9:
        return ReadEncipheredInto(b, kAccountNumberWidth, cipher,
                                  [&](const char* v) { data->SetAccountNum(v); });
      case 10:
        return ReadStringInto(b, [&](const char* v) { data->SetBrokerID(v); });
      case 11:
        return ReadValueInto<int16_t>(b, [&](int16_t v) { data->SetIOLEnabled(v); });
      default:  // 0 and above 11
        return Ok(b.SkipTag());
    }
  });
}

// Tags 3, 8 and 9 go through the cipher and the rest are stored plain. Which tags are enciphered
// must agree with ReadAccountData, or a plain value would be handed to the cipher to open.
bool WriteAccountData(const AccountData* data, TagBuff* buffer, const PersonalCipher& cipher) {
  if (!data || !buffer) return false;
  TagBuff& b = *buffer;
  Writer w(b);
  w.Put(b.PutU32(1, data->BID()));
  w.Put(b.PutU16(2, static_cast<uint16_t>(data->AccountType())));
  w.Ok(WriteEnciphered(b, 3, data->RoutingNum(), cipher));
  w.Ok(WriteEnciphered(b, 8, data->UserID(), cipher));
  w.Ok(WriteEnciphered(b, 9, data->AccountNum(), cipher));
  w.Put(b.PutString(4, data->FileName()));
  w.Put(b.PutI16(5, data->POLEnabled()));
  w.Put(b.PutI16(6, data->BOLEnabled()));
  w.Put(b.PutString(7, data->GetName(kAccountDataNameLength).c_str()));
  w.Put(b.PutString(10, data->BrokerID()));
  w.Put(b.PutI16(11, data->IOLEnabled()));
  return w.ok();
}

unsigned char ReadAccountDataWithKey(AccountData* data, TagBuff* buffer, unsigned char* oldKey,
                                     ULONG oldKeyLength) {
  // Only the key is tested here; ReadAccountData checks data, buffer and the buffer's validity
  // itself.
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
  // Tags missing from the record leave cleared fields, so a message object can be used again for
  // the next record.
  message->Clear();
  EbHBMessage& m = *message;
  bool read = ReadEachTag(b, [&](uint16_t tag) {
    switch (tag) {
      case 0:
        return ReadI16Widened(b, m.m_state);
      case 1:
        return ReadI32Widened(b, m.m_time);
      case 2:
        return Ok(b.Read(m.m_id));
      case 3:
        return Read16(b, m.m_institution);
      case 4: {
        // Needs no initialiser, because ReadEnciphered zeroes it before its first check. The copy
        // into the message therefore has a terminated text even when the read fails.
        char number[sizeof m.m_accountNumber];
        bool ok = ReadEnciphered(b, number, sizeof number, cipher);
        Util::CopyToField(m.m_accountNumber, number);
        WipeSensitiveBuffer(number, sizeof number);
        return ok;
      }
      case 5:
        return ReadEnciphered(b, m.m_routingNumber, sizeof m.m_routingNumber, cipher);
      case 6:
        return Ok(b.Read(m.m_status));
      case 7:
        return Ok(b.ReadString(m.m_to));
      case 8:
        return Ok(b.ReadString(m.m_from));
      case 9:
        return Ok(b.ReadString(m.m_subject));
      case 10:
        return Ok(b.ReadString(m.m_text));
      case 11:
        return ReadI32Widened(b, m.m_sentTime);
      case 12:
        return ReadEnciphered(b, m.m_customerId, sizeof m.m_customerId, cipher);
      case 14:
        return Ok(b.Read(m.m_bankId));
      case 15:
        return ReadI16Widened(b, m.m_accountType);
      default:  // 13 and every other
        return Ok(b.SkipTag());
    }
  });
  if (!read) return false;
  // A record without a bank id gets one derived from its institution number. This waits until
  // after the loop because tag 3 may follow tag 14 or be missing.
  if (m.m_bankId == 0) m.m_bankId = OlBIDConverter::NewBIDFromOldFID(m.m_institution);
  return true;
}

// The message's customer id, account number and routing number are sealed as texts with the
// default size; subject, text and the two addresses are stored as they are.
bool WriteHBMessage(const EbHBMessage& m, TagBuff& b, const PersonalCipher& cipher) {
  auto text = [](const auto& field) { return Util::FieldText(field); };
  Writer w(b);
  w.Put(b.PutI16(0, Low16(m.m_state)));
  w.Put(b.PutI32(11, Low32(m.m_sentTime)));
  w.Ok(WriteEnciphered(b, 12, text(m.m_customerId).c_str(), cipher));
  w.Ok(WriteEnciphered(b, 4, text(m.m_accountNumber).c_str(), cipher));
  w.Ok(WriteEnciphered(b, 5, text(m.m_routingNumber).c_str(), cipher));
  w.Put(b.PutU32(2, m.m_id));
  w.Put(b.PutU8(6, m.m_status));
  // Stored signed although the field is unsigned, so numbers above 32767 go in as negative values.
  // Read16 on the reading side undoes this.
  w.Put(b.PutI16(3, static_cast<int16_t>(m.m_institution)));
  w.Put(b.PutI32(1, Low32(m.m_time)));
  w.Put(b.PutString(7, m.m_to));
  w.Put(b.PutString(8, m.m_from));
  w.Put(b.PutString(10, m.m_text));
  w.Put(b.PutString(9, m.m_subject));
  w.Put(b.PutU32(14, m.m_bankId));
  w.Put(b.PutI16(15, Low16(m.m_accountType)));
  return w.ok();
}

unsigned char ReadHBMessageWithKey(EbHBMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength) {
  if (!oldKey) return 0;
  return ReadHBMessage(message, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WriteHBMessageWithKey(const EbHBMessage* message, TagBuff* buffer,
                                    unsigned char* newKey) {
  // The null test has to be here, since WriteHBMessage takes references and cannot check.
  if (!message || !buffer || !newKey) return 0;
  return WriteHBMessage(*message, *buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}

// ---- payment-inquiry messages ------------------------------------------------------------------

bool ReadPIMessage(EbPIMessage* message, TagBuff& b, const PersonalCipher& cipher) {
  if (!message || !b.IsValid()) return false;
  message->Clear();
  EbPIMessage& m = *message;
  return ReadEachTag(b, [&](uint16_t tag) {
    switch (tag) {
      case 0:
        return ReadI16Widened(b, m.m_state);
      case 1:
        return ReadI32Widened(b, m.m_time);
      case 2:
        return Ok(b.Read(m.m_registerId));
      case 3:
        return Ok(b.Read(m.m_checkNumber));
      case 4: {
        // The field is a string object, not a fixed array, so the number is opened into a local
        // first and wiped once it has been assigned.
        char number[kMaxAccountNumberLength + 1];
        bool ok = ReadEncipheredRaw(b, number, sizeof number, cipher);
        m.m_accountNumber = number;
        WipeSensitiveBuffer(number, sizeof number);
        return ok;
      }
      case 5: {
        uint32_t length = 0;
        // A block larger than the field is refused, not cut. A shorter one is accepted, and the
        // bytes after it keep what Clear left there.
        return b.GetCurrentLength() <= sizeof m.m_raw5 &&
               Ok(b.ReadRaw(m.m_raw5, sizeof m.m_raw5, &length));
      }
      case 6:
        return Ok(b.Read(m.m_amount));
      case 7:
        return Ok(b.Read(m.m_paymentDate));
      case 8:
        return Ok(b.ReadString(m.m_to));
      case 9:
        return Ok(b.ReadString(m.m_from));
      case 10:
        return Ok(b.ReadString(m.m_subject));
      case 11:
        return Ok(b.ReadString(m.m_text));
      case 12:
        return ReadI32Widened(b, m.m_sentTime);
      case 13:
        return ReadEncipheredRaw(b, m.m_customerId, sizeof m.m_customerId, cipher);
      case 14:
        return Ok(b.Read(m.m_npcId));
      case 15:
        return Ok(b.ReadString(m.m_idText));
      case 16:
        return Ok(b.ReadString(m.m_payee));
      case 17:
        return ReadEncipheredRaw(b, m.m_customerIdCleaned, sizeof m.m_customerIdCleaned, cipher);
      case 18:
        return Ok(b.ReadString(m.m_npcTransUid));
      case 19:
        return Ok(b.ReadString(m.m_clientUid));
      default:
        return Ok(b.SkipTag());
    }
  });
}

// Mirrors ReadPIMessage. Tags 4, 13 and 17 are written raw at the full kStoredCipherWidth, since
// they are read back with ReadEncipheredRaw.
bool WritePIMessage(const EbPIMessage& m, TagBuff& b, const PersonalCipher& cipher) {
  Writer w(b);
  w.Put(b.PutI16(0, Low16(m.m_state)));
  w.Put(b.PutI32(12, Low32(m.m_sentTime)));
  w.Put(b.PutI32(7, m.m_paymentDate));
  w.Ok(WriteEnciphered(b, 13, Util::FieldText(m.m_customerId).c_str(), cipher, kStoredCipherWidth,
                       true));
  w.Ok(WriteEnciphered(b, 4, m.m_accountNumber.c_str(), cipher, kStoredCipherWidth, true));
  w.Put(b.PutU32(2, m.m_registerId));
  w.Put(b.PutU32(14, m.m_npcId));
  w.Put(b.PutI32(3, m.m_checkNumber));
  // The whole array is put whatever it holds, which is exactly the largest size the reader accepts
  // for tag 5.
  w.Put(b.PutRaw(5, m.m_raw5, sizeof m.m_raw5));
  w.Put(b.PutI32(6, m.m_amount));
  w.Put(b.PutI32(1, Low32(m.m_time)));
  w.Put(b.PutString(8, m.m_to));
  w.Put(b.PutString(9, m.m_from));
  w.Put(b.PutString(11, m.m_text));
  w.Put(b.PutString(10, m.m_subject));
  w.Put(b.PutString(15, m.m_idText));
  w.Put(b.PutString(16, m.m_payee));
  // Tags 17, 18 and 19 are left out when their fields are empty. The reader clears the message
  // first, so a missing tag reads back the same as an empty field.
  if (m.m_customerIdCleaned[0])
    w.Ok(WriteEnciphered(b, 17, Util::FieldText(m.m_customerIdCleaned).c_str(), cipher,
                         kStoredCipherWidth, true));
  if (!m.m_npcTransUid.IsEmpty()) w.Put(b.PutString(18, m.m_npcTransUid));
  if (!m.m_clientUid.IsEmpty()) w.Put(b.PutString(19, m.m_clientUid));
  return w.ok();
}

// A null message and an invalid buffer are caught inside ReadPIMessage; only the key needs a test
// before the cipher is made.
unsigned char ReadPIMessageWithKey(EbPIMessage* message, TagBuff& buffer, unsigned char* oldKey,
                                   ULONG oldKeyLength) {
  if (!oldKey) return 0;
  return ReadPIMessage(message, buffer, GivenKeyCipher(oldKey, oldKeyLength, nullptr)) ? 1 : 0;
}

unsigned char WritePIMessageWithKey(const EbPIMessage* message, TagBuff* buffer,
                                    unsigned char* newKey) {
  // Tested before the dereference below. On a return of 0 from a failed put the buffer may hold
  // part of a message, so it must be dropped, not stored.
  if (!message || !buffer || !newKey) return 0;
  return WritePIMessage(*message, *buffer, GivenKeyCipher(nullptr, 0, newKey)) ? 1 : 0;
}
