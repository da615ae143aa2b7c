// libcurl loaded at first use: a command that sends nothing starts without it.
#include "olengine/net/curl_calls.h"

#include <mutex>

#include "host/utilcore/diagnostics.h"

#include "common/system_library.h"

namespace OlNet {
namespace {

// The soname of the OpenSSL flavour, whose TLS context the requests' roots go into, and that
// of the libssl it loads.
constexpr const char* kCurlLibrary = "libcurl.so.4";
constexpr const char* kSslLibrary = "libssl.so.3";

// The outcome of the single load attempt. It is written only inside call_once, so later readers
// need no lock.
struct Loaded {
  CurlCalls calls;
  bool ok = false;
  std::string why;
};

// A failure is kept like a success: libraries missing at the first call are not looked for again
// in this run.
const Loaded& Load() {
  static Loaded loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    SystemLibrary library(kCurlLibrary);
    decltype(&::curl_global_init) globalInit = nullptr;
    CurlCalls& c = loaded.calls;
    // In the lines below, Find stands before "&& ok" so that each lookup runs even after one has
    // failed.
    bool ok = library.Find("curl_global_init", globalInit);
    ok = library.Find("curl_easy_init", c.easy_init) && ok;
    ok = library.Find("curl_easy_setopt", c.easy_setopt) && ok;
    ok = library.Find("curl_easy_perform", c.easy_perform) && ok;
    ok = library.Find("curl_easy_getinfo", c.easy_getinfo) && ok;
    ok = library.Find("curl_easy_cleanup", c.easy_cleanup) && ok;
    ok = library.Find("curl_easy_strerror", c.easy_strerror) && ok;
    ok = library.Find("curl_easy_nextheader", c.easy_nextheader) && ok;
    ok = library.Find("curl_slist_append", c.slist_append) && ok;
    ok = library.Find("curl_slist_free_all", c.slist_free_all) && ok;
    ok = library.Find("curl_url", c.url) && ok;
    ok = library.Find("curl_url_set", c.url_set) && ok;
    ok = library.Find("curl_url_get", c.url_get) && ok;
    ok = library.Find("curl_url_cleanup", c.url_cleanup) && ok;
    ok = library.Find("curl_free", c.free) && ok;
    SystemLibrary ssl(kSslLibrary);
    ok = ssl.Find("SSL_CTX_ctrl", c.ssl_ctx_ctrl) && ok;
    ok = ssl.Find("SSL_CTX_get_cert_store", c.ssl_ctx_get_cert_store) && ok;
    // curl's global setup must come before any handle is made, and it runs only when all the calls
    // were found.
    if (ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      ok = false;
      loaded.why = "libcurl could not be set up";
    }
    loaded.ok = ok;
    // The reason given is the setup failure first, then libcurl's, then libssl's.
    if (!ok && loaded.why.empty()) loaded.why = !library.Why().empty() ? library.Why() : ssl.Why();
    if (!ok)
      Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                         "OFXNet: " + loaded.why);
  });
  return loaded;
}

}  // namespace

// Hands out the table only when it is complete, so callers need not test single entries. The
// pointer stays valid for the rest of the run.
const CurlCalls* Curl(std::string* why) {
  const Loaded& loaded = Load();
  if (!loaded.ok && why) *why = loaded.why;
  return loaded.ok ? &loaded.calls : nullptr;
}

}  // namespace OlNet
