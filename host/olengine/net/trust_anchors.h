// The roots one request trusts: those the session added to it, and nothing else. They go into
// the TLS context's store as it is made, so nothing but these decides whether a server is
// trusted.
#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace OlNet {

struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Handle = std::unique_ptr<X509, X509Deleter>;

// A whole DER certificate, or one PEM certificate and nothing but white space around it;
// null when the bytes are not exactly one certificate.
X509Handle ParseCertificate(const void* bytes, size_t size);
// The DER form of a certificate; empty when it cannot be written.
std::vector<unsigned char> DerOf(const X509Handle& cert);

class TrustAnchors {
 public:
  void Add(X509Handle cert) {
    if (cert) m_certs.push_back(std::move(cert));
  }
  size_t Count() const { return m_certs.size(); }

  // Puts every anchor into the context's store (which curl leaves empty) and holds the
  // context to TLS 1.2 or later.
  void Install(SSL_CTX* context) const;

 private:
  std::vector<X509Handle> m_certs;
};

}  // namespace OlNet
