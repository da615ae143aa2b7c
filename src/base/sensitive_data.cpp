// Enciphering and deciphering stored personal data with the company's data access key. In a
// multi-user company file another user may have changed the keys; the C-string forms then
// take the key from disk and fill the new vault. While a key change re-enciphers the stored
// data, they work under its two keys instead. No key or plain value is ever logged.
#include "base/sensitive_data.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "host/appbase.h"
#include "host/preflib.h"

#include "base/log.h"

namespace {

// Log lines of this doorway carry the source name the host's support tools look for.
#define OLB_HERE ::Util::SourceContext("olbsetupmgr", __LINE__, __func__, __PRETTY_FUNCTION__)

constexpr size_t kKeyBufferSize = kDataAccessKeySize + 1;
constexpr size_t kCipherBufferSize = 512;
constexpr size_t kMaxCipherText = 511;
// Deciphered values: 72 characters and the NUL.
constexpr size_t kPlainBufferSize = kMaxEncryptedPlain + 1;

// A buffer that held a key or a plain value; wiped when it goes.
template <size_t N>
struct Secret {
  unsigned char bytes[N] = {};
  ~Secret() { WipeSensitiveBuffer(bytes, N); }
  char* chars() { return reinterpret_cast<char*>(bytes); }
};

Util::Status InitialStatus() {
  return Util::Status::Failure(Util::kStatusNullParameter,
                               "Function parameter unexpectedly NULL or otherwise unusable.");
}

// Copies text into out, cut at outSize - 1 characters.
void CopyCut(char* out, size_t outSize, const char* text) {
  if (!out || outSize == 0) return;
  size_t n = strnlen(text, outSize - 1);
  std::memmove(out, text, n);
  out[n] = '\0';
}

bool KeyOf(AccessKeyVault* vault, unsigned char* key) {
  return vault && vault->GetDataAccessKey(kSensitiveDataAccessKey, key, kKeyBufferSize).Succeeded();
}

// Cipher text into out, which must take it whole: a cut cipher text could never be read.
bool Seal(const char* plain, const unsigned char* key, char* out, size_t outSize) {
  Secret<kCipherBufferSize> sealed;
  Util::Status status = EncryptSensitiveData(plain, std::strlen(plain), key, kDataAccessKeySize,
                                             sealed.chars(), kCipherBufferSize, 0, kAESModeDefault);
  if (status.Failed() || std::strlen(sealed.chars()) >= outSize) return false;
  CopyCut(out, outSize, sealed.chars());
  return true;
}

bool Unseal(const char* cipher, const unsigned char* key, size_t keyLength, char* out,
            size_t outSize) {
  Secret<kPlainBufferSize> plain;
  size_t length = strnlen(cipher, kMaxCipherText);
  Util::Status status = DecryptSensitiveData(cipher, length, key, keyLength, plain.chars(),
                                             kPlainBufferSize, 0, kAESModeDefault);
  if (status.Failed()) return false;
  CopyCut(out, outSize, plain.chars());
  return true;
}

KeyChangeScope*& ActiveKeyChange() {
  static KeyChangeScope* scope = nullptr;
  return scope;
}

}  // namespace

KeyChangeScope::KeyChangeScope(const unsigned char* oldKey, uint32_t oldKeyLength,
                               const unsigned char* newKey)
    : m_oldKey(oldKey), m_oldKeyLength(oldKeyLength), m_newKey(newKey), m_outer(ActiveKeyChange()) {
  ActiveKeyChange() = this;
}

KeyChangeScope::~KeyChangeScope() { ActiveKeyChange() = m_outer; }

