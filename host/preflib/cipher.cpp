// The cipher of stored personal data: AES-256-GCM with a random IV, under a key derived from
// the data access key with HKDF-SHA-256. The text form "LXE1:" + base64(IV | cipher | tag)
// tells cipher text from plain text; the prefix is bound into the tag as associated data.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/preflib.h"

namespace {

// The marker does three jobs: it tells enciphered text from plain, it is skipped before decoding,
// and it goes into the GCM tag. Values already stored depend on its exact characters, so with
// another prefix they would no longer be recognised or pass the tag check. kPrefixLength leaves
// out the closing NUL and is 5.
constexpr char kPrefix[] = "LXE1:";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kIvSize = 12;
constexpr size_t kTagSize = 16;
// The info label enters the key derivation, so a change to it yields another AES key and makes
// every stored value undecipherable.
constexpr size_t kAesKeySize = 32;
constexpr char kKdfInfo[] = "Lorvanix stored personal data v1";
// Far beyond any stored value; keeps the arithmetic below small.
constexpr size_t kMaxPlain = 64 * 1024;

Util::Status Fail(int32_t code, const char* text) { return Util::Status::Failure(code, text); }

Util::Status NullParameter() {
  return Fail(Util::kStatusNullParameter,
              "Function parameter unexpectedly NULL or otherwise unusable.");
}

// The AES key of a data access key. The buffer is wiped by its owner.
bool DeriveKey(const unsigned char* key, size_t keyLength, unsigned char out[kAesKeySize]) {
  // No salt is set, so the same data access key gives the same AES key on each call; that is how
  // deciphering arrives at the key used for enciphering.
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
  // Goes in as the room in out and comes back as the number of bytes derived, hence the comparison
  // at the end.
  size_t outLength = kAesKeySize;
  return ctx && EVP_PKEY_derive_init(ctx.get()) == 1 &&
         EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
         EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), key, static_cast<int>(keyLength)) == 1 &&
         EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(kKdfInfo),
                                     static_cast<int>(sizeof kKdfInfo - 1)) == 1 &&
         EVP_PKEY_derive(ctx.get(), out, &outLength) == 1 && outLength == kAesKeySize;
}

// Holds key, plain text and sealed bytes so that they are wiped on every return path, early
// failures included.
class WipedBytes {
 public:
  explicit WipedBytes(size_t size) : m_bytes(size) {}
  ~WipedBytes() {
    if (!m_bytes.empty()) OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
  }
  unsigned char* data() { return m_bytes.data(); }
  size_t size() const { return m_bytes.size(); }
  void resize(size_t n) {
    // Shrinking a vector leaves the cut bytes in its memory beyond size(), where the destructor's
    // wipe would not reach them, so they are wiped first.
    if (n < m_bytes.size()) OPENSSL_cleanse(m_bytes.data() + n, m_bytes.size() - n);
    m_bytes.resize(n);
  }

 private:
  std::vector<unsigned char> m_bytes;
};

bool IsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Decodes strict base64 (padded, no white space); false on anything else.
bool DecodeBase64(const char* text, size_t length, WipedBytes& out) {
  if (length == 0 || length % 4 != 0) return false;
  size_t padding = 0;
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '=') {
      // Padding may stand only in the last two places. The length is at least 4 here, so the
      // subtraction cannot wrap.
      if (i < length - 2) return false;
      ++padding;
    } else if (padding || !IsBase64Char(c)) {
      return false;
    }
  }
  out.resize(length / 4 * 3);
  // EVP_DecodeBlock counts padding as decoded zero bytes: "QQ==" gives n = 3, and taking off the
  // padding of 2 leaves the one real byte.
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text),
                          static_cast<int>(length));
  if (n < 0 || static_cast<size_t>(n) < padding) return false;
  out.resize(static_cast<size_t>(n) - padding);
  // Only the canonical text of the bytes counts: unused low bits of the last symbol must be
  // zero, so no changed character decodes to the same bytes.
  std::string again(length + 1, '\0');
  // The extra byte in again takes the NUL that EVP_EncodeBlock appends. "QR==" decodes to the same
  // byte as "QQ==" but encodes back to "QQ==", so it is refused.
  int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(again.data()), out.data(),
                          static_cast<int>(out.size()));
  return m == static_cast<int>(length) && std::memcmp(again.data(), text, length) == 0;
}

}  // namespace

// Supplies the IVs here and new data access keys in the key vault. After false the buffer must not
// be used. A null buffer fails even for size 0.
bool LXRandomBytes(void* out, size_t size) {
  if (!out) return false;
  if (size == 0) return true;
  // RAND_bytes takes an int, so a larger size is refused before the cast could change it.
  return size <= 0x7FFFFFFF &&
         RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(size)) == 1;
}

