// The engine's HTTPS request through libcurl: one handle per exchange, peer and host
// verification always on, and the request's roots put into the TLS context as curl makes it.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/olengine/net.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"

#include "olengine/net/curl_calls.h"
#include "olengine/net/net_address.h"
#include "olengine/net/trust_anchors.h"

namespace {

// Sends one request and turns whatever happens into an OENetResult. Send gathers the request's
// roots and timeouts and hands them to an Exchange, whose Run checks the address, builds the curl
// handle, performs the transfer and classifies the outcome. Transfer is the state shared with
// curl's callbacks: they fill the body and set flags, and Classify reads those flags before it
// looks at curl's own code. Send logs each outcome once, including a request that failed before it
// was sent.
constexpr int32_t kMaxTimeoutSeconds = 3600;
// Goes into CURLOPT_NOPROXY, so requests to this machine go direct even when the environment names
// a proxy.
constexpr const char* kLoopbackHosts = "127.0.0.1,localhost,::1";

// Handles are only ever made once curl is loaded.
struct EasyDeleter {
  void operator()(CURL* curl) const { OlNet::Curl()->easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { OlNet::Curl()->slist_free_all(list); }
};

// A timeout in milliseconds: the request's own, else the INI's in seconds, else the default.
int32_t TimeoutMs(int32_t own, const char* key, int32_t defaultSeconds) {
  // The request's own value is taken as it is. Only the INI's is corrected: 0 or less falls back
  // to the default, and 7200 is cut to 3600, which gives 3,600,000 ms.
  if (own > 0) return own;
  int32_t seconds =
      _UtilGetPrivateProfileInt("Online", key, defaultSeconds, GetLXDataIniFileName());
  if (seconds <= 0) seconds = defaultSeconds;
  if (seconds > kMaxTimeoutSeconds) seconds = kMaxTimeoutSeconds;
  return seconds * 1000;
}

// What curl's callbacks share with the exchange. They are called from C, so nothing may
// escape them: a throwing caller's callback stops the exchange instead.
struct Transfer {
  // Borrowed from the exchange. Run sets it before the transfer starts, because SslContextProc
  // uses it without a check.
  const OlNet::TrustAnchors* anchors = nullptr;
  std::string body;
  OENetProgressProc progress = nullptr;
  void* progressContext = nullptr;
  OENetAbortProc abort = nullptr;
  void* abortContext = nullptr;
  // No real count is -1, so the first progress call gets through even at 0 of 0 bytes.
  curl_off_t lastReceived = -1;
  curl_off_t lastTotal = -1;
  bool aborted = false;
  bool tooLarge = false;
  bool failed = false;
};

// curl delivers the body in pieces and stops when the returned count differs from the one it
// passed. The limit is tested before the append, so the body never grows beyond
// kOENetMaxResponseSize.
size_t WriteProc(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > kOENetMaxResponseSize) {
    t->tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  try {
    t->body.append(data, n);
  } catch (const std::exception&) {
    t->failed = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

// curl calls this often, even when no data moves. Progress is passed on only when a number
// changed, but the abort callback is asked each time, so the user can also stop a server that
// stays silent.
int ProgressProc(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t /*upTotal*/,
                 curl_off_t /*upNow*/) {
  auto* t = static_cast<Transfer*>(user);
  try {
    if (t->progress && (downNow != t->lastReceived || downTotal != t->lastTotal)) {
      t->lastReceived = downNow;
      t->lastTotal = downTotal;
      t->progress(t->progressContext, static_cast<uint64_t>(downNow),
                  static_cast<uint64_t>(downTotal));
    }
    if (t->abort && t->abort(t->abortContext) != 0) {
      t->aborted = true;
      return 1;
    }
  } catch (...) {
    // Marked as a failure, so that Classify does not report a throwing callback as the user's
    // abort.
    t->failed = true;
    return 1;
  }
  return 0;
}

// curl calls this with the new TLS context before the handshake, the moment at which the roots can
// still take part in verification.
CURLcode SslContextProc(CURL* /*curl*/, void* context, void* user) {
  static_cast<const Transfer*>(user)->anchors->Install(static_cast<SSL_CTX*>(context));
  return CURLE_OK;
}

OENetError Classify(CURLcode code, long verifyResult, const Transfer& t) {
  // The flags go first because curl's codes are too coarse here. A stopped write would fall to the
  // default and read as a connection failure, and a throwing callback would look like an abort.
  if (t.failed) return OENetError::kSetup;
  if (t.aborted) return OENetError::kAborted;
  if (t.tooLarge) return OENetError::kTooLarge;
  switch (code) {
    case CURLE_OK:
      return OENetError::kOk;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return OENetError::kBadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return OENetError::kResolve;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return OENetError::kNotTrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
      // A handshake that failed over the server's certificate is a trust failure.
      return verifyResult != X509_V_OK ? OENetError::kNotTrusted : OENetError::kHandshake;
    case CURLE_OPERATION_TIMEDOUT:
      return OENetError::kTimeout;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return OENetError::kCutShort;
    case CURLE_ABORTED_BY_CALLBACK:
      return OENetError::kAborted;
    // curl's own size limit, which can stop a transfer on its announced length, is reported like
    // the one in WriteProc.
    case CURLE_FILESIZE_EXCEEDED:
      return OENetError::kTooLarge;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
      return OENetError::kSetup;
    default:
      return OENetError::kConnect;
  }
}

// The status matters only for kHttpStatus: 302 adds the note about redirects, 500 gives just the
// number.
std::string TextOf(OENetError error, int32_t status) {
  switch (error) {
    case OENetError::kOk:
      return {};
    case OENetError::kBadAddress:
      return "only https server addresses are allowed";
    case OENetError::kSetup:
      return "the request could not be prepared";
    case OENetError::kResolve:
      return "the server's name could not be resolved";
    case OENetError::kConnect:
      return "could not connect to the server";
    case OENetError::kNotTrusted:
      return "the server's certificate is not trusted";
    case OENetError::kHandshake:
      return "the secure connection to the server could not be made";
    case OENetError::kTimeout:
      return "the server did not answer in time";
    case OENetError::kCutShort:
      return "the connection closed before the response was complete";
    case OENetError::kTooLarge:
      return "the server's answer is too large";
    case OENetError::kHttpStatus:
      if (status >= 300 && status < 400)
        return "the server answered with HTTP status " + std::to_string(status) +
               " (a redirect, which is not followed)";
      return "the server answered with HTTP status " + std::to_string(status);
    case OENetError::kAborted:
      return "aborted by the user";
  }
  return "the exchange failed";
}

// What the verification of the server's certificate found, in words for the user. curl's own
// check of the name leaves no verification error behind (or the unspecified one).
std::string WhyNotTrusted(long verifyResult) {
  switch (verifyResult) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return ": no root certificate the session trusts vouches for it";
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return ": it is not made out to the server's name";
    // For other findings, such as an expired certificate, nothing is added here; Run appends
    // curl's own message when there is one.
    default:
      return "";
  }
}

// The method the request is sent with.
std::string MethodOf(const OENetRequest& request) {
  // An empty method means POST, and both the request and its log line rely on this.
  return request.GetMethod().empty() ? std::string("POST") : request.GetMethod();
}

void LogOutcome(const OENetRequest& request, const OENetResult& r) {
  // The address without its query: a query may carry a service's key.
  std::string where = MethodOf(request) + " " + OlNet::LogAddress(request.GetURL());
  if (r.Succeeded()) {
    Util::GetOps().Log(Util::kLevelInfo, Util::kEventFlow, LX_HERE,
                       "OFXNet: " + where + ": HTTP " + std::to_string(r.httpStatus) + ", " +
                           std::to_string(r.bytesReceived) + " bytes in " +
                           std::to_string(r.milliseconds) + " ms");
  } else {
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       "OFXNet: " + where + " failed: " + r.errorText);
  }
}

// Good for a single Run, since neither the transfer state nor the result is reset. It keeps
// references to the request and the anchors, so both must outlive it.
class Exchange {
 public:
  Exchange(const OENetRequest& request, OlNet::TrustAnchors& anchors)
      : m_request(request), m_anchors(anchors) {}
  void SetCallbacks(OENetProgressProc progress, void* progressContext, OENetAbortProc abort,
                    void* abortContext) {
    m_transfer.progress = progress;
    m_transfer.progressContext = progressContext;
    m_transfer.abort = abort;
    m_transfer.abortContext = abortContext;
  }
  OENetResult Run(int32_t connectMs, int32_t totalMs);

