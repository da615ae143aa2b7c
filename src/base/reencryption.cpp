// The passes of a re-encryption with a new data access key. They work directly on the record
// store: each reads a record kind's stored tagged buffer with the old key and writes it again
// with the new one (base/record_conversion.h). No pass goes over a record it could not
// convert: a record left under the old key fails its pass, so the caller keeps the old key in
// force. The whole conversion, with the alerts' pass, is shell/rekey.cpp.
#include "base/reencryption.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/pin_index_map.h"
#include "base/record_conversion.h"
#include "base/record_store.h"
#include "base/record_walk.h"
#include "base/sensitive_data.h"

namespace {

constexpr size_t kSealedKeySize = 513;
constexpr VEB_SEARCH_METHOD Method(int method) { return static_cast<VEB_SEARCH_METHOD>(method); }

// A new record's buffer: it grows past its first room, since a message's text may be long.
TagBuff NewBuffer(uint32_t room) { return TagBuff(room, kTagBuffGrowable); }

bool Store(LXBStore& store, const TagBuff& buffer, short type, uint32_t id, const char* key,
           short useNumber, int method) {
  return store.PutRecord1(buffer.GetCurrentOffset(), type, id, key,
                          const_cast<void*>(buffer.GetBufferPointer()), useNumber,
                          Method(method)) != 0;
}

// A key text enciphered with the new key into a buffer of 513 bytes.
struct SealedKey {
  char text[kSealedKeySize] = {};
  bool From(const char* plain, unsigned char* newKey) {
    return EncryptDataWithKey(plain, text, sizeof text, newKey) != 0;
  }
};

}  // namespace

// ---- passes -------------------------------------------------------------------------------------

unsigned char ReEncryptRecord301(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  return Guarded(LX_HERE, "ReEncryptRecord301", static_cast<unsigned char>(0), [&] {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, 953, false);
    while (walk.Next()) {
      TagBuff fresh = NewBuffer(1000);
      AcctSetupInfo info;
      StretchyString reference;
      SealedKey key;
      bool ok = ReadAcctSetupInfoWithKey(walk.id(), &info, walk.data(), walk.size(), oldKey,
                                         oldKeyLength) &&
                WriteAcctSetupInfoWithKey(&info, &fresh, reference, newKey, 0) &&
                key.From(reference.c_str(), newKey) &&
                Store(store, fresh, 953, info.recordId, key.text, 1, 3);
      reference = "";
      WipeSensitiveBuffer(&info, sizeof info);
      if (!ok) {
        LogError(LX_HERE, "ReEncryptRecord301 : Error in re-encryptiong recordNum : %lu",
                 static_cast<unsigned long>(walk.id()));
        return static_cast<unsigned char>(0);
      }
    }
    return static_cast<unsigned char>(1);
  });
}

unsigned char ReEncryptRecord339(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  const Util::SourceContext here = LX_HERE;
  try {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, 1020, false);
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      TagBuff fresh = NewBuffer(0);
      AccountData data;
      bool ok = ReadAccountDataWithKey(&data, &stored, oldKey, oldKeyLength) &&
                WriteAccountDataWithKey(&data, &fresh, newKey);
      std::string text = std::to_string(data.BID()) + " " + data.AccountNum();
      SealedKey key;
      // Written back under the id it was read with: the engine keeps account data under the
      // account type, and another number would leave this record under the old key.
      ok = ok && key.From(text.c_str(), newKey) &&
           Store(store, fresh, 1020, walk.id(), key.text, 1, 4);
      WipeSensitiveBuffer(text.data(), text.size());
      data.SetAccountNum("");
      data.RoutingNum("");
      data.SetUserID("");
      if (!ok) {
        LogError(here, "ReEncryptRecord339 : Error in re-encryptiong record 339");
        return 0;
      }
    }
    return 1;
  } catch (const std::exception&) {
    LogProgress(here, "ReEncryptRecord339 : Exception in re-encryptiong record 339");
    return 0;
  }
}

