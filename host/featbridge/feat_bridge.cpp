// The features bridge's web request over the engine's HTTPS request: what the caller gives is
// checked before anything is sent, and the address is logged without its query. The maker's
// web services are trusted as the system trusts servers (its CA roots), and by the roots of
// [WebServices] "TrustedRootsFile" of lxw.ini (a PEM file only its owner can change).
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "host/featbridge.h"
#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"

namespace {

constexpr int32_t kMaxTimeoutSeconds = 3600;

int32_t Send(const char* url, const char* body, const char* headers, const char* method,
             int32_t timeout, std::string* replyBody, std::string* httpStatus) {
  if (replyBody) replyBody->clear();
  if (httpStatus) httpStatus->clear();
  if (!url || !*url) return kFeatRequestRefused;
  VFNNetRequest request;
  if (!request.SetURL(url)) return kFeatRequestRefused;
  OENetAddSystemRoots(request);
  char roots[1024] = {};
  _UtilGetPrivateProfileString("WebServices", "TrustedRootsFile", "", roots, sizeof roots,
                               GetLXDataIniFileName());
  if (roots[0]) OENetAddRootsFromPemFile(request, roots, 0);
  std::vector<std::string> lines;
  std::string text = headers ? headers : "";
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!request.SetHeaderLines(lines)) return kFeatRequestRefused;
  request.SetMethod(method && *method ? method : "GET");
  std::string payload = body ? body : "";
  if (!request.SetBody(payload.data(), static_cast<uint32_t>(payload.size())))
    return kFeatRequestRefused;
  if (timeout > 0) {
    int32_t seconds = timeout > kMaxTimeoutSeconds ? kMaxTimeoutSeconds : timeout;
    request.SetTimeouts(0, seconds * 1000);
  }
  OENetResult result = request.Send();
  if (replyBody) *replyBody = result.body;
  if (httpStatus && result.httpStatus) *httpStatus = std::to_string(result.httpStatus);
  if (result.Succeeded()) return kFeatRequestOk;
  if (result.error == OENetError::kBadAddress) return kFeatRequestRefused;
  return result.error == OENetError::kHttpStatus ? kFeatRequestHttpStatus : kFeatRequestNoAnswer;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t SendRequestWithTimeoutAndGetHttpStausCode(
    const char* url, const char* body, const char* headers, const char* method, int32_t timeout,
    std::string* replyBody, std::string* httpStatus) {
  try {
    return Send(url, body, headers, method, timeout, replyBody, httpStatus);
  } catch (const std::exception& e) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("featbridge: error in the web request: ") + e.what());
    return kFeatRequestNoAnswer;
  }
}

static_assert(
    std::is_same_v<decltype(&SendRequestWithTimeoutAndGetHttpStausCode), FeatSendRequestFn>,
    "the export has the contract's type");
