// The features bridge's web request over the engine's HTTPS request: what the caller gives is
// checked before anything is sent, and the address is logged without its query. The maker's
// web services are trusted as the system trusts servers (its CA roots), and by the roots of
// [WebServices] "TrustedRootsFile" of lxw.ini (a PEM file only its owner can change).
#include <cctype>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "host/appbase.h"
#include "host/featbridge.h"
#include "host/genprefstore.h"
#include "host/listlib.h"
#include "host/netclient.h"
#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "hostenv/hostui.h"

namespace {

// The cap also keeps the conversion to milliseconds within 32 bits: 3600 gives 3600000, while an
// uncapped timeout above 2147483 seconds would overflow.
constexpr int32_t kMaxTimeoutSeconds = 3600;

// Keys in the token store. PromptUserToLogin writes the user id and the access token;
// RefreshOAuth2Header moves the renewed token into the access token's place.
constexpr const char* kUserIdToken = "BrenvoUserId";
constexpr const char* kAccessToken = "BrenvoAccessToken";
constexpr const char* kRenewedToken = "BrenvoRenewedAccessToken";

// The exchange of one request; false when the request was refused before anything was sent.
bool Exchange(const char* url, const char* body, const char* headers, const char* method,
              int32_t timeout, OENetResult& result) {
  if (!url || !*url) return false;
  VFNNetRequest request;
  if (!request.SetURL(url)) return false;
  OENetAddSystemRoots(request);
  // An empty setting adds no further roots; a file named there adds to the system's roots and does
  // not replace them.
  char roots[1024] = {};
  _UtilGetPrivateProfileString("WebServices", "TrustedRootsFile", "", roots, sizeof roots,
                               GetLXDataIniFileName());
  if (roots[0]) OENetAddRootsFromPemFile(request, roots, 0);
  std::vector<std::string> lines;
  std::string text = headers ? headers : "";
  // Splits the headers at line feeds and drops empty lines, so "A: 1\n\nB: 2\n" gives two lines.
  // The last line needs no line feed.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // One header line that is not accepted refuses the whole request; it is not sent without that
  // line.
  if (!request.SetHeaderLines(lines)) return false;
  request.SetMethod(method && *method ? method : "GET");
  // The body is read as a C string, so it ends at its first zero byte; null sends an empty one.
  std::string payload = body ? body : "";
  if (!request.SetBody(payload.data(), static_cast<uint32_t>(payload.size()))) return false;
  // Zero or a negative timeout leaves the request's own limits in force. 90 becomes 90000
  // milliseconds, and 5000 is cut to 3600 seconds first.
  if (timeout > 0) {
    int32_t seconds = timeout > kMaxTimeoutSeconds ? kMaxTimeoutSeconds : timeout;
    request.SetTimeouts(0, seconds * 1000);
  }
  result = request.Send();
  return true;
}

// A bad address found while sending gives the same outcome as a request Exchange refused. An
// answer with an error status is kept apart from the remaining errors, which count as no answer.
int32_t Outcome(const OENetResult& result) {
  if (result.Succeeded()) return kFeatRequestOk;
  if (result.error == OENetError::kBadAddress) return kFeatRequestRefused;
  return result.error == OENetError::kHttpStatus ? kFeatRequestHttpStatus : kFeatRequestNoAnswer;
}

int32_t Send(const char* url, const char* body, const char* headers, const char* method,
             int32_t timeout, std::string* replyBody, std::string* httpStatus) {
  // Cleared before anything can fail, so a refused request leaves empty strings and not those of
  // an earlier call. Each output may be null.
  if (replyBody) replyBody->clear();
  if (httpStatus) httpStatus->clear();
  OENetResult result;
  if (!Exchange(url, body, headers, method, timeout, result)) return kFeatRequestRefused;
  // Copied before the outcome is judged, so whatever body came with an error status still reaches
  // the caller.
  if (replyBody) *replyBody = result.body;
  // A status of 0 leaves the text empty rather than "0".
  if (httpStatus && result.httpStatus) *httpStatus = std::to_string(result.httpStatus);
  return Outcome(result);
}

// The status as the maker's services name it.
std::string StatusWords(int32_t status) {
  switch (status) {
    case 0:
      return "";
    case 200:
      return "OK";
    case 201:
      return "CREATED";
    case 202:
      return "ACCEPTED";
    case 204:
      return "NO_CONTENT";
    case 400:
      return "BAD_REQUEST";
    case 401:
      return "UNAUTHORIZED";
    case 403:
      return "FORBIDDEN";
    case 404:
      return "NOT_FOUND";
    case 408:
      return "REQUEST_TIMEOUT";
    case 429:
      return "TOO_MANY_REQUESTS";
    case 500:
      return "INTERNAL_SERVER_ERROR";
    case 502:
      return "BAD_GATEWAY";
    case 503:
      return "SERVICE_UNAVAILABLE";
    case 504:
      return "GATEWAY_TIMEOUT";
    default:
      // A status without a name here is given as its digits, so 418 becomes "418".
      return std::to_string(status);
  }
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which bytes above 0x7f would be where char is
  // signed; hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int32_t SendWithHeaders(const char* url, const char* body, const char* headers, const char* method,
                        int32_t timeout, std::string* replyBody,
                        std::map<std::string, std::string>* replyHeaders, std::string* statusText) {
  if (replyBody) replyBody->clear();
  if (replyHeaders) replyHeaders->clear();
  if (statusText) statusText->clear();
  OENetResult result;
  if (!Exchange(url, body, headers, method, timeout, result)) return kFeatRequestRefused;
  if (replyBody) *replyBody = result.body;
  // Header names are case-insensitive in HTTP, so they are stored in lower case: Content-Type is
  // found as content-type. When a name comes twice, the later value replaces the earlier one.
  if (replyHeaders)
    for (const auto& [name, value] : result.headers) (*replyHeaders)[Lower(name)] = value;
  if (statusText) *statusText = StatusWords(result.httpStatus);
  return Outcome(result);
}

std::string Token(const char* name) {
  std::string value;
  // The store's verdict decides: when it finds no token the result is "", whatever it may have
  // left in the value.
  return SimpleAuthTokenStore::GetInstance().GetSimpleAuthToken(name, value) ? value
                                                                             : std::string();
}

// A token goes into a header line as it stands: one with a control character or a blank is
// no token.
bool UsableToken(const std::string& token) {
  if (token.empty()) return false;
  // A line feed matters most, as Exchange splits headers there and the rest of the token would
  // become a header of its own. The cast keeps bytes above 0x7f from comparing as negative and
  // being refused as control characters.
  for (char c : token)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  return true;
}

// The text GetIAMUserId hands out: the host calls the bridge on its user-interface thread alone.
std::string g_userId;

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t SendRequestWithTimeoutAndGetHttpStausCode(
    const char* url, const char* body, const char* headers, const char* method, int32_t timeout,
    std::string* replyBody, std::string* httpStatus) {
  // An exception must not pass through a C interface into the caller, so it is logged and reported
  // as no answer.
  try {
    return Send(url, body, headers, method, timeout, replyBody, httpStatus);
  } catch (const std::exception& e) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("featbridge: error in the web request: ") + e.what());
    return kFeatRequestNoAnswer;
  }
}

