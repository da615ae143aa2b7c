// Checking an update package's signature with OpenSSL: Ed25519 over the package's bytes, with
// the public key of the settings.
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

#include "host/utilcore/files.h"

#include "delivery/listing.h"
#include "hostenv/internal.h"

namespace Delivery {

// Loads the Ed25519 public key as 32 raw bytes and checks signatures with it. ReadPublicKey leaves
// key empty on failure, and SignatureIsValid refuses a key that is not 32 bytes long, so a failed
// load cannot lead to an accepted signature. OpenSSL objects are held in unique_ptr, which frees
// them on each return path.
bool ReadPublicKey(const std::string& path, std::string& key, std::string& error) {
  key.clear();
  std::string pem;
  if (!Host::ReadWholeFile(path, pem) || pem.size() > 4096) {
    error = "the public key " + path + " cannot be read";
    return false;
  }
  if (Util::OthersCanChangeFile(path.c_str())) {
    error = "the public key " + path + " can be changed by another user";
    return false;
  }
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  // Goes in as the room in key and comes back as the bytes written, hence the second comparison
  // with 32.
  size_t length = 32;
  key.assign(length, '\0');
  if (!pkey || EVP_PKEY_id(pkey.get()) != EVP_PKEY_ED25519 ||
      EVP_PKEY_get_raw_public_key(pkey.get(), reinterpret_cast<unsigned char*>(key.data()),
                                  &length) != 1 ||
      length != 32) {
    key.clear();
    error = "the public key " + path + " is not an Ed25519 key";
    return false;
  }
  return true;
}

bool SignatureIsValid(std::string_view bytes, std::string_view signatureText,
                      const std::string& key) {
  // The text's size is bounded before it is copied and decoded. A valid one decodes to exactly 64
  // bytes, which is 88 base64 characters.
  if (key.size() != 32 || signatureText.size() > kMaxSignatureSize) return false;
  std::string signature;
  if (!Base64Decode(std::string(signatureText), signature) || signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(key.data()), key.size()),
      EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL then takes the whole message
  // in one EVP_DigestVerify call.
  if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return false;
  // Only 1 means a match; 0 is a mismatch and a negative value an error, and both give false.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size()) == 1;
}

}  // namespace Delivery