namespace {

// The message passes: each message read with the old key and stored again with the new one,
// under its id and its key unchanged; the first that fails ends the pass.
template <class Message, class Read, class Write, class Wipe>
unsigned char ReEncryptMessages(const Util::SourceContext& here, short type, Read read, Write write,
                                Wipe wipe, const char* errorEntry, bool namesRecord,
                                const char* exceptionEntry, unsigned char* oldKey,
                                ULONG oldKeyLength, unsigned char* newKey) {
  try {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, type, true);
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      TagBuff fresh = NewBuffer(1024);
      Message message;
      bool ok = read(&message, stored, oldKey, oldKeyLength) && write(&message, &fresh, newKey) &&
                Store(store, fresh, type, walk.id(), walk.key(), 1, 3);
      wipe(message);
      if (!ok) {
        if (namesRecord)
          LogError(here, errorEntry, static_cast<unsigned long>(walk.id()));
        else
          LogError(here, "%s", errorEntry);
        return 0;
      }
    }
    return 1;
  } catch (const std::exception&) {
    LogProgress(here, "%s", exceptionEntry);
    return 0;
  }
}

}  // namespace

unsigned char ReEncryptRecord303(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  return ReEncryptMessages<EbHBMessage>(
      LX_HERE, 950, ReadHBMessageWithKey, WriteHBMessageWithKey,
      [](EbHBMessage& m) {
        WipeSensitiveBuffer(m.m_accountNumber, sizeof m.m_accountNumber);
        WipeSensitiveBuffer(m.m_routingNumber, sizeof m.m_routingNumber);
        WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
      },
      "ReEncryptRecord303 : Error in re-encryptiong recordNum : %lu", true,
      "ReEncryptRecord303 : Exception in re-encryptiong record 303", oldKey, oldKeyLength, newKey);
}

unsigned char ReEncryptRecord307(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  return ReEncryptMessages<EbPIMessage>(
      LX_HERE, 935, ReadPIMessageWithKey, WritePIMessageWithKey,
      [](EbPIMessage& m) {
        m.m_accountNumber = "";
        WipeSensitiveBuffer(m.m_customerId, sizeof m.m_customerId);
      },
      "ReEncryptRecord307 : Error in re-encryptiong record 307", false,
      "ReEncryptRecord307 : Exception in re-encryptiong record 307", oldKey, oldKeyLength, newKey);
}

unsigned char ReEncryptRecord306(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  const Util::SourceContext here = LX_HERE;
  try {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, 949, false);
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      if (IsPayeeStoreRecord(stored)) continue;
      TagBuff fresh = NewBuffer(0);
      BpPayee payee;
      // The payee's id is the id its record is stored under.
      bool ok = ReadPayeeWithKey(&payee, stored, oldKey, oldKeyLength) &&
                WritePayeeWithKey(&payee, &fresh, newKey) &&
                Store(store, fresh, 949, walk.id(), nullptr, 1, 0);
      payee.CleanData();
      if (!ok) {
        LogProgress(here, "ReEncryptRecord306 :Error in re-encryptiong record 306");
        return 0;
      }
    }
    return 1;
  } catch (const std::exception&) {
    LogProgress(here, "ReEncryptRecord306 : Exception in re-encryptiong record 306");
    return 0;
  }
}

unsigned char ReEncryptRecord316(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  const Util::SourceContext here = LX_HERE;
  try {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, 1008, true);
    bool failed = false;
    while (walk.Next()) {
      std::unique_ptr<OlFIInfo> info(new (std::nothrow) OlFIInfo());
      TagBuff stored = walk.Buffer();
      if (!info) {
        LogError(here, "ReEncryptRecord316 : Reencryption for record 316 failed");
        return 0;
      }
      bool read = ReadFIInfoWithKey(info.get(), &stored, oldKey, oldKeyLength) != 0;
      if (read && !info->GetDirtyState()) {
        LogError(here, "ReEncryptRecord316 : Reencryption for record 316 failed");
        return 0;
      }
      TagBuff fresh = NewBuffer(0);
      SealedKey key;
      bool ok =
          read && WriteFIInfoWithKey(info.get(), &fresh, newKey) &&
          (!*info->GetRecordUserID() || key.From(info->GetRecordUserID(), newKey)) &&
          Store(store, fresh, 1008, walk.id(), *info->GetRecordUserID() ? key.text : nullptr, 4, 0);
      info->SetRecordUserID("");
      // The other records are still converted; the pass fails at its end.
      if (!ok) failed = true;
    }
    if (failed) {
      LogError(here, "ReEncryptRecord316 : Reencryption for record 316 failed");
      return 0;
    }
    LogTrace(here, "ReEncryptRecord316 : Reencryption for record 316 succeeded");
    return 1;
  } catch (const std::exception&) {
    LogError(here, "ReEncryptRecord316 : Error in re-encryptiong record 316");
    return 0;
  }
}

