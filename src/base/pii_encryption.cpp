// The one-time encryption of personal data that older company files keep in the clear: every
// record kind with personal values read in its older layout (values in the clear, the payees'
// earlier numbering) and written in the current one with them enciphered, and the keys of the
// record kinds found by personal data enciphered in place. A value enciphered already is
// deciphered by the readers and enciphered again, and a key enciphered already is left as it
// is, so a second run never enciphers anything twice.
#include "base/pii_encryption.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"

#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/pin_index_map.h"
#include "base/record_conversion.h"
#include "base/record_store.h"
#include "base/record_walk.h"
#include "base/sensitive_data.h"

namespace {

constexpr size_t kSealedSize = 512;
PersonalDataPass g_interviewPass = nullptr;
constexpr char kNoPin[] = "dum";

VEB_SEARCH_METHOD Method(int method) { return static_cast<VEB_SEARCH_METHOD>(method); }

// Writes the record back under the id it was read with (so it replaces itself).
bool Put(VEB& store, const TagBuff& buffer, short type, uint32_t id, const char* key, int method) {
  return store.PutRecord(buffer.GetCurrentOffset(), type, id, key,
                         const_cast<void*>(buffer.GetBufferPointer()), Method(method), 1) != 0;
}

struct SealedText {
  char text[kSealedSize] = {};
};

// Whether an account record keeps its identifier, account number or routing number (tested
// in this order) enciphered already.
bool AccountIsEnciphered(TagBuff buffer) {
  for (uint16_t tag : {103, 105, 104}) {
    char stored[kStoredCipherWidth + 1] = {};
    bool enciphered = buffer.FindTag(tag) == kTagOk &&
                      buffer.ReadText(stored, sizeof stored) == kTagOk &&
                      IsDataEncryptedUsingLXAES128(Util::TString(stored));
    WipeSensitiveBuffer(stored, sizeof stored);
    if (enciphered) return true;
  }
  return false;
}

}  // namespace

unsigned char EncryptRecord301() {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    RecordWalk<VEB> walk(store, 953, false);
    VaultCipher vault;
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      if (AccountIsEnciphered(stored)) {
        char bank[65] = {};
        if (stored.FindTag(102) == kTagOk) stored.ReadText(bank, sizeof bank);
        LogError(here, "EncryptRecord301 : The record number %lu of %s is already encrypted",
                 static_cast<unsigned long>(walk.id()), bank);
        continue;
      }
      AcctSetupInfo info;
      TagBuff fresh(1000, kTagBuffGrowable);
      StretchyString reference;
      SealedText key;
      bool ok = ReadAcctSetupInfo(walk.id(), &info, walk.data(), walk.size(), vault) &&
                WriteAcctSetupInfo(&info, &fresh, reference, vault, 0) &&
                store.EncryptPIIString(reference.c_str(), key.text, sizeof key.text) != 0 &&
                Put(store, fresh, 953, info.recordId, key.text, 3);
      reference = "";
      WipeSensitiveBuffer(&info, sizeof info);
      if (!ok) {
        LogError(here, "EncryptRecord301 : Error in encrypting record num %lu :",
                 static_cast<unsigned long>(walk.id()));
        return 0;
      }
    }
    LogProgress(here, "EncryptRecord301 : Enryption of 301 records completed");
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

unsigned char EncryptRecord339() {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    RecordWalk<VEB> walk(store, 1020, false);
    VaultCipher vault;
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      TagBuff fresh;
      AccountData data;
      std::string text;
      SealedText key;
      bool ok = ReadAccountData(&data, &stored, vault) && WriteAccountData(&data, &fresh, vault);
      if (ok) {
        text = std::to_string(data.BID()) + " " + data.AccountNum();
        ok = store.EncryptPIIString(text.c_str(), key.text, sizeof key.text) != 0 &&
             Put(store, fresh, 1020, walk.id(), key.text, 4);
      }
      WipeSensitiveBuffer(text.data(), text.size());
      data.SetAccountNum("");
      data.RoutingNum("");
      data.SetUserID("");
      if (!ok) {
        LogError(here, "EncryptRecord339 : Error in encrypting record num %lu :",
                 static_cast<unsigned long>(walk.id()));
        return 0;
      }
    }
    LogProgress(here, "EncryptRecord339 : Encryption of 339 completed");
    return 1;
  } catch (const std::exception&) {
    LogError(here, "EncryptRecord339 : Exception in reencrypting record ");
    return 0;
  }
}

