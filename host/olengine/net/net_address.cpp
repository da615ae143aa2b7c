// Address checks through libcurl's own URL parser, so what is checked is what curl connects to.
#include "olengine/net/net_address.h"

#include <memory>

#include "olengine/net/curl_calls.h"

namespace OlNet {
namespace {

// A parsed address is only ever made once curl is loaded.
struct UrlDeleter {
  void operator()(CURLU* url) const { Curl()->url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// One part of a parsed address; empty when it has none.
std::string Part(CURLU* url, CURLUPart part) {
  const CurlCalls* curl = Curl();
  char* text = nullptr;
  if (curl->url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string out = text;
  curl->free(text);
  return out;
}

// The address parsed, or null when curl cannot read it (or cannot be loaded). Only addresses
// with a scheme count, so that "bank.example/ofx" is not taken for an https address by guessing.
UrlHandle Parse(const std::string& text) {
  const CurlCalls* curl = Curl();
  if (!curl || text.empty()) return nullptr;
  UrlHandle url(curl->url());
  if (!url) return nullptr;
  if (curl->url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return nullptr;
  return url;
}

}  // namespace

bool CheckHttpsAddress(const std::string& url, std::string* why) {
  auto refuse = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  std::string missing;
  if (!Curl(&missing)) {
    if (why) *why = "the server address cannot be checked without libcurl (" + missing + ")";
    return false;
  }
  UrlHandle parsed = Parse(url);
  if (!parsed) return refuse("the server address is not a valid address");
  if (Part(parsed.get(), CURLUPART_SCHEME) != "https")
    return refuse("only https server addresses are allowed");
  if (Part(parsed.get(), CURLUPART_HOST).empty())
    return refuse("the server address names no server");
  return true;
}

std::string LogAddress(const std::string& url) {
  UrlHandle parsed = Parse(url);
  if (!parsed) return "(unreadable address)";
  std::string out =
      Part(parsed.get(), CURLUPART_SCHEME) + "://" + Part(parsed.get(), CURLUPART_HOST);
  std::string port = Part(parsed.get(), CURLUPART_PORT);
  if (!port.empty()) out += ":" + port;
  std::string path = Part(parsed.get(), CURLUPART_PATH);
  return out + (path.empty() ? "/" : path);
}

}  // namespace OlNet