unsigned char ReEncryptRecord327(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  const Util::SourceContext here = LX_HERE;
  try {
    LXBStore store(nullptr, 0);
    RecordWalk<LXBStore> walk(store, 1012, true);
    GivenKeyCipher keys(oldKey, oldKeyLength, newKey);
    bool failed = false;
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      std::unique_ptr<ErrorRecovery> recovery = NewRecoveryFor(stored);
      if (!recovery) {
        LogError(here, "ReEncryptRecord327 : Reencryption for record 327 failed");
        return 0;
      }
      int handled = 0;
      bool unreadable = false;
      uint16_t tag = 0;
      while (!unreadable && stored.GetNextTag(&tag) == kTagOk)
        handled += Process327Tag(recovery.get(), stored, tag, keys, &unreadable);
      // A record without any value of a recovery holds nothing enciphered: it stays as it is.
      if (handled == 0 && !unreadable) continue;
      // The requests of the interrupted connection are enciphered too.
      if (auto* ofx = dynamic_cast<OfxErrorRecovery*>(recovery.get());
          ofx && !unreadable && !ofx->ReSealNested(oldKey, oldKeyLength, newKey)) {
        LogError(here, "ReEncryptRecord327 : the requests in flight could not be enciphered anew");
        unreadable = true;
      }
      TagBuff fresh = NewBuffer(0);
      SealedKey key;
      bool ok = !unreadable && WriteErrorRecoveryWithKey(recovery.get(), &fresh, newKey) != 0;
      if (ok && !key.From(std::string(recovery->GetUserID()).substr(0, 32).c_str(), newKey)) {
        LogError(here, "Error encrypting UserID/SSN. Not written into DB.");
        ok = false;
      }
      ok = ok && Store(store, fresh, 1012, walk.id(), key.text, 4, 0);
      recovery->SetUserID("");
      if (!ok) failed = true;  // it would stay under the old key
    }
    if (failed) {
      LogError(here, "ReEncryptRecord327 : Reencryption for record 327 failed");
      return 0;
    }
    LogTrace(here, "ReEncryptRecord327 : Reencryption for record 327 succeeded");
    return 1;
  } catch (const std::exception&) {
    LogError(here, "ReEncryptRecord327 : Error in re-encryptiong record 327");
    return 0;
  }
}

