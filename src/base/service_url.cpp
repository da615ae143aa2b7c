// Addresses of the maker's web services: cracking, canonical form and the domain rule.
#include "base/service_url.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/utilcore/ini.h"
#include "host/utilcore/strings.h"

#include "base/test_adapter.h"

namespace {

constexpr const char* kBuiltInServiceDomain = "brenvo.example";

bool IsControl(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool IsHostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// RFC 3986 userinfo: unreserved, sub-delims, ':' and percent-encodings (the blanks that are
// encoded later aside).
bool IsUserInfo(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
      i += 2;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("-._~!$&'()*+,;=: ", c))
      return false;
  }
  return true;
}

bool IsIpv6Char(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Blanks as %20, nothing else changed.
std::string EncodeSpaces(const std::string& text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

}  // namespace

bool CrackUrl(const std::string& url, UrlParts& parts) {
  parts = UrlParts();
  for (char c : url)
    if (IsControl(c)) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || colon > kMaxUrlScheme) return false;
  std::string scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return false;
  if (url.compare(colon + 1, 2, "//") != 0) return false;
  size_t authorityStart = colon + 3;
  size_t authorityEnd = url.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = url.size();
  std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);

  size_t at = authority.find('@');
  if (at != std::string::npos) {
    if (authority.find('@', at + 1) != std::string::npos) return false;
    std::string userInfo = authority.substr(0, at);
    if (!IsUserInfo(userInfo)) return false;
    authority = authority.substr(at + 1);
    parts.hasUserInfo = true;
    size_t split = userInfo.find(':');
    parts.user = userInfo.substr(0, split);
    if (split != std::string::npos) {
      parts.hasPassword = true;
      parts.password = userInfo.substr(split + 1);
    }
    if (parts.user.size() > kMaxUrlUser || parts.password.size() > kMaxUrlPassword) return false;
  }

  std::string hostPort = authority;
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string::npos || close < 2) return false;
    parts.host = hostPort.substr(0, close + 1);
    for (size_t i = 1; i < close; ++i)
      if (!IsIpv6Char(hostPort[i])) return false;
    hostPort = hostPort.substr(close + 1);
    if (!hostPort.empty() && hostPort[0] != ':') return false;
    if (!hostPort.empty()) {
      parts.hasPort = true;
      parts.port = hostPort.substr(1);
    }
  } else {
    size_t portColon = hostPort.find(':');
    parts.host = hostPort.substr(0, portColon);
    if (portColon != std::string::npos) {
      parts.hasPort = true;
      parts.port = hostPort.substr(portColon + 1);
    }
    for (char c : parts.host)
      if (!IsHostNameChar(c)) return false;
  }
  if (parts.host.empty() || parts.host.size() > kMaxUrlHost) return false;
  if (parts.hasPort) {
    if (parts.port.empty() || parts.port.size() > 5) return false;
    for (char c : parts.port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::strtol(parts.port.c_str(), nullptr, 10) > 65535) return false;
  }

  size_t extraStart = url.find_first_of("?#", authorityEnd);
  if (extraStart == std::string::npos) extraStart = url.size();
  parts.path = url.substr(authorityEnd, extraStart - authorityEnd);
  parts.extra = url.substr(extraStart);
  parts.scheme = scheme;
  return parts.path.size() <= kMaxUrlPath && parts.extra.size() <= kMaxUrlExtra;
}

bool CanonicalizeUrl(const UrlParts& parts, std::string& url) {
  std::string user = EncodeSpaces(parts.user);
  std::string password = EncodeSpaces(parts.password);
  std::string path = EncodeSpaces(parts.path);
  std::string extra = EncodeSpaces(parts.extra);
  if (user.size() > kMaxUrlUser || password.size() > kMaxUrlPassword || path.size() > kMaxUrlPath ||
      extra.size() > kMaxUrlExtra)
    return false;
  url = Lower(parts.scheme) + "://";
  if (parts.hasUserInfo) url += user + (parts.hasPassword ? ":" + password : "") + "@";
  url += parts.host;
  if (parts.hasPort) url += ":" + parts.port;
  url += path + extra;
  return true;
}

bool HostInDomain(const std::string& host, const std::string& domain) {
  if (host.empty() || domain.empty()) return false;
  std::string h = Lower(host);
  std::string d = Lower(domain);
  if (h == d) return true;
  return h.size() > d.size() + 1 && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
         h[h.size() - d.size() - 1] == '.';
}

std::string ServiceDomain() {
  LXBTest* test = ModuleTestAdapter().get();
  if (test && test->IsQAMode()) {
    char domain[kMaxUrlHost + 1] = {};
    _UtilGetPrivateProfileString("EWS", "ServiceDomain", "", domain, sizeof domain,
                                 GetLXDataIniFileName());
    if (domain[0]) return domain;
  }
  return kBuiltInServiceDomain;
}

std::string ServiceUrl(const std::string& url) {
  UrlParts parts;
  std::string canonical;
  if (!CrackUrl(url, parts) || !CanonicalizeUrl(parts, canonical)) return {};
  return Lower(parts.scheme) == "https" && HostInDomain(parts.host, ServiceDomain())
             ? canonical
             : std::string();
}

std::string PercentEncodeValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out;
}
