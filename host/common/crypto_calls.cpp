// The libcrypto calls the host makes, defined here under libcrypto's own names: the host does
// not link libcrypto, and each call finds the library's function the first time it is made. A
// command that never hashes, ciphers or checks a signature with it (a listing) does not load it,
// nor pay for its thousands of relocations, at start. Only the host's own objects see these
// definitions (they are hidden); a program that links libcrypto itself keeps its own.
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <string.h>

#include <cstdio>
#include <cstdlib>

#include "common/system_library.h"

namespace {

constexpr const char* kCryptoLibrary = "libcrypto.so.3";

SystemLibrary& Crypto() {
  static SystemLibrary library(kCryptoLibrary);
  return library;
}

// The host cannot go on without its cryptography: a run that cannot load it stops with why,
// as the loader stopped it at start when the host linked the library.
template <class Fn>
Fn Resolve(const char* name) {
  Fn fn = nullptr;
  if (!Crypto().Find(name, fn)) {
    std::fprintf(stderr, "lorvanix: %s: %s\n", name, Crypto().Why().c_str());
    std::abort();
  }
  return fn;
}

}  // namespace

#define LX_CRYPTO_CALL(name) static const auto call = Resolve<decltype(&::name)>(#name)

extern "C" {

int BIO_free(BIO* a) {
  LX_CRYPTO_CALL(BIO_free);
  return call(a);
}
BIO* BIO_new_file(const char* filename, const char* mode) {
  LX_CRYPTO_CALL(BIO_new_file);
  return call(filename, mode);
}
BIO* BIO_new_mem_buf(const void* buf, int len) {
  LX_CRYPTO_CALL(BIO_new_mem_buf);
  return call(buf, len);
}
int BIO_read(BIO* b, void* data, int dlen) {
  LX_CRYPTO_CALL(BIO_read);
  return call(b, data, dlen);
}
void CRYPTO_free(void* ptr, const char* file, int line) {
  LX_CRYPTO_CALL(CRYPTO_free);
  call(ptr, file, line);
}
int CRYPTO_memcmp(const void* in_a, const void* in_b, size_t len) {
  LX_CRYPTO_CALL(CRYPTO_memcmp);
  return call(in_a, in_b, len);
}
void ERR_clear_error(void) {
  LX_CRYPTO_CALL(ERR_clear_error);
  call();
}
// Keys are wiped at every close, also by a run that used none: the C library's wipe, which
// the compiler may not drop either, spares that run the load.
void OPENSSL_cleanse(void* ptr, size_t len) { ::explicit_bzero(ptr, len); }
int RAND_bytes(unsigned char* buf, int num) {
  LX_CRYPTO_CALL(RAND_bytes);
  return call(buf, num);
}
unsigned char* SHA256(const unsigned char* d, size_t n, unsigned char* md) {
  LX_CRYPTO_CALL(SHA256);
  return call(d, n, md);
}
int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen,
                      int iter, const EVP_MD* digest, int keylen, unsigned char* out) {
  LX_CRYPTO_CALL(PKCS5_PBKDF2_HMAC);
  return call(pass, passlen, salt, saltlen, iter, digest, keylen, out);
}