 private:
  // Drops the body, so a failed exchange never hands on a partial answer. Status, byte counts and
  // headers already collected stay in the result.
  OENetResult Fail(OENetError error, const std::string& text) {
    m_result.error = error;
    m_result.errorText = text;
    m_result.body.clear();
    return m_result;
  }
  bool Prepare(CURL* curl, curl_slist* headers, int32_t connectMs, int32_t totalMs);

  const OENetRequest& m_request;
  OlNet::TrustAnchors& m_anchors;
  Transfer m_transfer;
  OENetResult m_result;
  std::string m_method;
  // curl writes its message here during the transfer, so the buffer must live as long as the
  // handle. As a member it outlives the handle, which is local to Run.
  char m_curlError[CURL_ERROR_SIZE] = {};
};

// Returns false if curl refused any option, and Run then sends nothing. A refused verification
// option therefore cannot go unnoticed.
bool Exchange::Prepare(CURL* curl, curl_slist* headers, int32_t connectMs, int32_t totalMs) {
  bool ok = true;
  const OlNet::CurlCalls* calls = OlNet::Curl();
  // easy_setopt is variadic and converts nothing, so each value must already have the type curl
  // expects. That is why the calls below write 0L and cast to long or curl_off_t.
  auto set = [&](CURLoption option, auto value) {
    ok = calls->easy_setopt(curl, option, value) == CURLE_OK && ok;
  };
  set(CURLOPT_ERRORBUFFER, m_curlError);
  set(CURLOPT_URL, m_request.GetURL().c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_MAXREDIRS, 0L);
  set(CURLOPT_NOPROXY, kLoopbackHosts);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  m_method = MethodOf(m_request);  // curl keeps the pointer until the exchange ends
  const std::string& method = m_method;
  // GET and HEAD send no body. For the others curl does not copy the body it is given, so the
  // request must stay unchanged until the exchange ends.
  if (method == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, m_request.GetBody().data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.GetBody().size()));
    // A method such as PUT is sent like a POST, with its body, and only the name in the request
    // line changes.
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  set(CURLOPT_HTTPHEADER, headers);
  set(CURLOPT_USERAGENT, "Lorvanix");
  // Verification is not a setting: these hold for every request.
  set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  // curl loads no roots of its own; the request's roots are all there is.
  set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
  set(CURLOPT_SSL_CTX_FUNCTION, &SslContextProc);
  set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&m_transfer));
  set(CURLOPT_WRITEFUNCTION, &WriteProc);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&m_transfer));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &ProgressProc);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&m_transfer));
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kOENetMaxResponseSize));
  return ok;
}

