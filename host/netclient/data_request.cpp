// Data requests of the internet client: a form post to the metrics endpoint the settings
// name, over HTTPS with the server verified against the system's roots. Nothing is sent
// without an endpoint; a test may take the posts instead.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/netclient.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/ini.h"

#include "hostenv/door_hooks.h"
#include "olengine/net/curl_calls.h"

// Posts one form body over HTTPS and leaves both the sent body and the answer as files in a work
// folder. ICSendDataRequest checks the settings and arguments, writes the request file and hands
// out a heap object. ICSetProtocolInfo may then adjust it, and ICInitiate sends it, writes the
// response file, runs the callback and frees it. When postMetrics is set, it takes the post in
// place of CurlPost.
bool (*DoorHooks::postMetrics)(const std::string& url, const std::string& body) = nullptr;

namespace {

constexpr int32_t kMaxTimeoutSeconds = 300;
constexpr size_t kMaxBody = 64 * 1024;
constexpr size_t kMaxAnswer = 64 * 1024;

void Log(const std::string& text) {
  Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE, "netclient: " + text);
}

bool WriteFile(const std::string& path, const std::string& data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  return ::close(fd) == 0 && ok;
}

// Returning CURL_WRITEFUNC_ERROR makes libcurl abort the transfer, so an oversized answer counts
// as a refused post even under status 200. With 60000 bytes held, a chunk of 6000 would make
// 66000, over the 65536 limit. What was gathered before stays in the string.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* answer = static_cast<std::string*>(user);
  size_t n = size * count;
  if (answer->size() + n > kMaxAnswer) return CURL_WRITEFUNC_ERROR;
  answer->append(data, n);
  return n;
}

bool CurlPost(const std::string& url, const std::string& body, const std::string& contentType,
              int32_t timeout, std::string& answer) {
  const OlNet::CurlCalls* calls = OlNet::Curl();
  if (!calls) return false;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(calls->easy_init(), calls->easy_cleanup);
  if (!curl) return false;
  std::string header = "Content-Type: " + contentType;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
      calls->slist_append(nullptr, header.c_str()), calls->slist_free_all);
  CURL* c = curl.get();
  calls->easy_setopt(c, CURLOPT_URL, url.c_str());
  calls->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  calls->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  calls->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  calls->easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  calls->easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying the data, so body must outlive easy_perform.
  calls->easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  // The explicit size stops libcurl from measuring the body with strlen, which would cut it at a
  // zero byte.
  calls->easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  calls->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  calls->easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout));
  calls->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  calls->easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
  calls->easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  // Redirects are not followed by default, so a 302 is a failure here while a 204 passes.
  long status = 0;
  bool ok = calls->easy_perform(c) == CURLE_OK &&
            calls->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 &&
            status < 300;
  return ok;
}

}  // namespace

class ICDataRequest {
 public:
  std::string url;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
  int32_t timeout = 20;
  ICRequestCallback callback = nullptr;
  void* context = nullptr;
  ICRequestFiles files{};
};

ICDataRequest* ICSendDataRequest(const char* path, const char* body, size_t length,
                                 const char* workFolder, ICRequestCallback callback,
                                 void* context) {
  char endpoint[512] = {};
  _UtilGetPrivateProfileString("Metrics", "PostURL", "", endpoint, sizeof endpoint,
                               GetLXDataIniFileName());
  std::string base = endpoint;
  if (base.empty()) return nullptr;  // no endpoint: nothing leaves the machine
  if (base.rfind("https://", 0) != 0) {
    Log("the metrics endpoint is not https: nothing is posted");
    return nullptr;
  }
  // A length of 0 is accepted as long as body itself is not null.
  if (!body || length > kMaxBody || !workFolder || !*workFolder) return nullptr;
  while (!base.empty() && base.back() == '/') base.pop_back();
  auto request = std::make_unique<ICDataRequest>();
  request->url = base + (path ? path : "");
  request->body.assign(body, length);
  request->callback = callback;
  request->context = context;
  std::string folder = workFolder;
  std::string requestFile = folder + "/OLBPOST.REQ";
  std::string responseFile = folder + "/OLBPOST.RSP";
  // The length tests use >= to leave room for the terminating zero, and run before WriteFile so
  // that an overlong path creates no file.
  if (requestFile.size() >= sizeof request->files.request ||
      responseFile.size() >= sizeof request->files.response ||
      !WriteFile(requestFile, request->body))
    return nullptr;
  std::memcpy(request->files.request, requestFile.c_str(), requestFile.size() + 1);
  std::memcpy(request->files.response, responseFile.c_str(), responseFile.size() + 1);
  return request.release();  // ICInitiate ends it
}

void ICSetProtocolInfo(ICDataRequest* request, const char* /*method*/, const char* contentType,
                       int32_t timeoutSeconds) {
  if (!request) return;
  if (contentType && *contentType) request->contentType = contentType;
  // Zero or a negative value keeps the current timeout; 500 becomes 300.
  if (timeoutSeconds > 0) request->timeout = std::min(timeoutSeconds, kMaxTimeoutSeconds);
}

// Takes ownership on every path, so the caller must not use the pointer afterwards. Null returns
// 1, as a refused post does.
DWORD ICInitiate(ICDataRequest* request) {
  std::unique_ptr<ICDataRequest> owned(request);
  if (!owned) return 1;
  std::string answer;
  bool taken = DoorHooks::postMetrics
                   ? DoorHooks::postMetrics(owned->url, owned->body)
                   : CurlPost(owned->url, owned->body, owned->contentType, owned->timeout, answer);
  // Written before the callback, which is given the file names. After the hook the answer is
  // empty, and so is the file.
  WriteFile(owned->files.response, answer);
  Log(taken ? "a metrics post was taken" : "a metrics post was refused");
  // The files pointer lies inside the request and dies with it on return, so a callback that needs
  // the names later must copy them.
  if (owned->callback) owned->callback(kICEventDone, &owned->files, owned->context);
  return taken ? 0 : 1;
}
