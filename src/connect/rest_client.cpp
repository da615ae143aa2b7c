// The REST client over the features bridge. The bridge is loaded once, from the module's own
// folder, and kept loaded. A URL is sent only once it is https on the service domain; the
// API key travels as the URL's query, and no log line holds a URL.
#include "connect/rest_client.h"

#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/featbridge.h"
#include "host/preflib.h"
#include "host/toollib/kill_switch.h"
#include "host/tracklib.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/files.h"
#include "host/utilcore/guid.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/service_url.h"
#include "lxonline/entry_points.h"

namespace {

constexpr int32_t kEwsTimeout = 100;
constexpr int32_t kTrackingEvent = 242;
constexpr const char* kDefaultEwsUrl = "https://payroll.brenvo.example";
constexpr const char* kTokenName = "PayrollService";
// The pre-production key is no built-in value: it is kept in the token store too.
constexpr const char* kPreProductionTokenName = "PayrollServicePreProduction";
constexpr const char* kKeyParameter = "brenvo_apikey=";

// Only the address of this constant matters: it lies inside this module, so the folder lookup
// finds the module's own folder rather than that of the host program.
const char kModuleAnchor = 0;

struct FeatBridge {
  std::string folder = Util::GetBinaryFolder(&kModuleAnchor);
  void* library = nullptr;
};

FeatBridge& Bridge() {
  static FeatBridge bridge;
  return bridge;
}

// The handle is kept after the first successful load and shared by later calls. A failed load
// leaves it null, so the next call tries again.
void* LoadFeatBridge() {
  FeatBridge& bridge = Bridge();
  std::string path = FeatBridgePath();
  if (!bridge.library && !path.empty()) bridge.library = Util::LoadCheckedLibrary(path.c_str());
  return bridge.library;
}

std::string Text(const Util::TString& text) { return text.c_str(); }

// Words of a text separated by runs of blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

// Empty unless the folder is absolute, and callers then load nothing. A relative folder would make
// the library that gets loaded depend on the process's current directory.
std::string FeatBridgePath() {
  const std::string& folder = Bridge().folder;
  if (folder.empty() || folder[0] != '/') return {};
  return folder + "/" + kFeatBridgeLibrary;
}

// Takes a handle of its own, apart from the shared one, so releasing it leaves the handle that
// makeCall uses in place.
FeatBridgeForCall::FeatBridgeForCall() {
  std::string path = FeatBridgePath();
  if (!path.empty()) m_handle = Util::LoadCheckedLibrary(path.c_str());
}

void FeatBridgeForCall::Release() {
  if (m_handle) Util::FreeCheckedLibrary(m_handle);
  // Cleared so that a second Release does nothing and Entry answers null afterwards.
  m_handle = nullptr;
}

void* FeatBridgeForCall::Entry(const char* name) const {
  return m_handle ? Util::GetLibraryEntry(m_handle, name) : nullptr;
}

// The old library is released before the folder changes, and the next call loads from the new one.
// Entry pointers taken from the old library must not be used after this.
void SetFeatBridgeFolder(const std::string& folder) {
  FeatBridge& bridge = Bridge();
  if (bridge.library) Util::FreeCheckedLibrary(bridge.library);
  bridge.library = nullptr;
  bridge.folder = folder;
}

// ---- RestClient -----------------------------------------------------------------------------

RestClient::RestClient(const Util::TString& baseUrl, const Util::TString& loggerPrefix,
                       int32_t timeout)
    : m_baseUrl(baseUrl), m_loggerPrefix(loggerPrefix), m_timeout(timeout) {}

bool RestClient::canonicalizeAndValidateUrl(const Util::TString& url, Util::TString& result) {
  try {
    UrlParts parts;
    std::string canonical;
    if (!CrackUrl(Text(url), parts) || !CanonicalizeUrl(parts, canonical)) return false;
    if (Util::CompareStrings(parts.scheme.c_str(), "https", 0) == Util::kEqual &&
        HostInDomain(parts.host, ServiceDomain()))
      result = canonical.c_str();
    return true;
  } catch (...) {
    trackingLog("Error in canonicalizing and validating URL");
    return false;
  }
}

Util::TString RestClient::getUrl(const Util::TString& path) {
  Util::TString result;
  // Only a URL that cannot be parsed marks the client invalid. A refused one comes back empty and
  // leaves the client usable for another path.
  if (!canonicalizeAndValidateUrl(m_baseUrl + path, result)) setInvalid();
  return result;
}

Util::TString RestClient::getTidHeader() {
  std::string guid = Util::Guid::Create().ToString();
  std::string id;
  // The braces of the GUID's text form are dropped, so "{12AB-...}" is sent as "brenvo_tid:
  // 12AB-...". Each call makes a new id.
  for (char c : guid)
    if (c != '{' && c != '}') id += c;
  return Util::TString(("brenvo_tid: " + id).c_str());
}

// Every line built here ends with a newline, and extra is appended last as it stands, so several
// extra headers need their own newlines between them.
Util::TString RestClient::getStandardRequestHeader(const Util::TString& extra) {
  std::string header = Text(getTidHeader()) + "\n";
  header += Util::FormatString("lx-major: %d\n", GetCurrentSystemVersion()->major);
  header += Text(extra);
  return Util::TString(header.c_str());
}

void RestClient::errorLog(const Util::TString& text) {
  LogError(LX_HERE, "%s %s", m_loggerPrefix.c_str(), text.c_str());
}

void RestClient::trackingLog(const Util::TString& text) {
  // Without a tracker the text is dropped silently.
  if (TrackLib::Tracker* tracker = TrackLib::GetTracker())
    tracker->LogEvent(kTrackingEvent,
                      Util::FormatString("%s %s", m_loggerPrefix.c_str(), text.c_str()).c_str(), 0);
}

// Checks run before anything is sent, and each early exit returns the untouched default response.
// An invalid client stays so, since nothing here clears the mark. The bridge is loaded before the
// URL is built, so no URL is made up when there is nothing to send it with.
RestResponse RestClient::makeCall(const Util::TString& path, const RestRequest& request) {
  RestResponse response;
  if (m_invalid) return response;
  void* bridge = LoadFeatBridge();
  if (!bridge) return response;
  Util::TString url = getUrl(path);
  if (url.IsEmpty()) {
    // Nothing leaves for a URL that is refused or does not parse.
    errorLog("Call to url refused: not an https address of the service domain");
    return response;
  }
  auto send =
      reinterpret_cast<FeatSendRequestFn>(Util::GetLibraryEntry(bridge, kFeatBridgeSendRequest));
  if (!send) return response;
  std::string body;
  std::string status;
  try {
    int32_t result = send(url.c_str(), request.body.c_str(), request.headers.c_str(),
                          request.method.c_str(), m_timeout, &body, &status);
    response.success = result == kFeatRequestOk;
    if (response.success)
      trackingLog(Util::FormatString("URL called: httpStatusCode=%s", status.c_str()).c_str());
    else
      errorLog(Util::FormatString("Call to url failed: httpStatusCode=%s", status.c_str()).c_str());
  } catch (...) {
    errorLog("sendRequestWithTimeoutAndGetHttpStatusCode : Error while calling URL");
    response.success = false;
  }
  // Copied for failed calls too, so the caller can read whatever the bridge wrote. The copy goes
  // through a C string and ends at the first zero byte.
  response.body = body.c_str();
  return response;
}

// ---- EWSRestClient ------------------------------------------------------------------------------

EWSRestClient::EWSRestClient(const Util::TString& loggerPrefix)
    : RestClient(Util::TString(), loggerPrefix, kEwsTimeout) {
  setBaseUrl(getEWSUrl());
}

Util::TString EWSRestClient::getEWSUrl() {
  // A configured address wins. An empty setting or an exception yields the built-in one. Either
  // way the address still passes the https and domain check when a URL is built from it.
  return Guarded(LX_HERE, "OLB::EWSRestClient::getEWSUrl", Util::TString(kDefaultEwsUrl), [] {
    std::string url =
        KillSwitchHelper::getInstance()->GetKeyValueFromIniOrDCE("EWS", "EWSEndPointURL");
    return Util::TString(url.empty() ? kDefaultEwsUrl : url.c_str());
  });
}

bool EWSRestClient::getAPIKeyFromAuthTokenStore(Util::TString& key) {
  try {
    std::string useProduction =
        KillSwitchHelper::getInstance()->GetKeyValueFromIniOrDCE("EWS", "UseProdAPIKey");
    SimpleAuthTokenStore& store = SimpleAuthTokenStore::GetInstance();
    std::string token;
    // Exactly "0" selects the pre-production key; any other value, an empty one included, takes
    // the production path.
    if (useProduction == "0") {
      if (!store.GetSimpleAuthToken(kPreProductionTokenName, token) || token.empty()) {
        errorLog(
            "GetApiKeyFromTokenStore: Unable to fetch the pre-production api key from "
            "token store.");
        return false;
      }
      // This token is the bare key, so the parameter name is put before it: "abc" becomes
      // "brenvo_apikey=abc".
      key = (kKeyParameter + token).c_str();
      return true;
    }
    if (!store.GetSimpleAuthToken(kTokenName, token)) {
      errorLog("GetApiKeyFromTokenStore: Unable to fetch simple auth token from token store.");
      return false;
    }
    trackingLog("GetApiKeyFromTokenStore: Successfully fetched simple auth token from token store");
    std::vector<std::string> words = Words(token);
    // The production token must hold exactly two words. The second is handed on as it stands, with
    // no parameter name added, and becomes the query text.
    if (words.size() != 2) {
      errorLog("GetApiKeyFromTokenStore: Unable to tokenize api key");
      return false;
    }
    trackingLog("GetApiKeyFromTokenStore: Successfully tokenized and extracted api key");
    key = words[1].c_str();
    return true;
  } catch (...) {
    errorLog("GetApiKeyFromTokenStore:Exception while getting the auth token.");
    return false;
  }
}

// The key is fetched anew for each URL. Without one the client becomes invalid, so no request goes
// out lacking its key.
Util::TString EWSRestClient::getUrl(const Util::TString& path) {
  Util::TString key;
  if (!getAPIKeyFromAuthTokenStore(key)) {
    setInvalid();
    return Util::TString();
  }
  std::string joined = Text(getBaseUrl()) + Text(path);
  // A path with a query of its own takes the key as one more parameter.
  joined += (joined.find('?') == std::string::npos ? "?" : "&") + Text(key);
  Util::TString result;
  if (!canonicalizeAndValidateUrl(Util::TString(joined.c_str()), result)) setInvalid();
  return result;
}

// ---- EncryptionHelper ---------------------------------------------------------------------------

Util::TString EncryptionHelper::encrypt(const Util::TString& data,
                                        const Util::TString& loggerPrefix) {
  // The service's timestamp is fetched first and joined to the data before encryption: "A" with
  // the stamp "123" is sealed as "A_123". Any failure or exception gives an empty text, which
  // callers must take as an error and not as encrypted data.
  return Guarded(LX_HERE, "OLB::EncryptionHelper::encrypt", Util::TString(), [&] {
    EWSRestClient client(loggerPrefix);
    RestResponse stamp = client.makeCall("/EWS/v2/timestamp", RestRequest());
    if (!stamp.success || stamp.body.IsEmpty()) return Util::TString();
    Util::TString text = data + Util::TString("_") + stamp.body;
    Util::TString sealed;
    if (GetEncryptedDataToSendUsage(text, sealed).Failed()) {
      LogError(LX_HERE, "%s", "TMKV::  failed to encrypt data.");
      return Util::TString();
    }
    return sealed;
  });
}

// ---- the console host's call ------------------------------------------------------------------

namespace {

constexpr int32_t kConsoleTimeout = 60;

int32_t Call(RestClient& client, const char* path, const char* method, const char* body,
             const char* extraHeaders, LXBRestReplyFn reply, void* context) {
  Util::TString target(path ? path : "");
  // The URL is built here only to tell the refusals apart: -2 when the client became invalid (no
  // key, or a URL that does not parse), -1 when the address is not allowed. makeCall builds it
  // again for the request itself.
  Util::TString url = client.getUrl(target);
  if (client.isInvalid()) return -2;
  if (url.IsEmpty()) return -1;
  RestRequest request;
  request.method = method && *method ? method : "GET";
  request.body = body ? body : "";
  request.headers = client.getStandardRequestHeader(extraHeaders ? extraHeaders : "");
  RestResponse response = client.makeCall(target, request);
  // The reply runs before this function returns, on failed calls too. Its text belongs to the
  // local response, so the receiver must copy what it wants to keep.
  if (reply) reply(context, response.body.c_str());
  return response.success ? 1 : 0;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBRestCall(const char* method, const char* target, const char* body,
                                         const char* extraHeaders, LXBRestReplyFn reply,
                                         void* context) {
  return Guarded(LX_HERE, "OLB::LXBRestCall", 0, [&] {
    std::string text = target ? target : "";
    // A target containing "://" is taken as a complete URL: the base is empty and no API key is
    // added, though the https and domain check still applies. Other targets are paths below the
    // payroll address and carry the key. An exception answers 0, the same as a failed call.
    if (text.find("://") != std::string::npos) {
      RestClient client(Util::TString(), "LXConsoleRestClient::", kConsoleTimeout);
      return Call(client, text.c_str(), method, body, extraHeaders, reply, context);
    }
    EWSRestClient client;
    return Call(client, text.c_str(), method, body, extraHeaders, reply, context);
  });
}