unsigned char EncryptData(const char* plain, char* out, size_t outSize) {
  if (!plain || !out) return 0;
  Secret<kPlainBufferSize> text;
  CopyCut(text.chars(), kPlainBufferSize, plain);
  std::memset(out, 0, outSize);
  if (KeyChangeScope* change = ActiveKeyChange()) {
    if (change->m_newKey && Seal(text.chars(), change->m_newKey, out, outSize)) return 1;
    std::memset(out, 0, outSize);
    LogError(OLB_HERE, "EncryptData : encryption failed");
    return 0;
  }
  Secret<kKeyBufferSize> key;
  bool haveKey = false;
  bool forcedFailure = false;
  if (MultiUserMode()) {
    if (DataAccessKeysHaveChanged(Util::TString())) {
      if (GetDataAccessKeyFromDisk(key.bytes, kKeyBufferSize, kSensitiveDataAccessKey, false)
              .Succeeded()) {
        haveKey = true;
        AccessKeyVault* vault = AccessKeyVault::GetTheNewAccessKeyVault();
        Util::Status filled =
            vault ? vault->PopulateAccessKeyVaultForCurrentUser() : InitialStatus();
        if (filled.Failed()) {
          LogError(OLB_HERE,
                   "EncryptData : Failed populating new access key vault. Error code=%d, Error "
                   "message=%s",
                   filled.GetCode(), filled.GetText().c_str());
          forcedFailure = true;
        }
      }
    } else {
      haveKey = KeyOf(AccessKeyVault::GetTheNewAccessKeyVault(), key.bytes);
    }
  }
  if (!haveKey) haveKey = KeyOf(AccessKeyVault::GetAccessKeyVault(), key.bytes);
  if (!haveKey || !Seal(text.chars(), key.bytes, out, outSize)) {
    std::memset(out, 0, outSize);
    LogError(OLB_HERE, "EncryptData : encryption failed");
    return 0;
  }
  return forcedFailure ? 0 : 1;
}

DecryptDataRetEnum DecryptData(const char* cipher, char* out, size_t outSize) {
  if (!cipher || !out) return kNotEncrypted;
  if (!IsDataEncryptedUsingLXAES128(cipher)) {
    CopyCut(out, outSize, cipher);
    return kNotEncrypted;
  }
  Secret<kMaxCipherText + 1> text;
  CopyCut(text.chars(), sizeof text.bytes, cipher);
  std::memset(out, 0, outSize);
  if (KeyChangeScope* change = ActiveKeyChange()) {
    if ((change->m_newKey &&
         Unseal(text.chars(), change->m_newKey, kDataAccessKeySize, out, outSize)) ||
        (change->m_oldKey &&
         Unseal(text.chars(), change->m_oldKey, change->m_oldKeyLength, out, outSize)))
      return kDecrypted;
    ++change->m_unreadable;
    std::memset(out, 0, outSize);
    LogError(OLB_HERE, "Vero Reviz :DecryptData : Decryption of OLB data failed");
    return kDecryptFailed;
  }
  Secret<kKeyBufferSize> key;
  for (AccessKeyVault* vault :
       {AccessKeyVault::GetTheNewAccessKeyVault(), AccessKeyVault::GetAccessKeyVault()}) {
    if (KeyOf(vault, key.bytes) &&
        Unseal(text.chars(), key.bytes, kDataAccessKeySize, out, outSize))
      return kDecrypted;
  }
  if (DataAccessKeysHaveChanged(Util::TString()) &&
      GetDataAccessKeyFromDisk(key.bytes, kKeyBufferSize, kSensitiveDataAccessKey, false)
          .Succeeded()) {
    bool opened = Unseal(text.chars(), key.bytes, kDataAccessKeySize, out, outSize);
    AccessKeyVault* vault = AccessKeyVault::GetTheNewAccessKeyVault();
    Util::Status filled = vault ? vault->PopulateAccessKeyVaultForCurrentUser() : InitialStatus();
    if (filled.Failed()) {
      LogError(OLB_HERE,
               "Decrypt Data : Failed populating new access key vault. Error code=%d, Error "
               "message=%s",
               filled.GetCode(), filled.GetText().c_str());
      if (opened) return kDecryptFailed;
    }
    if (opened) return kDecrypted;
  }
  std::memset(out, 0, outSize);
  LogError(OLB_HERE, "Vero Reviz :DecryptData : Decryption of OLB data failed");
  return kDecryptFailed;
}

unsigned char EncryptDataWithKey(const char* plain, char* out, size_t outSize,
                                 const unsigned char* key) {
  if (!plain || !out || !key) {
    LogError(OLB_HERE, "Source/Dest is null");
    return 0;
  }
  try {
    Secret<kPlainBufferSize> text;
    CopyCut(text.chars(), kPlainBufferSize, plain);
    std::memset(out, 0, outSize);
    if (Seal(text.chars(), key, out, outSize)) return 1;
    std::memset(out, 0, outSize);
    LogError(OLB_HERE, "EncryptDataWithKey : Encryption Failed");
  } catch (const std::exception&) {
    LogError(OLB_HERE, "EncryptDataWithKey : Exception");
  }
  return 0;
}

