// Trust anchors of a request, parsed before the connection so that a bad root is refused when
// it is added instead of surfacing as an untrusted server.
#include "olengine/net/trust_anchors.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cctype>
#include <string_view>

#include "olengine/net/curl_calls.h"

namespace OlNet {
namespace {

constexpr const char* kPemBegin = "-----BEGIN CERTIFICATE-----";

bool OnlySpace(const char* p, const char* end) {
  for (; p < end; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) return false;
  return true;
}

X509Handle ParsePem(const char* text, size_t size) {
  const char* end = text + size;
  size_t at = std::string_view(text, size).find(kPemBegin);
  if (at == std::string_view::npos || !OnlySpace(text, text + at)) return nullptr;
  const char* begin = text + at;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(begin, static_cast<int>(end - begin)), &BIO_free);
  if (!bio) return nullptr;
  X509Handle cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!cert) return nullptr;
  // What follows the certificate must be white space: a second certificate is not one root.
  char rest[256];
  int n;
  while ((n = BIO_read(bio.get(), rest, sizeof rest)) > 0)
    if (!OnlySpace(rest, rest + n)) return nullptr;
  return cert;
}

}  // namespace

X509Handle ParseCertificate(const void* bytes, size_t size) {
  if (!bytes || size == 0) return nullptr;
  const auto* p = static_cast<const unsigned char*>(bytes);
  X509Handle cert(d2i_X509(nullptr, &p, static_cast<long>(size)));
  // Trailing bytes mean the block is not one certificate.
  if (cert && p != static_cast<const unsigned char*>(bytes) + size) cert.reset();
  if (!cert) cert = ParsePem(static_cast<const char*>(bytes), size);
  ERR_clear_error();
  return cert;
}

std::vector<unsigned char> DerOf(const X509Handle& cert) {
  unsigned char* der = nullptr;
  int size = cert ? i2d_X509(cert.get(), &der) : 0;
  std::vector<unsigned char> out;
  if (size > 0) out.assign(der, der + size);
  OPENSSL_free(der);
  return out;
}

void TrustAnchors::Install(SSL_CTX* context) const {
  // Called from curl's callback alone, so its libssl is loaded.
  const CurlCalls* calls = Curl();
  calls->ssl_ctx_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
  X509_STORE* store = calls->ssl_ctx_get_cert_store(context);
  for (const X509Handle& cert : m_certs) X509_STORE_add_cert(store, cert.get());
  ERR_clear_error();  // a root present twice is no failure
}

}  // namespace OlNet
