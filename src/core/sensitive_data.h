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
