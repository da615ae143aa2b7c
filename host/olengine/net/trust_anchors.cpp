// Trust anchors of a request, parsed before the connection so that a bad root or roots file
// fails the request plainly instead of surfacing as an untrusted server.
#include "olengine/net/trust_anchors.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostenv.h"

#include "hostenv/internal.h"

namespace OlNet {
namespace {

constexpr off_t kMaxRootsFileSize = 16 << 20;

}  // namespace

X509Handle ParseDerCertificate(const void* der, size_t size) {
  if (!der || size == 0) return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(der);
  X509Handle cert(d2i_X509(nullptr, &p, static_cast<long>(size)));
  ERR_clear_error();
  // Trailing bytes mean the block is not one certificate.
  if (cert && p != static_cast<const unsigned char*>(der) + size) return nullptr;
  return cert;
}

bool TrustAnchors::AddPemFile(const std::string& path, std::string* why) {
  auto refuse = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return refuse("the trusted roots file cannot be read: " + path);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != ::getuid() && st.st_uid != 0))
    return refuse("the trusted roots file can be changed by other users: " + path);
  if (st.st_size > kMaxRootsFileSize) return refuse("the trusted roots file is too large: " + path);
  std::string pem;
  if (!Host::ReadWholeFile(path, pem))
    return refuse("the trusted roots file cannot be read: " + path);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  size_t found = 0;
  while (bio) {
    X509Handle cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    m_certs.push_back(std::move(cert));
    ++found;
  }
  ERR_clear_error();  // the end of the file reads as an error
  if (found == 0) return refuse("the trusted roots file holds no certificate: " + path);
  return true;
}

void TrustAnchors::TrustSystem(const char* bundle, const char* folder) {
  m_systemBundle = bundle ? bundle : "";
  m_systemFolder = folder ? folder : "";
}

void TrustAnchors::Install(SSL_CTX* context) const {
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  struct stat st {};
  if (!m_systemBundle.empty() && ::stat(m_systemBundle.c_str(), &st) == 0)
    X509_STORE_load_file(store, m_systemBundle.c_str());
  if (!m_systemFolder.empty() && ::stat(m_systemFolder.c_str(), &st) == 0)
    X509_STORE_load_path(store, m_systemFolder.c_str());
  for (const X509Handle& cert : m_certs) X509_STORE_add_cert(store, cert.get());
  ERR_clear_error();  // a root present twice is no failure
}

std::string ConfiguredRootsFile() {
  char value[kLXMaxPath] = {};
  _UtilGetPrivateProfileString("Online", "TrustedRootsFile", "", value, sizeof value,
                               GetLXDataIniFileName());
  std::string path = value;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return path;
  if (path[0] != '/') path = Host::SettingsDir() + "/" + path;
  return Host::NormalizePath(path);
}

}  // namespace OlNet
