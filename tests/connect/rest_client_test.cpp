// The REST client against a loopback HTTPS server that records every connection: URLs joined
// as they stand and sent only when https on the service domain (the test installation's
// "localhost"), every refused or unparsable URL sending nothing; the standard headers and the
// API key as the query; the bridge's own refusals; and the time stamp the usage cipher takes.
#include "connect/rest_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/utilcore/ini.h"
#include "hostenv/log_capture.h"

#include "support/module_fixture.h"
#include "support/ofx_server.h"

namespace {

using LxTest::OfxServer;

// Points the client's settings at the loopback server: its CA as the trusted root and "localhost"
// as the service domain. Tests compare the server's connection and request counts before and after
// a call to tell a URL or header that was refused from one that was sent.
class RestClientTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    LxTest::SetTestMode(true);  // a test installation may name its own service domain
    RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
    // SetData asks for the ini file name at each call, so these settings, written after the
    // restart, land in the file that is in use from then on.
    SetData("WebServices", "TrustedRootsFile", server_.CaFile());
    SetData("EWS", "ServiceDomain", "localhost");
    SetFeatBridgeFolder(LX_LIB_DIR);
    server_.SetAnswer("/svc/echo", 200, "application/json", "{\"ok\":true}");
    server_.SetAnswer("/svc/fail", 500, "text/plain", "oops");
    server_.SetAnswer("/EWS/v2/timestamp", 200, "text/plain", "1767225600");
  }

  void TearDown() override {
    // One test points the bridge folder at a place that does not exist. Putting it back here
    // covers that test even if it ends early.
    SetFeatBridgeFolder(LX_LIB_DIR);
    ModuleFixture::TearDown();
  }

  static void SetData(const char* section, const char* key, const std::string& value) {
    _UtilWritePrivateProfileString(section, key, value.c_str(), GetLXDataIniFileName());
  }

  // Built at each call because the port is known only from the running server.
  std::string Local(const std::string& rest = "") const {
    return "https://localhost:" + std::to_string(server_.Port()) + rest;
  }
  std::string Port() const { return std::to_string(server_.Port()); }

  // A plain client whose base URL is empty: the path is the whole URL.
  static RestClient Plain() { return RestClient(Util::TString(), "RestTest::", 30); }

  // Takes the captured lines out of the log as it looks, so a second call sees only what was
  // logged in between. Ask for one text per stretch of log.
  static bool AnyLogLineHolds(const std::string& text) {
    for (const Host::LogLine& line : Host::TakeLogLines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  OfxServer server_;
};

TEST_F(RestClientTest, OnlyHttpsUrlsOfTheServiceDomainAreSent) {
  struct Case {
    std::string url;
    // A refused URL can be parsed but has the wrong scheme or host, and the client stays usable.
    // An invalid one cannot be parsed and marks the client itself as invalid. Neither reaches the
    // server.
    enum { kSent, kRefused, kInvalid } outcome;
    std::string pathReached;  // as the server received it
  };
  const std::string p = Port();
  const Case kCases[] = {
      {Local("/svc/echo"), Case::kSent, "/svc/echo"},
      {"HTTPS://localhost:" + p + "/svc/echo", Case::kSent, "/svc/echo"},
      {"https://LocalHost:" + p + "/svc/echo", Case::kSent, "/svc/echo"},
      {Local("/svc/echo?q=a b"), Case::kSent, "/svc/echo?q=a%20b"},  // blanks are encoded
      {"http://localhost:" + p + "/svc/echo", Case::kRefused, ""},
      {"https://127.0.0.1:" + p + "/svc/echo", Case::kRefused, ""},  // another host, reachable
      {"https://localhost@127.0.0.1:" + p + "/svc/echo", Case::kRefused, ""},  // the host is last
      {"https://user:pw@127.0.0.1:" + p + "/svc/echo", Case::kRefused, ""},
      {"https://localhost.127.0.0.1.nip.example:" + p + "/", Case::kRefused, ""},
      {"https://evillocalhost:" + p + "/svc/echo", Case::kRefused, ""},  // no label boundary
      {"ftp://localhost:" + p + "/svc/echo", Case::kRefused, ""},
      {"https://127.0.0.1:" + p + "\\@localhost/svc/echo", Case::kInvalid, ""},
      {"https://a@b@localhost:" + p + "/svc/echo", Case::kInvalid, ""},
      {"https://" + std::string(257, 'a') + ".localhost/", Case::kInvalid, ""},
      {"https://localhost:" + p + "/svc/echo\r\nX-Injected: 1", Case::kInvalid, ""},
      {"https://localhost:99999/svc/echo", Case::kInvalid, ""},
      {"localhost:" + p + "/svc/echo", Case::kInvalid, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    // A new client for each row: an invalid URL spoils a client for good, and the rows after it
    // would fail for the wrong reason.
    RestClient client = Plain();
    // The server's counts run on from row to row, so each row is measured against its own starting
    // point.
    size_t before = server_.ConnectionCount();
    size_t requests = server_.RequestCount();
    RestResponse response = client.makeCall(c.url.c_str(), RestRequest());
    EXPECT_EQ(response.success, c.outcome == Case::kSent);
    EXPECT_EQ(client.isInvalid(), c.outcome == Case::kInvalid);
    if (c.outcome != Case::kSent) {
      // Connections are compared rather than requests, since a connection opened and then given up
      // would already be too much.
      EXPECT_EQ(server_.ConnectionCount(), before);  // nothing left for the server
      EXPECT_EQ(response.body, Util::TString(""));
      continue;
    }
    ASSERT_EQ(server_.RequestCount(), requests + 1);
    EXPECT_EQ(server_.Requests().back().path, c.pathReached);
    EXPECT_EQ(response.body, Util::TString("{\"ok\":true}"));
  }
}

TEST_F(RestClientTest, InvalidClientStaysInvalidAndJoinsAsTheyStand) {
  RestClient broken(Util::TString(("https://a@b@localhost:" + Port()).c_str()), "RestTest::", 30);
  // Joining is what discovers the bad base URL: getUrl answers an empty text and the client is
  // invalid from then on.
  EXPECT_EQ(broken.getUrl("/svc/echo"), Util::TString(""));
  EXPECT_TRUE(broken.isInvalid());
  broken.setBaseUrl(Local().c_str());  // a good URL now: the client stays invalid
  EXPECT_FALSE(broken.makeCall("/svc/echo", RestRequest()).success);
  EXPECT_EQ(server_.ConnectionCount(), 0u);

  // No separator is added: the path is put after the base as it stands.
  RestClient joined(Util::TString(Local("/svc").c_str()), "RestTest::", 30);
  // With the base ending in "/svc", "echo" gives "/svcecho" and "/echo" gives "/svc/echo". The
  // caller has to bring the slash.
  EXPECT_EQ(joined.getUrl("echo"), Util::TString(Local("/svcecho").c_str()));
  EXPECT_EQ(joined.getUrl("/echo"), Util::TString(Local("/svc/echo").c_str()));
  EXPECT_TRUE(joined.makeCall("/echo", RestRequest()).success);
}

TEST_F(RestClientTest, RequestCarriesTheStandardHeadersAndTheBody) {
  RestClient client = Plain();
  RestRequest request;
  request.method = "POST";
  request.body = "{\"amount\":12}";
  // Headers travel as one text with a line break after each. The caller's own line goes in as the
  // argument and comes back together with the standard ones.
  request.headers = client.getStandardRequestHeader("Content-Type: application/json\n");
  ASSERT_TRUE(client.makeCall(Local("/svc/echo").c_str(), request).success);
  ASSERT_EQ(server_.RequestCount(), 1u);
  const OfxServer::Request got = server_.Requests().back();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, "{\"amount\":12}");
  EXPECT_EQ(got.contentType, "application/json");
  EXPECT_EQ(got.Header("lx-major"), "34");
  std::string tid = got.Header("brenvo_tid");
  // A GUID as text has 32 hex digits and 4 hyphens, 36 characters; with its braces it would be 38.
  EXPECT_EQ(tid.size(), 36u) << tid;
  EXPECT_EQ(tid.find_first_of("{}"), std::string::npos);

  EXPECT_NE(client.getTidHeader(), client.getTidHeader());  // a new id each time
  std::string bare = client.getStandardRequestHeader("").c_str();
  // "lx-major: 34" and its line break are 13 characters, so this compares the end of the text:
  // with an empty argument nothing follows the last standard header.
  EXPECT_EQ(bare.substr(bare.size() - 13), "lx-major: 34\n");
}

TEST_F(RestClientTest, FailuresComeBackWithTheBodyAndRefusedHeadersSendNothing) {
  RestClient client = Plain();
  RestResponse failed = client.makeCall(Local("/svc/fail").c_str(), RestRequest());
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.body, Util::TString("oops"));
  EXPECT_TRUE(AnyLogLineHolds("RestTest:: Call to url failed: httpStatusCode=500"));

  // Counted here and not at the start, because the call to /svc/fail did connect.
  size_t before = server_.ConnectionCount();
  // In turn: a line break inside a value that would smuggle in a second header, a Host header, a
  // line that is no header at all, and a Content-Length that the caller may not set.
  for (const char* headers : {"X-Test: a\r\nHost: evil.test\n", "Host: evil.test\n",
                              "no colon here\n", "Content-Length: 5\n"}) {
    SCOPED_TRACE(headers);
    RestRequest request;
    request.headers = headers;
    EXPECT_FALSE(client.makeCall(Local("/svc/echo").c_str(), request).success);
  }
  EXPECT_EQ(server_.ConnectionCount(), before);

  // The client and URL are the ones that worked before, so the failure comes from the bridge
  // folder alone.
  SetFeatBridgeFolder(dir_.File("nowhere"));
  RestResponse noBridge = client.makeCall(Local("/svc/echo").c_str(), RestRequest());
  EXPECT_FALSE(noBridge.success);
  EXPECT_EQ(server_.ConnectionCount(), before);
}

