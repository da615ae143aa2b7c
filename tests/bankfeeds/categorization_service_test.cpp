// The categorization client and categorize-all against a loopback HTTPS service that records
// every request: batches, attempts and their settings, the sign-in on every request and its
// renewal on "UNAUTHORIZED", the request document, the reply's reading (damaged replies
// included), the switches and tunings read once, and the accounts stored from the categories.
#include "bankfeeds/service/categorization_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/utilcore/ini.h"
#include "hostenv/folders.h"
#include "hostenv/log_capture.h"

#include "bankfeeds/service/advanced_bank_feeds.h"
#include "connect/rest_client.h"
#include "support/module_fixture.h"
#include "support/ofx_server.h"

namespace {

using LxTest::OfxServer;
using Pairs = CategorizationService::PairList;

constexpr const char* kPath = "/categorize/v1";

class CategorizationTest : public LxTest::ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ASSERT_TRUE(server_.Started());
    LxTest::SetTestMode(true);  // a test installation may name its own service domain
    RestartWithTestAccess(LxTest::MakeTestAccessFolder(dir_.File("module")));
    Data("WebServices", "TrustedRootsFile", server_.CaFile());
    Data("EWS", "ServiceDomain", "localhost");
    SetFeatBridgeFolder(LX_LIB_DIR);
    Service("ServiceEndpoint", "https://localhost:" + std::to_string(server_.Port()) + kPath);
    SignIn("user-1", "token-1");
    Answer(200, R"({"categorization":[{"transaction_id":"7","category":"Office"}]})");
    Host::TakeLogLines();
  }

  void TearDown() override {
    SetFeatBridgeFolder(LX_LIB_DIR);
    ModuleFixture::TearDown();
  }

  static void Data(const char* section, const char* key, const std::string& value) {
    _UtilWritePrivateProfileString(section, key, value.c_str(), GetLXDataIniFileName());
  }
  // A value of the remote configuration's [AdvancedOnlineBanking/CategorizationService].
  static void Service(const char* key, const std::string& value) {
    _UtilWritePrivateProfileString("AdvancedOnlineBanking/CategorizationService", key,
                                   value.c_str(), (Host::SettingsDir() + "/dce.ini").c_str());
  }
  static void SignIn(const std::string& user, const std::string& token) {
    SimpleAuthTokenStore& store = SimpleAuthTokenStore::GetInstance();
    store.SetSimpleAuthToken("BrenvoUserId", user);
    store.SetSimpleAuthToken("BrenvoAccessToken", token);
  }
  void Answer(int status, const std::string& body) {
    server_.SetAnswer(kPath, status, "application/json", body);
  }

  static std::vector<Pairs> Transactions(size_t count) {
    std::vector<Pairs> all;
    for (size_t i = 0; i < count; ++i)
      all.push_back({{"transaction_id", std::to_string(i + 1)}, {"amount", "-1.00"}});
    return all;
  }
  static CategorizationService::Result Run(std::vector<Pairs> transactions) {
    CategorizationService service;
    return service.CategorizeTransaction(std::move(transactions),
                                         {{"domain", "business"}, {"locale", "en_US"}}, {});
  }
  static bool Logged(const std::vector<Host::LogLine>& lines, const std::string& text) {
    for (const Host::LogLine& line : lines)
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  OfxServer server_;
};

TEST_F(CategorizationTest, TransactionsGoInBatchesAndTheRepliesComeBackInOrder) {
  struct Case {
    size_t transactions;
    std::vector<size_t> batches;
  };
  const Case kCases[] = {{0, {}}, {500, {500}}, {1000, {500, 500}}, {1001, {500, 500, 1}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.transactions);
    size_t before = server_.RequestCount();
    CategorizationService::Result result = Run(Transactions(c.transactions));
    std::vector<OfxServer::Request> requests = server_.Requests();
    ASSERT_EQ(requests.size() - before, c.batches.size());
    EXPECT_EQ(result.size(), c.batches.size()) << "one map per reply element, batch by batch";
    for (size_t i = 0; i < c.batches.size(); ++i) {
      nlohmann::json body = nlohmann::json::parse(requests[before + i].body);
      EXPECT_EQ(body["transactions"].size(), c.batches[i]);
    }
  }
}