namespace {

// The per-bank and per-sign-on PIN records keep the stored PIN as their data, enciphered like
// their key; it changes key with them.
bool HoldsStoredPin(unsigned short type) { return type == 974 || type == 1003; }

// The data of a PIN record under the new key; false when its PIN cannot be deciphered or
// enciphered. Data that is no enciphered PIN is kept as it is.
bool ReEncipherPin(const void* data, uint32_t size, unsigned char* oldKey, ULONG oldKeyLength,
                   unsigned char* newKey, std::string& out) {
  out.assign(static_cast<const char*>(data), size);
  std::string stored(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
  if (!IsDataEncryptedUsingLXAES128(stored.c_str())) return true;
  char plain[kMaxEncryptedPlain + 1] = {};
  SealedKey sealed;
  bool ok =
      DecryptDataWithKey(stored.c_str(), plain, sizeof plain, oldKey, oldKeyLength) == kDecrypted &&
      sealed.From(plain, newKey);
  WipeSensitiveBuffer(plain, sizeof plain);
  if (ok) out.assign(sealed.text, std::strlen(sealed.text) + 1);
  return ok;
}

}  // namespace

unsigned char ReEncryptRecordDescs(unsigned short engineType, unsigned char* oldKey,
                                   ULONG oldKeyLength, unsigned char* newKey) {
  if (!oldKey || !newKey) return 0;
  const Util::SourceContext here = LX_HERE;
  try {
    LXBStore store(nullptr, 0);
    auto type = static_cast<short>(engineType);
    RecordWalk<LXBStore> walk(store, type, true);
    while (walk.Next()) {
      // 73 bytes, so that a key of the full 72 characters keeps its last one.
      char plain[kMaxEncryptedPlain + 1] = {};
      DecryptDataRetEnum opened =
          DecryptDataWithKey(walk.key(), plain, sizeof plain, oldKey, oldKeyLength);
      if (opened == kDecryptFailed) {
        LogError(here,
                 "Vero Reviz: ReEncryptRecordDescs : Unable to decrypt record type : %hu , "
                 "Record_Number : %lu",
                 engineType, static_cast<unsigned long>(walk.id()));
        return 0;
      }
      SealedKey key;
      bool sealed = opened == kNotEncrypted || key.From(plain, newKey);
      WipeSensitiveBuffer(plain, sizeof plain);
      if (!sealed) {
        LogError(here,
                 "Vero Reviz: ReEncryptRecordDescs : Unable to encrypt record desc record type : "
                 "%hu,  Record_Number :%lu",
                 engineType, static_cast<unsigned long>(walk.id()));
        return 0;
      }
      std::string data(static_cast<const char*>(walk.data()), walk.size());
      if (HoldsStoredPin(engineType) &&
          !ReEncipherPin(walk.data(), walk.size(), oldKey, oldKeyLength, newKey, data)) {
        LogError(here,
                 "Vero Reviz: ReEncryptRecordDescs : Unable to decrypt record type : %hu , "
                 "Record_Number : %lu",
                 engineType, static_cast<unsigned long>(walk.id()));
        return 0;
      }
      bool dataChanged = data.compare(0, std::string::npos, static_cast<const char*>(walk.data()),
                                      walk.size()) != 0;
      // A key that is not enciphered stays as it is (and so does its record, unless its PIN
      // changed key).
      if (opened == kNotEncrypted && !dataChanged) continue;
      const char* newName = opened == kNotEncrypted ? walk.key() : key.text;
      bool stored =
          store.PutRecord1(data.size(), type, walk.id(), newName, data.data(), 1, Method(3)) != 0;
      WipeSensitiveBuffer(data.data(), data.size());
      if (!stored) {
        LogError(here,
                 "Vero Reviz: ReEncryptRecordDescs : Unable to encrypt record desc record type : "
                 "%hu,  Record_Number :%lu",
                 engineType, static_cast<unsigned long>(walk.id()));
        return 0;
      }
    }
    return 1;
  } catch (const std::exception&) {
    LogError(here, "ReEncryptRecordDescs : Exception while reencrypting record type : %hu",
             engineType);
    return 0;
  }
}

unsigned char ReEncryptPinMapper(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  // A PIN map a session still holds would write its old keys back later.
  LXBStore::PostSession();
  CIndexMap map(6, 0, 67);
  if (!map.ReEncryptKeys(oldKey, oldKeyLength, newKey)) return 0;
  // Stored now, so a refused write fails the step rather than the map's destructor.
  return !map.Changed() || map.SaveToDB() ? 1 : 0;
}

unsigned char GetDescFromAccountMap(char* buffer) {
  return Guarded(LX_HERE, "OLB::GetDescFromAccountMap", static_cast<unsigned char>(0),
                 [&]() -> unsigned char {
                   if (!buffer) return 0;
                   buffer[0] = '\0';
                   char descriptor[sizeof(AccountMapEntry::descriptor)] = {};
                   bool found = AccountMapIDToDesc(descriptor, 1);
                   std::snprintf(buffer, sizeof descriptor, "%s", descriptor);
                   return found ? 1 : 0;
                 });
}