TEST_F(RestClientTest, EwsClientSendsTheKeyAsTheQuery) {
  SetData("EWS", "EWSEndPointURL", Local());
  // The blanks around and between the two words are on purpose: the token is split into words and
  // the second one becomes the query.
  ASSERT_TRUE(SimpleAuthTokenStore::GetInstance().SetSimpleAuthToken(
      "PayrollService", "  Basic   brenvo_apikey=Key123  "));
  EWSRestClient client;
  EXPECT_EQ(client.getTimeOut(), 100);
  EXPECT_EQ(client.getBaseUrl(), Util::TString(Local().c_str()));
  ASSERT_TRUE(client.makeCall("/EWS/v2/timestamp", RestRequest()).success);
  ASSERT_TRUE(client.makeCall("/EWS/v2/timestamp?zone=utc", RestRequest()).success);
  std::vector<OfxServer::Request> got = server_.Requests();
  ASSERT_EQ(got.size(), 2u);
  // The key is joined with "?" when the path has no query yet and with "&" when it has one, as the
  // next check shows.
  EXPECT_EQ(got[0].path, "/EWS/v2/timestamp?brenvo_apikey=Key123");
  EXPECT_EQ(got[1].path, "/EWS/v2/timestamp?zone=utc&brenvo_apikey=Key123");
  EXPECT_FALSE(AnyLogLineHolds("Key123"));  // no log line holds the key

  // With this setting at 0 the key comes from the other token name. That token is the bare key,
  // and "brenvo_apikey=" is put in front of it by the client.
  SetData("EWS", "UseProdAPIKey", "0");
  ASSERT_TRUE(SimpleAuthTokenStore::GetInstance().SetSimpleAuthToken(
      "PayrollServicePreProduction", "PreProdKey0123456789012345678901234567890"));
  EWSRestClient preProduction;
  ASSERT_TRUE(preProduction.makeCall("/EWS/v2/timestamp", RestRequest()).success);
  EXPECT_EQ(server_.Requests().back().path,
            "/EWS/v2/timestamp?brenvo_apikey=PreProdKey0123456789012345678901234567890");
}

