// The Enable Accounts page data's personal values in their enciphered record: taken out of the
// block for a save, read back into it on a restore, and the conversions of stored data.
#include "setup/interview/page_secrets.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/intvlib.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "base/log.h"
#include "setup/interview/activation_interview.h"
#include "setup/interview/enable_accounts.h"

namespace {

// Moves four personal values between the page block and a record of their own that holds them
// enciphered. PageSecretsOut blanks the fields of a block for as long as it lives, and its
// destructor puts the values back. LoadPageSecrets reads the record, deciphers it and fills the
// block. SealStoredPageSecrets converts data already stored: it reads the page data in the layout
// of its version, merges in what the record held, and writes both inside one write scope.
constexpr short kRecordKindInterviewPages = 23;
constexpr int32_t kSecretsNumber = 2;
// Room for one value's cipher text with its NUL; WriteStored gives up when a value cannot be
// sealed into it.
constexpr size_t kSealedSize = 512;
// The page data's layouts by the version they were written with, oldest first.
constexpr short kMiddleLayoutVersion = 550;
constexpr short kCurrentLayoutVersion = 700;

struct Field {
  int offset;
  size_t width;  // with its NUL
};
// The order is also the order of the strings in the stored record, which carries no field names.
// Reordering the entries would put stored values into the wrong fields.
constexpr std::array<Field, 4> kFields = {
    {{kActInfoRouting, 10}, {kActInfoNumber, 33}, {kActBankRouting, 10}, {kActCustomerId, 33}}};

char* At(void* block, const Field& f) { return static_cast<char*>(block) + f.offset; }

std::string Take(void* block, const Field& f) {
  char* text = At(block, f);
  std::string value(text, strnlen(text, f.width - 1));
  // The full width is wiped, not just the text, so bytes behind the NUL go as well.
  WipeSensitiveBuffer(text, f.width);
  return value;
}

void Put(void* block, const Field& f, const std::string& value) {
  char* text = At(block, f);
  std::memset(text, 0, f.width);
  std::memcpy(text, value.data(), std::min(value.size(), f.width - 1));
}

void Wipe(std::string& text) {
  WipeSensitiveBuffer(text.data(), text.size());
  text.clear();
}

// The stored record's values as they are stored (cipher text), in field order; false when
// it is absent (found false) or damaged.
bool ReadStored(short subsection, std::array<std::string, 4>& stored, bool* found) {
  *found = false;
  DBRecord record(kRecordKindInterviewPages, subsection, kSecretsNumber);
  NoFlipRecordBuffer buffer;
  short result = record.Read(buffer);
  // An absent record is a success with found left false; any result other than found or absent is
  // a failure.
  if (result == kDBAbsent) return true;
  if (result != kDBFound) return false;
  *found = true;
  const std::vector<unsigned char>& bytes = buffer.Bytes();
  size_t at = 0;
  // The record is four NUL-terminated strings in a row, and an empty value is a lone NUL. The 7
  // bytes a b NUL NUL c NUL NUL give ab, empty, c, empty, with at going 3, 4, 6, 7.
  for (std::string& value : stored) {
    const void* end =
        at < bytes.size() ? std::memchr(bytes.data() + at, 0, bytes.size() - at) : nullptr;
    if (!end) return false;
    size_t stop = static_cast<size_t>(static_cast<const unsigned char*>(end) - bytes.data());
    value.assign(reinterpret_cast<const char*>(bytes.data() + at), stop - at);
    at = stop + 1;
  }
  // Bytes left over after the fourth string count as damage.
  return at == bytes.size();
}

bool WriteStored(short subsection, const std::array<std::string, 4>& plain,
                 const PersonalCipher& cipher) {
  std::vector<unsigned char> bytes;
  for (const std::string& value : plain) {
    char sealed[kSealedSize] = {};
    if (!value.empty() && !cipher.Seal(value.c_str(), sealed, sizeof sealed)) return false;
    // An empty value still adds its NUL, which keeps the later ones in their places. The length is
    // taken with strlen, so the sealed text must not contain a zero byte.
    bytes.insert(bytes.end(), sealed, sealed + std::strlen(sealed) + 1);
  }
  DBRecord record(kRecordKindInterviewPages, subsection, kSecretsNumber);
  return record.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

// The stored values deciphered through the cipher, in field order.
bool OpenStored(const std::array<std::string, 4>& stored, const PersonalCipher& cipher,
                std::array<std::string, 4>& plain) {
  for (size_t i = 0; i < kFields.size(); ++i) {
    plain[i].clear();
    if (stored[i].empty()) continue;
    std::vector<char> text(kFields[i].width, '\0');
    bool opened = cipher.Open(stored[i].c_str(), text.data(), text.size()) == kDecrypted;
    // Copied before the result is tested, so plain may hold something even after a failure;
    // callers have to wipe it in that case too.
    plain[i].assign(text.data(), strnlen(text.data(), text.size()));
    WipeSensitiveBuffer(text.data(), text.size());
    if (!opened) return false;  // a value only in the clear is never stored here
  }
  return true;
}

// Picks the layout by version: 549 gets the oldest, 550 to 699 the middle one, 700 and above the
// current one.
const IvDictEntry* LayoutOf(short version) {
  if (version < kMiddleLayoutVersion) return kActivateDictOldest;
  if (version < kCurrentLayoutVersion) return kActivateDictMiddle;
  return kActivateDict;
}

}  // namespace

// A null block is allowed: the values stay empty and the destructor writes nothing back.
PageSecretsOut::PageSecretsOut(void* block) : m_block(block) {
  if (!m_block) return;
  for (size_t i = 0; i < kFields.size(); ++i) m_values[i] = Take(m_block, kFields[i]);
}

// Writes into the block, so the block must outlive this object.
PageSecretsOut::~PageSecretsOut() {
  for (size_t i = 0; i < kFields.size(); ++i) {
    if (m_block) Put(m_block, kFields[i], m_values[i]);
    Wipe(m_values[i]);
  }
}

bool PageSecretsOut::Any() const {
  for (const std::string& value : m_values)
    if (!value.empty()) return true;
  return false;
}

bool PageSecretsOut::Store(short subsection, const PersonalCipher& cipher) const {
  return WriteStored(subsection, m_values, cipher);
}

void PageSecretsOut::MergeInto(std::array<std::string, 4>& values) const {
  for (size_t i = 0; i < m_values.size(); ++i)
    if (!m_values[i].empty()) values[i] = m_values[i];
}

bool LoadPageSecrets(short subsection, void* block) {
  if (!block) return false;
  std::array<std::string, 4> stored;
  std::array<std::string, 4> plain;
  bool found = false;
  bool ok = ReadStored(subsection, stored, &found) &&
            (!found || OpenStored(stored, VaultCipher(), plain));
  // Filled only after every stored value has opened, so a failure cannot leave the block partly
  // restored.
  if (ok && found)
    for (size_t i = 0; i < kFields.size(); ++i) Put(block, kFields[i], plain[i]);
  for (std::string& value : plain) Wipe(value);
  if (!ok)
    LogError(LX_HERE, "OLB::Interview: the enciphered page values of subsection %d cannot be read",
             subsection);
  return ok;
}

unsigned char SealStoredPageSecrets(const PersonalCipher& cipher) {
  const short subsection = kSubsectEnableAccounts;
  std::vector<unsigned char> block(kActivateDataSize, 0);
  short version = 0;
  short found = ReadIVSubsectData(subsection, kActivateDict, kActivateDictCount, block.data(),
                                  kActivateDataSize, &version);
  // The version is known even when the current layout cannot read the record.
  if (found != kDBAbsent && version != 0 && LayoutOf(version) != kActivateDict) {
    // Clears whatever the first read, made with the wrong layout, may have left before the record
    // is read again.
    std::fill(block.begin(), block.end(), 0);
    found = ReadIVSubsectData(subsection, LayoutOf(version), kActivateDictCount, block.data(),
                              kActivateDataSize, &version);
  }
  // Absent page data is no error, because there may still be an enciphered record to encipher
  // again.
  if (found != kDBFound && found != kDBAbsent) {
    LogError(LX_HERE, "OLB::Interview: the page data of subsection %d cannot be read", subsection);
    return 0;
  }
  std::array<std::string, 4> stored;
  std::array<std::string, 4> plain;
  bool haveStored = false;
  bool ok = ReadStored(subsection, stored, &haveStored) &&
            (!haveStored || OpenStored(stored, cipher, plain));
  if (!ok) {
    LogError(LX_HERE, "OLB::Interview: the enciphered page values of subsection %d cannot be read",
             subsection);
    for (std::string& value : plain) Wipe(value);
    return 0;
  }
  bool inClear = false;
  {
    // Without page data a null block is passed, so Any is false and the page data is not written
    // below.
    PageSecretsOut out(found == kDBFound ? block.data() : nullptr);
    inClear = out.Any();
    // Nothing in the clear and no record means there is nothing to convert, which counts as
    // success.
    if (!inClear && !haveStored) return 1;
    CompanyWriteScope write;
    if (!write.Began()) return 0;
    // The block holds the values blank while out lives.
    ok = (!inClear || WriteIVSubsectData(subsection, version, LayoutOf(version), kActivateDictCount,
                                         block.data(), kActivateDataSize));
    // A value the page data still holds was written after the enciphered one.
    std::array<std::string, 4> merged = plain;
    // Fields that were blank in the page data keep the value from the record, so a single newer
    // field does not erase the other three.
    out.MergeInto(merged);
    // Skipped when writing the blanked page data failed; End then receives the joint result of
    // both writes and its answer becomes the outcome.
    ok = ok && WriteStored(subsection, merged, cipher);
    for (std::string& value : merged) Wipe(value);
    ok = write.End(ok);
  }
  // Has to follow the inner scope: the destructor of out has just put the clear values back into
  // the block, and a wipe before that would leave them in memory.
  WipeSensitiveBuffer(block.data(), block.size());
  for (std::string& value : plain) Wipe(value);
  if (!ok)
    LogError(LX_HERE, "OLB::Interview: the page values of subsection %d could not be enciphered",
             subsection);
  return ok ? 1 : 0;
}

unsigned char SealStoredPageSecrets() { return SealStoredPageSecrets(VaultCipher()); }

unsigned char ReEncryptPageSecrets(unsigned char* oldKey, ULONG oldKeyLength,
                                   unsigned char* newKey) {
  if (!oldKey || !newKey) return 0;
  // The one cipher object serves both directions: stored values are opened with the old key and
  // the merged ones sealed with the new key.
  return SealStoredPageSecrets(GivenKeyCipher(oldKey, static_cast<uint32_t>(oldKeyLength), newKey));
}