TEST_F(CategorizationTest, EachRequestCarriesTheDocumentAndTheSignIn) {
  Run({{{"transaction_id", "1"}, {"description", "Say \"hi\"\nnow \\ \x01"}}});
  ASSERT_EQ(server_.RequestCount(), 1u);
  OfxServer::Request request = server_.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, R"({"context":{"domain":"business","locale":"en_US"},"transactions":[)"
                          R"({"transaction_id":"1","description":"Say \"hi\"\nnow \\ \u0001"}]})");
  EXPECT_EQ(request.Header("Authorization"), "Bearer token-1");
  EXPECT_EQ(request.Header("Content-Type"), "application/json");
  EXPECT_FALSE(request.Header("brenvo_offeringId").empty());
  EXPECT_EQ(request.Header("brenvo_appId").size(), 19u);
  EXPECT_EQ(request.Header("brenvo_tid").size(), 36u) << "a GUID without its braces";

  CategorizationService service;
  EXPECT_EQ(service.ConvertRequestObjectToJson({}, {}, {{{"a", "1"}}}, 0, 1),
            R"({"transactions":[{"a":"1"}]})");
}

TEST_F(CategorizationTest, AttemptsFollowTheRetrySetting) {
  Answer(500, "{}");
  struct Case {
    const char* setting;
    size_t attempts;
    bool settingLine;
  };
  const Case kCases[] = {{"", 3, false},   {"0", 0, false},  {"-2", 0, false},
                         {"abc", 3, true}, {"2x", 2, false}, {"99999999999", 3, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting);
    Service("MaximumRetries", c.setting);
    size_t before = server_.RequestCount();
    std::string reply, status;
    CategorizationService service;
    EXPECT_FALSE(service.SendCategorizationRequest(service.GetServiceEndpoint(), "{}", "POST", 10,
                                                   reply, status));
    EXPECT_EQ(server_.RequestCount() - before, c.attempts);
    std::vector<Host::LogLine> lines = Host::TakeLogLines();
    EXPECT_EQ(Logged(lines, "AOLB::GetMaximumRetries::Unable to fetch"), c.settingLine);
    EXPECT_TRUE(Logged(lines, "Exhausted all attempts. Aborting."));
  }
}

TEST_F(CategorizationTest, UnauthorizedRenewsTheSignInOnceItCan) {
  Answer(401, "{}");
  SimpleAuthTokenStore::GetInstance().SetSimpleAuthToken("BrenvoRenewedAccessToken", "token-2");
  std::string reply, status;
  CategorizationService service;
  EXPECT_FALSE(service.SendCategorizationRequest(service.GetServiceEndpoint(), "{}", "POST", 10,
                                                 reply, status));
  EXPECT_EQ(status, "UNAUTHORIZED");
  // The first answer renews the token; the second finds nothing to renew and stops at once.
  std::vector<OfxServer::Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer token-1");
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer token-2");
  EXPECT_NE(requests[0].Header("brenvo_tid"), requests[1].Header("brenvo_tid"));
  EXPECT_FALSE(Logged(Host::TakeLogLines(), "Exhausted all attempts"));
}

TEST_F(CategorizationTest, NothingIsSentWithoutASignInABridgeOrAServiceAddress) {
  SignIn("", "");
  EXPECT_TRUE(Run(Transactions(2)).empty());
  EXPECT_TRUE(GetOAuth2HeaderCPP().empty());
  EXPECT_TRUE(Logged(Host::TakeLogLines(), "Failed to get signed-in state"));

  SignIn("user-1", "token-1");
  SetFeatBridgeFolder(dir_.File("no-bridge-here"));
  EXPECT_TRUE(Run(Transactions(2)).empty());
  EXPECT_TRUE(Logged(Host::TakeLogLines(), "Failed to load featbridge instance"));
  EXPECT_TRUE(GetOAuth2HeaderCPP().empty());
  EXPECT_FALSE(RefreshOAuth2Header());
  SetFeatBridgeFolder(LX_LIB_DIR);
  EXPECT_EQ(server_.RequestCount(), 0u);

  // The bearer token goes to the service domain alone.
  CategorizationService service;
  for (const char* endpoint :
       {"http://localhost/categorize/v1", "https://127.0.0.1/c", "https://elsewhere.example/c"}) {
    Service("ServiceEndpoint", endpoint);
    EXPECT_EQ(service.GetServiceEndpoint(), "https://categorization.brenvo.example/categorize/v1");
  }
}