// Digests.
const EVP_MD* EVP_sha1(void) {
  LX_CRYPTO_CALL(EVP_sha1);
  return call();
}
const EVP_MD* EVP_sha256(void) {
  LX_CRYPTO_CALL(EVP_sha256);
  return call();
}
EVP_MD_CTX* EVP_MD_CTX_new(void) {
  LX_CRYPTO_CALL(EVP_MD_CTX_new);
  return call();
}
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
  LX_CRYPTO_CALL(EVP_MD_CTX_free);
  call(ctx);
}
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE* impl) {
  LX_CRYPTO_CALL(EVP_Digest);
  return call(data, count, md, size, type, impl);
}
int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
  LX_CRYPTO_CALL(EVP_DigestInit_ex);
  return call(ctx, type, impl);
}
int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
  LX_CRYPTO_CALL(EVP_DigestUpdate);
  return call(ctx, d, cnt);
}
int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
  LX_CRYPTO_CALL(EVP_DigestFinal_ex);
  return call(ctx, md, s);
}
int EVP_DigestVerifyInit(EVP_MD_CTX* ctx, EVP_PKEY_CTX** pctx, const EVP_MD* type, ENGINE* e,
                         EVP_PKEY* pkey) {
  LX_CRYPTO_CALL(EVP_DigestVerifyInit);
  return call(ctx, pctx, type, e, pkey);
}
int EVP_DigestVerify(EVP_MD_CTX* ctx, const unsigned char* sigret, size_t siglen,
                     const unsigned char* tbs, size_t tbslen) {
  LX_CRYPTO_CALL(EVP_DigestVerify);
  return call(ctx, sigret, siglen, tbs, tbslen);
}
int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
  LX_CRYPTO_CALL(EVP_EncodeBlock);
  return call(t, f, n);
}
int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
  LX_CRYPTO_CALL(EVP_DecodeBlock);
  return call(t, f, n);
}

// Ciphers.
const EVP_CIPHER* EVP_aes_128_cbc(void) {
  LX_CRYPTO_CALL(EVP_aes_128_cbc);
  return call();
}
const EVP_CIPHER* EVP_aes_192_cbc(void) {
  LX_CRYPTO_CALL(EVP_aes_192_cbc);
  return call();
}
const EVP_CIPHER* EVP_aes_256_cbc(void) {
  LX_CRYPTO_CALL(EVP_aes_256_cbc);
  return call();
}
const EVP_CIPHER* EVP_aes_128_gcm(void) {
  LX_CRYPTO_CALL(EVP_aes_128_gcm);
  return call();
}
const EVP_CIPHER* EVP_aes_192_gcm(void) {
  LX_CRYPTO_CALL(EVP_aes_192_gcm);
  return call();
}
const EVP_CIPHER* EVP_aes_256_gcm(void) {
  LX_CRYPTO_CALL(EVP_aes_256_gcm);
  return call();
}
EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void) {
  LX_CRYPTO_CALL(EVP_CIPHER_CTX_new);
  return call();
}
void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
  LX_CRYPTO_CALL(EVP_CIPHER_CTX_free);
  call(c);
}
int EVP_CIPHER_CTX_ctrl(EVP_CIPHER_CTX* ctx, int type, int arg, void* ptr) {
  LX_CRYPTO_CALL(EVP_CIPHER_CTX_ctrl);
  return call(ctx, type, arg, ptr);
}
int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* c, int pad) {
  LX_CRYPTO_CALL(EVP_CIPHER_CTX_set_padding);
  return call(c, pad);
}
int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                      const unsigned char* key, const unsigned char* iv, int enc) {
  LX_CRYPTO_CALL(EVP_CipherInit_ex);
  return call(ctx, cipher, impl, key, iv, enc);
}
int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in,
                     int inl) {
  LX_CRYPTO_CALL(EVP_CipherUpdate);
  return call(ctx, out, outl, in, inl);
}
int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
  LX_CRYPTO_CALL(EVP_CipherFinal_ex);
  return call(ctx, outm, outl);
}
int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                       const unsigned char* key, const unsigned char* iv) {
  LX_CRYPTO_CALL(EVP_EncryptInit_ex);
  return call(ctx, cipher, impl, key, iv);
}
int EVP_EncryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in,
                      int inl) {
  LX_CRYPTO_CALL(EVP_EncryptUpdate);
  return call(ctx, out, outl, in, inl);
}
int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
  LX_CRYPTO_CALL(EVP_EncryptFinal_ex);
  return call(ctx, out, outl);
}
int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                       const unsigned char* key, const unsigned char* iv) {
  LX_CRYPTO_CALL(EVP_DecryptInit_ex);
  return call(ctx, cipher, impl, key, iv);
}
int EVP_DecryptUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in,
                      int inl) {
  LX_CRYPTO_CALL(EVP_DecryptUpdate);
  return call(ctx, out, outl, in, inl);
}
int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
  LX_CRYPTO_CALL(EVP_DecryptFinal_ex);
  return call(ctx, outm, outl);
}