DecryptDataRetEnum DecryptDataWithKey(const char* cipher, char* out, size_t outSize,
                                      const unsigned char* key, uint32_t keyLength) {
  if (!cipher || !out || !key) return kNotEncrypted;
  if (!IsDataEncryptedUsingLXAES128(cipher)) {
    CopyCut(out, outSize, cipher);
    return kNotEncrypted;
  }
  Secret<kMaxCipherText + 1> text;
  CopyCut(text.chars(), sizeof text.bytes, cipher);
  std::memset(out, 0, outSize);
  // 73 bytes, so a value of the full 72 characters keeps its last one.
  if (Unseal(text.chars(), key, keyLength, out, outSize)) return kDecrypted;
  LogError(OLB_HERE, "Vero Reviz: DecryptDataWithKey : Decryption Failed");
  return kDecryptFailed;
}

namespace {

constexpr size_t kMaxSensitiveStringPlain = 31;
constexpr size_t kMaxSensitiveStringCipher = 256;
constexpr size_t kSensitiveStringCipherBuffer = 513;
// Room for the 31 characters the enciphering takes, so every value comes back whole.
constexpr size_t kSensitiveStringPlainBuffer = kMaxSensitiveStringPlain + 1;

// The step run with the current vault's data access key; the key is wiped after it.
template <class Step>
Util::Status WithVaultKey(Step step) {
  AccessKeyVault* vault = AccessKeyVault::GetAccessKeyVault();
  if (!vault) return InitialStatus();
  Secret<kKeyBufferSize> key;
  Util::Status status = vault->GetDataAccessKey(kSensitiveDataAccessKey, key.bytes, kKeyBufferSize);
  if (status.Failed()) return status;
  return step(key.bytes);
}

}  // namespace

Util::Status EncryptSensitiveString(Util::TString plain, Util::TString* out) {
  if (!out || plain.GetLength() > kMaxSensitiveStringPlain) return InitialStatus();
  return WithVaultKey([&](const unsigned char* key) {
    Secret<kSensitiveStringCipherBuffer> sealed;
    Util::Status status =
        EncryptSensitiveData(plain.c_str(), plain.GetLength(), key, kDataAccessKeySize,
                             sealed.chars(), kSensitiveStringCipherBuffer, 0, kAESModeDefault);
    if (status.Succeeded()) *out = sealed.chars();
    return status;
  });
}

Util::Status DecryptSensitiveString(Util::TString cipher, Util::TString* out) {
  if (!out || cipher.GetLength() > kMaxSensitiveStringCipher) return InitialStatus();
  return WithVaultKey([&](const unsigned char* key) {
    Secret<kSensitiveStringPlainBuffer> plain;
    Util::Status status =
        DecryptSensitiveData(cipher.c_str(), cipher.GetLength(), key, kDataAccessKeySize,
                             plain.chars(), kSensitiveStringPlainBuffer, 0, kAESModeDefault);
    if (status.Succeeded()) *out = plain.chars();
    return status;
  });
}

DecryptedText::DecryptedText(const char* stored, size_t size)
    : m_text(size ? size : 1, '\0'),
      m_result(DecryptData(stored ? stored : "", m_text.data(), m_text.size())) {}

DecryptedText::~DecryptedText() { WipeSensitiveBuffer(m_text.data(), m_text.size()); }

DecryptDataRetEnum VaultCipher::Open(const char* stored, char* out, size_t width) const {
  return DecryptData(stored, out, width);
}

bool VaultCipher::Seal(const char* plain, char* out, size_t size) const {
  return EncryptData(plain, out, size) != 0;
}

DecryptDataRetEnum GivenKeyCipher::Open(const char* stored, char* out, size_t width) const {
  return DecryptDataWithKey(stored, out, width, m_oldKey, m_oldKeyLength);
}

bool GivenKeyCipher::Seal(const char* plain, char* out, size_t size) const {
  return EncryptDataWithKey(plain, out, size, m_newKey) != 0;
}