extern "C" __attribute__((visibility("default"))) int32_t
SendRequestWithTimeoutAndGetHttpStatusCodeAndResponseHeaders(
    const char* url, const char* body, const char* headers, const char* method, int32_t timeout,
    std::string* replyBody, std::map<std::string, std::string>* replyHeaders,
    std::string* statusText) {
  try {
    return SendWithHeaders(url, body, headers, method, timeout, replyBody, replyHeaders,
                           statusText);
  } catch (const std::exception& e) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("featbridge: error in the web request: ") + e.what());
    return kFeatRequestNoAnswer;
  }
}

extern "C" __attribute__((visibility("default"))) int32_t SendRequest(const char* url,
                                                                      const char* body,
                                                                      const char* header,
                                                                      const char* method,
                                                                      std::string* response) {
  try {
    // Ends the caller's header with the line feed Exchange splits at; a null or empty header
    // becomes no header lines.
    std::string headers = header && *header ? std::string(header) + "\n" : std::string();
    // The timeout of 0 keeps the request's own limits, and this form gives back no status text.
    return Send(url, body, headers.c_str(), method, 0, response, nullptr);
  } catch (const std::exception& e) {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("featbridge: error in the web request: ") + e.what());
    return kFeatRequestNoAnswer;
  }
}

extern "C" __attribute__((visibility("default"))) const char* GetListIDFromInternalRecNumForCOA(
    int32_t recordNumber) {
  // The returned pointer refers to this string, so its text holds until the next call; a caller
  // that needs it longer must copy it.
  static std::string listId;
  try {
    listId.clear();
    CAccnt account(recordNumber);
    // A record number that is not positive, or names no valid account, yields "".
    if (recordNumber > 0 && account.IsValid()) {
      char text[16] = {};
      // Eight upper-case hex digits padded with zeros: record 26 gives "0000001A". With its
      // terminator that takes 9 of the 16 bytes.
      std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(recordNumber));
      listId = text;
    }
  } catch (...) {
    listId.clear();
  }
  return listId.c_str();
}

// The company file's realm id: the company preference "REALM_ID", "" when none is kept.
extern "C" __attribute__((visibility("default"))) const char* GetRealmId() {
  // Kept between calls because the caller gets a pointer into it, good until the next call.
  static std::string realm;
  try {
    Util::TString value;
    realm = DBPreferences::GetCompanyDBPreference("REALM_ID", value).Failed() ? "" : value.c_str();
  } catch (...) {
    realm.clear();
  }
  return realm.c_str();
}

extern "C" __attribute__((visibility("default"))) const char* GetIAMUserId() {
  try {
    // Read from the store at each call, so a new sign-in shows at once; the pointer returned
    // earlier must not be used after that.
    g_userId = Token(kUserIdToken);
    return g_userId.c_str();
  } catch (...) {
    return "";
  }
}