// Keys and key derivation.
EVP_PKEY_CTX* EVP_PKEY_CTX_new_id(int id, ENGINE* e) {
  LX_CRYPTO_CALL(EVP_PKEY_CTX_new_id);
  return call(id, e);
}
void EVP_PKEY_CTX_free(EVP_PKEY_CTX* ctx) {
  LX_CRYPTO_CALL(EVP_PKEY_CTX_free);
  call(ctx);
}
int EVP_PKEY_CTX_set_hkdf_md(EVP_PKEY_CTX* ctx, const EVP_MD* md) {
  LX_CRYPTO_CALL(EVP_PKEY_CTX_set_hkdf_md);
  return call(ctx, md);
}
int EVP_PKEY_CTX_set1_hkdf_key(EVP_PKEY_CTX* ctx, const unsigned char* key, int keylen) {
  LX_CRYPTO_CALL(EVP_PKEY_CTX_set1_hkdf_key);
  return call(ctx, key, keylen);
}
int EVP_PKEY_CTX_add1_hkdf_info(EVP_PKEY_CTX* ctx, const unsigned char* info, int infolen) {
  LX_CRYPTO_CALL(EVP_PKEY_CTX_add1_hkdf_info);
  return call(ctx, info, infolen);
}
int EVP_PKEY_derive_init(EVP_PKEY_CTX* ctx) {
  LX_CRYPTO_CALL(EVP_PKEY_derive_init);
  return call(ctx);
}
int EVP_PKEY_derive(EVP_PKEY_CTX* ctx, unsigned char* key, size_t* keylen) {
  LX_CRYPTO_CALL(EVP_PKEY_derive);
  return call(ctx, key, keylen);
}
EVP_PKEY* EVP_PKEY_new_raw_public_key(int type, ENGINE* e, const unsigned char* pub, size_t len) {
  LX_CRYPTO_CALL(EVP_PKEY_new_raw_public_key);
  return call(type, e, pub, len);
}
int EVP_PKEY_get_raw_public_key(const EVP_PKEY* pkey, unsigned char* pub, size_t* len) {
  LX_CRYPTO_CALL(EVP_PKEY_get_raw_public_key);
  return call(pkey, pub, len);
}
int EVP_PKEY_get_id(const EVP_PKEY* pkey) {
  LX_CRYPTO_CALL(EVP_PKEY_get_id);
  return call(pkey);
}
void EVP_PKEY_free(EVP_PKEY* pkey) {
  LX_CRYPTO_CALL(EVP_PKEY_free);
  call(pkey);
}
EVP_PKEY* PEM_read_bio_PUBKEY(BIO* bp, EVP_PKEY** x, pem_password_cb* cb, void* u) {
  LX_CRYPTO_CALL(PEM_read_bio_PUBKEY);
  return call(bp, x, cb, u);
}

// Certificates.
X509* PEM_read_bio_X509(BIO* bp, X509** x, pem_password_cb* cb, void* u) {
  LX_CRYPTO_CALL(PEM_read_bio_X509);
  return call(bp, x, cb, u);
}
X509* d2i_X509(X509** a, const unsigned char** in, long len) {
  LX_CRYPTO_CALL(d2i_X509);
  return call(a, in, len);
}
int i2d_X509(const X509* a, unsigned char** out) {
  LX_CRYPTO_CALL(i2d_X509);
  return call(a, out);
}
void X509_free(X509* a) {
  LX_CRYPTO_CALL(X509_free);
  call(a);
}
int X509_STORE_add_cert(X509_STORE* ctx, X509* x) {
  LX_CRYPTO_CALL(X509_STORE_add_cert);
  return call(ctx, x);
}
const char* X509_get_default_cert_file(void) {
  LX_CRYPTO_CALL(X509_get_default_cert_file);
  return call();
}
const char* X509_get_default_cert_file_env(void) {
  LX_CRYPTO_CALL(X509_get_default_cert_file_env);
  return call();
}

}  // extern "C"
