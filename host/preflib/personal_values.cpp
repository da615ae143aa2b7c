// Sealing and opening personal values with the vaults' keys.
#include "preflib/personal_values.h"

#include <openssl/crypto.h>

#include <cstring>
#include <utility>

#include "host/preflib.h"

namespace Prefs {
namespace {

// Turns short personal strings into cipher text for storage and back, and moves stored cipher text
// from an old key to a new one. Sealing and opening fetch the key from the vaults, the new one
// first and the other as the fallback, while re-sealing is handed both keys by its caller. Text
// not recognised as cipher text passes through opening and re-sealing unchanged.
constexpr size_t kSealedSize = 512;

// Wipes the key on every way out.
struct Key {
  unsigned char bytes[kDataAccessKeySize + 1] = {};
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
  bool From(AccessKeyVault* vault) {
    return vault &&
           vault->GetDataAccessKey(kSensitiveDataAccessKey, bytes, sizeof bytes).Succeeded();
  }
};

}  // namespace

void WipeText(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

bool SealPersonal(const std::string& plain, std::string& sealed, size_t maxSealed) {
  sealed.clear();
  if (plain.empty()) return true;
  Key key;
  if (!key.From(AccessKeyVault::GetTheNewAccessKeyVault()) &&
      !key.From(AccessKeyVault::GetAccessKeyVault()))
    return false;
  char out[kSealedSize] = {};
  if (EncryptSensitiveData(plain.data(), plain.size(), key.bytes, kDataAccessKeySize, out,
                           sizeof out, 0, kAESModeDefault)
          .Failed())
    return false;
  // Measured before the copy, so an over-long result leaves sealed empty, as it was cleared on
  // entry.
  if (std::char_traits<char>::length(out) > maxSealed) return false;
  sealed = out;
  return true;
}

bool OpenPersonal(const std::string& stored, std::string& plain) {
  WipeText(plain);
  if (stored.empty()) return true;
  if (!IsDataEncryptedUsingLXAES128(stored.c_str())) {
    plain = stored;
    return true;
  }
  char out[kSealedSize];
  bool ok = false;
  // A key that is fetched but does not decipher the text does not end the search; the next vault
  // is still tried.
  for (AccessKeyVault* vault :
       {AccessKeyVault::GetTheNewAccessKeyVault(), AccessKeyVault::GetAccessKeyVault()}) {
    Key key;
    if (!key.From(vault)) continue;
    if (DecryptSensitiveData(stored.c_str(), stored.size(), key.bytes, kDataAccessKeySize, out,
                             sizeof out, 0, kAESModeDefault)
            .Succeeded()) {
      plain = out;
      ok = true;
      break;
    }
  }
  OPENSSL_cleanse(out, sizeof out);
  return ok;
}

bool ReSealPersonal(const std::string& stored, std::string& resealed, const unsigned char* oldKey,
                    size_t oldKeyLength, const unsigned char* newKey, size_t maxSealed) {
  // The stored text is put in first and replaced only on full success, so a failure hands back the
  // original cipher text.
  resealed = stored;
  if (stored.empty() || !IsDataEncryptedUsingLXAES128(stored.c_str())) return true;
  if (!oldKey || !newKey) return false;
  char plain[kSealedSize];
  bool opened = false;
  // Trying the new key second lets a value that was already re-sealed go through again, for
  // example when a key change is repeated.
  for (auto [key, length] :
       {std::pair{oldKey, oldKeyLength}, std::pair{newKey, kDataAccessKeySize}})
    if (!opened)
      opened = DecryptSensitiveData(stored.c_str(), stored.size(), key, length, plain, sizeof plain,
                                    0, kAESModeDefault)
                   .Succeeded();
  char out[kSealedSize] = {};
  bool ok = opened &&
            EncryptSensitiveData(plain, std::strlen(plain), newKey, kDataAccessKeySize, out,
                                 sizeof out, 0, kAESModeDefault)
                .Succeeded() &&
            std::strlen(out) <= maxSealed;
  OPENSSL_cleanse(plain, sizeof plain);
  if (ok) resealed = out;
  return ok;
}

}  // namespace Prefs