namespace {

// The message passes: a message is read in its older layout and put back in the current one
// under its own id and key.
template <class Message, class Read, class Write>
unsigned char EncryptMessages(const Util::SourceContext& here, short type, Read read, Write write,
                              const char* errorEntry, const char* doneEntry,
                              const char* exceptionEntry) {
  try {
    VEB store(nullptr, 0);
    RecordWalk<VEB> walk(store, type, true);
    VaultCipher vault;
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      Message message;
      TagBuff fresh(1024, kTagBuffGrowable);
      // A message that cannot be read is not put back: it would lose what it holds.
      bool ok = read(&message, stored, vault) && write(message, fresh, vault) &&
                Put(store, fresh, type, walk.id(), walk.key(), 3);
      message.Clear();
      if (!ok) {
        LogError(here, errorEntry, static_cast<unsigned long>(walk.id()));
        return 0;
      }
    }
    LogProgress(here, "%s", doneEntry);
    return 1;
  } catch (const std::exception&) {
    LogError(here, "%s", exceptionEntry);
    return 0;
  }
}

}  // namespace

unsigned char EncryptRecord303() {
  return EncryptMessages<EbHBMessage>(LX_HERE, 950, ReadHBMessage, WriteHBMessage,
                                      "EncryptRecord303: Error in encrypting recordNum: %lu",
                                      "EncryptRecord303 : Encryption of 303 records successful",
                                      "EncryptRecord303: Exception in reencrypting records");
}

unsigned char EncryptRecord307() {
  return EncryptMessages<EbPIMessage>(LX_HERE, 935, ReadPIMessage, WritePIMessage,
                                      "EncryptRecord307: Error in encrypting recordNum: %lu",
                                      "EncryptRecord307 : Encryption of 307 records successful",
                                      "EncryptRecord307: Exception in reencrypting records:");
}

unsigned char EncryptRecord306() {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    BpPayee payee;
    VaultCipher vault;
    RecordWalk<VEB> walk(store, 949, false);
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      if (IsPayeeStoreRecord(stored)) continue;
      TagBuff fresh;
      bool ok = ReadPayee(&payee, stored, vault) && WritePayee(&payee, &fresh, vault) &&
                Put(store, fresh, 949, walk.id(), nullptr, 0);
      payee.CleanData();
      if (!ok) {
        LogError(here, "EncryptRecord306: Error in encrypting recordNum: %lu",
                 static_cast<unsigned long>(walk.id()));
        return 0;
      }
    }
    LogProgress(here, "EncryptRecord306 : Encryption of 306 records successful");
    return 1;
  } catch (const std::exception&) {
    LogError(here, "EncryptRecord306: Exception in reencrypting records");
    return 0;
  }
}

unsigned char EncryptRecord316() {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    RecordWalk<VEB> walk(store, 1008, true);
    VaultCipher vault;
    bool failed = false;
    while (walk.Next()) {
      std::unique_ptr<OlFIInfo> info(new (std::nothrow) OlFIInfo());
      if (!info) {
        LogError(here, "EncryptRecord316: Error in creating profile info object");
        return 0;
      }
      TagBuff stored = walk.Buffer();
      if (!ReadFIInfo(info.get(), &stored, vault)) {
        LogError(here, "EncryptRecord316: Error in restoring record");
        return 0;
      }
      TagBuff fresh;
      SealedText key;
      bool saved =
          WriteFIInfo(info.get(), &fresh, vault) &&
          (!*info->GetRecordUserID() ||
           EncryptData(info->GetRecordUserID(), key.text, sizeof key.text)) &&
          Put(store, fresh, 1008, walk.id(), *info->GetRecordUserID() ? key.text : nullptr, 0);
      info->SetRecordUserID("");
      if (!saved) {
        LogError(here, "EncryptRecord316: Error in saving record");
        failed = true;  // the other records are still converted
      }
    }
    return failed ? 0 : 1;
  } catch (const std::exception&) {
    LogError(here, "EncryptRecord316: Exception in reencrypting records");
    return 0;
  }
}

