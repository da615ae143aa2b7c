// browlib: the host's browser library as the module calls it. This host has no embedded
// browser: embedded browsing reports that it cannot be used, so callers fall back to what
// they do without it, and a browser window that only shows a site opens the address in the
// user's own browser (https addresses only). Tests inject the navigations of a browsing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/win.h"

#pragma GCC visibility push(default)

class AppShellBrowser;
class LXWebBrowser;

// The embedded browser's navigation callback: the event (8: an address is about to be
// opened, handed in and out), the browser, the caller's reference; answers 1 to go on.
using CEFBrowserCallback = int (*)(int event, std::string& address, AppShellBrowser* browser,
                                   void* reference);
// The browser window's callback: the event (501 an address is about to be opened, 502 one
// was opened, 503 the window goes), the address (may be null; may be replaced), the window.
using LXWebBrowserCallback = int (*)(int event, std::string* address, LXWebBrowser* window);

constexpr int kCEFEventNavigate = 8;
constexpr int kBrowserEventBeforeNavigate = 501;
constexpr int kBrowserEventNavigated = 502;
constexpr int kBrowserEventQuit = 503;

// An embedded browsing in progress, as its callback sees it.
class AppShellBrowser {
 public:
  void SetCurrentURL(const std::string& url) { m_current = url; }
  const std::string& GetCurrentURL() const { return m_current; }

 private:
  std::string m_current;
};

// Builds an embedded browsing: a request name, string arguments, a callback.
class AppShellBrowserBuilder {
 public:
  explicit AppShellBrowserBuilder(const char* requestName, CEFBrowserCallback callback = nullptr,
                                  void* reference = nullptr);
  AppShellBrowserBuilder& SetStringArgument(const char* key, const char* value);
  // 0 when the browsing ran (to its end); non-zero when embedded browsing cannot be used,
  // which is always the case on this host unless a test injected its navigations.
  int StartCEFBrowsing(const char* url, int32_t flags, int32_t reserved,
                       const std::vector<std::pair<std::string, std::string>>& arguments);
  const std::vector<std::pair<std::string, std::string>>& Arguments() const { return m_arguments; }
  // Records a browsing for the usage tracking (its kind and the caller's name).
  static void EnableCEFBrowserTracking(const char* kind, const char* name, const char* url);

 private:
  std::string m_name;
  CEFBrowserCallback m_callback;
  void* m_reference;
  std::vector<std::pair<std::string, std::string>> m_arguments;
};

// A browser window of the host. One without a callback shows a site: it opens in the user's
// browser. One with a callback must watch its navigations, which only a test can give here.
class LXWebBrowser {
 public:
  LXWebBrowser(HINSTANCE instance, uint32_t windowId, LXWebBrowserCallback callback, HWND parent,
               int32_t positionId, int32_t reserved1, int32_t reserved2);
  void SetTitle(const char* title) { m_title = title ? title : ""; }
  const std::string& GetTitle() const { return m_title; }
  void SetRefCon(void* refCon) { m_refCon = refCon; }
  void* GetRefCon() const { return m_refCon; }
  void SetUIOptions(uint32_t options) { m_options = options; }
  uint32_t GetUIOptions() const { return m_options; }
  // Opens the address: a window without a callback answers 1 when the user's browser was
  // started on it (0 for an address that is not https, or no browser); a window with a
  // callback answers its end (0 closed by the user), -1 when it cannot be used.
  int StartBrowsing(const char* url, int32_t width, int32_t height, int32_t a, int32_t b,
                    int32_t c);
  // The window's handle: a site opened in the user's browser has none.
  HWND GetHwnd() const { return nullptr; }

 private:
  uint32_t m_windowId;
  LXWebBrowserCallback m_callback;
  std::string m_title;
  void* m_refCon = nullptr;
  uint32_t m_options = 0;
};

// The version of the browser the host opens windows with (above 302: windows can be opened):
// 1100 when the user's browser can be started, 0 when it cannot.
int32_t GetIEVersion(int32_t which);
// The address as the browser takes it: blanks around it removed.
void MorphURL(std::string& url);
// Closes the host's browser windows of the target name; answers how many were closed (always
// 0 here: the host opens no browser windows of its own).
int32_t CloseTargetBrowserWindows(const char* targetName);

#pragma GCC visibility pop
