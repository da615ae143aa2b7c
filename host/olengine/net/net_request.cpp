// The parts of a request every kind of request shares: address, body, roots and settings.
#include <openssl/crypto.h>

#include <exception>
#include <new>

#include "host/olengine/net.h"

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

// A request body carries the sign-on's PIN: it is wiped before its memory is let go.
void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

}  // namespace

OENetRequest::OENetRequest() = default;
OENetRequest::~OENetRequest() { Wipe(m_body); }

short OENetRequest::SetURL(const char* url) {
  return Guarded([&]() -> short {
    m_url = url ? url : "";
    return OlNet::CheckHttpsAddress(m_url, nullptr) ? 1 : 0;
  });
}

short OENetRequest::SetBody(const void* data, uint32_t size) {
  return Guarded([&]() -> short {
    Wipe(m_body);
    if (size == 0) return 1;
    if (!data) return 0;
    m_body.assign(static_cast<const char*>(data), size);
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
