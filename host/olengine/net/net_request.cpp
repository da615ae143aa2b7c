// The parts of a request every kind of request shares: address, body, roots and settings.
#include <openssl/crypto.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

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
OENetRequest::~OENetRequest() {
  Wipe(m_body);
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
    Wipe(m_body);
    if (size == 0) return 1;
    if (!data) return 0;
    m_body.assign(static_cast<const char*>(data), size);
    return 1;
  });
}

short OENetRequest::AddRoot(const void* der, uint32_t size, uint32_t id) {
  return Guarded([&]() -> short {
    if (size == 0 || size > kOENetMaxRootSize || !OlNet::ParseDerCertificate(der, size)) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(der);
    m_roots.push_back({id, std::vector<unsigned char>(bytes, bytes + size)});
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