TEST_F(CategorizationTest, RepliesAreReadByNameAndDamagedOnesFailTheBatch) {
  CategorizationService service;
  CategorizationService::Result result;
  ASSERT_TRUE(service.ParseJsonResponse(
      R"({"categorization":[{"transaction_id":"1","category_id":12,"category":"Rent",)"
      R"("scheduleC_id":"a","scheduleC":"b","other":"x"},{"category":"Fees"},7]})",
      result));
  ASSERT_EQ(result.size(), 3u);
  EXPECT_EQ(result[0].size(), 5u);
  EXPECT_EQ(result[0]["category_id"], "12") << "a number comes back as its text";
  EXPECT_EQ(result[1].size(), 1u);
  EXPECT_TRUE(result[2].empty()) << "an element that is no object gives an empty map";
  for (const char* damaged : {"{\"categorization\":[{\"category\":", "<html>", "{\"other\":[]}"}) {
    SCOPED_TRACE(damaged);
    CategorizationService::Result none;
    EXPECT_FALSE(service.ParseJsonResponse(damaged, none));
    EXPECT_TRUE(Logged(Host::TakeLogLines(), "Unable to parse json response"));
  }

  // Batches of the set size, each reply read in turn.
  Service("MaximumTransactionsInOneRequest", "2");
  Answer(200, R"({"categorization":[{"category":"A"},{"category":"B"}]})");
  EXPECT_EQ(Run(Transactions(3)).size(), 4u) << "the fixed answer holds two maps a batch";
  Service("MaximumTransactionsInOneRequest", "0");  // below one: the default batch
  EXPECT_EQ(Run(Transactions(3)).size(), 2u);
}

TEST_F(CategorizationTest, AnswersAreMeasuredBeforeTheyAreRead) {
  // A member whose value is written back as JSON, nested to the given depth in all.
  auto nested = [](int depth) {
    return "{\"categorization\":[{\"category\":" + std::string(depth - 3, '[') +
           std::string(depth - 3, ']') + "}]}";
  };
  CategorizationService service;
  CategorizationService::Result result;
  ASSERT_TRUE(service.ParseJsonResponse(nested(16), result));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]["category"], std::string(13, '[') + std::string(13, ']'));
  for (const std::string& answer : {nested(17), nested(200000)}) {
    CategorizationService::Result none;
    EXPECT_FALSE(service.ParseJsonResponse(answer, none));
    EXPECT_TRUE(
        Logged(Host::TakeLogLines(), "The answer is not read: it nests deeper than 16 levels"));
  }
}

TEST_F(CategorizationTest, ASlowServiceTimesOutEachAttempt) {
  Service("MaximumRetries", "1");
  Service("ServiceTimeout", "1");
  server_.SetDelay(std::chrono::milliseconds(2500));
  EXPECT_TRUE(Run(Transactions(1)).empty());
  EXPECT_TRUE(Logged(Host::TakeLogLines(), "Error in the service call. Attempt: 1"));
}

// ---- switches and tunings -----------------------------------------------------------------------

