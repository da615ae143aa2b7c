// The parts of a request every kind of request shares: address, body, roots and settings.
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/olengine/net.h"
#include "host/utilcore/files.h"

#include "olengine/net/net_address.h"
#include "olengine/net/trust_anchors.h"

namespace {

// The engine calls these through its adapters: a failure (no memory) answers 0, not a throw.
template <class Fn>
short Guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

namespace {

// A header line may carry a sign-in token: it is wiped before its memory is let go.
void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

}  // namespace

OENetRequest::OENetRequest() = default;
OENetRequest::~OENetRequest() {
  for (std::string& line : m_headerLines) Wipe(line);  // they may carry a sign-in header
}

namespace {

bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// The headers that say where a request goes and how it is framed are the exchange's own.
bool IsReservedHeader(const std::string& name) {
  for (const char* reserved : {"host", "content-length", "transfer-encoding", "connection"}) {
    if (name.size() != std::strlen(reserved)) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == reserved[i];
    if (same) return true;
  }
  return false;
}

bool IsHeaderLine(const std::string& line) {
  size_t colon = line.find(':');
  if (colon == 0 || colon == std::string::npos) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsTokenChar(line[i])) return false;
  for (size_t i = colon + 1; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return !IsReservedHeader(line.substr(0, colon));
}

}  // namespace

bool OENetRequest::SetHeaderLines(const std::vector<std::string>& lines) {
  try {
    for (const std::string& line : lines)
      if (!IsHeaderLine(line)) return false;
    for (std::string& line : m_headerLines) Wipe(line);
    m_headerLines = lines;
    m_ownHeaders = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

short OENetRequest::SetURL(const char* url) {
  return Guarded([&]() -> short {
    m_url = url ? url : "";
    return OlNet::CheckHttpsAddress(m_url, nullptr) ? 1 : 0;
  });
}

short OENetRequest::SetBody(const void* data, uint32_t size) {
  return Guarded([&]() -> short {
    m_body.Clear();
    if (size == 0) return 1;
    if (!data) return 0;
    m_body.Assign(std::string_view(static_cast<const char*>(data), size));
    return 1;
  });
}

short OENetRequest::AddRoot(const void* certificate, uint32_t size, uint32_t id) {
  return Guarded([&]() -> short {
    if (size == 0 || size > kOENetMaxRootSize) return 0;
    std::vector<unsigned char> der = OlNet::DerOf(OlNet::ParseCertificate(certificate, size));
    if (der.empty()) return 0;
    m_roots.push_back({id, std::move(der)});
    return 1;
  });
}

namespace {

// Each certificate of a PEM file, in order; none for a file another user can change.
template <class Each>
size_t ForEachPemCertificate(const char* path, Each each) {
  if (!path || !*path || Util::OthersCanChangeFile(path)) return 0;
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path, "r"), &BIO_free);
  if (!bio) {
    ERR_clear_error();
    return 0;
  }
  size_t count = 0;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    OlNet::X509Handle held(cert);
    if (each(held)) ++count;
  }
  ERR_clear_error();  // the end of the file reads as an error
  return count;
}

}  // namespace

size_t OENetAddRootsFromPemFile(OENetRequest& request, const char* path, uint32_t id) {
  return ForEachPemCertificate(path, [&](const OlNet::X509Handle& cert) {
    std::vector<unsigned char> der = OlNet::DerOf(cert);
    return !der.empty() && request.AddRoot(der.data(), static_cast<uint32_t>(der.size()), id) != 0;
  });
}

size_t OENetAddSystemRoots(OENetRequest& request) {
  const char* fromEnvironment = std::getenv(X509_get_default_cert_file_env());
  std::string bundle =
      fromEnvironment && *fromEnvironment ? fromEnvironment : X509_get_default_cert_file();
  size_t added = OENetAddRootsFromPemFile(request, bundle.c_str(), 0);
  // Debian's bundle of every root the system trusts, when the default file is not one.
  if (!added) added = OENetAddRootsFromPemFile(request, "/etc/ssl/certs/ca-certificates.crt", 0);
  return added;
}

void OENetRequest::SetTimeouts(int32_t connectMs, int32_t totalMs) {
  m_connectTimeoutMs = connectMs > 0 ? connectMs : 0;
  m_timeoutMs = totalMs > 0 ? totalMs : 0;
}

void OENetRequest::SetProgress(OENetProgressProc proc, void* context) {
  m_progress = proc;
  m_progressContext = context;
}

void OENetRequest::SetAbortCheck(OENetAbortProc proc, void* context) {
  m_abort = proc;
  m_abortContext = context;
}

OENetRequest* VFNNetAccess::NewNetRequest() {
  return new (std::nothrow) VFNNetRequest();  // the caller owns it
}
