// The product key tooling over OpenSSL (key generation, the RSA block, AES, SHA-1, base64)
// and the toolkit's secret splitting for the shares, whose format is the module's own.
#include "product_key.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "crypto/toolkit/toolkit.h"

namespace ProductKey {

const uint8_t kMetadataIv[16] = {'L', 'X', 'M', '3', 'T', '2', '-', 'M',
                                 'E', 'T', 'A', '-', 'I', 'V', '-', '1'};

namespace {

std::string Base64(const uint8_t* bytes, size_t length) {
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                static_cast<int>(length));
  out.resize(static_cast<size_t>(written));
  return out;
}

bool FromBase64(const std::string& text, std::vector<uint8_t>* out) {
  std::string clean;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.compare(0, 5, "-----") != 0) {
      for (char c : line) {
        if (c != '\r' && c != ' ' && c != '\t') clean += c;
      }
    }
    at = end + 1;
  }
  if (clean.size() % 4 != 0) return false;
  out->assign(clean.size() / 4 * 3, 0);
  int n = EVP_DecodeBlock(out->data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return false;
  size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') ++pad;
  if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
  out->resize(static_cast<size_t>(n) - pad);
  return true;
}

std::string OpenSslError(const char* what) {
  char text[256] = {};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return std::string(what) + ": " + text;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

bool WriteFile(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      *error = "cannot write " + path;
      return false;
    }
  }
  ::chmod(path.c_str(), mode);
  return true;
}

}  // namespace

bool Generate(uint32_t bits, KeyPair* pair, std::string* error) {
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  EVP_PKEY* made = nullptr;
  if (context == nullptr || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), static_cast<int>(bits)) != 1 ||
      EVP_PKEY_keygen(context.get(), &made) != 1) {
    *error = OpenSslError("RSA key generation");
    return false;
  }
  std::unique_ptr<EVP_PKEY, PkeyFree> key(made);
  unsigned char* der = nullptr;
  int length = i2d_PUBKEY(key.get(), &der);
  if (length <= 0) {
    *error = OpenSslError("public key encoding");
    return false;
  }
  pair->publicKey = Base64(der, static_cast<size_t>(length));
  OPENSSL_free(der);
  PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key.get());
  der = nullptr;
  length = info != nullptr ? i2d_PKCS8_PRIV_KEY_INFO(info, &der) : 0;
  PKCS8_PRIV_KEY_INFO_free(info);
  if (length <= 0) {
    *error = OpenSslError("private key encoding");
    return false;
  }
  pair->privateKey = Base64(der, static_cast<size_t>(length));
  OPENSSL_clear_free(der, static_cast<size_t>(length));
  pair->bits = bits;
  return true;
}

bool SplitIntoShares(const std::string& text, std::vector<std::vector<uint8_t>>* shares,
                     std::string* error) {
  TkAlgObject* random = nullptr;
  TkAlgObject* split = nullptr;
  uint32_t count = 3;
  bool ok =
      TkCreateAlgObject(&random) == kTkOk && TkSetAlgInfo(random, TkInfoRandom, nullptr) == kTkOk &&
      TkRandomInit(random, TkRandomChooser, nullptr) == kTkOk &&
      TkRandomSeedFromSystem(random, nullptr) == kTkOk && TkCreateAlgObject(&split) == kTkOk &&
      TkSetAlgInfo(split, TkInfoSecretSplit, &count) == kTkOk &&
      TkEncryptInit(split, nullptr, nullptr, nullptr) == kTkOk;
  shares->assign(3, std::vector<uint8_t>(text.size() + 1));
  for (auto& share : *shares) {
    uint32_t written = 0;
    ok = ok &&
         TkEncryptUpdate(split, share.data(), &written, static_cast<uint32_t>(share.size()),
                         reinterpret_cast<const uint8_t*>(text.data()),
                         static_cast<uint32_t>(text.size()), random, nullptr) == kTkOk &&
         written == share.size();
  }
  TkDestroyAlgObject(&split);
  TkDestroyAlgObject(&random);
  if (!ok) *error = "splitting the public key into shares failed";
  return ok;
}

std::string PublicKeyFileText(uint32_t bits, const std::vector<std::vector<uint8_t>>& shares) {
  std::string text =
      "; The public key that checks the product metadata file (lxm3t2.dat): the three shares\n"
      "; of its base64 text, all three needed. Made by lxproductkey.\n"
      "[ProductMetadataKey]\n"
      "ModulusBits=" +
      std::to_string(bits) + "\n";
  for (size_t i = 0; i < shares.size(); ++i) {
    text +=
        "Share" + std::to_string(i + 1) + "=" + Base64(shares[i].data(), shares[i].size()) + "\n";
  }
  return text;
}

bool WriteKeyFiles(const std::string& dir, const KeyPair& pair, std::string* error) {
  std::vector<std::vector<uint8_t>> shares;
  if (!SplitIntoShares(pair.publicKey, &shares, error)) return false;
  return WriteFile(dir + "/product_metadata_private.key", pair.privateKey + "\n", 0600, error) &&
         WriteFile(dir + "/product_metadata.key", PublicKeyFileText(pair.bits, shares), 0644,
                   error);
}

bool Protect(const std::string& plain, const std::string& privateKey, std::string* content,
             std::string* error) {
  std::vector<uint8_t> der;
  if (!FromBase64(privateKey, &der)) {
    *error = "the private key is not base64 text";
    return false;
  }
  const unsigned char* at = der.data();
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &at, static_cast<long>(der.size())));
  OPENSSL_cleanse(der.data(), der.size());
  if (key == nullptr) {
    *error = OpenSslError("the private key");
    return false;
  }
  // The RSA block: the SHA-1 digest of the text and the session key.
  uint8_t block[44];
  unsigned int digest_length = 0;
  if (EVP_Digest(plain.data(), plain.size(), block, &digest_length, EVP_sha1(), nullptr) != 1 ||
      RAND_bytes(block + 20, 24) != 1) {
    *error = OpenSslError("digest or session key");
    return false;
  }
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> sign(EVP_PKEY_CTX_new(key.get(), nullptr));
  size_t rsa_length = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  std::vector<uint8_t> rsa(rsa_length);
  bool ok = sign != nullptr && EVP_PKEY_sign_init(sign.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(sign.get(), RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_sign(sign.get(), rsa.data(), &rsa_length, block, sizeof block) == 1;
  // The text under AES-192-CBC.
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> cipher(EVP_CIPHER_CTX_new());
  std::vector<uint8_t> encrypted(plain.size() + 16);
  int first = 0, last = 0;
  ok = ok && cipher != nullptr &&
       EVP_EncryptInit_ex(cipher.get(), EVP_aes_192_cbc(), nullptr, block + 20, kMetadataIv) == 1 &&
       EVP_EncryptUpdate(cipher.get(), encrypted.data(), &first,
                         reinterpret_cast<const unsigned char*>(plain.data()),
                         static_cast<int>(plain.size())) == 1 &&
       EVP_EncryptFinal_ex(cipher.get(), encrypted.data() + first, &last) == 1;
  OPENSSL_cleanse(block, sizeof block);
  if (!ok) {
    *error = OpenSslError("protecting the text");
    return false;
  }
  *content =
      Base64(rsa.data(), rsa_length) + Base64(encrypted.data(), static_cast<size_t>(first + last));
  return true;
}

}  // namespace ProductKey