TEST_F(CategorizationTest, SwitchesAndTuningsAreReadOnceWithTheirDefaults) {
  struct Case {
    const char* ini;     // nullptr: absent
    const char* remote;  // nullptr: absent
    uint32_t threshold;
  };
  const Case kCases[] = {{nullptr, nullptr, 14}, {"0", "30", 14},      {"-1", "30", 30},
                         {"21", "30", 21},       {nullptr, "abc", 14}, {nullptr, "12abc", 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "-") + "/" + (c.remote ? c.remote : "-"));
    ResetAdvancedBankFeedsSettingsForTest();
    Data("AdvancedOnlineBanking", "DateThresholdForPartaillyMatchedTxn", c.ini ? c.ini : "");
    _UtilWritePrivateProfileString("AdvancedOnlineBanking", "DateThresholdForPartaillyMatchedTxn",
                                   c.remote ? c.remote : nullptr,
                                   (Host::SettingsDir() + "/dce.ini").c_str());
    if (!c.ini)
      _UtilWritePrivateProfileString("AdvancedOnlineBanking", "DateThresholdForPartaillyMatchedTxn",
                                     nullptr, GetLXDataIniFileName());
    Host::TakeLogLines();
    EXPECT_EQ(GetDateThresholdForPartiallyMatched(), c.threshold);
    Data("AdvancedOnlineBanking", "DateThresholdForPartaillyMatchedTxn", "99");
    EXPECT_EQ(GetDateThresholdForPartiallyMatched(), c.threshold) << "read once";
    EXPECT_EQ(Logged(Host::TakeLogLines(), "Unable to read DCE flag"),
              c.remote && std::string(c.remote) == "abc" && !c.ini);
  }

  ResetAdvancedBankFeedsSettingsForTest();
  Data("AdvancedOnlineBanking", "FeatureEnabled", "1");
  Data("AdvancedOnlineBanking", "CategorizationEnabled", "1");
  EXPECT_TRUE(IsAdvancedOnlineBankingEnabled());
  EXPECT_TRUE(IsCategorizationEnabled());
  EXPECT_FALSE(IsLXRegisterTransactionWithResolveEnabled());
  Data("AdvancedOnlineBanking", "FeatureEnabled", "0");
  EXPECT_TRUE(IsCategorizationEnabled()) << "a change shows at the next start";
  ResetAdvancedBankFeedsSettingsForTest();
  EXPECT_FALSE(IsCategorizationEnabled());
}

// ---- categorize-all -------------------------------------------------------------------------

TEST_F(CategorizationTest, CategorizeAllStoresTheProposedAccountsOrNothing) {
  CAccnt bank;
  bank.SetName("Checking");
  bank.SetType(kAccntTypeBank);
  ASSERT_TRUE(bank.Save());
  int32_t checking = bank.GetRecNum();
  CAccnt office;
  office.SetName("Office Supplies");
  office.SetType(kAccntTypeOtherCurrentLiability);
  ASSERT_TRUE(office.Save());
  auto add = [&](uint32_t id, const char* payee) {
    DMOnlineBanking::IDBOnlineBankingTxn txn;
    txn.SetTxnId(id);
    txn.SetAccountId(static_cast<uint32_t>(checking));
    txn.SetPayee(payee);
    txn.SetAmountAmt("-12.50");
    ASSERT_FALSE(txn.Add().Failed());
  };
  add(1, "Paper \"Co\"");
  add(2, "Unknown");
  add(3, "Already");
  {
    DMOnlineBanking::IDBOnlineBankingTxn done;
    ASSERT_FALSE(done.Load(3).Failed());
    done.SetUserAccountId(static_cast<uint32_t>(office.GetRecNum()));
    ASSERT_FALSE(done.Update().Failed());
  }
  auto userAccount = [](uint32_t id) {
    DMOnlineBanking::IDBOnlineBankingTxn txn;
    EXPECT_FALSE(txn.Load(id).Failed());
    return txn.HasUserAccountId() ? static_cast<int32_t>(txn.GetUserAccountId()) : -1;
  };

  // A reply of fewer maps than transactions stores nothing.
  Answer(200, R"({"categorization":[{"transaction_id":"1","category":"Office Supplies"}]})");
  EXPECT_FALSE(CategorizeAllTransactions());
  EXPECT_EQ(userAccount(1), -1);
  // A damaged reply stores nothing either.
  Answer(200, R"({"categorization":[{"transaction_id":"1",)");
  EXPECT_FALSE(CategorizeAllTransactions());
  EXPECT_EQ(userAccount(1), -1);

  Answer(200, R"({"categorization":[{"transaction_id":"1","category":"Office Supplies"},)"
              R"({"transaction_id":"2","category":"No Such Account"}]})");
  EXPECT_TRUE(CategorizeAllTransactions());
  EXPECT_EQ(userAccount(1), office.GetRecNum());
  EXPECT_EQ(userAccount(2), 1) << "a category that names no account: record 1";
  nlohmann::json sent = nlohmann::json::parse(server_.Requests().back().body);
  ASSERT_EQ(sent["transactions"].size(), 2u) << "the categorized one is not sent";
  EXPECT_EQ(sent["transactions"][0]["description"], "Paper  Co ");
  EXPECT_EQ(sent["transactions"][0]["account_type_name"], "CHECKING");

  size_t before = server_.RequestCount();
  EXPECT_TRUE(CategorizeAllTransactions()) << "nothing left to do";
  EXPECT_EQ(server_.RequestCount(), before);
}

}  // namespace
