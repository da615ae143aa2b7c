// The libcurl calls the host makes, through a table filled when the first request or address
// check needs them: curl and what it pulls in are loaded only by a run that goes online. So
// are the two libssl calls that put a request's roots into curl's TLS context.
#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <string>

namespace OlNet {

struct CurlCalls {
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_nextheader) easy_nextheader = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::SSL_CTX_ctrl) ssl_ctx_ctrl = nullptr;
  decltype(&::SSL_CTX_get_cert_store) ssl_ctx_get_cert_store = nullptr;
};

// libcurl's calls, loaded and globally set up once; null when it cannot be loaded, and why
// (for the log) into why when given.
const CurlCalls* Curl(std::string* why = nullptr);

}  // namespace OlNet
