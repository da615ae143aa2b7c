// Whether the internet is reachable, as the bank-feeds launch asks before it fetches: a TCP
// connection to the bank-feeds service's address, so that "connected" means this service can
// be reached (the loopback service of the tests included), not merely that a network is up.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/netclient.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"

namespace {

constexpr int kConnectTimeoutMs = 3000;

// The host and port of an http(s) address; false for anything else.
bool HostAndPort(const std::string& address, std::string& host, std::string& port) {
  std::string rest;
  if (address.rfind("https://", 0) == 0) {
    rest = address.substr(8);
    port = "443";
  } else if (address.rfind("http://", 0) == 0) {
    rest = address.substr(7);
    port = "80";
  } else {
    return false;
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (size_t at = rest.rfind('@'); at != std::string::npos) rest.erase(0, at + 1);
  if (!rest.empty() && rest[0] == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    host = rest.substr(1, close - 1);
    if (close + 1 < rest.size() && rest[close + 1] == ':') port = rest.substr(close + 2);
  } else {
    size_t colon = rest.find(':');
    host = rest.substr(0, colon);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
  }
  return !host.empty() && !port.empty();
}

bool Connects(const addrinfo& a) {
  int fd = socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
  if (fd < 0) return false;
  bool open = connect(fd, a.ai_addr, a.ai_addrlen) == 0;
  if (!open && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    open = poll(&p, 1, kConnectTimeoutMs) == 1 &&
           getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  close(fd);
  return open;
}

}  // namespace

BOOL InternetGetConnectedState(DWORD* flags, DWORD /*reserved*/) {
  if (flags) *flags = 0;
  return InternetServiceReachable("BankFeedsService");
}

BOOL InternetServiceReachable(const char* section) {
  char address[1024] = {};
  _UtilGetPrivateProfileString(section ? section : "", "Address", "", address, sizeof address,
                               GetLXDataIniFileName());
  std::string host;
  std::string port;
  if (!HostAndPort(address, host, port)) return FALSE;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return FALSE;
  bool reached = false;
  for (addrinfo* a = found; a && !reached; a = a->ai_next) reached = Connects(*a);
  freeaddrinfo(found);
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE,
                     std::string("the service of [") + (section ? section : "") + "] is " +
                         (reached ? "" : "not ") + "reachable");
  return reached ? TRUE : FALSE;
}
