// RSA test helpers: keys made by OpenSSL (the oracle) in the DER forms the toolkit reads,
// OpenSSL's own RSA operations, and one-call runs of the toolkit's RSA types.
#pragma once

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace crypto_test {

// An OpenSSL key with its PKCS #8 and SubjectPublicKeyInfo encodings.
struct OpenSslKey {
  // Owned by this struct and freed in the destructor. EVP_PKEY_free accepts null, so a struct that
  // never received a key can be destroyed too.
  EVP_PKEY* pkey = nullptr;
  Bytes pkcs8;
  Bytes spki;
  ~OpenSslKey() { EVP_PKEY_free(pkey); }
};

inline Bytes Pkcs8Of(EVP_PKEY* pkey) {
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(pkey);
  unsigned char* der = nullptr;
  // Because der is null, OpenSSL allocates the buffer and leaves der at its start, so der + length
  // is the end. The bytes must be copied out before OPENSSL_free.
  int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
  Bytes out(der, der + length);
  OPENSSL_free(der);
  PKCS8_PRIV_KEY_INFO_free(info);
  return out;
}

inline Bytes SpkiOf(EVP_PKEY* pkey) {
  unsigned char* der = nullptr;
  int length = i2d_PUBKEY(pkey, &der);
  Bytes out(der, der + length);
  OPENSSL_free(der);
  return out;
}

// One key per size and prime count for the whole test program: making them is slow.
inline const OpenSslKey& GeneratedKey(int bits, int primes) {
  // A static inside an inline function is one object for the whole program, so test files linked
  // together share the keys. Map nodes do not move, so a returned reference stays valid while more
  // keys are added.
  static std::map<std::pair<int, int>, std::unique_ptr<OpenSslKey>> keys;
  auto& slot = keys[{bits, primes}];
  if (!slot) {
    slot = std::make_unique<OpenSslKey>();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
    EVP_PKEY_keygen_init(ctx);
    // The size and prime count belong to the key generation operation, so they are set after
    // keygen_init and before keygen.
    EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits);
    EVP_PKEY_CTX_set_rsa_keygen_primes(ctx, primes);
    EVP_PKEY_keygen(ctx, &slot->pkey);
    EVP_PKEY_CTX_free(ctx);
    slot->pkcs8 = Pkcs8Of(slot->pkey);
    slot->spki = SpkiOf(slot->pkey);
  }
  return *slot;
}

// The caller owns the returned key and must free it with EVP_PKEY_free.
inline EVP_PKEY* PrivateKeyFromPkcs8(const Bytes& der) {
  // The decoder moves the pointer it is given past the bytes it read, so it gets a local copy.
  const unsigned char* p = der.data();
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
  EVP_PKEY* pkey = EVP_PKCS82PKEY(info);
  PKCS8_PRIV_KEY_INFO_free(info);
  return pkey;
}

// OpenSSL's RSA operation with a padding; an empty result when it refuses.
enum class OpenSslOp { kEncrypt, kDecrypt, kSign, kVerifyRecover };

