// Engine records written the way the engine and older releases wrote them, straight from the
// records' tag tables and not through the module's code: each kind in its current layout with
// its personal values enciphered under a given key, or in an older layout with them in the
// clear (key null; the payees in their earlier numbering), stored as the record store keeps a
// record (tags 100 id, 101 key, 102 size, 103 data).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/accounts.h"
#include "host/olengine/messages.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "hostenv/company_doors.h"

namespace LxTest {

struct DataKey {
  unsigned char bytes[kDataAccessKeySize + 1] = {};
};

// The key in force of the open company file.
inline DataKey KeyInForce() {
  DataKey key;
  if (AccessKeyVault* vault = AccessKeyVault::GetAccessKeyVault())
    vault->GetDataAccessKey(kSensitiveDataAccessKey, key.bytes, sizeof key.bytes);
  return key;
}

inline DataKey RandomDataKey() {
  DataKey key;
  LXRandomBytes(key.bytes, kDataAccessKeySize);
  return key;
}

// The value as a record keeps it: enciphered under key, or in the clear when key is null.
inline std::string Sealed(const std::string& plain, const unsigned char* key) {
  if (!key) return plain;
  char out[512] = {};
  if (EncryptSensitiveData(plain.data(), plain.size(), key, kDataAccessKeySize, out, sizeof out, 0,
                           kAESModeDefault)
          .Failed())
    return "<not enciphered>";
  return out;
}

// The plain text of a stored value under key; "<not deciphered>" when it does not open.
inline std::string Opened(const std::string& stored, const unsigned char* key) {
  char out[512] = {};
  if (DecryptSensitiveData(stored.c_str(), stored.size(), key, kDataAccessKeySize, out, sizeof out,
                           0, kAESModeDefault)
          .Failed())
    return "<not deciphered>";
  return out;
}

// The text of a tag of a buffer ("" when absent); a raw value up to its first NUL.
inline std::string TagText(TagBuff buffer, uint16_t tag) {
  if (buffer.FindTag(tag) != kTagOk) return "";
  std::string text(buffer.GetCurrentLength() + 1, '\0');
  if (buffer.GetCurrentKind() == kTagRaw || buffer.GetCurrentKind() == kTagNested) {
    uint32_t length = 0;
    buffer.ReadRaw(text.data(), static_cast<uint32_t>(text.size()), &length);
  } else {
    buffer.ReadText(text.data(), static_cast<uint32_t>(text.size()));
  }
  return text.c_str();
}

// A record as the record store keeps it, at its host address.
inline bool PutStoredRecord(short kind, short hostType, int32_t number, uint32_t id,
                            const std::string& key, const void* data, uint32_t size) {
  TagBuff record;
  record.PutU32(100, id);
  record.PutText(101, key.empty() ? "dum" : key.c_str());
  record.PutU32(102, size);
  record.PutRaw(103, data, size);
  return DBRecord(kind, hostType, number)
             .Write(record.GetBufferPointer(), record.GetCurrentOffset()) != 0;
}

inline bool PutStoredRecord(short hostType, int32_t number, uint32_t id, const std::string& key,
                            const TagBuff& data) {
  return PutStoredRecord(1, hostType, number, id, key, data.GetBufferPointer(),
                         data.GetCurrentOffset());
}

// The data of a stored record ("" when it is absent), with its key.
inline bool GetStoredRecord(short kind, short hostType, int32_t number, std::string& data,
                            std::string* key = nullptr) {
  NoFlipRecordBuffer stored;
  if (DBRecord(kind, hostType, number).Read(stored) != kDBFound) return false;
  TagBuff record(stored.Size(), stored.Data(), 0);
  if (key) *key = TagText(record, 101);
  if (record.FindTag(103) != kTagOk) return false;
  data.assign(record.GetCurrentLength(), '\0');
  uint32_t length = 0;
  return record.ReadRaw(data.data(), static_cast<uint32_t>(data.size()), &length) == kTagOk;
}

// ---- the kinds -------------------------------------------------------------------------------

inline TagBuff AccountSetupData(const AcctSetupInfo& a, const unsigned char* key) {
  TagBuff b;
  b.PutText(101, a.text101);
  b.PutText(102, a.bankName);
  b.PutText(103, Sealed(a.identifier, key).c_str());
  b.PutText(104, Sealed(a.routingNumber, key).c_str());
  b.PutText(105, Sealed(a.accountNumber, key).c_str());
  b.PutI16(106, 77);  // a tag the readers pass over
  b.PutI16(107, static_cast<int16_t>(a.value107));
  b.PutI16(108, a.value108);
  b.PutText(113, a.text113);
  b.PutText(118, a.text118);
  b.PutI16(110, static_cast<int16_t>(a.value110));
  b.PutI16(111, static_cast<int16_t>(a.value111));
  b.PutI16(112, static_cast<int16_t>(a.accountType));
  b.PutI16(119, static_cast<int16_t>(a.value119));
  b.PutI16(120, static_cast<int16_t>(a.value120));
  b.PutI32(121, a.value121);
  b.PutU32(122, a.bankId);
  b.PutI32(123, static_cast<int32_t>(a.time123));
  b.PutText(124, a.brokerId);
  b.PutI16(125, a.value125);
  b.PutU32(126, a.value126);
  b.PutI16(127, static_cast<int16_t>(a.value127));
  b.PutI16(128, a.value128);
  b.PutI16(129, a.value129);
  b.PutText(134, a.text134);
  return b;
}

inline TagBuff HBMessageData(const EbHBMessage& m, const unsigned char* key) {
  TagBuff b;
  b.PutI16(0, static_cast<int16_t>(m.m_state));
  b.PutI32(1, static_cast<int32_t>(m.m_time));
  b.PutU32(2, m.m_id);
  b.PutU16(3, m.m_institution);
  b.PutText(4, Sealed(m.m_accountNumber, key).c_str());
  b.PutText(5, Sealed(m.m_routingNumber, key).c_str());
  b.PutU8(6, m.m_status);
  b.PutString(7, m.m_to);
  b.PutString(8, m.m_from);
  b.PutString(9, m.m_subject);
  b.PutString(10, m.m_text);
  b.PutI32(11, static_cast<int32_t>(m.m_sentTime));
  b.PutText(12, Sealed(m.m_customerId, key).c_str());
  b.PutI16(13, 5);  // skipped by the readers
  b.PutU32(14, m.m_bankId);
  b.PutI16(15, static_cast<int16_t>(m.m_accountType));
  return b;
}

// A value enciphered into a raw block of 256 bytes, as the inquiries keep theirs.
inline void PutSealedRaw(TagBuff& b, uint16_t tag, const std::string& plain,
                         const unsigned char* key) {
  char block[256] = {};
  std::string sealed = Sealed(plain, key);
  std::memcpy(block, sealed.data(), std::min(sealed.size(), sizeof block - 1));
  b.PutRaw(tag, block, sizeof block);
}

inline TagBuff PIMessageData(const EbPIMessage& m, const unsigned char* key) {
  TagBuff b;
  b.PutI16(0, static_cast<int16_t>(m.m_state));
  b.PutI32(1, static_cast<int32_t>(m.m_time));
  b.PutU32(2, m.m_registerId);
  b.PutI32(3, m.m_checkNumber);
  PutSealedRaw(b, 4, m.m_accountNumber.c_str(), key);
  b.PutRaw(5, m.m_raw5, sizeof m.m_raw5);
  b.PutI32(6, m.m_amount);
  b.PutI32(7, m.m_paymentDate);
  b.PutString(8, m.m_to);
  b.PutString(9, m.m_from);
  b.PutString(10, m.m_subject);
  b.PutString(11, m.m_text);
  b.PutI32(12, static_cast<int32_t>(m.m_sentTime));
  PutSealedRaw(b, 13, m.m_customerId, key);
  b.PutU32(14, m.m_npcId);
  b.PutString(15, m.m_idText);
  b.PutString(16, m.m_payee);
  return b;
}

// A payee in its current numbering (key given) or in the earlier one (key null): the earlier
// numbering has no fields 62, 64 and 78 and no online-payee blocks, and keeps value 65 as a
// text of one character.
inline TagBuff PayeeData(const BpPayee& p, const unsigned char* key) {
  TagBuff b;
  if (!key) {
    b.PutI32(0, p.GetPayeeId());
    b.PutString(2, p.Text(67));
    b.PutString(3, p.GetStandardName());
    b.PutString(4, p.Text(60));
    b.PutString(5, p.Text(61));
    b.PutString(6, p.Text(63));
    b.PutString(7, p.Text(74));
    b.PutString(8, p.Text(72));
    b.PutString(9, p.Text(68));
    b.PutString(10, p.Text(71));
    b.PutText(11, std::to_string(p.GetValue65() % 10).c_str());
    b.PutString(12, p.Text(69));
    return b;
  }
  b.PutI32(76, p.GetPayeeId());
  for (uint16_t tag : {67, 60, 61, 62, 63, 74, 64, 72, 71, 68}) b.PutString(tag, p.Text(tag));
  b.PutString(73, p.GetStandardName());
  b.PutString(69, p.Text(69));
  b.PutU16(65, p.GetValue65());
  b.PutI16(78, p.GetValue78());
  uint16_t index = 0;
  for (const BpPayee::OfxPayee& o : p.GetOfxPayees()) {
    b.PutU16(79, index++);
    b.PutString(86, o.field86);
    b.PutString(85, o.field85);
    b.PutU16(87, o.value87);
    b.PutString(88, o.field88);
    b.PutU16(89, o.value89);
    b.PutU32(90, o.value90);
    b.PutText(91, Sealed(o.payeeAccount, key).c_str());
    b.PutU16(92, o.value92);
    for (size_t i = 0; i < 9; ++i) b.PutString(static_cast<uint16_t>(93 + i), o.address[i]);
    b.PutI16(102, o.value102);
  }
  return b;
}

inline TagBuff FIInfoData(const OlFIInfo& f, const unsigned char* key, int16_t billPayVersion) {
  TagBuff profile;
  profile.PutI16(1, billPayVersion);  // the engine's own layout of the profile response
  TagBuff b;
  b.PutNested(1, profile);
  b.PutU32(2, 99);  // ignored by the readers
  b.PutU32(3, f.GetInfoID());
  b.PutDate(4, f.GetFirstDate());
  b.PutText(6, Sealed(f.GetRecordUserID(), key).c_str());
  b.PutDate(7, f.GetSecondDate());
  b.PutI16(8, f.GetValue8());
  return b;
}

// An error recovery; with ofxState, an OFX session's (tag 210) nested state.
inline TagBuff RecoveryData(const ErrorRecovery& r, const unsigned char* key, bool ofxState) {
  TagBuff b;
  b.PutI32(0, static_cast<int32_t>(r.GetSessionTime()));
  for (int16_t type : r.GetRecoveryTypes()) b.PutI16(1, type);
  b.PutI16(2, r.GetStatus());
  b.PutString(3, Sealed(r.GetUserID(), key).c_str());
  b.PutU32(5, r.GetBank());
  b.PutI16(6, r.Value6());
  b.PutI32(7, r.Value7());
  b.PutText(8, r.GetURL());
  b.PutText(9, r.GetSignonRealm());
  b.PutText(10, r.GetOldRecoveryID());
  b.PutI16(15, r.Value15());
  b.PutI16(16, r.IsPinChangeInProgress());
  if (ofxState) {
    TagBuff nested;
    nested.PutU32(1, 4242);
    b.PutNested(210, nested);
  }
  return b;
}

inline TagBuff AccountDataData(const AccountData& a, const unsigned char* key) {
  TagBuff b;
  b.PutU32(0, 1);  // ignored by the readers
  b.PutU32(1, a.BID());
  b.PutU16(2, static_cast<uint16_t>(a.AccountType()));
  b.PutString(3, Sealed(a.RoutingNum(), key).c_str());
  b.PutString(4, a.FileName());
  b.PutI16(5, a.POLEnabled());
  b.PutI16(6, a.BOLEnabled());
  b.PutString(7, a.Name());
  b.PutText(8, Sealed(a.UserID(), key).c_str());
  b.PutString(9, Sealed(a.AccountNum(), key).c_str());
  b.PutString(10, a.BrokerID());
  b.PutI16(11, a.IOLEnabled());
  b.PutI16(12, 3);  // above 11: ignored
  return b;
}

// ---- the company file as bytes ----------------------------------------------------------------

// Every value of every table of the open company file, blobs decoded.
inline std::string CompanyBytes() {
  std::string bytes;
  for (const char* table : {"meta", "records", "accounts", "names", "prefs", "olb_txn"}) {
    for (const std::string& row : Host::CompanyTableRows(table)) {
      for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == 'X' && i + 1 < row.size() && row[i + 1] == '\'') {
          size_t end = row.find('\'', i + 2);
          for (size_t h = i + 2; h + 1 < end; h += 2)
            bytes += static_cast<char>(std::stoi(row.substr(h, 2), nullptr, 16));
          i = end;
        } else {
          bytes += row[i];
        }
      }
      bytes += '\n';
    }
  }
  return bytes;
}

struct CipherCount {
  int underKey = 0;
  int underOther = 0;
  int unreadable = 0;
};

// Every cipher text in the bytes, by the key that opens it.
inline CipherCount CountCipherTexts(const std::string& bytes, const unsigned char* key,
                                    const unsigned char* other) {
  auto isBase64 = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
  };
  CipherCount count;
  for (size_t at = bytes.find("LXE1:"); at != std::string::npos; at = bytes.find("LXE1:", at + 5)) {
    size_t end = at + 5;
    while (end < bytes.size() && isBase64(bytes[end])) ++end;
    // The cipher text is the longest run that opens: what follows it may look like base64.
    bool found = false;
    for (size_t length = (end - at - 5) / 4 * 4; length >= 4 && !found; length -= 4) {
      std::string cipher = bytes.substr(at, 5 + length);
      if (Opened(cipher, key) != "<not deciphered>") {
        ++count.underKey;
        found = true;
      } else if (other && Opened(cipher, other) != "<not deciphered>") {
        ++count.underOther;
        found = true;
      }
    }
    if (!found) ++count.unreadable;
  }
  return count;
}

}  // namespace LxTest
