// The module's one doorway to the host's cipher of stored personal data: account numbers,
// descriptors, index keys and preference values are kept as cipher text made with the
// company's data access key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/utilcore/status.h"
#include "host/utilcore/tstring.h"

enum DecryptDataRetEnum : int32_t {
  kDecryptFailed = 0,
  kDecrypted = 1,
  kNotEncrypted = 2,  // copied unchanged, or an argument was null
};

// At most this many characters of plain text are enciphered.
constexpr size_t kMaxEncryptedPlain = 72;

// C-string forms with the key of the vaults: 1 done, 0 failed (the output then empty).
unsigned char EncryptData(const char* plain, char* out, size_t outSize);
DecryptDataRetEnum DecryptData(const char* cipher, char* out, size_t outSize);
// The same with a key the caller gives (128 bytes to encipher; keyLength bytes to decipher).
unsigned char EncryptDataWithKey(const char* plain, char* out, size_t outSize,
                                 const unsigned char* key);
DecryptDataRetEnum DecryptDataWithKey(const char* cipher, char* out, size_t outSize,
                                      const unsigned char* key, uint32_t keyLength);
// Host-string forms with the current vault's key; the output is left as it was on failure.
// Plain text of at most 31 characters, cipher text of at most 256.
Util::Status EncryptSensitiveString(Util::TString plain, Util::TString* out);
Util::Status DecryptSensitiveString(Util::TString cipher, Util::TString* out);

// How a codec of stored records reads and writes personal values: with the vaults' keys, or
// with the two keys of a key change.
class PersonalCipher {
 public:
  virtual ~PersonalCipher() = default;
  // The stored value into out (width bytes: at most width - 1 characters and a NUL).
  virtual DecryptDataRetEnum Open(const char* stored, char* out, size_t width) const = 0;
  // The plain value enciphered into out (size bytes, cleared first); false on failure.
  virtual bool Seal(const char* plain, char* out, size_t size) const = 0;
};

// DecryptData and EncryptData.
class VaultCipher final : public PersonalCipher {
 public:
  DecryptDataRetEnum Open(const char* stored, char* out, size_t width) const override;
  bool Seal(const char* plain, char* out, size_t size) const override;
};

// DecryptDataWithKey with the old key, EncryptDataWithKey with the new one (keys borrowed).
class GivenKeyCipher final : public PersonalCipher {
 public:
  GivenKeyCipher(const unsigned char* oldKey, uint32_t oldKeyLength, const unsigned char* newKey)
      : m_oldKey(oldKey), m_oldKeyLength(oldKeyLength), m_newKey(newKey) {}
  DecryptDataRetEnum Open(const char* stored, char* out, size_t width) const override;
  bool Seal(const char* plain, char* out, size_t size) const override;

 private:
  const unsigned char* m_oldKey;
  uint32_t m_oldKeyLength;
  const unsigned char* m_newKey;
};

// While one lives, EncryptData and DecryptData work under the keys of a key change instead of
// the vaults': values are enciphered with the new key and read with the new key, then the old
// one. Stores whose own code reads and writes their records (the alerts) are re-enciphered
// through it; a value that neither key opens is counted, so that their step can fail.
class KeyChangeScope {
 public:
  KeyChangeScope(const unsigned char* oldKey, uint32_t oldKeyLength, const unsigned char* newKey);
  ~KeyChangeScope();
  KeyChangeScope(const KeyChangeScope&) = delete;
  KeyChangeScope& operator=(const KeyChangeScope&) = delete;
  // Values that could not be deciphered since the scope began.
  size_t Unreadable() const { return m_unreadable; }

 private:
  friend unsigned char EncryptData(const char* plain, char* out, size_t outSize);
  friend DecryptDataRetEnum DecryptData(const char* cipher, char* out, size_t outSize);
  const unsigned char* m_oldKey;
  uint32_t m_oldKeyLength;
  const unsigned char* m_newKey;
  KeyChangeScope* m_outer;
  size_t m_unreadable = 0;
};

// A stored value deciphered with DecryptData into a buffer of size bytes (a plain value is
// taken as it is, cut to fit); the buffer is wiped when the object goes. A value that cannot
// be deciphered reads as empty.
class DecryptedText {
 public:
  DecryptedText(const char* stored, size_t size);
  ~DecryptedText();
  DecryptedText(const DecryptedText&) = delete;
  DecryptedText& operator=(const DecryptedText&) = delete;
  const char* c_str() const { return m_text.data(); }
  DecryptDataRetEnum Result() const { return m_result; }

 private:
  std::vector<char> m_text;
  DecryptDataRetEnum m_result;
};