// Each early return leaves through Fail. The handle and the header list free themselves, so no
// path needs cleanup of its own once they are owned.
OENetResult Exchange::Run(int32_t connectMs, int32_t totalMs) {
  std::string why;
  if (!OlNet::CheckHttpsAddress(m_request.GetURL(), &why))
    return Fail(OENetError::kBadAddress, why);

  std::string missing;
  const OlNet::CurlCalls* calls = OlNet::Curl(&missing);
  if (!calls) return Fail(OENetError::kSetup, TextOf(OENetError::kSetup, 0) + " (" + missing + ")");
  std::unique_ptr<CURL, EasyDeleter> curl(calls->easy_init());
  if (!curl) return Fail(OENetError::kSetup, TextOf(OENetError::kSetup, 0));

  // A custom method is put into the request line as it is, so a blank or line break in it could
  // alter the request. "PUT" passes, "PUT /x" is refused.
  for (char c : MethodOf(m_request))
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return Fail(OENetError::kSetup, "the request's method is not a method name");
  // The request's own header lines replace both defaults and are not merged with them. A request
  // that sets only Accept goes without this Content-Type.
  std::vector<std::string> lines = m_request.HasHeaderLines()
                                       ? m_request.GetHeaderLines()
                                       : std::vector<std::string>{"Content-Type: application/x-ofx",
                                                                  "Accept: application/x-ofx, */*"};
  // A header name without a value tells curl to leave that header out. Otherwise it may send
  // "Expect: 100-continue" with larger bodies and wait for the server's go-ahead.
  lines.emplace_back("Expect:");
  curl_slist* list = nullptr;
  for (const std::string& header : lines) {
    // On failure the append returns null and leaves the old list alone, so the result goes into a
    // second variable and the old list can still be freed.
    curl_slist* grown = calls->slist_append(list, header.c_str());
    if (!grown) {
      calls->slist_free_all(list);
      return Fail(OENetError::kSetup, TextOf(OENetError::kSetup, 0));
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(list);

  m_transfer.anchors = &m_anchors;
  if (!Prepare(curl.get(), headers.get(), connectMs, totalMs))
    return Fail(OENetError::kSetup, TextOf(OENetError::kSetup, 0));

  // The steady clock does not jump when the system time is changed.
  auto start = std::chrono::steady_clock::now();
  CURLcode code = calls->easy_perform(curl.get());
  // Empties OpenSSL's error queue for this thread, so that leftovers of this exchange are not
  // taken for errors of a later OpenSSL call.
  ERR_clear_error();
  m_result.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();

  long status = 0;
  long verifyResult = X509_V_OK;
  char* contentType = nullptr;
  curl_off_t sent = 0;
  curl_off_t received = 0;
  // These are read for failed exchanges too, so the result can carry a status and byte counts
  // alongside its error. A value curl cannot supply keeps its initial one.
  calls->easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  calls->easy_getinfo(curl.get(), CURLINFO_SSL_VERIFYRESULT, &verifyResult);
  calls->easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &contentType);
  calls->easy_getinfo(curl.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
  calls->easy_getinfo(curl.get(), CURLINFO_SIZE_DOWNLOAD_T, &received);
  m_result.httpStatus = static_cast<int32_t>(status);
  // The text belongs to the curl handle and goes when Run returns, so it is copied here.
  m_result.contentType = contentType ? contentType : "";
  m_result.bytesSent = static_cast<uint64_t>(sent);
  m_result.bytesReceived = static_cast<uint64_t>(received);
  // Passing the previous header asks for the next one, and null starts the walk. The -1 selects
  // the last response, in case the exchange had several.
  for (curl_header* h = nullptr;
       (h = calls->easy_nextheader(curl.get(), CURLH_HEADER, -1, h)) != nullptr;)
    m_result.headers.emplace_back(h->name ? h->name : "", h->value ? h->value : "");

  OENetError error = Classify(code, verifyResult, m_transfer);
  if (error != OENetError::kOk) {
    std::string text = TextOf(error, 0);
    if (error == OENetError::kNotTrusted) text += WhyNotTrusted(verifyResult);
    // Aborts and oversized answers are stopped on this side, and curl's message would add nothing
    // useful to the text. Other errors get it in brackets behind the general sentence.
    bool detailed = error != OENetError::kAborted && error != OENetError::kTooLarge;
    if (detailed && m_curlError[0]) text += std::string(" (") + m_curlError + ")";
    return Fail(error, text);
  }
  // From here on the exchange itself succeeded. An answer outside 200 to 299 becomes kHttpStatus
  // but keeps its body, unlike the failures that go through Fail.
  m_result.body = std::move(m_transfer.body);
  if (status < 200 || status >= 300) {
    m_result.error = OENetError::kHttpStatus;
    m_result.errorText = TextOf(OENetError::kHttpStatus, m_result.httpStatus);
  }
  return m_result;
}

}  // namespace

OENetResult VFNNetRequest::Send() {
  OENetResult result;
  try {
    // Built anew for each call from this request's roots, so no trust carries over between
    // requests. Declared before the exchange, which refers to it.
    OlNet::TrustAnchors anchors;
    for (const Root& root : m_roots)
      anchors.Add(OlNet::ParseCertificate(root.der.data(), root.der.size()));
    Exchange exchange(*this, anchors);
    exchange.SetCallbacks(m_progress, m_progressContext, m_abort, m_abortContext);
    int32_t connectMs =
        TimeoutMs(m_connectTimeoutMs, "ConnectTimeout", kOENetDefaultConnectTimeout);
    int32_t totalMs = TimeoutMs(m_timeoutMs, "Timeout", kOENetDefaultTimeout);
    result = exchange.Run(connectMs, totalMs);
  } catch (const std::exception& e) {
    // The caller gets a fresh result with a general text; the exception's own words go to the log
    // only.
    result = OENetResult();
    result.error = OENetError::kSetup;
    result.errorText = "the request could not be prepared";
    Util::GetOps().Log(Util::kLevelError, Util::kEventDiagnostic, LX_HERE,
                       std::string("OFXNet: error in Send: ") + e.what());
  }
  // Stands after the catch, so a request that failed with an exception gets its outcome line as
  // well.
  LogOutcome(*this, result);
  return result;
}