TEST_F(RestClientTest, EwsClientWithoutAKeySendsNothing) {
  SetData("EWS", "EWSEndPointURL", Local());
  struct Case {
    const char* token;  // nullptr: none stored
    const char* logged;
  };
  // Exactly two words are accepted, so one word and three words fail with the same message.
  const Case kCases[] = {
      {nullptr, "GetApiKeyFromTokenStore: Unable to fetch simple auth token from token store."},
      {"OneWord", "GetApiKeyFromTokenStore: Unable to tokenize api key"},
      {"three words here", "GetApiKeyFromTokenStore: Unable to tokenize api key"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.token ? c.token : "(none)");
    // The store is shared, so each row overwrites the token that the row before it left.
    SimpleAuthTokenStore::GetInstance().SetSimpleAuthToken("PayrollService",
                                                           c.token ? c.token : "");
    // Drops the lines logged so far. The last two rows expect the same text, and the third could
    // otherwise pass on the second's line.
    Host::TakeLogLines();
    EWSRestClient client;
    EXPECT_FALSE(client.makeCall("/EWS/v2/timestamp", RestRequest()).success);
    EXPECT_TRUE(client.isInvalid());
    EXPECT_TRUE(AnyLogLineHolds(std::string("LXDTEWSRestClient:: ") + c.logged));
  }
  EXPECT_EQ(server_.ConnectionCount(), 0u);
}

TEST_F(RestClientTest, EncryptionJoinsTheServiceTimeStamp) {
  SetData("EWS", "EWSEndPointURL", Local());
  SimpleAuthTokenStore& tokens = SimpleAuthTokenStore::GetInstance();
  ASSERT_TRUE(tokens.SetSimpleAuthToken("PayrollService", "Basic brenvo_apikey=Key123"));
  Host::TakeLogLines();
  // The API key is stored and the time stamp can be fetched, so the missing usage key is the only
  // thing that stops this call.
  EXPECT_EQ(EncryptionHelper::encrypt("usage", "Enc::"), Util::TString(""));  // no usage key
  EXPECT_TRUE(AnyLogLineHolds("TMKV::  failed to encrypt data."));

  ASSERT_TRUE(tokens.SetSimpleAuthToken("UsageDataKey", std::string(48, 'k')));
  std::string sealed = EncryptionHelper::encrypt("usage", "Enc::").c_str();
  // rfind from position 0 can match only at the very start, so 0 means that the text begins with
  // the prefix.
  EXPECT_EQ(sealed.rfind("LXE1:", 0), 0u) << sealed;

  // The usage key is still stored and only the time stamp is now blank: encryption gives nothing
  // back rather than sealing the data without one.
  server_.SetAnswer("/EWS/v2/timestamp", 200, "text/plain", "");
  EXPECT_EQ(EncryptionHelper::encrypt("usage", "Enc::"), Util::TString(""));
}

}  // namespace