unsigned char EncryptRecord327() {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    RecordWalk<VEB> walk(store, 1012, true);
    VaultCipher vault;
    while (walk.Next()) {
      TagBuff stored = walk.Buffer();
      std::unique_ptr<ErrorRecovery> recovery = NewRecoveryFor(stored);
      if (!recovery) {
        LogError(here, "EncryptRecord327: Error in creating profile info object");
        return 0;
      }
      int handled = 0;
      bool unreadable = false;
      uint16_t tag = 0;
      while (!unreadable && stored.GetNextTag(&tag) == kTagOk)
        handled += Process327Tag(recovery.get(), stored, tag, vault, &unreadable);
      if (unreadable) {
        LogError(here, "EncryptRecord327: Error in restoring record");
        return 0;
      }
      if (handled == 0) continue;  // nothing of a recovery in it: it stays as it is
      TagBuff fresh;
      SealedText key;
      std::string userId = std::string(recovery->GetUserID()).substr(0, 32);
      bool saved = WriteErrorRecovery(recovery.get(), &fresh, vault) &&
                   EncryptData(userId.c_str(), key.text, sizeof key.text) &&
                   Put(store, fresh, 1012, walk.id(), key.text, 0);
      WipeSensitiveBuffer(userId.data(), userId.size());
      recovery->SetUserID("");
      if (!saved) {
        LogError(here, "EncryptRecord327: Error in saving record");
        return 0;
      }
    }
    LogTrace(here, "Encryption of record 327 complete");
    return 1;
  } catch (const std::exception&) {
    LogError(here, "EncryptRecord327: Exception in reencrypting records");
    return 0;
  }
}

unsigned char EncryptRecordDescriptor(unsigned short engineType) {
  const Util::SourceContext here = LX_HERE;
  try {
    VEB store(nullptr, 0);
    auto type = static_cast<short>(engineType);
    RecordWalk<VEB> walk(store, type, true);
    bool failed = false;
    while (walk.Next()) {
      SecretText data(std::string_view(static_cast<const char*>(walk.data()), walk.size()));
      // The PIN records keep their PIN as their data; one in the clear is enciphered too, the
      // record that asks the user ("dum") is left alone.
      bool pinInClear = false;
      if (engineType == 974 || engineType == 1003) {
        SecretText pin{std::string_view(data.c_str())};
        pinInClear =
            !pin.empty() && pin.Text() != kNoPin && !IsDataEncryptedUsingLXAES128(pin.c_str());
        if (pinInClear) {
          SealedText sealed;
          if (EncryptData(pin.c_str(), sealed.text, sizeof sealed.text) == 0) {
            failed = true;
            continue;
          }
          data.Assign(std::string_view(sealed.text, std::strlen(sealed.text) + 1));
        }
      }
      // A key enciphered already stays as it is: enciphering it twice would lose its record.
      bool keyInClear = std::strcmp(walk.key(), kNoPin) != 0 && walk.key()[0] &&
                        !IsDataEncryptedUsingLXAES128(walk.key());
      if (!keyInClear && !pinInClear) continue;
      SealedText key;
      if (keyInClear && !store.EncryptPIIString(walk.key(), key.text, sizeof key.text)) {
        failed = true;  // the record stays as it is
        continue;
      }
      bool written =
          store.PutRecord(data.size(), type, walk.id(), keyInClear ? key.text : walk.key(),
                          data.data(), Method(3), 1) != 0;
      if (!written) failed = true;
    }
    return failed ? 0 : 1;
  } catch (const std::exception& e) {
    LogError(here, "EncryptRecordDescs : Exception while reading/writing to file -> %s", e.what());
    return 0;
  }
}

void SetInterviewPersonalDataPass(PersonalDataPass pass) { g_interviewPass = pass; }

unsigned char EncryptOLBPIIData() {
  const Util::SourceContext here = LX_HERE;
  bool setFlag = LXBStore::IsAccountHackDisabled() == 0;
  if (setFlag) LXBStore::DisableAccountHack();
  bool result = true;
  try {
    {
      CIndexMap map(6, 0, 67);
      // Stored now, so a refused write fails the conversion rather than the map's destructor.
      result = map.EncryptKeys() != 0 && (!map.Changed() || map.SaveToDB() != 0);
    }
    result = EncryptAccountMapDescriptors() != 0 && result;
    for (unsigned char (*pass)() :
         {EncryptRecord316, EncryptRecord301, EncryptRecord339, EncryptRecord303, EncryptRecord307,
          EncryptRecord306, EncryptRecord327})
      result = pass() != 0 && result;
    bool descriptors = true;
    for (unsigned short type : {956, 1003, 981, 982, 976, 974})
      descriptors = EncryptRecordDescriptor(type) != 0 && descriptors;
    if (descriptors)
      LogProgress(here, "EncryptRecordDescriptors : Encryption of record descriptors completed");
    result = result && descriptors;
    if (g_interviewPass) result = g_interviewPass() != 0 && result;
  } catch (const std::exception&) {
    LogProgress(here, "EncryptOLBPIIData: Exception in function");
    result = false;
  }
  if (setFlag) LXBStore::EnableAccountHack();
  return result ? 1 : 0;
}
