// The rules for addresses of the maker's web services: an address is cracked into its parts
// by RFC 3986 (with the part limits of the host's URL parser), put in its canonical form (the
// scheme in small letters, blanks as %20) and taken only when it is https on the service
// domain: the domain itself or a name ending in "." and the domain, ignoring case.
#pragma once

#include <string>

struct UrlParts {
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  std::string port;
  std::string path;
  std::string extra;  // the query with its "?" and the fragment with its "#"
  bool hasUserInfo = false;
  bool hasPassword = false;
  bool hasPort = false;
};

// Limits of the parts (characters): scheme 32, host 256, user 128, password 128, path 2048,
// extra 2048.
constexpr size_t kMaxUrlScheme = 32;
constexpr size_t kMaxUrlHost = 256;
constexpr size_t kMaxUrlUser = 128;
constexpr size_t kMaxUrlPassword = 128;
constexpr size_t kMaxUrlPath = 2048;
constexpr size_t kMaxUrlExtra = 2048;

// An absolute address "scheme://[user[:password]@]host[:port][/path][?query][#fragment]".
// False for any other text: no "//", a part past its limit, more than one "@", a host that is
// not a name, an IPv4 address or a bracketed IPv6 address, a port that is not a number up to
// 65535, or a control character anywhere.
bool CrackUrl(const std::string& url, UrlParts& parts);
// The canonical text of the parts; false when a part grows past its limit.
bool CanonicalizeUrl(const UrlParts& parts, std::string& url);
// Whether the host is the domain or lies under it.
bool HostInDomain(const std::string& host, const std::string& domain);
// The maker's service domain: "brenvo.example", or in a test installation (the test-access
// library says so) the data INI's [EWS] "ServiceDomain" when it names one.
std::string ServiceDomain();
// The canonical text of an https address on the service domain; "" for any other.
std::string ServiceUrl(const std::string& url);
// The text with every byte but unreserved ones percent-encoded, for a query value.
std::string PercentEncodeValue(const std::string& text);
