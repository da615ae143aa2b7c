// The REST client of the maker's HTTPS web services, exported for the host's other modules: it
// builds a request's URL from a base URL and a path, refuses any URL that is not https on the
// service domain (no request leaves for it), adds the standard header lines (a new transaction
// id, the host's major version) and, for the EWS service, the API key from the host's token
// store, and hands the request to the features bridge. It never retries.
#pragma once

#include <cstdint>
#include <string>

#include "host/utilcore/tstring.h"
#include "host/win.h"

struct RestRequest {
  Util::TString body;
  // Header lines "Name: value", each ended by "\n" (as getStandardRequestHeader makes them).
  Util::TString headers;
  Util::TString method = "GET";
};

struct RestResponse {
  bool success = false;
  Util::TString body;
};

class LX_EXPORT RestClient {
 public:
  RestClient(const Util::TString& baseUrl, const Util::TString& loggerPrefix, int32_t timeout);
  RestClient(const RestClient& other) = default;
  RestClient& operator=(const RestClient& other) = default;
  ~RestClient() = default;

  // One request of the path below the base URL. Fails at once, sending nothing, once the
  // client is invalid, and for a URL that is refused.
  RestResponse makeCall(const Util::TString& path, const RestRequest& request);
  // The base URL and the path joined as they stand, when that is an https URL of the service
  // domain; "" otherwise. A URL that does not parse also makes the client invalid.
  virtual Util::TString getUrl(const Util::TString& path);
  // The transaction-id line, the version line ("lx-major: N"), then the caller's own lines.
  virtual Util::TString getStandardRequestHeader(const Util::TString& extra);
  // "brenvo_tid: " and a new GUID without its braces; no line end.
  Util::TString getTidHeader();
  // False when the URL does not parse; otherwise true, with result set to the canonical URL
  // when it is https on the service domain and left as it was when not.
  bool canonicalizeAndValidateUrl(const Util::TString& url, Util::TString& result);
  void errorLog(const Util::TString& text);
  void trackingLog(const Util::TString& text);

  const Util::TString& getBaseUrl() const { return m_baseUrl; }
  void setBaseUrl(const Util::TString& url) { m_baseUrl = url; }
  const Util::TString& getLoggerPrefix() const { return m_loggerPrefix; }
  void setLoggerPrefix(const Util::TString& prefix) { m_loggerPrefix = prefix; }
  int32_t getTimeOut() const { return m_timeout; }
  void setTimeout(int32_t timeout) { m_timeout = timeout; }
  bool isInvalid() const { return m_invalid; }

 protected:
  void setInvalid() { m_invalid = true; }

 private:
  Util::TString m_baseUrl;
  Util::TString m_loggerPrefix;
  int32_t m_timeout;
  bool m_invalid = false;
};

// The client of the EWS service: its base URL from the settings ([EWS] "EWSEndPointURL" of the
// data INI or the remote configuration), a time-out of 100 seconds, and the API key as the
// URL's query.
class LX_EXPORT EWSRestClient : public RestClient {
 public:
  explicit EWSRestClient(const Util::TString& loggerPrefix = "LXDTEWSRestClient::");
  // base URL + path + the key as the query (after "&" when the path has a query of its own);
  // "" and the client invalid when there is no key.
  Util::TString getUrl(const Util::TString& path) override;
  Util::TString getEWSUrl();
  // "brenvo_apikey=<key>": the pre-production key of the token store when [EWS]
  // "UseProdAPIKey" is "0", else the second word of the token store's "PayrollService" token.
  bool getAPIKeyFromAuthTokenStore(Util::TString& key);
};

class LX_EXPORT EncryptionHelper {
 public:
  // The data joined with the EWS service's time stamp, enciphered by the host for usage data;
  // "" when the time stamp or the cipher fails.
  static Util::TString encrypt(const Util::TString& data, const Util::TString& loggerPrefix);
};

// The folder the features bridge is loaded from (the module's own by default). Setting it lets
// go of a bridge loaded before.
void SetFeatBridgeFolder(const std::string& folder);
// The features bridge's absolute path, for the callers that load it for one call; "" when its
// folder is not known.
std::string FeatBridgePath();

// The features bridge loaded for one call and let go with the object, on every way out.
class FeatBridgeForCall {
 public:
  FeatBridgeForCall();
  ~FeatBridgeForCall() { Release(); }
  FeatBridgeForCall(const FeatBridgeForCall&) = delete;
  FeatBridgeForCall& operator=(const FeatBridgeForCall&) = delete;
  bool Loaded() const { return m_handle != nullptr; }
  // The export of that name as a function of type Fn; null when the bridge lacks it.
  template <class Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(Entry(name));
  }
  void Release();

 private:
  void* Entry(const char* name) const;
  void* m_handle = nullptr;
};