inline Bytes OpenSslRsa(EVP_PKEY* pkey, OpenSslOp op, int padding, const Bytes& in,
                        const Bytes& label = {}) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey, nullptr);
  int ok = 0;
  switch (op) {
    case OpenSslOp::kEncrypt:
      ok = EVP_PKEY_encrypt_init(ctx);
      break;
    case OpenSslOp::kDecrypt:
      ok = EVP_PKEY_decrypt_init(ctx);
      break;
    case OpenSslOp::kSign:
      ok = EVP_PKEY_sign_init(ctx);
      break;
    case OpenSslOp::kVerifyRecover:
      ok = EVP_PKEY_verify_recover_init(ctx);
      break;
  }
  // OpenSSL reports failure as zero or as a negative number, so success is tested with > 0. From
  // here on ok is 0 or 1.
  ok = ok > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, padding) > 0;
  if (ok && padding == RSA_PKCS1_OAEP_PADDING && !label.empty()) {
    // The context takes ownership of the label and frees it with OpenSSL's allocator, so it must
    // get its own OPENSSL_memdup copy and not the vector's memory.
    auto* copy = static_cast<unsigned char*>(OPENSSL_memdup(label.data(), label.size()));
    ok = EVP_PKEY_CTX_set0_rsa_oaep_label(ctx, copy, static_cast<int>(label.size())) > 0;
  }
  // One RSA result is at most as long as the modulus, for example 256 bytes for a 2048-bit key.
  // length goes in as the room available and comes back as the bytes written.
  Bytes out(EVP_PKEY_get_size(pkey));
  size_t length = out.size();
  if (ok) {
    switch (op) {
      case OpenSslOp::kEncrypt:
        ok = EVP_PKEY_encrypt(ctx, out.data(), &length, in.data(), in.size());
        break;
      case OpenSslOp::kDecrypt:
        ok = EVP_PKEY_decrypt(ctx, out.data(), &length, in.data(), in.size());
        break;
      case OpenSslOp::kSign:
        ok = EVP_PKEY_sign(ctx, out.data(), &length, in.data(), in.size());
        break;
      case OpenSslOp::kVerifyRecover:
        ok = EVP_PKEY_verify_recover(ctx, out.data(), &length, in.data(), in.size());
        break;
    }
  }
  EVP_PKEY_CTX_free(ctx);
  if (ok <= 0) return {};
  // Decryption and recovery usually write less than a full modulus, so the unused tail is cut off.
  out.resize(length);
  return out;
}

// A toolkit random object seeded from the system.
class SeededRandom {
 public:
  // The steps depend on each other: the algorithm is set first, then initialised, and only then
  // seeded.
  SeededRandom() {
    TkSetAlgInfo(object_.get(), TkInfoRandom, nullptr);
    TkRandomInit(object_.get(), TkRandomChooser, nullptr);
    TkRandomSeedFromSystem(object_.get(), nullptr);
  }
  TkAlgObject* get() const { return object_.get(); }

 private:
  AlgObject object_;
};

inline TkStatus SetKey(KeyObject& key, TkKeyInfoType type, const Bytes& der) {
  TkItem item{const_cast<uint8_t*>(der.data()), static_cast<uint32_t>(der.size())};
  return TkSetKeyInfo(key.get(), type, &item);
}

// out holds data only when status is kTkOk; RunRsa returns it empty with any other status.
struct Result {
  TkStatus status;
  Bytes out;
};

// One message through a toolkit RSA type: Init, one Update, Final.
inline Result RunRsa(TkAlgInfoType type, const void* parameters, TkKeyObject* key, bool encrypt,
                     const Bytes& in, TkAlgObject* random, TkChooser chooser = nullptr) {
  // A null chooser means the standard one for the direction; a test passes its own to control
  // which implementations can be picked.
  if (chooser == nullptr) chooser = encrypt ? TkEncryptChooser : TkDecryptChooser;
  AlgObject object;
  TkStatus status = TkSetAlgInfo(object.get(), type, parameters);
  if (status != kTkOk) return {status, {}};
  status = encrypt ? TkEncryptInit(object.get(), key, chooser, nullptr)
                   : TkDecryptInit(object.get(), key, chooser, nullptr);
  if (status != kTkOk) return {status, {}};
  // 1024 bytes hold one full block of a key of up to 8192 bits.
  Bytes out(1024);
  uint32_t first = 0, second = 0;
  auto update = encrypt ? TkEncryptUpdate : TkDecryptUpdate;
  auto final = encrypt ? TkEncryptFinal : TkDecryptFinal;
  status = update(object.get(), out.data(), &first, static_cast<uint32_t>(out.size()), in.data(),
                  static_cast<uint32_t>(in.size()), random, nullptr);
  if (status != kTkOk) return {status, {}};
  // Final writes behind whatever Update produced and is told only the room that is left, so the
  // two parts join up and out is then cut to first + second.
  status = final(object.get(), out.data() + first, &second,
                 static_cast<uint32_t>(out.size()) - first, random, nullptr);
  if (status != kTkOk) return {status, {}};
  out.resize(first + second);
  return {kTkOk, out};
}

}  // namespace crypto_test
