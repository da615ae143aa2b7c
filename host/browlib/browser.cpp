// The browser library of a host without an embedded browser. A site opens in the user's own
// browser through xdg-open, started without a shell so that no character of an address is
// taken for a command; only https addresses are opened, any other is refused and logged.
// Browsings that must watch their navigations run only on what a test injected.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "host/browlib.h"
#include "host/utilcore/diagnostics.h"

#include "hostenv/door_hooks.h"

extern char** environ;

bool (*DoorHooks::launchBrowser)(const std::string& url) = nullptr;
bool (*DoorHooks::nextBrowsing)(Browsing& browsing) = nullptr;
void (*DoorHooks::navigated)(const std::string& address) = nullptr;

namespace {

constexpr int32_t kBrowserVersion = 1100;
constexpr size_t kMaxUrl = 8192;

// The next browsing that watches its navigations; false when none waits (a host without an
// embedded browser has none of its own).
bool TakeBrowsing(DoorHooks::Browsing& browsing) {
  return DoorHooks::nextBrowsing && DoorHooks::nextBrowsing(browsing);
}

void NoteNavigation(const std::string& address) {
  if (DoorHooks::navigated) DoorHooks::navigated(address);
}

void Log(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "browlib: " + text);
}

// What may be handed to the user's browser: https, no blanks or control characters.
bool Openable(const std::string& url) {
  if (url.size() <= 8 || url.size() > kMaxUrl) return false;
  std::string scheme;
  for (size_t i = 0; i < 8; ++i)
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  if (scheme != "https://") return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  return true;
}

// The program on PATH, as posix_spawnp would find it.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    std::string dir =
        list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

bool RunXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenInUserBrowser(const std::string& url) {
  if (!Openable(url)) {
    Log("refused to open an address that is not https");
    return false;
  }
  bool opened = DoorHooks::launchBrowser ? DoorHooks::launchBrowser(url) : RunXdgOpen(url);
  Log(opened ? "a site was opened in the user's browser" : "the user's browser did not start");
  return opened;
}

}  // namespace

AppShellBrowserBuilder::AppShellBrowserBuilder(const char* requestName, CEFBrowserCallback callback,
                                               void* reference)
    : m_name(requestName ? requestName : ""), m_callback(callback), m_reference(reference) {}

AppShellBrowserBuilder& AppShellBrowserBuilder::SetStringArgument(const char* key,
                                                                  const char* value) {
  m_arguments.emplace_back(key ? key : "", value ? value : "");
  return *this;
}

int AppShellBrowserBuilder::StartCEFBrowsing(
    const char* /*url*/, int32_t /*flags*/, int32_t /*reserved*/,
    const std::vector<std::pair<std::string, std::string>>& /*arguments*/) {
  DoorHooks::Browsing script;
  if (!m_callback || !TakeBrowsing(script)) {
    Log("there is no embedded browser for " + m_name);
    return 1;
  }
  AppShellBrowser browser;
  for (const auto& [event, given] : script.events) {
    std::string address = given;
    m_callback(event, address, &browser, m_reference);
    if (event == kCEFEventNavigate) NoteNavigation(address);
  }
  return script.result;
}

void AppShellBrowserBuilder::EnableCEFBrowserTracking(const char* kind, const char* name,
                                                      const char* /*url*/) {
  Log(std::string("browsing ") + (kind ? kind : "") + " by " + (name ? name : ""));
}

LXWebBrowser::LXWebBrowser(HINSTANCE /*instance*/, uint32_t windowId, LXWebBrowserCallback callback,
                           HWND /*parent*/, int32_t /*positionId*/, int32_t /*reserved1*/,
                           int32_t /*reserved2*/)
    : m_windowId(windowId), m_callback(callback) {}

int LXWebBrowser::StartBrowsing(const char* url, int32_t /*width*/, int32_t /*height*/,
                                int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {
  std::string address = url ? url : "";
  if (!m_callback) return OpenInUserBrowser(address) ? 1 : 0;
  DoorHooks::Browsing script;
  if (!TakeBrowsing(script)) {
    Log("the browser window " + std::to_string(m_windowId) + " cannot watch its navigations here");
    return -1;
  }
  for (const auto& [event, given] : script.events) {
    std::string target = given;
    int go = m_callback(
        event, given.empty() && event != kBrowserEventBeforeNavigate ? nullptr : &target, this);
    if (event == kBrowserEventBeforeNavigate && go) NoteNavigation(target);
  }
  return script.result;
}

int32_t GetIEVersion(int32_t /*which*/) {
  return DoorHooks::launchBrowser || OnPath("xdg-open") ? kBrowserVersion : 0;
}

void MorphURL(std::string& url) {
  size_t b = url.find_first_not_of(" \t\r\n");
  size_t e = url.find_last_not_of(" \t\r\n");
  url = b == std::string::npos ? std::string() : url.substr(b, e - b + 1);
}

int32_t CloseTargetBrowserWindows(const char* /*targetName*/) { return 0; }