// OPENSSL_cleanse is used because a plain memset just before a release may be optimised away.
void WipeSensitiveBuffer(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

// Checks the form only: prefix, canonical base64 and room for IV and tag. No key is involved, so
// true does not promise that the value can be deciphered.
bool IsDataEncryptedUsingLXAES128(const char* text) {
  if (!text || std::strncmp(text, kPrefix, kPrefixLength) != 0) return false;
  const char* body = text + kPrefixLength;
  size_t length = std::strlen(body);
  // Bounds the work and keeps the length within int for the OpenSSL calls.
  if (length > 4 * (kMaxPlain + kIvSize + kTagSize)) return false;
  WipedBytes bytes(0);
  return DecodeBase64(body, length, bytes) && bytes.size() >= kIvSize + kTagSize;
}

// Writes to out only after every step has succeeded, so a failure leaves the caller's buffer as it
// was.
Util::Status EncryptSensitiveData(const void* in, size_t inLength, const unsigned char* key,
                                  size_t keyLength, char* out, size_t outSize, int32_t /*flags*/,
                                  AESMode mode) {
  // A null input is accepted when its length is 0; an empty value is enciphered like any other.
  if ((!in && inLength) || !key || !out || keyLength == 0 || mode != kAESModeDefault)
    return NullParameter();
  if (inLength > kMaxPlain) return Fail(kStatusBufferTooSmall, "The value is too long.");
  size_t raw = kIvSize + inLength + kTagSize;
  // Base64 turns each started group of 3 bytes into 4 characters. A 10-byte value gives raw = 38,
  // then 40 / 3 * 4 = 52, plus the prefix 57; with the NUL the buffer needs 58.
  size_t textLength = kPrefixLength + (raw + 2) / 3 * 4;
  if (outSize < textLength + 1)
    return Fail(kStatusBufferTooSmall, "The cipher text does not fit the buffer.");

  WipedBytes aesKey(kAesKeySize);
  WipedBytes sealed(raw);
  // The AES key is the same for all values under one data access key, so the fresh IV alone keeps
  // their key streams apart. Reusing an IV under one key breaks GCM.
  if (!DeriveKey(key, keyLength, aesKey.data()) || !LXRandomBytes(sealed.data(), kIvSize))
    return Fail(kStatusCipherFailed, "The value could not be enciphered.");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  int n = 0;
  int last = 0;
  // The order matters: the IV length must be set before key and IV are given, the prefix goes in
  // with a null output, which marks it as associated data, and the tag exists only after the final
  // call. The second update overwrites n, so it then counts cipher bytes alone.
  bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, aesKey.data(), sealed.data()) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(kPrefix),
                        static_cast<int>(kPrefixLength)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), sealed.data() + kIvSize, &n,
                        inLength ? static_cast<const unsigned char*>(in)
                                 : reinterpret_cast<const unsigned char*>(""),
                        static_cast<int>(inLength)) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), sealed.data() + kIvSize + n, &last) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          sealed.data() + kIvSize + inLength) == 1;
  if (!ok) return Fail(kStatusCipherFailed, "The value could not be enciphered.");
  std::memcpy(out, kPrefix, kPrefixLength);
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out + kPrefixLength), sealed.data(),
                  static_cast<int>(raw));
  out[textLength] = '\0';
  return Util::Status::GetSucceeded();
}

Util::Status DecryptSensitiveData(const char* in, size_t inLength, const unsigned char* key,
                                  size_t keyLength, char* out, size_t outSize, int32_t /*flags*/,
                                  AESMode mode) {
  if (!in || !key || !out || keyLength == 0 || outSize == 0 || mode != kAESModeDefault)
    return NullParameter();
  // inLength may be the size of the whole buffer; the text ends at the first NUL, if there is one
  // within it.
  inLength = strnlen(in, inLength);
  if (inLength < kPrefixLength || std::strncmp(in, kPrefix, kPrefixLength) != 0)
    return Fail(kStatusCipherFailed, "The value is not enciphered.");
  if (inLength - kPrefixLength > 4 * (kMaxPlain + kIvSize + kTagSize))
    return Fail(kStatusCipherFailed, "The value is not enciphered.");
  WipedBytes sealed(0);
  if (!DecodeBase64(in + kPrefixLength, inLength - kPrefixLength, sealed) ||
      sealed.size() < kIvSize + kTagSize)
    return Fail(kStatusCipherFailed, "The value is not enciphered.");
  // Cannot wrap, since the size was checked above. The smallest sealed value, 28 bytes, gives an
  // empty plain text.
  size_t plainLength = sealed.size() - kIvSize - kTagSize;
  if (plainLength + 1 > outSize)
    return Fail(kStatusBufferTooSmall, "The plain text does not fit the buffer.");

  WipedBytes aesKey(kAesKeySize);
  // Deciphered bytes wait here until the tag is verified. The extra byte keeps data() non-null for
  // an empty value; a null output would make the update treat its input as associated data.
  WipedBytes plain(plainLength + 1);
  if (!DeriveKey(key, keyLength, aesKey.data()))
    return Fail(kStatusCipherFailed, "The value could not be deciphered.");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  int n = 0;
  int last = 0;
  unsigned char* tag = sealed.data() + kIvSize + plainLength;
  // Mirrors the enciphering order, but the expected tag must be set before the final call, which
  // compares it. A wrong key or a change to IV, cipher text or tag fails there.
  bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, aesKey.data(), sealed.data()) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(kPrefix),
                        static_cast<int>(kPrefixLength)) == 1 &&
      EVP_DecryptUpdate(ctx.get(), plain.data(), &n, sealed.data() + kIvSize,
                        static_cast<int>(plainLength)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + n, &last) == 1;
  if (!ok) return Fail(kStatusCipherFailed, "The value could not be deciphered.");
  // Reached only with a verified tag, so unverified plain text never gets to the caller.
  std::memcpy(out, plain.data(), plainLength);
  out[plainLength] = '\0';
  return Util::Status::GetSucceeded();
}
