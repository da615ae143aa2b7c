// The roots one request trusts: its own DER roots, the PEM roots file of the settings and,
// when asked, the system's store. They go into the TLS context's store as it is made, so
// nothing but these decides whether a server is trusted.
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

// A whole DER certificate, or null when the bytes are not exactly one.
X509Handle ParseDerCertificate(const void* der, size_t size);

class TrustAnchors {
 public:
  void Add(X509Handle cert) { m_certs.push_back(std::move(cert)); }
  // Adds the certificates of a PEM file. Refused (with why) when the file cannot be read,
  // holds no certificate, or can be changed by another than its owner (an attacker-writable
  // root list would be an attacker-chosen trust store).
  bool AddPemFile(const std::string& path, std::string* why);
  // The system's roots: the bundle and folder libcurl was built with.
  void TrustSystem(const char* bundle, const char* folder);
  size_t Count() const { return m_certs.size(); }

  // Puts every anchor into the context's store (which curl leaves empty) and holds the
  // context to TLS 1.2 or later.
  void Install(SSL_CTX* context) const;

 private:
  std::vector<X509Handle> m_certs;
  std::string m_systemBundle;
  std::string m_systemFolder;
};

// The roots file named by [Online] "TrustedRootsFile" of the data INI, resolved against the
// settings folder; empty when none is named.
std::string ConfiguredRootsFile();

}  // namespace OlNet