extern "C" __attribute__((visibility("default"))) void GetOAuth2Header(std::string* header,
                                                                       const char* userId,
                                                                       int32_t /*flags*/) {
  if (!header) return;
  try {
    std::string signedIn = Token(kUserIdToken);
    std::string token = Token(kAccessToken);
    // The token goes out only for the user it was stored for. The test for an empty id matters
    // when nobody is signed in, since an empty userId would otherwise match. On refusal the
    // caller's header is left as it was, not cleared.
    if (signedIn.empty() || !userId || signedIn != userId || !UsableToken(token)) return;
    *header = "Authorization: Bearer " + token;
  } catch (...) {
  }
}

extern "C" __attribute__((visibility("default"))) bool RefreshOAuth2Header() {
  try {
    std::string renewed = Token(kRenewedToken);
    // Without a renewed token, the current access token stays in place and the caller learns that
    // nothing changed.
    if (!UsableToken(renewed)) return false;
    SimpleAuthTokenStore& store = SimpleAuthTokenStore::GetInstance();
    // The access token is replaced before the renewed one is cleared, so if the store refuses here
    // the renewed token is still there for another try.
    if (!store.SetSimpleAuthToken(kAccessToken, renewed)) return false;
    // Once cleared, the same renewal is not taken twice: the next call returns false until another
    // renewed token is stored.
    store.SetSimpleAuthToken(kRenewedToken, "");
    return true;
  } catch (...) {
    return false;
  }
}

extern "C" __attribute__((visibility("default"))) bool PromptUserToLogin(
    unsigned char, unsigned char, unsigned char, unsigned char, const char*) {
  try {
    // These numbers tie the form to its answer: the fields and the button come back by id, not by
    // position.
    constexpr int kUserField = 1;
    constexpr int kTokenField = 2;
    constexpr int kSignIn = 51;
    Host::Prompt prompt;
    prompt.kind = Host::Prompt::Kind::kForm;
    prompt.title = "Sign in with your Brenvo account";
    prompt.lines = {"Sign in to let Lorvanix categorize your downloaded transactions."};
    Host::PromptField user;
    user.id = kUserField;
    user.label = "User ID";
    user.value = Token(kUserIdToken);
    Host::PromptField token;
    token.id = kTokenField;
    token.label = "Access token";
    token.secret = true;
    prompt.fields = {user, token};
    prompt.buttons = {{kSignIn, "Sign In", true, false}, {52, "Cancel", false, true}};
    Host::User* asked = Host::GetUser();
    Host::Answer answer = asked ? asked->Ask(prompt) : Host::Answer{};
    if (!answer.given || answer.button != kSignIn) return false;
    // Starts from the id shown in the form, so an answer that leaves the field out keeps it. The
    // token has no such fallback, and an answer without one is refused below.
    std::string id = user.value;
    std::string secret;
    for (const auto& [field, value] : answer.fields) {
      if (field == kUserField) id = value;
      if (field == kTokenField) secret = value;
    }
    // Both values are checked before either is stored, so a bad entry leaves the earlier sign-in
    // untouched.
    if (!UsableToken(id) || !UsableToken(secret)) return false;
    SimpleAuthTokenStore& store = SimpleAuthTokenStore::GetInstance();
    // The token is stored only after the id was accepted; success needs both.
    return store.SetSimpleAuthToken(kUserIdToken, id) &&
           store.SetSimpleAuthToken(kAccessToken, secret);
  } catch (...) {
    return false;
  }
}

extern "C" __attribute__((visibility("default"))) unsigned char GetInternetConnectedStateBridge() {
  try {
    // A failure while asking counts as not connected, like a service that cannot be reached.
    return InternetServiceReachable("PayrollService") ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// These checks compare each export with the function pointer type declared for it. A changed
// parameter or return type stops the build; without them a caller using the declared type would
// pass its arguments wrongly at run time.
static_assert(
    std::is_same_v<decltype(&SendRequestWithTimeoutAndGetHttpStausCode), FeatSendRequestFn>,
    "the export has the contract's type");
static_assert(
    std::is_same_v<decltype(&SendRequestWithTimeoutAndGetHttpStatusCodeAndResponseHeaders),
                   FeatSendRequestWithHeadersFn>,
    "the export has the contract's type");
static_assert(std::is_same_v<decltype(&GetIAMUserId), FeatGetUserIdFn>, "the contract's type");
static_assert(std::is_same_v<decltype(&SendRequest), FeatSendRequestPlainFn>,
              "the contract's type");
static_assert(std::is_same_v<decltype(&GetListIDFromInternalRecNumForCOA), FeatGetListIdForCOAFn>,
              "the contract's type");
static_assert(std::is_same_v<decltype(&GetOAuth2Header), FeatGetOAuth2HeaderFn>,
              "the contract's type");
static_assert(std::is_same_v<decltype(&RefreshOAuth2Header), FeatRefreshOAuth2HeaderFn>,
              "the contract's type");
static_assert(std::is_same_v<decltype(&PromptUserToLogin), FeatPromptUserToLoginFn>,
              "the contract's type");
static_assert(
    std::is_same_v<decltype(&GetInternetConnectedStateBridge), FeatGetInternetConnectedStateFn>,
    "the contract's type");
